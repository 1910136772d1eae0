#pragma once

#include "masterdata/client_record.h"
#include "masterdata/partner_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

// "客户": adds or changes one partner of the register Client.
//
// The caller may give the category a new partner starts in through
// core().DefaultSortCode / DefaultSortName before showing.
class TFrmClientDataEdit : public TFrmPartnerDataEdit {
    Q_OBJECT
public:
    explicit TFrmClientDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditName;
    QCheckBox* ChkClient;
    QCheckBox* ChkSupplier;
    QLineEdit* EditContact;
    QLineEdit* EditTel;
    QLineEdit* EditFax;
    QLineEdit* DBEdit1;  // QQ
    QLineEdit* DBEdit2;  // mobile
    QLineEdit* EditPostCode;
    QLineEdit* EditAddr;
    QGroupBox* GroupBox2;
    QLineEdit* EditBankNo;
    QLineEdit* EditBank;
    QLineEdit* EditTaxNo;
    QLineEdit* EditItlAdd;
    QLineEdit* EditE_Mail;
    QLineEdit* EditBeliveSum;
    QLabel* LbBeliveSum;
    QPlainTextEdit* EditRemarks;
    QCheckBox* DBCheckBox1;
    QGroupBox* GroupBox3;
    QComboBox* DBComboBox4;
    QLineEdit* DBNumberEditEh4;
    QComboBox* DBComboBox5;
    QLineEdit* DBNumberEditEh5;

    ClientEditor& core() { return core_; }
    // The category key the category edit keeps.
    QString sortKey() const { return core_.SortKey; }

    // The remarks in the memo window; OK takes its text.
    void EditRemarksDblClick();

private:
    ClientEditor core_;
};

}  // namespace qv
