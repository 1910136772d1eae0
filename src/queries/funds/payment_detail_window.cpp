#include "queries/funds/payment_detail_window.h"

#include "queries/funds/fund_query_support_ui.h"

namespace qv {

TFrmPaymentDetail::TFrmPaymentDetail(QWidget* parent, bool receipts) : TQryCondWindow(parent) {
    OwnStatement = {receipts ? QStringLiteral("SELECT * from QueryGet") : QStringLiteral("SELECT * from QueryPay"),
                    QStringLiteral(" order by dates")};
    ConditionDialogClass = receipts ? QStringLiteral("TFrmGetCondDlt") : QStringLiteral("TFrmPayCondDlt");
    // Nothing is read by name besides the columns shown and summed.
    ReadAllColumns = false;
    // A row's BillNo is the bill the receipt or payment settles, which
    // other receipts settle too: the receipt or payment is the document.
    ADOQueryBill.setStepDocumentField(QStringLiteral("FundBillNo"));
}

void TFrmPaymentDetail::InitForm() {
    TQryCondWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("PaySum")});
    // The condition the menu's dialog gave, with its dates in the label.
    showCondition(OwnStatement, Where, DateCaption, QString());
}

TFrmGetDlt::TFrmGetDlt(QWidget* parent) : TFrmPaymentDetail(parent, true) { setObjectName(QStringLiteral("FrmGetDlt")); }

TFrmPayDlt::TFrmPayDlt(QWidget* parent) : TFrmPaymentDetail(parent, false) { setObjectName(QStringLiteral("FrmPayDlt")); }

}  // namespace qv
