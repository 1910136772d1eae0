/*
 * Builds the SQL and matching rules behind the pickers and keeps their remembered search mode. A
 * search mode selects a rule, matchCondition turns the rule and the typed text into a condition
 * with bound values, and the list functions append it to a base statement before adding the order.
 * matchesRule applies the same rules to values already in memory. Nothing here holds state between
 * calls; only readSearchMode and writeSearchMode touch the database.
 */
#include "masterdata/picker_search.h"

#include "foundation/record_code.h"

namespace qv {

namespace {

// SQLite has no escape character for LIKE unless the statement names one, so this must follow each
// LIKE whose pattern is escaped with a backslash.
const QString kEscape = QStringLiteral(" ESCAPE '\\'");

// The record's own code: typed text is folded (FoldCode) and a code stored
// with blanks or in full width is found by either form.
bool isRecordCode(const QString& column) { return column.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0; }

// The statement ends inside its WHERE clause so that callers can append " AND ..." and then the
// order. A NULL IsStop counts as not stopped, while a NULL role flag leaves the row out, since
// NULL <> 0 is not true.
QString partnerBase(PartnerRole role) {
    // Jet stored true as -1: any non-zero flag counts as set.
    return role == PartnerRole::Supplier
               ? QStringLiteral("SELECT * FROM Client WHERE IsSupplier <> 0 AND IFNULL(IsStop, 0) = 0")
               : QStringLiteral("SELECT * FROM Client WHERE IsClient <> 0 AND IFNULL(IsStop, 0) = 0");
}

}  // namespace

// Column names go into the SQL as text, so a rule must take them from the program and never from
// user input; the typed text is only ever bound.
SqlCondition matchCondition(const MatchRule& rule, const QString& typed) {
    SqlCondition out;
    QStringList parts;
    int n = 0;
    for (const MatchTerm& term : rule) {
        // Each term gets its own parameter, t1, t2 and so on, because the same text is bound
        // differently by kind and column. For the warehouse rule, t1 holds the folded code as a
        // beginning and t2 the text as typed, to be found anywhere in Name.
        const QString name = QStringLiteral("t%1").arg(++n);
        if (isRecordCode(term.column)) {
            const QString code = FoldCode(typed);
            if (term.kind == MatchKind::Equals) {
                parts << codeMatches(term.column, name);
                out.params.insert(name, code);
            } else {
                parts << codeLikeMatches(term.column, name);
                out.params.insert(name, term.kind == MatchKind::Contains ? likeContains(code) : likeBeginsWith(code));
            }
            continue;
        }
        switch (term.kind) {
        case MatchKind::Contains:
            parts << term.column + QStringLiteral(" LIKE :") + name + kEscape;
            out.params.insert(name, likeContains(typed));
            break;
        case MatchKind::BeginsWith:
            parts << term.column + QStringLiteral(" LIKE :") + name + kEscape;
            out.params.insert(name, likeBeginsWith(typed));
            break;
        case MatchKind::Equals:
            parts << term.column + QStringLiteral(" = :") + name;
            out.params.insert(name, typed);
            break;
        }
    }
    // The brackets keep the OR terms together when a caller puts AND in front. Without them, AND
    // would bind tighter and a stopped partner whose Name matched would get into the list.
    if (!parts.isEmpty()) out.text = QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return out;
}

// Returns at the first term that matches; an empty rule matches nothing. With an empty text,
// Contains and BeginsWith accept any value that is not NULL, while Equals accepts only an empty
// one.
bool matchesRule(const MatchRule& rule, const std::function<QVariant(const QString&)>& valueOf, const QString& typed) {
    for (const MatchTerm& term : rule) {
        const QVariant v = valueOf(term.column);
        if (v.isNull()) continue;  // NULL matches nothing in the database either
        const bool code = isRecordCode(term.column);
        // Both sides are folded for the record code, as matchCondition does for the typed text, so
        // that the two ways of matching agree.
        const QString value = code ? FoldCode(v.toString()) : v.toString();
        const QString text = code ? FoldCode(typed) : typed;
        bool hit = false;
        switch (term.kind) {
        case MatchKind::Contains: hit = value.contains(text, Qt::CaseInsensitive); break;
        case MatchKind::BeginsWith: hit = value.startsWith(text, Qt::CaseInsensitive); break;
        case MatchKind::Equals: hit = value.compare(text, Qt::CaseInsensitive) == 0; break;
        }
        if (hit) return true;
    }
    return false;
}

// --- partners ---------------------------------------------------------------

int partnerMode(int mode) { return mode >= 0 && mode < kPartnerSearchModes ? mode : 0; }

// The case numbers follow the order of the search-mode list in the partner picker; a new mode
// needs a case here and in partnerSortField, and a higher kPartnerSearchModes.
MatchRule partnerSearchRule(int mode) {
    switch (partnerMode(mode)) {
    case 1: return {{QStringLiteral("Contact"), MatchKind::Contains}};
    case 2: return {{QStringLiteral("Tel"), MatchKind::Contains}};
    case 3: return {{QStringLiteral("Addr"), MatchKind::BeginsWith}};
    // Reached for mode 0, and so also for a mode out of range such as -1 or 4, which partnerMode
    // turns into 0.
    default:
        return {{QStringLiteral("Id"), MatchKind::Contains},
                {QStringLiteral("Name"), MatchKind::Contains},
                {QStringLiteral("PY"), MatchKind::Contains},
                {QStringLiteral("WB"), MatchKind::Contains}};
    }
}

QString partnerSortField(int mode) {
    switch (partnerMode(mode)) {
    case 1: return QStringLiteral("Contact");
    case 2: return QStringLiteral("Tel");
    case 3: return QStringLiteral("Addr");
    default: return QStringLiteral("Id");
    }
}

// For a client, mode 2 and the text 555, the base statement gains " AND (Tel LIKE :t1 ESCAPE '\')"
// and ends in " ORDER BY Tel", with t1 bound to the contains pattern for 555.
PickerQuery partnerListQuery(PartnerRole role, int mode, const QString& typed) {
    PickerQuery q;
    q.sql = partnerBase(role);
    if (!typed.isEmpty()) {
        const SqlCondition c = matchCondition(partnerSearchRule(mode), typed);
        q.sql += QStringLiteral(" AND ") + c.text;
        q.params = c.params;
    }
    q.sql += QStringLiteral(" ORDER BY ") + partnerSortField(mode);
    return q;
}

PickerQuery partnerCategoryQuery(PartnerRole role, const QString& categoryKey, int mode) {
    PickerQuery q;
    q.sql = partnerBase(role);
    // The root key must not reach the LIKE: as a beginning, "00" would find only category codes
    // that start with these digits.
    if (!categoryKey.isEmpty() && categoryKey != QStringLiteral("00")) {
        // Sub-categories are found because their codes begin with the parent's: key "01" also
        // takes in "0102". A partner whose SortCode is NULL shows up only in the unfiltered list.
        q.sql += QStringLiteral(" AND SortCode LIKE :k") + kEscape;
        q.params.insert(QStringLiteral("k"), likeBeginsWith(categoryKey));
    }
    q.sql += QStringLiteral(" ORDER BY ") + partnerSortField(mode);
    return q;
}

// --- employees ----------------------------------------------------------------

MatchRule employeeSearchRule(int mode) {
    // Any mode other than 1 searches code and name, so an unknown mode needs no check;
    // employeeSortField falls back to Id in the same way.
    if (mode == 1) return {{QStringLiteral("Department"), MatchKind::Equals}};
    return {{QStringLiteral("Id"), MatchKind::Contains}, {QStringLiteral("Name"), MatchKind::Contains}};
}

QString employeeSortField(int mode) { return mode == 1 ? QStringLiteral("Department") : QStringLiteral("Id"); }

PickerQuery employeeListQuery() {
    return {QStringLiteral("SELECT * FROM Operationer WHERE IFNULL(IsStop, 0) = 0 ORDER BY Id"), {}};
}

// --- warehouses ---------------------------------------------------------------

MatchRule storageSearchRule() {
    return {{QStringLiteral("Id"), MatchKind::BeginsWith}, {QStringLiteral("Name"), MatchKind::Contains}};
}

PickerQuery storageListQuery(const QString& typed) {
    PickerQuery q;
    q.sql = QStringLiteral("SELECT * FROM Storage WHERE IFNULL(IsStop, 0) = 0");
    // An empty text adds no condition, so warehouses whose Name is NULL are listed as well.
    if (!typed.isEmpty()) {
        const SqlCondition c = matchCondition(storageSearchRule(), typed);
        q.sql += QStringLiteral(" AND ") + c.text;
        q.params = c.params;
    }
    q.sql += QStringLiteral(" ORDER BY Id");
    return q;
}

// --- one-column lists ------------------------------------------------------------

MatchRule codeListSearchRule() { return {{QStringLiteral("Id"), MatchKind::BeginsWith}}; }

PickerQuery codeListQuery(CodeList list, const QString& typeFilter) {
    switch (list) {
    case CodeList::Department: return {QStringLiteral("SELECT * FROM Department ORDER BY Id"), {}};
    case CodeList::Fare: return {QStringLiteral("SELECT * FROM Fare ORDER BY Id"), {}};
    case CodeList::Brief: return {QStringLiteral("SELECT * FROM BriefSet ORDER BY Id"), {}};
    case CodeList::Account: return {QStringLiteral("SELECT * FROM AccountSet ORDER BY Id"), {}};
    case CodeList::OtherType:
        // The type filter counts for this list alone; the other lists ignore it.
        if (typeFilter.isEmpty()) return {QStringLiteral("SELECT * FROM OtherType ORDER BY Id"), {}};
        return {QStringLiteral("SELECT * FROM OtherType WHERE Type = :type ORDER BY Id"),
                {{QStringLiteral("type"), typeFilter}}};
    }
    // Reached only for a value outside the enumeration; the query then has empty SQL.
    return {};
}

// --- remembered search mode ---------------------------------------------------------

int validSearchMode(const QVariant& stored, int modeCount) {
    if (!stored.isValid() || stored.isNull()) return 0;
    bool ok = false;
    // Going through text accepts a number as well as a string with blanks around it: " 2 " gives
    // 2. With four modes, "4", "-1" and "2.0" all give 0.
    const int mode = stored.toString().trimmed().toInt(&ok);
    return ok && mode >= 0 && mode < modeCount ? mode : 0;
}

int readSearchMode(Database& db, const QString& moduleCode, int modeCount) {
    // Ordering by rowid makes the choice definite when a module has several rows.
    const QVariant v = db.scalar(QStringLiteral("SELECT OrderNo FROM ModuleTable WHERE ModuleCode = :m ORDER BY rowid LIMIT 1"),
                                 {{QStringLiteral("m"), moduleCode}});
    return validSearchMode(v, modeCount);
}

void writeSearchMode(Database& db, const QString& moduleCode, int mode) {
    // This only updates: a module without a row in ModuleTable stays without one, and the next
    // read gives mode 0.
    db.execute(QStringLiteral("UPDATE ModuleTable SET OrderNo = :o WHERE ModuleCode = :m"),
               {{QStringLiteral("o"), QString::number(mode)}, {QStringLiteral("m"), moduleCode}});
}

}  // namespace qv
