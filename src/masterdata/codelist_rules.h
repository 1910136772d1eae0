#pragma once

#include <QString>
#include <QVariant>

#include "masterdata/goods_code.h"
#include "foundation/database.h"

namespace qv {

// The checks every master-data edit dialog runs on its code before a save
// and when the user leaves the code edit, described by table so that one
// engine serves warehouses, employees, partners, departments, accounts and
// the small code lists alike.

// Code proposals (NextCode) and code lengths in bytes of the double-byte
// code page (codePageLength) are shared with the goods: goods_code.h.

// The longest text whose code-page length fits `maxBytes` (a character that
// would cross the limit is left out whole).
QString cutToCodePageLength(const QString& text, int maxBytes);

// A refusal of a check: the text, the box it is shown in and what happens
// to the code edit afterwards. An empty text means the check passed.
struct RecordRefusal {
    enum class Box {
        Plain,  // the plain message box with the application's title
        Info,   // the information box "信息"
    };
    enum class CodeEdit {
        Keep,           // the code edit is left as it is
        Focus,          // focused, text kept
        Empty,          // emptied, focus not moved
        EmptyAndFocus,  // emptied and focused
        RestoreOld,     // the code the record had when editing began
    };

    QString text;
    Box box = Box::Info;
    CodeEdit codeEdit = CodeEdit::Keep;

    bool refused() const { return !text.isEmpty(); }
    // Shows the text in its box (nothing when the check passed).
    void show() const;

    static RecordRefusal plain(const QString& text) { return {text, Box::Plain, CodeEdit::Keep}; }
    static RecordRefusal info(const QString& text, CodeEdit edit) { return {text, Box::Info, edit}; }
};

// What a dialog checks, by its table.
struct CodeRules {
    // The dialog's table; its Id is the code. Names are the program's own.
    QString table;
    // Column that tells rows apart in the edit-time duplicate test (AutoId);
    // empty: editing runs no duplicate test.
    QString rowIdColumn;

    // Required test: shown in the plain box when the code (and, with
    // `secondRequired`, the second value) is empty. Empty: no test.
    QString requiredText;
    bool secondRequired = false;

    // Length test, in code-page bytes; shown in the plain box. Empty: none.
    QString lengthText;
    int maxCodeBytes = 30;

    // Duplicate test at save (information box) and its effect on the code
    // edit while adding and while editing.
    QString duplicateText;
    RecordRefusal::CodeEdit addDuplicateEdit = RecordRefusal::CodeEdit::EmptyAndFocus;
    RecordRefusal::CodeEdit editDuplicateEdit = RecordRefusal::CodeEdit::EmptyAndFocus;
    // The table the save-time duplicate test reads when not `table`.
    QString saveDuplicateTable;

    // Leaving the code edit: the message (the save's when empty). Adding
    // empties the code edit; editing restores the old code.
    QString exitDuplicateText;
};

// Runs the checks of one CodeRules on the database. Values are bound; codes
// compare without regard to letter case, as the tables' keys do, and by
// their folded form (FoldCode): "K01" is taken when "K01 " or "Ｋ０１" is
// stored. A record that keeps the code it had is compared as stored, so an
// older record whose code folds onto another's can still be edited.
class CodeRecordCheck {
public:
    CodeRecordCheck(Database& db, CodeRules rules) : db_(db), rules_(std::move(rules)) {}

    const CodeRules& rules() const { return rules_; }

    // The save checks in order: required, length, duplicate. `adding` tells
    // the duplicate test which form to run; `rowId` is the edited row's
    // identity (AutoId) while editing, `listHasRows` whether the edited
    // dataset holds any row (an edit on an empty list has no row to spare).
    // `oldCode` is the code the edited record had (empty while adding).
    RecordRefusal validate(const QString& code, const QVariant& second, bool adding, const QVariant& rowId,
                           bool listHasRows = true, const QString& oldCode = {}) const;

    // The duplicate test run when the user leaves the code edit. An empty
    // code is not tested.
    RecordRefusal codeExit(const QString& code, bool adding, const QVariant& rowId, const QString& oldCode = {}) const;

    // Whether `table` holds `code` in either form (stored as given, or
    // stored so that it folds to the folded `code`), leaving out the row
    // `exceptRowId` when it is valid (and the rules name a row-id column).
    // `exact`: only a code stored as given counts.
    bool holds(const QString& table, const QString& code, const QVariant& exceptRowId = {}, bool exact = false) const;

private:
    RecordRefusal duplicate(const QString& text, bool adding) const;

    Database& db_;
    CodeRules rules_;
};

// True when a value counts as empty text in an edit (null, or no characters).
bool isBlankValue(const QVariant& v);

}  // namespace qv
