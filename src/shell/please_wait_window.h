#pragma once

#include <QPointer>

#include "shell/root_window.h"

class QLabel;
class QTimer;

namespace qv {

// The please-wait window shown while a long job runs on the user-interface
// thread. Use PleaseWait rather than this class directly.
class TFrmShowMess : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmShowMess(QWidget* parent = nullptr);
    QLabel* Label1;
    QWidget* Animate1;

protected:
    void InitForm() override;

private:
    QTimer* timer_;
};

// Shows the please-wait window, paints it at once and removes it when it
// goes out of scope:
//   { PleaseWait wait; runLongJob(); }
class PleaseWait {
public:
    PleaseWait();
    ~PleaseWait();
    PleaseWait(const PleaseWait&) = delete;
    PleaseWait& operator=(const PleaseWait&) = delete;

private:
    QPointer<TFrmShowMess> window_;
};

// The window shown by the PleaseWait now running, if any.
TFrmShowMess* FrmShowMess();

}  // namespace qv
