#pragma once

#include "queries/kind_query_window.h"

class QPushButton;

namespace qv {

// "单据查询": the stored documents of one kind at a time with the lines of
// the selected one, their audit and un-audit, the drill-down into the
// document's own window, print and spreadsheet export of the list.
class TFrmQryBill : public TFrmBaseKindQuery {
    Q_OBJECT
public:
    explicit TFrmQryBill(Database& database, QWidget* parent = nullptr);

    QPushButton* SbtCheck;
    QPushButton* SbtCheckt;
    QPushButton* BtChong;
    QPushButton* SBtLook;

    void DBGridEh1DblClick();
    void SbtCheckClick();
    void SbtChecktClick();
    void BtChongClick();

protected:
    void applyKind(int kind) override;
    KindMasterStatement masterStatement(const Condition& c) const override;
    QString lineStatement() const override;
    QString conditionDialogClass() const override;
    void prepareDialog(QWidget* dialog) override;
};

}  // namespace qv
