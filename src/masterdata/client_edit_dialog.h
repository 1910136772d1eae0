#pragma once

#include "masterdata/client_record.h"
#include "masterdata/codelist_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qv {

// "客户": adds or changes one partner of the register Client.
//
// The caller may give the category a new partner starts in through
// core().DefaultSortCode / DefaultSortName before showing.
class TFrmClientDataEdit : public TFrmRecordEdit {
    Q_OBJECT
public:
    explicit TFrmClientDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditName;
    QCheckBox* ChkClient;
    QCheckBox* ChkSupplier;
    QLineEdit* EditSort;
    QToolButton* SpeedButton2;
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
    QCheckBox* ChkCopy;

    ClientEditor& core() { return core_; }
    // The category key the category edit keeps.
    QString sortKey() const { return core_.SortKey; }

    // The client category tree in choose mode: a chosen category replaces
    // the one shown; closing it without a choice keeps it.
    void SpeedButton2Click();
    // The remarks in the memo window; OK takes its text.
    void EditRemarksDblClick();

protected:
    void recordShown() override;
    void beforeStore() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    ClientEditor core_;
};

}  // namespace qv
