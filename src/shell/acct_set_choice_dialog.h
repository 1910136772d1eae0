#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "shell/acct_set.h"
#include "foundation/database.h"
#include "shell/root_window.h"

class QPushButton;
class QTableWidget;

namespace qv {

class TFrmNewAccount;
class TFrmAcctLogin;

// The account-set choice ("帐套选择"), with creating and deleting sets.
// Works on its own connection to the catalogue, open from its
// initialisation until it closes.
class TFrmSetAccount : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSetAccount(QWidget* parent = nullptr);

    QTableWidget* DBGrid1;
    QPushButton* BtConfirm;
    QPushButton* BtCancel;
    QPushButton* BtNew;
    QPushButton* BtDelete;

    // True once a set was accepted: the session then names it.
    bool chosen() const { return chosen_; }

    void BtConfirmClick();
    void BtCancelClick();
    void BtNewClick();
    void BtDeleteClick();

    // Dialogs the handlers open, replaceable so the handlers can be driven
    // without a person at the screen.
    std::function<void(TFrmNewAccount&)> runNewAccount;
    std::function<void(TFrmAcctLogin&)> runVerify;

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void done(int result) override;

private:
    void refresh();
    void setColumnWidths();
    std::optional<AcctSetRow> currentRow() const;
    void fail();

    Database catalogue_;
    QList<AcctSetRow> rows_;
    bool chosen_ = false;
};

// Shows the choice modally; true when the session now names the set to open.
bool SelectAccountSet();

}  // namespace qv
