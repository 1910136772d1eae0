/*
 * Runs the dialog that offers a backup while the program ends. The backup button follows a fixed
 * order: the user's right is checked, a target is picked through chooseFile, and
 * BackupAtExit::copyTo writes the copy while a busy window shows the percentage. A refused right
 * or a DbError from that check leaves the dialog open, so the user can still choose the direct
 * exit. Paths, user code and account-set code come from the shared session.
 */
#include "admin/backup_exit_dialog.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/backup_exit.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/busy_window.h"
#include "shell/startup.h"

namespace qv {

TFrmBackupExit::TFrmBackupExit(QWidget* parent) : TFrmBaseD(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("备份提示"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(group);
    Memo1 = new QPlainTextEdit(group);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("    推荐退出此系统时备份当前数据,\n\n以防出现意外情况时,导致数据或账套\n\n"
                                       "被破坏或丢失,造成不可弥补的损失.\n"));
    Memo1->setFixedSize(300, 140);
    groupLayout->addWidget(Memo1);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtBackup = new QPushButton(QStringLiteral("备份退出"), this);
    BtBackup->setObjectName(QStringLiteral("BtBackup"));
    BtExit = new QPushButton(QStringLiteral("直接退出"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    buttons->addWidget(BtBackup);
    buttons->addWidget(BtExit);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Held in a member so that another chooser can be put in its place. The dialog asks nothing
    // about an existing name; copyTo replaces such a file.
    chooseFile = [this](const QString& folder, const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("备份数据"), QDir(folder).filePath(proposed),
                                            QStringLiteral("Bck file (*.QVB)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    connect(BtBackup, &QPushButton::clicked, this, &TFrmBackupExit::BtBackupClick);
    connect(BtExit, &QPushButton::clicked, this, &TFrmBackupExit::BtExitClick);
}

void TFrmBackupExit::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("备份数据"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(p);
}

void TFrmBackupExit::BtBackupClick() {
    const Session& s = session();
    try {
        // mayBackup shows the refusal itself, so this returns without a further message.
        if (!BackupAtExit::mayBackup(s.AcctDataPath, s.CurrentUserCode)) return;
    } catch (const DbError&) {
        ShowInfoMsg(QStringLiteral("备份不成功！"));
        return;
    }
    const QString appPath = s.AppPath.isEmpty() ? programFolder() : s.AppPath;
    const QString folder = BackupAtExit::backupFolder(appPath);
    const QString target = chooseFile(folder, BackupAtExit::defaultFileName(s.CurrentAcctCode, QDate::currentDate()));
    // An empty target means the choice was cancelled: nothing is copied and the dialog closes as
    // with the direct exit.
    if (!target.isEmpty()) {
        // The program ends after this: the busy window shows how far the
        // copy is, and that it is done, before it goes.
        TFrmShowProcMess busy(this);
        busy.PB->setTextVisible(true);
        busy.showNow();
        // Progress arrives on this thread, so the lambda may touch the window directly.
        if (BackupAtExit::copyTo(s.AcctDataPath, target, [&busy](int p) { busy.setPosition(p); })) {
            busy.Lb->setText(QStringLiteral("备份完成"));
            busy.setPosition(100);
            // A local event loop keeps the finished message painted for doneShownMs, 1500 ms by
            // default, and holds back clicks and keys until the timer quits it.
            QEventLoop shownFor;
            QTimer::singleShot(doneShownMs, &shownFor, &QEventLoop::quit);
            shownFor.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    accept();
}

void TFrmBackupExit::BtExitClick() { accept(); }

void ShowBackupExit(QWidget* owner) {
    TFrmBackupExit dlg(owner);
    dlg.exec();
}

}  // namespace qv
