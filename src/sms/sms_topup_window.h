#pragma once

#include "shell/base_data_edit_dialog.h"
#include "shell/mdi_base_data_window.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qv {

class SqlDataSet;

// "短信充值": one purchase of message credit, added to or edited in the
// top-up list's own data.
class TFrmSmsAddDataEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    explicit TFrmSmsAddDataEdit(SqlDataSet* data, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // "基本信息"
    QDateEdit* DTPAddDate;
    QLineEdit* EditClerk;
    QLineEdit* DBEdit1;  // AddQty
    QLineEdit* DBEdit2;  // AddSum
    QLineEdit* EditRemarks;
    QCheckBox* DBCheckBox1;  // "停用", hidden

    // The typed numbers must be numbers; nothing else is checked.
    bool ValidateData() override;
    // The controls into the record, the date as "yyyy-MM-dd".
    void BeforePostData() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The current record into the controls; a new record is dated today.
    void loadControls();

    SqlDataSet* data_;
};

// "帐号充值": the recorded purchases of message credit (NtSendAdd), in the
// order they were entered. Kept by hand; nothing goes to the gateway.
class TFrmSmsAddData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmSmsAddData(QWidget* parent = nullptr);

    // The hidden date search.
    QFrame* PanelDate;
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    QPushButton* Sbtfind;
    void SbtfindClick();

protected:
    QString DataStatement() override;
    Params DataParams() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override { return true; }

private:
    bool dateSearch_ = false;
};

}  // namespace qv
