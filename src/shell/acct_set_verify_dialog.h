#pragma once

#include "shell/database.h"
#include "shell/root_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

// Proves that the user deleting an account set is that set's super user
// ("用户验证"). Works on its own connection to the set's database file.
class TFrmAcctLogin : public TFrmBaseD {
    Q_OBJECT
public:
    // Opens the set's database; raises DbError when it cannot.
    explicit TFrmAcctLogin(const QString& acctDataPath, QWidget* parent = nullptr);

    QComboBox* CmbId;
    QLineEdit* EditName;
    QLineEdit* EditPassword;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // True once a confirm proved a super user of the set.
    bool verified() const { return verified_; }

    void BitBtn1Click();

protected:
    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void done(int result) override;

private:
    void CmbIdChange();
    Database db_;
    bool verified_ = false;
};

}  // namespace qv
