#pragma once

#include <QDate>
#include <QString>

#include "queries/query_box_window.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

// "现金银行日记帐" (module frmBankDlt): the movements of one cash or bank
// account over a period, between its opening and closing balance, each
// with the running balance. "查看单据" and a double click open the document
// behind a movement in its own window.
class TFrmBankDlt : public TQryBoxWindow {
    Q_OBJECT
public:
    explicit TFrmBankDlt(QWidget* parent = nullptr);
    ~TFrmBankDlt() override;

    QLineEdit* EditAccount;
    QToolButton* SpeedButton1;  // account picker
    QPushButton* BtCalc;        // calculator
    QToolButton* BtLook;        // "查看单据"

    // "查询确定": the journal of the account over the dates, with its
    // closing row.
    bool BtFindClick() override;
    // "清理数据": the dates back to the business month, no account, no rows.
    void BtClearDataClick() override;
    void SpeedButton1Click();
    // "查看单据": the current row's document.
    bool BtLookClick();

    // Fills the journal of `account` over from..to and shows it (the
    // balances list's "查日记帐" asks for no closing row).
    bool showJournal(const QString& account, const QDate& from, const QDate& to, bool withClosing);

protected:
    void InitForm() override;
    virtual QString pickAccount(const QString& typed);
};

}  // namespace qv
