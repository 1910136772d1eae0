/*
 * Shows a centred progress window whose bar a long job advances by calling setPosition between its
 * steps.
 */
#include "shell/busy_window.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QScreen>

namespace qv {

TFrmShowProcMess::TFrmShowProcMess(QWidget* parent)
    : ProgressWindow(QStringLiteral("Lb"), QStringLiteral("正在备份数据，请梢候... ..."), 54, 54, parent) {
    setObjectName(QStringLiteral("FrmShowProcMess"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    layout()->setContentsMargins(10, 6, 10, 6);
    Lb = label();
    setProgress(0, 100);
}

void TFrmShowProcMess::showNow() {
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - rect().center());
    }
    ProgressWindow::showNow();
}

void TFrmShowProcMess::setPosition(int position) {
    PB->setValue(position);
    // repaint() paints within the call, whereas update() would wait for an event loop that the
    // running job may be keeping busy.
    PB->repaint();
    Lb->repaint();
}

}  // namespace qv
