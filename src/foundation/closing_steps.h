#pragma once

#include <functional>

namespace qv {

// A step of closing that writes to a database (a window's or the session's
// "退出" row, a setting a window keeps when it closes) never keeps a window
// or the program open: a failure is told and the step is skipped. While a
// ClosingSteps lives (the program's exit, a re-login closing the previous
// set's windows), only its first failure is told. Once a step has failed
// because the file cannot be reached, every step after it is passed over,
// as each would fail the same way; once one has failed because another
// program held the file for the whole busy wait, the writes after it are
// passed over (each would wait as long again), but not an offer to the
// user (the backup at exit), which may well work.
class ClosingSteps {
public:
    // Whether the program ends with this closing: a file that cannot be
    // reached is then told as the program's end, not as something to mend
    // by logging in again.
    enum class Ending { Program, Windows };
    explicit ClosingSteps(Ending ending = Ending::Windows);
    ~ClosingSteps();
    ClosingSteps(const ClosingSteps&) = delete;
    ClosingSteps& operator=(const ClosingSteps&) = delete;

    // Whether a step of this closing has failed.
    bool failed() const { return told_; }

private:
    friend bool closingStep(const std::function<void()>& step, bool writes);
    ClosingSteps* outer_;
    Ending ending_;
    bool told_ = false;
    bool fileLost_ = false;
    bool fileBusy_ = false;
};

// Runs one step of closing. A failed statement or dataset refusal is shown
// in the error box (within a ClosingSteps only the first) and the step is
// skipped. True when it ran through. `writes` false: the step is an offer
// to the user rather than a write of the closing, and is passed over only
// when the file cannot be reached.
bool closingStep(const std::function<void()>& step, bool writes = true);

}  // namespace qv
