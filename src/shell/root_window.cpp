/*
 * Gives a dialog its shared window behaviour: one-time set-up on first show, closing along with an
 * MDI frame, and opening help files. Key presses reach FormKeyDown by two paths, keyPressEvent for
 * the window itself and eventFilter for bound editors, so one override serves both. event() runs
 * earlier and only claims F1, without acting on it.
 */
#include "shell/root_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QUrl>

#include "components/controls/text_metrics_ui.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

void TFrmBaseD::hideToolButton(QWidget* button) {
    if (auto* bar = qobject_cast<QToolBar*>(button->parentWidget())) {
        // A button on the bar that belongs to none of its actions falls through to the plain
        // hide() below.
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == button) {
                a->setVisible(false);
                return;
            }
    }
    button->hide();
}

void TFrmBaseD::maskAsPassword(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*". The call replaces any style sheet set on the edit before.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

TFrmBaseD::TFrmBaseD(QWidget* parent) : QDialog(parent) {
    setFont(programFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TFrmBaseD::closeForm() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void TFrmBaseD::openHelpFile(const QString& fileName) {
    const QString folder = session().AppPath.isEmpty() ? programFolder() : session().AppPath;
    const QString path = QDir(folder).filePath(fileName);
    if (!QFileInfo::exists(path)) {
        ShowInfoMsg(QStringLiteral("找不到帮助文件:") + path);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowInfoMsg(QStringLiteral("无法打开帮助文件:") + path);
}

void TFrmBaseD::bindFormKeys(QWidget* editor) {
    if (editor) editor->installEventFilter(this);
}

bool TFrmBaseD::FormKeyDown(QWidget* source, QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        closeForm();
        return true;
    case Qt::Key_F1:
        openHelpFile(helpFileName());
        return true;
    default:
        return false;
    }
}

bool TFrmBaseD::event(QEvent* event) {
    // The main menu's F1 is a shortcut of the main window, which would take
    // the key before any child window saw it. Claiming the key here lets it
    // reach the focused control and this window's key handler instead.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void TFrmBaseD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised. The
    // flag is set before InitForm, so a show event raised during the set-up cannot start it again.
    if (!initialised_ && !event->spontaneous()) {
        initialised_ = true;
        InitForm();
    }
}

void TFrmBaseD::keyPressEvent(QKeyEvent* event) {
    // Runs before QDialog's own handling, which would turn Escape into reject() and leave an MDI
    // frame open.
    if (FormKeyDown(this, event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmBaseD::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // True keeps the key from the editor. A key the editor ignores travels on to the window,
        // so FormKeyDown can see it twice, first with the editor as source and then with the
        // window.
        if (FormKeyDown(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qv
