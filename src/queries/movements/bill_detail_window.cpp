#include "queries/movements/bill_detail_window.h"

#include <QTableView>
#include <QToolButton>

#include "documents/bill_base_window.h"

namespace qv {

TQryBillDetail::TQryBillDetail(QWidget* parent) : TQryCondWindow(parent) {
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据"), QStringLiteral("查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { BtLookClick(); });
}

void TQryBillDetail::InitForm() {
    TQryCondWindow::InitForm();
    BtLook->setEnabled(TMDIBaseBill::CanOpenBillWindow(DocumentWindow));
}

bool TQryBillDetail::BtLookClick() {
    if (!hasRows() || !BtLook->isEnabled()) return false;
    const QString billNo = currentValue(BillNoField).toString();
    const QString window = documentWindowFor(billNo);
    if (window.isEmpty()) return false;
    return (LocatesBill ? TMDIBaseBill::LocateBillInWindow(window, billNo)
                        : TMDIBaseBill::OpenBillInWindow(window, billNo)) != nullptr;
}

}  // namespace qv
