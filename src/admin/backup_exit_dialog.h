#pragma once

#include <functional>

#include "shell/root_window.h"

class QPlainTextEdit;
class QPushButton;

namespace qv {

// The backup offered when the program ends ("备份数据"): "备份退出" copies
// the account set's database to a file chosen in a save dialog,
// "直接退出" leaves without a copy.
class TFrmBackupExit : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBackupExit(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BtBackup;
    QPushButton* BtExit;

    // Asks for the backup file (folder and proposed name given); empty when
    // cancelled. The save dialog by default; replaceable for tests.
    std::function<QString(const QString& folder, const QString& proposedName)> chooseFile;

    void BtBackupClick();
    void BtExitClick();

    // How long the busy window tells that the backup is done before the
    // program ends.
    static inline int doneShownMs = 1500;

protected:
    void InitForm() override;
};

// Shows the backup dialog modally with `owner` as its owner.
void ShowBackupExit(QWidget* owner);

}  // namespace qv
