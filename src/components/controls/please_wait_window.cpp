/*
 * Shows a small progress window while a job holds the user-interface thread. ProgressWindow builds
 * the text line and the hidden bar, and TFrmShowMess adds a turning figure driven by a timer or by
 * calls to turn(). PleaseWait ties one such window to a scope and publishes it through g_current,
 * which FrmShowMess reads.
 */
#include "components/controls/please_wait_window.h"

#include <QApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "components/controls/text_metrics_ui.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"

namespace qv {

namespace {
// A QPointer turns null when its window is destroyed, so FrmShowMess does not return a dangling
// pointer.
QPointer<TFrmShowMess> g_current;

constexpr int kWidth = 325;
// The please-wait window's height, without and with its bar.
constexpr int kHeight = 70;
constexpr int kHeightWithBar = 92;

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
        // Draws eight spokes 45 degrees apart around the centre; the one numbered frame_ is opaque
        // and the rest are faint.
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

ProgressWindow::ProgressWindow(const QString& labelName, const QString& text, int height, int heightWithBar,
                               QWidget* parent)
    : QDialog(parent), heightWithBar_(heightWithBar) {
    setFont(programFont());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kWidth, height);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(166, 202, 240));
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    line_ = new QHBoxLayout;
    label_ = new QLabel(text, this);
    label_->setObjectName(labelName);
    line_->addWidget(label_, 1);
    layout->addLayout(line_);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    PB->hide();
    layout->addWidget(PB);
}

void ProgressWindow::setProgress(int position, int maximum) {
    // isHidden tells whether the bar itself was hidden, not whether it is on screen, so the window
    // grows once even if progress is set before it is shown.
    if (PB->isHidden()) {
        setFixedSize(kWidth, heightWithBar_);
        PB->show();
    }
    // QProgressBar takes a range of 0 to 0 as a busy indicator, so a maximum of 0 becomes 1.
    PB->setRange(0, std::max(1, maximum));
    PB->setValue(position);
}

void ProgressWindow::showNow() {
    show();
    repaint();
    // Let the window system put the window on screen before the job starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFrmShowMess::TFrmShowMess(QWidget* parent)
    : ProgressWindow(QStringLiteral("Label1"), QStringLiteral("正在处理数据，请梢候... ..."), kHeight,
                     kHeightWithBar, parent) {
    Label1 = label();
    QFont f = Label1->font();
    f.setBold(true);
    f.setPixelSize(15);
    Label1->setFont(f);
    Animate1 = new Spinner(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    textLine()->insertWidget(0, Animate1);
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { step(); });
    // Started here so that turn() has a valid time to measure from before the first step.
    stepped_.start();
}

void TFrmShowMess::step() {
    // The cast relies on Animate1 still holding the Spinner made in the constructor.
    static_cast<Spinner*>(Animate1)->step();
    stepped_.restart();
}

void TFrmShowMess::turn() {
    // Timer and manual calls share one clock: 60 ms after a step nothing happens, at 100 ms or
    // more the figure moves and the count restarts.
    if (stepped_.elapsed() >= timer_->interval()) step();
}

void TFrmShowMess::showEvent(QShowEvent* event) {
    ProgressWindow::showEvent(event);
    // The caption stays empty unless the job gave one; the figure turns from
    // the first show.
    if (!timer_->isActive()) timer_->start();
}

PleaseWait::PleaseWait() {
    window_ = new TFrmShowMess(QApplication::activeWindow());
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->setWindowTitle(QString());
    g_current = window_;
    window_->showNow();
    // The window is already painted here; without an open connection there is no job to hook into
    // and painting_ stays null.
    if (db().isOpen()) painting_ = std::make_unique<KeepPainting>(db());
}

PleaseWait::~PleaseWait() {
    // Released before the window goes, so nothing keeps turning a figure that is being deleted.
    painting_.reset();
    if (g_current == window_) g_current = nullptr;
    // The active window is the parent and may have deleted this one already; the pointer is then
    // null and delete does nothing.
    delete window_.data();
}

TFrmShowMess* FrmShowMess() { return g_current.data(); }

}  // namespace qv
