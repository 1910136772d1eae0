#pragma once

#include "masterdata/partner_edit_dialog.h"
#include "masterdata/supplier_record.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

// "供应商": adds or changes one supplier of the register Supplier.
//
// The supplier list sets core().AutoCode from its "新增时编码自动增加"
// before showing, and disables EditFirstOwe when editing after a month was
// closed.
class TFrmSupplierDataEdit : public TFrmPartnerDataEdit {
    Q_OBJECT
public:
    explicit TFrmSupplierDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditName;
    QLineEdit* EditContact;
    QLineEdit* EditTel;
    QLineEdit* EditFax;
    QLineEdit* EditPostCode;
    QLineEdit* EditAddr;
    QLineEdit* EditBankNo;
    QLineEdit* EditBank;
    QLineEdit* EditTaxNo;
    QLineEdit* EditItlAdd;
    QLineEdit* EditE_Mail;
    QLineEdit* EditFirstOwe;
    QLineEdit* DBNumberEditEh1;  // the balance, not edited here
    QLabel* LbBalance;
    QPlainTextEdit* EditRemarks;
    QCheckBox* DBCheckBox1;

    SupplierEditor& core() { return core_; }
    QString sortKey() const { return core_.SortKey; }

    void EditRemarksDblClick();
    // Leaving the opening debt empty makes it 0.
    void EditFirstOweExit();

protected:
    void beforeStore() override;

private:
    SupplierEditor core_;
};

}  // namespace qv
