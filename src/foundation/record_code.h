#pragma once

#include <QString>
#include <QStringList>

namespace qv {

class Condition;
class Database;

// The code of a record (a goods, a partner, a warehouse, an employee, an
// account, a department, an item of a small code list) as typed, pasted or
// imported. A Chinese input method gives the full-width forms of letters,
// digits and signs (U+FF01..U+FF5E) and the ideographic space, and a blank
// slips in at either end: "Ｗ０３" and "K01 " print as "W03" and "K01" and
// must be those codes. The code kept is HalfWidthCode of the text with the
// blanks at both ends taken off; a blank inside stays.
QString FoldCode(const QString& text);

// Whether a code is kept as FoldCode makes it. Codes that earlier releases
// stored otherwise stay as they are (documents name them) and are listed by
// the account set's refresh.
inline bool isFoldedCode(const QString& code) { return FoldCode(code) == code; }

// The same rule in SQL, on every connection: foldCode(x) is FoldCode of the
// text x (NULL stays NULL, a number is left as it is). It is deterministic,
// so a statement may compare with it anywhere; no index or stored column is
// built on it, so a file stays readable by any SQLite.
//
// A typed code is folded before it is looked up, and a stored code matches
// it in either form: `codeMatches("Id", "c")` is the condition
// "(Id = :c OR foldCode(Id) = :c COLLATE NOCASE)" on a folded value bound as
// :c. The first half finds a code stored as typed through the index on the
// column; the second a code stored with blanks or full-width forms.
// `codeLikeMatches` is the LIKE of a picker's search (the pattern built from
// folded text): "(col LIKE :p ESCAPE '\' OR foldCode(col) LIKE :p ESCAPE '\')".
// Column and parameter names are the program's own.
QString codeMatches(const QString& column, const QString& param);
QString codeLikeMatches(const QString& column, const QString& param);

// The clause of a list's search for a code that holds the typed text: the
// folded text, bound to `c`, anywhere in the column's stored or folded code.
QString codeContains(Condition& c, const QString& column, const QString& typed);

// The order that puts a code stored exactly as looked up before one that
// only folds to it: "(col <> :c)" (0 first), for "ORDER BY … LIMIT 1".
QString exactCodeFirst(const QString& column, const QString& param);

// The code as stored in `table` (the program's own name) that a typed
// code names: FoldCode of the text, found stored so or stored in a form
// that folds to it, the code stored exactly as looked up first. Empty when
// the text is blank or no record has the code.
QString storedCodeOf(Database& db, const QString& table, const QString& typed);

// The record codes of a set stored otherwise than FoldCode keeps them (with
// blanks at an end, full-width forms or ideographic spaces, as earlier
// releases took them as typed): one line each, the kind of record and the
// code in quotes, such as "商品编码\"Ｗ０３\"", goods first. They stay as they
// are, since documents name them, and are found by either form. `schema` is
// "main" or an attached file's name (the program's own).
QStringList unfoldedRecordCodes(Database& db, const QString& schema = QStringLiteral("main"));

// The report of such codes for a user: a heading and the codes, at most
// `shown` of them and the number of the rest; empty when there are none.
QString unfoldedCodesText(const QStringList& codes, int shown = 20);

}  // namespace qv
