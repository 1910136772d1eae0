#pragma once

#include "components/controls/please_wait_window.h"

namespace qv {

// The busy window of a long job: the program's progress window with its bar
// from 0 to 100 shown from the start, 54 pixels high, centred on the screen
// and shown without taking the focus from the job. The caller sets the
// text, shows it, advances the bar between its steps and frees it:
//   TFrmShowProcMess busy;
//   busy.Lb->setText("正在整理数据，请稍候... ...");
//   busy.showNow();
//   for (...) { step(); busy.setPosition(p); }
class TFrmShowProcMess : public ProgressWindow {
    Q_OBJECT
public:
    explicit TFrmShowProcMess(QWidget* parent = nullptr);

    QLabel* Lb;

    // Shows the window in the middle of the screen and paints it at once.
    void showNow();
    // Moves the bar and repaints at once.
    void setPosition(int position);
};

}  // namespace qv
