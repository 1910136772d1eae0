#pragma once

#include <QString>

#include "foundation/dataset_model.h"
#include "foundation/sql_dataset.h"
#include "funds/partner_fund_side.h"
#include "shell/root_window.h"

class QFrame;
class QPushButton;
class QTableView;

namespace qv {

// The open bills of one partner, to tick the ones a payment or receipt
// settles: the opening debt and every bill not yet settled, filled into
// TmpSelBill when the dialog is shown. The caller sets PartnerId, shows it
// modally and, after OK, takes the ticked rows of TmpSelBill. The tick, the
// returned amount and the discount may be changed; the rest is read only.
class TFrmSelectPartnerBill : public TFrmBaseD {
    Q_OBJECT
public:
    TFrmSelectPartnerBill(const PartnerFundSide& side, QWidget* parent = nullptr);
    ~TFrmSelectPartnerBill() override;

    // In: the partner's code.
    QString PartnerId;

    QFrame* Panel1;
    QTableView* DBGridEh1;
    SqlDataSet* ADOQuery1;  // TmpSelBill
    DataSetModel* DataSource1;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;

    const PartnerFundSide& side() const { return side_; }

    // OK: the row being edited posted and the changes kept in TmpSelBill.
    void bt_okClick();
    void bt_cancelClick();

protected:
    void InitForm() override;

private:
    const PartnerFundSide& side_;
};

// "选择进货单据": the supplier's purchase receipts.
class TFrmSelectSupplierBill : public TFrmSelectPartnerBill {
    Q_OBJECT
public:
    explicit TFrmSelectSupplierBill(QWidget* parent = nullptr)
        : TFrmSelectPartnerBill(PartnerFundSide::payment(), parent) {}
};

// "选择销售单据": the client's sales issues, dated by their due date.
class TFrmSelectClientBill : public TFrmSelectPartnerBill {
    Q_OBJECT
public:
    explicit TFrmSelectClientBill(QWidget* parent = nullptr)
        : TFrmSelectPartnerBill(PartnerFundSide::receiptSide(), parent) {}
};

}  // namespace qv
