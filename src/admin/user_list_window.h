#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QLineEdit;
class QComboBox;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv {

class DataSetModel;
class SqlDataSet;

// The user dialog ("用户新增" / "用户修改"). In edit mode the password box
// holds a placeholder instead of the stored hash: left untouched, the
// stored password stays and the confirmation must be that password.
class TFrmUseradd : public QDialog {
    Q_OBJECT
public:
    // `originalCode` empty: add a user; else change that user.
    TFrmUseradd(Database& database, const QString& originalCode, QWidget* parent = nullptr);

    QLineEdit* EditCode;
    QLineEdit* Editname;
    QComboBox* ComboBox1;
    QLineEdit* Editpassword;
    QLineEdit* EditPassword1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Empty until a save succeeds, then the code saved.
    QString SavedUserCode;

    void BitBtn1Click();
    void BitBtn2Click();
    void EditPassword1Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database& db_;
    QString originalCode_;
    bool passwordTouched_ = false;
};

// The users window ("权限设置"): the users of the account set with add,
// change, delete and the rights editor.
class TFrmRightSet : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmRightSet(Database& database, QWidget* parent = nullptr);
    ~TFrmRightSet() override;

    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton4;
    QToolButton* ToolButton5;
    QTableView* DBGrid1;
    SqlDataSet* ADOQueryUser;

    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();

    // How the dialogs are shown; tests replace them to drive the dialogs.
    std::function<void(TFrmUseradd&)> runUserDialog;
    std::function<void(QDialog&)> runRightsEditor;

protected:
    void InitForm() override;

private:
    void reload(const QString& locateCode = {});
    QString currentCode() const;

    Database& db_;
    DataSetModel* model_;
};

}  // namespace qv
