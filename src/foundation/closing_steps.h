#pragma once

#include <functional>

namespace qv {

// A step of closing that writes to a database (a window's or the session's
// "退出" row, a setting a window keeps when it closes, the backup offered at
// exit) never keeps a window or the program open: a failure is told and the
// step is skipped. While a ClosingSteps lives (the program's exit, a
// re-login closing the previous set's windows), only its first failure is
// told; once a step has failed because the file cannot be reached or is held
// by another program for the whole busy wait, the steps after it are passed
// over, as they would fail the same way one after another.
class ClosingSteps {
public:
    ClosingSteps();
    ~ClosingSteps();
    ClosingSteps(const ClosingSteps&) = delete;
    ClosingSteps& operator=(const ClosingSteps&) = delete;

    // Whether a step of this closing has failed.
    bool failed() const { return told_; }

private:
    friend bool closingStep(const std::function<void()>& step);
    ClosingSteps* outer_;
    bool told_ = false;
    bool fileLost_ = false;
};

// Runs one step of closing. A failed statement or dataset refusal is shown
// in the error box (within a ClosingSteps only the first) and the step is
// skipped. True when it ran through.
bool closingStep(const std::function<void()>& step);

}  // namespace qv
