#pragma once

#include <QDate>
#include <QPair>
#include <functional>

#include "funds/partner_debt.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/query_box_window.h"

class QToolButton;

namespace qv {

class TCodeEdit;

// A partner's statement over a period: the opening debt, every movement
// with the balance after it, the closing debt. "查看单据" and a double click
// open the document behind a movement. The rows always stay in statement
// order.
class TFrmPartnerStatement : public TQryBoxWindow {
    Q_OBJECT
public:
    TCodeEdit* EditPartner;     // EditClient / EditSupplier
    QToolButton* SpeedButton1;  // partner picker
    QToolButton* BtLook;        // "查看单据(&L)"

    // "查询确定": the statement of the picked partner over the dates.
    bool BtFindClick() override;
    // "清理数据": the business month, no partner, no rows.
    void BtClearDataClick() override;
    void SpeedButton1Click();
    // "查看单据": the current row's document.
    bool BtLookClick();
    // Fills and shows the statement of a partner (the receivables and
    // payables windows' double click): the name shown, the code kept.
    bool showStatement(const QString& name, const QString& code, const QDate& from, const QDate& to);
    // Title clicks keep the statement order.
    void DBGridEh1TitleClick(int column) override {}

    // The partner picker; tests replace it.
    std::function<CondPick(QWidget* owner)> pick;

protected:
    TFrmPartnerStatement(QWidget* parent, PartnerDebtSide::Kind kind);
    void InitForm() override;

private:
    bool run();
    const PartnerDebtSide& side_;
    // The date and partner captions of the rows in the working table.
    QPair<QString, QString> rowsCaptions_;
};

// "客户对帐单".
class TFrmGetClientDlt : public TFrmPartnerStatement {
    Q_OBJECT
public:
    explicit TFrmGetClientDlt(QWidget* parent = nullptr);
};

// "供应商对帐单".
class TFrmPaySupplierDlt : public TFrmPartnerStatement {
    Q_OBJECT
public:
    explicit TFrmPaySupplierDlt(QWidget* parent = nullptr);
};

}  // namespace qv
