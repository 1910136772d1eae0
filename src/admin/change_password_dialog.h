/*
 * Declares the password dialog, whose fields and buttons are public and whose save handler works
 * on the database given at construction.
 */
#pragma once

#include "foundation/database.h"
#include "shell/root_window.h"

class QLineEdit;
class QPushButton;

namespace qv {

// "更改口令": the logged-in user replaces his own password.
class TFrmChangePassword : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmChangePassword(Database& database, QWidget* parent = nullptr);

    QLineEdit* EditOld;
    QLineEdit* EditNew;
    QLineEdit* EditNew1;
    QPushButton* BtSave;
    QPushButton* BtClose;

    void BtSaveClick();

protected:
    void InitForm() override;

private:
    // Only a reference, so the database must outlive the dialog.
    Database& db_;
};

}  // namespace qv
