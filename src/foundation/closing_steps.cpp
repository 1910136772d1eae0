#include "foundation/closing_steps.h"

#include "foundation/dataset.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"

namespace qv {

namespace {
// Closings run on the thread of the windows only.
ClosingSteps* g_current = nullptr;
}  // namespace

ClosingSteps::ClosingSteps() : outer_(g_current) { g_current = this; }

ClosingSteps::~ClosingSteps() { g_current = outer_; }

bool closingStep(const std::function<void()>& step) {
    ClosingSteps* closing = g_current;
    if (closing && closing->fileLost_) return false;
    QString text;
    bool fileLost = false;
    try {
        step();
        return true;
    } catch (const DbError& e) {
        text = e.fullText();
        fileLost = e.failure() != DbFailure::Other;
    } catch (const DataSetError& e) {
        text = e.message();
    }
    if (!closing || !closing->told_) messages().error(text);
    if (closing) {
        closing->told_ = true;
        closing->fileLost_ = closing->fileLost_ || fileLost;
    }
    return false;
}

}  // namespace qv
