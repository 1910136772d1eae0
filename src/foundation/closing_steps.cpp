/*
 * Runs the steps of a closing one by one, turning a database or dataset error into a message and a
 * false return. The innermost living ClosingSteps is found through g_current, and closingStep
 * records in it what has failed so far. Other exceptions pass through to the caller.
 */
#include "foundation/closing_steps.h"

#include <QFileInfo>

#include "foundation/dataset.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"

namespace qv {

namespace {
// Closings run on the thread of the windows only.
ClosingSteps* g_current = nullptr;
}  // namespace

ClosingSteps::ClosingSteps(Ending ending) : outer_(g_current), ending_(ending) { g_current = this; }

ClosingSteps::~ClosingSteps() { g_current = outer_; }

bool closingStep(const std::function<void()>& step, bool writes) {
    ClosingSteps* closing = g_current;
    if (closing && (closing->fileLost_ || (writes && closing->fileBusy_))) return false;
    QString text;
    DbFailure failure = DbFailure::Other;
    try {
        step();
        return true;
    } catch (const DbError& e) {
        failure = e.failure();
        text = e.fullText();
        if (failure == DbFailure::Unreachable && closing && closing->ending_ == ClosingSteps::Ending::Program) {
            text = unreachableFileAtExitAdvice(e.file().isEmpty() ? QString() : QFileInfo(e.file()).absolutePath());
            if (!e.driverText().isEmpty()) text += QLatin1Char('\n') + e.driverText();
        }
    } catch (const DataSetError& e) {
        text = e.message();
    }
    if (!closing || !closing->told_) messages().error(text);
    if (closing) {
        closing->told_ = true;
        // The flags are only ever raised, so a later failure of another kind, such as a
        // DataSetError, which counts as Other, does not let the skipped writes run again.
        closing->fileLost_ = closing->fileLost_ || failure == DbFailure::Unreachable;
        closing->fileBusy_ = closing->fileBusy_ || failure == DbFailure::Busy;
    }
    return false;
}

}  // namespace qv
