#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;

namespace qv {

class KeepPainting;

// The program's please-wait window: "正在处理数据，请梢候... ..." beside a
// figure that turns while a long job runs on the user-interface thread. A
// job that knows how far it has come shows a bar under the text as well
// (setProgress). Use PleaseWait rather than this class directly, except for
// a window of a job's own making (its own title, shown after a moment).
class TFrmShowMess : public QDialog {
    Q_OBJECT
public:
    explicit TFrmShowMess(QWidget* parent = nullptr);
    QLabel* Label1;
    QWidget* Animate1;
    // Hidden until setProgress is first called.
    QProgressBar* PB;

    // Moves the figure on when its time has come, for a wait that turns the
    // event loop without its timers.
    void turn();
    // Shows the bar at `position` of `maximum`.
    void setProgress(int position, int maximum);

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
