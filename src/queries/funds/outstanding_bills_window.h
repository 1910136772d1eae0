#pragma once

#include "funds/partner_debt.h"
#include "queries/query_box_window.h"

class QRadioButton;
class QToolButton;

namespace qv {

class TCodeEdit;
class TPartnerEdits;

// The sales bills with what is still to be received ("应收款查询") or the
// purchase bills with what is still to be paid ("应付款查询"): every bill
// of the dates with a total, or only the outstanding, or only the settled
// ones; by partner or partner category. "查看单据" and a double click open
// the bill.
class TFrmOutstandingBills : public TQryBoxWindow {
    Q_OBJECT
public:
    TPartnerEdits* Partner;      // EditClient / EditSupplier and their categories
    TCodeEdit* EditPartner;
    TCodeEdit* EditPartnerSort;
    QRadioButton* Radio1;        // "全部"
    QRadioButton* Radio2;        // "仅欠收" / "仅欠付"
    QRadioButton* Radio3;        // "仅已收" / "仅已付"
    QToolButton* BtLook;         // "查看单据"

    // "查询": the partner condition from the edits, then the rows.
    bool BtFindClick() override;
    // A radio: the rows again with the partner condition of the last query.
    bool RadioClick();
    bool BtLookClick();

protected:
    TFrmOutstandingBills(QWidget* parent, PartnerDebtSide::Kind kind);
    void InitForm() override;

private:
    bool run();
    const PartnerDebtSide& side_;
    Condition partner_;
};

// "应收款查询" (module FrmGetNot).
class TFrmGetNot : public TFrmOutstandingBills {
    Q_OBJECT
public:
    explicit TFrmGetNot(QWidget* parent = nullptr);
};

// "应付款查询" (module FrmPayNot).
class TFrmPayNot : public TFrmOutstandingBills {
    Q_OBJECT
public:
    explicit TFrmPayNot(QWidget* parent = nullptr);
};

}  // namespace qv
