#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qv {

// The user / name / password form shared by the login and by the super-user
// check before an account set is deleted: the user list fills on the first
// showing with no user chosen, and choosing a user shows its name.
class TFrmUserPassword : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmUserPassword(QWidget* parent = nullptr);

    QComboBox* CmbId;
    QLineEdit* EditName;
    QLineEdit* EditPassword;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    // The database whose users are listed.
    virtual Database& userDatabase() = 0;
    void showEvent(QShowEvent* event) override;
    // The chosen user code, empty when none is chosen.
    QString chosenUser() const;

    QVBoxLayout* mainLayout_;

private:
    void CmbIdChange();
};

}  // namespace qv
