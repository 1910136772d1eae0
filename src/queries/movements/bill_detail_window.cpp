#include "queries/movements/bill_detail_window.h"

#include <QTableView>
#include <QToolButton>

#include "documents/bill_base_window.h"

namespace qv {

TQryBillDetail::TQryBillDetail(QWidget* parent) : TQryCondWindow(parent) {
    // Document-line views are wide (the sales lines have some seventy
    // columns); the rows hold only what the window shows, sums or reads.
    ReadAllColumns = false;
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据"), QStringLiteral("查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { BtLookClick(); });
}

void TQryBillDetail::InitForm() {
    TQryCondWindow::InitForm();
    // Each row keeps the key of its document line: "查看单据" reads the bill
    // number, and the line number orders a document's lines (views without
    // it pass it over).
    for (const QString& f : {BillNoField, QStringLiteral("ItemIndex")})
        if (!KeptFields.contains(f, Qt::CaseInsensitive)) KeptFields << f;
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
