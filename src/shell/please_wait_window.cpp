/*
 * Keeps a small window with a turning mark on screen during a long job. PleaseWait creates, shows
 * and paints the window, then holds a KeepPainting on the open database connection until it is
 * destroyed. The mark moves on by a timer, or by turn() when the event loop runs without timers;
 * both go through step().
 */
#include "shell/please_wait_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "foundation/data_modules.h"
#include "foundation/database_wait.h"

namespace qv {

namespace {
// A QPointer turns null by itself when the window is destroyed, so FrmShowMess() never returns a
// dangling pointer.
QPointer<TFrmShowMess> g_current;

// A small turning mark standing in for the system's search animation.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }
    void step() {
        frame_ = (frame_ + 1) % 8;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(8, 8);
        // Draws eight strokes 45 degrees apart, each rotate() adding to the last. Only the stroke
        // numbered frame_ is opaque.
        for (int i = 0; i < 8; ++i) {
            QColor c(0, 0, 128);
            c.setAlpha(i == frame_ ? 255 : 70);
            p.setPen(QPen(c, 2));
            p.drawLine(QPointF(0, -3), QPointF(0, -7));
            p.rotate(45);
        }
    }

private:
    int frame_ = 0;
};
}  // namespace

TFrmShowMess::TFrmShowMess(QWidget* parent) : TFrmBaseD(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(325, 70);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(166, 202, 240));
    setPalette(p);
    auto* layout = new QHBoxLayout(this);
    auto* spinner = new Spinner(this);
    Animate1 = spinner;
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Label1 = new QLabel(QStringLiteral("正在处理数据，请梢候... ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPixelSize(15);
    Label1->setFont(f);
    layout->addWidget(Animate1);
    layout->addWidget(Label1, 1);
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { step(); });
    // Started here so that turn() has a valid clock even before InitForm() starts the timer.
    stepped_.start();
}

void TFrmShowMess::step() {
    static_cast<Spinner*>(Animate1)->step();
    // Timer and turn() share this clock, so turn() does not step again right after a timer step.
    stepped_.restart();
}

void TFrmShowMess::turn() {
    // With the interval of 100 ms, a call 40 ms after the last step does nothing.
    if (stepped_.elapsed() >= timer_->interval()) step();
}

void TFrmShowMess::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QString());
    timer_->start();
}

PleaseWait::PleaseWait() {
    window_ = new TFrmShowMess(QApplication::activeWindow());
    // The destructor deletes the window, so closing it must not.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    g_current = window_;
    window_->show();
    window_->repaint();
    // Let the window system put the window on screen before the job starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (db().isOpen()) painting_ = std::make_unique<KeepPainting>(db());
}

PleaseWait::~PleaseWait() {
    // The painting helper goes first, while the window still exists.
    painting_.reset();
    // Another PleaseWait may have put its own window here since; that entry stays.
    if (g_current == window_) g_current = nullptr;
    delete window_.data();
}

TFrmShowMess* FrmShowMess() { return g_current.data(); }

}  // namespace qv
