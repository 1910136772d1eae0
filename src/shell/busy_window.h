#pragma once

#include "shell/root_window.h"

class QLabel;
class QProgressBar;

namespace qv {

// The busy window of a long job: a text and a progress bar from 0 to 100,
// centred on the screen, shown without taking the focus from the job. The
// caller sets the text, shows it, advances the bar between its steps and
// frees it:
//   TFrmShowProcMess busy;
//   busy.Lb->setText("正在整理数据，请稍候... ...");
//   busy.showNow();
//   for (...) { step(); busy.setPosition(p); }
class TFrmShowProcMess : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmShowProcMess(QWidget* parent = nullptr);

    QLabel* Lb;
    QProgressBar* PB;

    // Shows the window and paints it at once (the job holds the thread).
    void showNow();
    // Moves the bar and repaints at once.
    void setPosition(int position);
};

}  // namespace qv
