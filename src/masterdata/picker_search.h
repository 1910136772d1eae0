#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "foundation/database.h"

namespace qv {

// How the pickers match what the user types. Each picker names the columns a
// text is matched against (any one matching is enough) and how: anywhere in
// the value, at its beginning, or the whole value. Typed text is always taken
// literally: quotes, "%" and "_" are characters like any other.

enum class MatchKind { Contains, BeginsWith, Equals };

struct MatchTerm {
    QString column;  // a column name of the picker's own table
    MatchKind kind = MatchKind::Contains;
};

// Terms joined by OR.
using MatchRule = QList<MatchTerm>;

// A statement ready to run: values only as bound parameters.
struct PickerQuery {
    QString sql;
    Params params;
};

// A WHERE fragment "(A LIKE :t ESCAPE '\' OR B = :t2 ...)" with its bound
// values; empty text and params for an empty rule.
struct SqlCondition {
    QString text;
    Params params;
};
SqlCondition matchCondition(const MatchRule& rule, const QString& typed);

// The same rule on values already loaded, compared as the database compares
// these columns (without regard to letter case). `valueOf` gives a column's
// value of the row tested.
bool matchesRule(const MatchRule& rule, const std::function<QVariant(const QString&)>& valueOf, const QString& typed);

// --- partners (supplier and client pickers) --------------------------------
// Both list rows of the partner table Client; the supplier picker those
// marked as supplier, the client picker those marked as client, never a
// stopped one.
enum class PartnerRole { Supplier, Client };

// Modes of the search-mode list, in order: code/name/search letters,
// contact, telephone, address.
inline constexpr int kPartnerSearchModes = 4;
// A mode outside the list counts as the first.
int partnerMode(int mode);
MatchRule partnerSearchRule(int mode);
// Column the list is ordered by in a mode: Id, Contact, Tel, Addr.
QString partnerSortField(int mode);
// The partners matching `typed` in `mode`; all of them for an empty text.
PickerQuery partnerListQuery(PartnerRole role, int mode, const QString& typed);
// The partners of a category and its sub-categories; all of them for the
// root key "00" or an empty key.
PickerQuery partnerCategoryQuery(PartnerRole role, const QString& categoryKey, int mode);

// --- employees -------------------------------------------------------------
// Modes: code or name (anywhere), department (the whole name).
inline constexpr int kEmployeeSearchModes = 2;
MatchRule employeeSearchRule(int mode);
QString employeeSortField(int mode);
// Every employee not stopped; the picker filters these rows as the user types.
PickerQuery employeeListQuery();

// --- warehouses ------------------------------------------------------------
// The code must begin with the text, the name may hold it anywhere.
MatchRule storageSearchRule();
PickerQuery storageListQuery(const QString& typed);

// --- one-column code lists -------------------------------------------------
// Lists whose code is also the name shown.
enum class CodeList { Department, Fare, Brief, OtherType, Account };
// The code must begin with the text.
MatchRule codeListSearchRule();
// The whole list; payment types only of `typeFilter` when it is not empty.
PickerQuery codeListQuery(CodeList list, const QString& typeFilter = {});

// --- remembered search mode --------------------------------------------------
// A picker keeps its search mode in OrderNo of its ModuleTable rows. The
// first row's value is read; no row, a value that is not a number or one
// outside 0..modeCount-1 gives mode 0.
int validSearchMode(const QVariant& stored, int modeCount);
int readSearchMode(Database& db, const QString& moduleCode, int modeCount);
// Writes the mode into every row of the module.
void writeSearchMode(Database& db, const QString& moduleCode, int mode);

}  // namespace qv
