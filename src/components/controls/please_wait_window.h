#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QTimer;

namespace qv {

class KeepPainting;

// The program's small window of a long job: sky-blue, 325 pixels wide,
// without caption buttons, a text over a progress bar. What a kind of window
// adds (a turning figure, a bar shown from the start) it adds to this.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // The bar is hidden until setProgress is first called; the window grows
    // from `height` to `heightWithBar` then.
    ProgressWindow(const QString& labelName, const QString& text, int height, int heightWithBar,
                   QWidget* parent = nullptr);

    QProgressBar* PB;

    // Shows the bar at `position` of `maximum`.
    void setProgress(int position, int maximum);
    // Shows the window and paints it at once: the job that follows holds
    // the thread.
    void showNow();

protected:
    QLabel* label() const { return label_; }
    // The line that holds the text, for what stands beside it.
    QHBoxLayout* textLine() const { return line_; }

private:
    QLabel* label_;
    QHBoxLayout* line_;
    int heightWithBar_;
};

// The program's please-wait window: "正在处理数据，请梢候... ..." beside a
// figure that turns while a long job runs on the user-interface thread. A
// job that knows how far it has come shows a bar under the text as well
// (setProgress). Use PleaseWait rather than this class directly, except for
// a window of a job's own making (its own title, shown after a moment).
class TFrmShowMess : public ProgressWindow {
    Q_OBJECT
public:
    explicit TFrmShowMess(QWidget* parent = nullptr);
    QLabel* Label1;
    QWidget* Animate1;

    // Moves the figure on when its time has come, for a wait that turns the
    // event loop without its timers.
    void turn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void step();
    QTimer* timer_;
    QElapsedTimer stepped_;
};

// Shows the please-wait window, paints it at once and removes it when it
// goes out of scope:
//   { PleaseWait wait; runLongJob(); }
// While it lives, a job on the program's connection to the account set keeps
// the windows painting and the window's figure turning (KeepPainting).
class PleaseWait {
public:
    PleaseWait();
    ~PleaseWait();
    PleaseWait(const PleaseWait&) = delete;
    PleaseWait& operator=(const PleaseWait&) = delete;

private:
    QPointer<TFrmShowMess> window_;
    std::unique_ptr<KeepPainting> painting_;
};

// The window shown by the PleaseWait now running, if any.
TFrmShowMess* FrmShowMess();

}  // namespace qv
