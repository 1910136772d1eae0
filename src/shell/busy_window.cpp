#include "shell/busy_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace qv {

TFrmShowProcMess::TFrmShowProcMess(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmShowProcMess"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(166, 202, 240));
    setPalette(p);
    setFixedSize(325, 54);

    Lb = new QLabel(QStringLiteral("正在备份数据，请梢候... ..."), this);
    Lb->setObjectName(QStringLiteral("Lb"));
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setValue(0);
    PB->setTextVisible(false);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 6, 10, 6);
    l->addWidget(Lb);
    l->addWidget(PB);
}

void TFrmShowProcMess::showNow() {
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - rect().center());
    }
    show();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmShowProcMess::setPosition(int position) {
    PB->setValue(position);
    PB->repaint();
    Lb->repaint();
}

}  // namespace qv
