#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

// A source file that cannot be read whole: missing, empty, of another
// format, or damaged. The text says why, in the user's words.
class ImportFileError : public std::runtime_error {
public:
    explicit ImportFileError(const QString& reason)
        : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

}  // namespace qv
