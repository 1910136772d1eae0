/*
 * Lists voucher lines of expenses, other income and other expenses, and sums expenses per item.
 * The line windows share one base that opens the current line's voucher; each subclass supplies
 * its statement, condition dialog and the right the voucher opens under. The summary window leads
 * into the expense lines through openFareDetail, which narrows the summary's condition to one
 * item.
 */
#include "queries/funds/voucher_detail_window.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "funds/fund_drill_ui.h"
#include "queries/funds/fund_query_support_ui.h"
#include "shell/main_window.h"

namespace qv {

TQryVoucherDetail::TQryVoucherDetail(QWidget* parent) : TQryCondWindow(parent) {
    // The rows hold what the grid shows and sums, and the voucher number
    // "查看单据" opens.
    ReadAllColumns = false;
    // BtLookClick reads this column by name, so it has to be kept although ReadAllColumns is off.
    KeptFields << QStringLiteral("FundBillNo");
    ADOQueryBill.setStepDocumentField(QStringLiteral("FundBillNo"));
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据(&L)"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
}

void TQryVoucherDetail::InitForm() {
    TQryCondWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("ItemSum"), QStringLiteral("Itemsumz")});
}

// VoucherRight is empty until a subclass constructor sets it; a new kind of line window has to do
// the same, since the name is handed on here unchecked.
bool TQryVoucherDetail::BtLookClick() {
    if (!hasRows()) return false;
    return openFundDocument(currentValue(QStringLiteral("FundBillNo")).toString(), QString(), VoucherRight);
}

TFrmFareDlt::TFrmFareDlt(QWidget* parent) : TQryVoucherDetail(parent) {
    setObjectName(QStringLiteral("FrmFareDlt"));
    OwnStatement = {QStringLiteral("SELECT * from QueryFare"), QStringLiteral(" order by dates")};
    ConditionDialogClass = QStringLiteral("TFrmFareCondDlt");
    VoucherRight = QStringLiteral("frmOtherFare");
    // The base constructor has already made the button, so only its text is replaced, here without
    // the "&L" shortcut.
    BtLook->setText(QStringLiteral("查看单据"));
}

TFrmInComeDlt::TFrmInComeDlt(QWidget* parent) : TQryVoucherDetail(parent) {
    setObjectName(QStringLiteral("FrmInComeDlt"));
    OwnStatement = {QStringLiteral("SELECT * from QueryIncome"), QStringLiteral(" order by dates")};
    ConditionDialogClass = QStringLiteral("TFrmInComeCondDlt");
    VoucherRight = QStringLiteral("frmOtherIncome");
}

TFrmOutComeDlt::TFrmOutComeDlt(QWidget* parent) : TQryVoucherDetail(parent) {
    setObjectName(QStringLiteral("FrmOutComeDlt"));
    OwnStatement = {QStringLiteral("SELECT * from QueryOutcome"), QStringLiteral(" order by dates")};
    // The same dialog class as for other income; only the statement and the right differ between
    // the two windows.
    ConditionDialogClass = QStringLiteral("TFrmInComeCondDlt");
    VoucherRight = QStringLiteral("frmOtherOutcome");
}

TFrmFareZong::TFrmFareZong(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmFareZong"));
    // The grouping stands in the second part because a WHERE clause has to come before GROUP BY.
    // Two lines of one item with 30 and 12.5 become one row of 42.5.
    OwnStatement = {QStringLiteral("SELECT FareId, sum(ItemSum) as ItemSum from QueryFare"),
                    QStringLiteral(" group by FareId order by FareId")};
    ConditionDialogClass = QStringLiteral("TFrmFareCondDlt");
    BtLook = addToolButton("BtLook", QStringLiteral("查看明细"), QStringLiteral("查看明细"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
}

void TFrmFareZong::InitForm() {
    TQryCondWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("ItemSum")});
}

// Passes on the condition and captions the summary was built with, so the lines opened are those
// behind the current total.
TFrmFareDlt* TFrmFareZong::BtLookClick() {
    if (!hasRows()) return nullptr;
    return openFareDetail(Where, currentValue(QStringLiteral("FareId")).toString(), DateCaption, CondCaption);
}

// The right is checked before the window is opened. Without a main window, without the right, or
// when OpenMdiChild gives no TFrmFareDlt, the result is null and nothing is shown.
TFrmFareDlt* openFareDetail(const Condition& cond, const QString& item, const QString& dateCaption,
                            const QString& condCaption) {
    if (!FrmMain() || !CheckRight(QStringLiteral("FrmFareDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    auto* w = qobject_cast<TFrmFareDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmFareDlt")));
    if (!w) return nullptr;
    // Works on a copy, so the caller's condition does not gain the item clause and the next item
    // can be opened from the same summary. The item is bound on that same copy, which keeps clause
    // and value together.
    Condition c = cond;
    c.addClause(QStringLiteral("FareId = %1").arg(c.bind(item)));
    w->showCondition(w->OwnStatement, c, dateCaption, condCaption);
    return w;
}

}  // namespace qv
