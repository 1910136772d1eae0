#pragma once

#include "foundation/database.h"
#include "foundation/set_in_use.h"
#include "shell/user_password_dialog.h"

namespace qv {

// Proves that the user deleting an account set is that set's super user
// ("用户验证"). Works on its own connection to the set's database file.
class TFrmAcctLogin : public TFrmUserPassword {
    Q_OBJECT
public:
    // Opens the set's database, its mark of use in the set's folder while it
    // is open; raises DbError when it cannot.
    explicit TFrmAcctLogin(const QString& acctDataPath, QWidget* parent = nullptr);

    // True once a confirm proved a super user of the set.
    bool verified() const { return verified_; }

    void BitBtn1Click();

protected:
    Database& userDatabase() override { return db_; }
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void done(int result) override;

private:
    Database db_;
    SetInUseMark inUse_;
    bool verified_ = false;
};

}  // namespace qv
