#pragma once

#include "queries/query_cond_base_window.h"

class QToolButton;

namespace qv {

// A detail window listing document lines: its button "查看单据" and a double
// click on the grid open the document of the current row, read-only, in the
// document's own window (TMDIBaseBill::OpenBillInWindow). The button stays
// disabled while that window is not available.
class TQryBillDetail : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TQryBillDetail(QWidget* parent = nullptr);

    QToolButton* BtLook;

    // The registered class of the document window and the column holding
    // the bill number.
    QString DocumentWindow;
    QString BillNoField = QStringLiteral("BillNo");
    // The document is looked up in the list its window holds
    // (TMDIBaseBill::LocateBillInWindow) instead of being shown alone.
    bool LocatesBill = false;

    // Opens the current row's document; false when there is no row, the
    // right is refused or the window is not available.
    bool BtLookClick();

protected:
    void InitForm() override;
    // The document window of a row's bill number (empty: none opens).
    virtual QString documentWindowFor(const QString& /*billNo*/) const { return DocumentWindow; }
};

}  // namespace qv
