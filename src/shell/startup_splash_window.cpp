/*
 * Draws a fixed-size, frameless splash centred on the primary screen, and keeps one program-wide
 * pointer to it. The picture is painted entirely in code, so no image file is needed.
 */
#include "shell/startup_splash_window.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "shell/startup.h"

namespace qv {

TFrmStartup::TFrmStartup(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(588, 397);
    // Qt no longer clears the background before painting, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // With 1920 by 1040 pixels available from the origin, the centres are (959, 519) and (293,
        // 198), which puts the window at (666, 321).
        move(r.center() - rect().center());
    }
}

void TFrmStartup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(20, 40, 90));
    g.setColorAt(1, QColor(0, 0, 0));
    // Stops one pixel short, leaving the bottom row black.
    p.fillRect(rect().adjusted(0, 0, 0, -1), g);
    QFont f = font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(240, 240, 255));
    // Cutting 60 pixels from the bottom raises the centred title by 30; the 120 cut from the top
    // below lowers the second text by 60.
    p.drawText(rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QString::fromUtf8(kAppTitle));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(180, 190, 220));
    p.drawText(rect().adjusted(0, 120, 0, 0), Qt::AlignCenter, QStringLiteral("正在启动……"));
}

// Creates no window: the caller assigns one through the reference, and QPointer turns null when it
// is deleted.
QPointer<TFrmStartup>& FrmStartup() {
    static QPointer<TFrmStartup> splash;
    return splash;
}

}  // namespace qv
