#include "foundation/failure_text.h"

#include <exception>

namespace qv {

QString failureText(const QString& firstLine, const DbError& e) {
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
