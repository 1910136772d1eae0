/*
 * Detects that a stored document is no longer the one a window loaded, by comparing the stamp kept
 * from loading with the one in its master row now. `of` captures the version and `standing` does
 * the comparison, on which the other checks build. Before a transaction a refusal is shown as a
 * message; inside one it is thrown as BillStale, and failedWriteText turns it back into text in
 * the caller's catch block.
 */
#include "documents/loaded_version.h"

#include <QRegularExpression>
#include <exception>

#include "foundation/data_modules.h"
#include "foundation/failure_text.h"
#include "foundation/messages.h"
#include "foundation/schema.h"
#include "foundation/version_stamp.h"

namespace qv {

namespace {

bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Matches the column name whatever its case, which a plain key lookup would not. An absent column
// gives an empty text, the same as an empty value.
QString field(const Row& row, const QString& name) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
}

}  // namespace

// Rethrows the exception being handled to learn its type, so it must run inside the catch block.
// Anything but BillStale is swallowed here only to leave the inner handler; the caller's exception
// is then the current one again for currentFailureText.
QString failedWriteText(const QString& failureLine) {
    try {
        if (const std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    } catch (const BillStale& e) {
        return e.text();
    } catch (...) {
    }
    return currentFailureText(failureLine);
}

// An invalid date passes untested.
void requireOpenMonth(Database& db, const QDate& date, const QString& text) {
    if (date.isValid() && !IsMonthOpen(db, date)) throw BillStale(text);
}

// The test reads the members because the parameters have already been moved from. A
// default-constructed version skips it, but standing returns before using its empty names.
LoadedVersion::LoadedVersion(QString table, QString keyField, QString number, QString stamp)
    : table_(std::move(table)), keyField_(std::move(keyField)), number_(std::move(number)), stamp_(std::move(stamp)) {
    // The names come from the program's own metadata; still, they are
    // placed into a statement.
    if (!plainName(table_) || !plainName(keyField_)) throw std::invalid_argument("loaded version table or key name");
}

LoadedVersion LoadedVersion::of(const QString& table, const QString& keyField, const Row& master) {
    const QString no = field(master, keyField);
    if (no.isEmpty()) return {};
    return {table, keyField, no, field(master, QString::fromLatin1(kVerStampColumn))};
}

LoadedVersion::Standing LoadedVersion::standing(Database& db, const QString& no) const {
    if (isEmpty() || number_.compare(no, Qt::CaseInsensitive) != 0) return Standing::Current;
    const QString stampColumn = QString::fromLatin1(kVerStampColumn);
    // A table without stamps (a set made before they were kept has none
    // until it is upgraded) tells only whether the row is there.
    const QString stamp = db.hasColumn(table_, stampColumn) ? stampColumn : QStringLiteral("NULL");
    const Row stored = db.row(QStringLiteral("SELECT %1 AS Stamp FROM \"%2\" WHERE \"%3\" = :no LIMIT 1")
                                  .arg(stamp, table_, keyField_),
                              {{QStringLiteral("no"), no}});
    if (stored.isEmpty()) return Standing::Deleted;
    // A row of a set made before stamps were kept has none until it first
    // changes, and then gets one: an empty stamp matches only such a row.
    const QString now = stored.value(QStringLiteral("Stamp")).toString();
    // An identical stamp is current even when its month is closed, so a document loaded after the
    // close is not reported as changed.
    if (now == stamp_) return Standing::Current;
    if (stampOwnPart(now) != stampOwnPart(stamp_)) return Standing::Changed;
    // Only month marks differ here. If the month is now closed, an ordinary version gives Changed
    // and one from passingMonthMarks gives Current; if it is open, both give Current.
    return !monthMarksChange_ || !stampMonthClosed(now) ? Standing::Current : Standing::Changed;
}

LoadedVersion LoadedVersion::passingMonthMarks() const {
    LoadedVersion out = *this;
    out.monthMarksChange_ = false;
    return out;
}

QString LoadedVersion::text(Standing standing) {
    switch (standing) {
    case Standing::Changed:
        return kStaleBillText;
    case Standing::Deleted:
        return kDeletedBillText;
    case Standing::Current:
        break;
    }
    return {};
}

// `refusalNow` may be an empty function and is called only for a changed document, never for a
// deleted one.
bool LoadedVersion::accepted(Database& db, const QString& no, const std::function<QString()>& refusalNow) const {
    const Standing s = standing(db, no);
    if (s == Standing::Current) return true;
    const QString why = s == Standing::Changed && refusalNow ? refusalNow() : QString();
    ShowInfoMsg(why.isEmpty() ? text(s) : why);
    return false;
}

bool LoadedVersion::check(Database& db, const QString& no) const {
    const Standing s = standing(db, no);
    if (s == Standing::Current) return true;
    ShowInfoMsg(text(s));
    return false;
}

// Shows no message itself, so no box waits for the user while the write lock is held; the text
// travels in the exception.
void LoadedVersion::require(Database& db, const QString& no) const {
    const Standing s = standing(db, no);
    if (s != Standing::Current) throw BillStale(text(s));
}

}  // namespace qv
