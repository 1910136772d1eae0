#include "foundation/failure_text.h"

#include <exception>

#include "foundation/database.h"
#include "foundation/set_in_use.h"
#include "foundation/shared_journal.h"

namespace qv {

QString failureText(const QString& firstLine, const DbError& e) {
    // A set opened again under the windows (after its folder came back) may
    // be refused: a job at another computer under way, a mark that cannot
    // be put, a set deleted meanwhile. That is told as it is.
    if (isSetMarkRefusalText(e.message()) || isJournalRefusal(e.message()))
        return firstLine + QLatin1Char('\n') + e.message();
    if (isMissingFileError(e)) return firstLine + QLatin1Char('\n') + e.fullText();
    if (e.failure() == DbFailure::Other) return firstLine;
    return firstLine + QLatin1Char('\n') + e.reason();
}

QString currentFailureText(const QString& firstLine) {
    const std::exception_ptr current = std::current_exception();
    if (!current) return firstLine;
    try {
        std::rethrow_exception(current);
    } catch (const DbError& e) {
        return failureText(firstLine, e);
    } catch (...) {
    }
    return firstLine;
}

}  // namespace qv
