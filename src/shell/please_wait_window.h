#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

#include "shell/root_window.h"

class QLabel;
class QTimer;

namespace qv {

class KeepPainting;

// The please-wait window shown while a long job runs on the user-interface
// thread. Use PleaseWait rather than this class directly.
class TFrmShowMess : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmShowMess(QWidget* parent = nullptr);
    QLabel* Label1;
    QWidget* Animate1;

    // Moves the figure on when its time has come, for a wait that turns the
    // event loop without its timers.
    void turn();

protected:
    void InitForm() override;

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
