#include "queries/funds/bank_transfer_list_window.h"

#include "queries/funds/fund_query_support_ui.h"

namespace qv {

TFrmOtherBankDlt::TFrmOtherBankDlt(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmOtherBankDlt"));
    OwnStatement = {QStringLiteral("SELECT * from QueryBank"), QStringLiteral(" order by dates")};
    ConditionDialogClass = QStringLiteral("TFrmBankCond");
    // Nothing is read by name besides the columns shown and summed.
    ReadAllColumns = false;
    ADOQueryBill.setStepDocumentField(QStringLiteral("FundBillNo"));
}

void TFrmOtherBankDlt::InitForm() {
    TQryCondWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("Sums")});
}

}  // namespace qv
