/*
 * Decides whether a code may be kept, and reports it as a RecordRefusal. validate() runs at save
 * and codeExit() on leaving the code edit; both stop at the first failed check and look up
 * duplicates through holds(). Neither shows a message or touches the record: the caller does that
 * with show() and codeEdit.
 */
#include "masterdata/codelist_rules.h"

#include <utility>

#include "foundation/messages.h"
#include "foundation/record_code.h"
#include "shell/startup.h"

namespace qv {

QString cutToCodePageLength(const QString& text, int maxBytes) {
    // With maxBytes 5, "ab部门" needs 1+1+2+2 = 6 bytes and is cut to "ab部", 4 bytes. The cut ends
    // at the first character that does not fit, even if a later one would.
    if (codePageLength(text) <= maxBytes) return text;
    QString out;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int bytes = codePageLength(ch);
        if (used + bytes > maxBytes) break;
        out += ch;
        used += bytes;
        // The loop adds one itself, so a surrogate pair moves on by two in all.
        i += len - 1;
    }
    return out;
}

void RecordRefusal::show() const {
    if (!refused()) return;
    if (box == Box::Plain)
        showPlainMessage(text);
    else
        ShowInfoMsg(text);
}

bool isBlankValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

bool CodeRecordCheck::holds(const QString& table, const QString& code, const QVariant& exceptRowId, bool exact) const {
    // Table and column names come from the rules, which the program fixes.
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(table) +
                  (exact ? QStringLiteral("Id = :code") : codeMatches(QStringLiteral("Id"), QStringLiteral("code")));
    // The bound value has to suit the condition chosen above: as given for the exact test, folded
    // for codeMatches.
    Params p{{QStringLiteral("code"), exact ? code : FoldCode(code)}};
    if (!rules_.rowIdColumn.isEmpty() && exceptRowId.isValid() && !exceptRowId.isNull()) {
        sql += QStringLiteral(" AND %1 <> :rowId").arg(rules_.rowIdColumn);
        p.insert(QStringLiteral("rowId"), exceptRowId);
    }
    return db_.exists(sql, p);
}

RecordRefusal CodeRecordCheck::duplicate(const QString& text, bool adding) const {
    return RecordRefusal::info(text, adding ? rules_.addDuplicateEdit : rules_.editDuplicateEdit);
}

RecordRefusal CodeRecordCheck::validate(const QString& code, const QVariant& second, bool adding,
                                        const QVariant& rowId, bool listHasRows, const QString& oldCode) const {
    // An empty message switches its test off, here and in the two tests below.
    if (!rules_.requiredText.isEmpty() && (code.isEmpty() || (rules_.secondRequired && isBlankValue(second))))
        return RecordRefusal::plain(rules_.requiredText);
    if (!rules_.lengthText.isEmpty() && codePageLength(code) > rules_.maxCodeBytes)
        return RecordRefusal::plain(rules_.lengthText);
    if (rules_.duplicateText.isEmpty()) return {};
    const QString table = rules_.saveDuplicateTable.isEmpty() ? rules_.table : rules_.saveDuplicateTable;
    if (adding) {
        if (holds(table, code)) return duplicate(rules_.duplicateText, true);
    } else if (!rules_.rowIdColumn.isEmpty() && listHasRows) {
        // If K01 was changed to K02, the other rows are searched for K02 by folded form; if it is
        // still K01, only a code stored as K01 counts.
        if (holds(table, code, rowId, !oldCode.isEmpty() && code == oldCode)) return duplicate(rules_.duplicateText, false);
    }
    return {};
}

RecordRefusal CodeRecordCheck::codeExit(const QString& code, bool adding, const QVariant& rowId,
                                        const QString& oldCode) const {
    if (code.isEmpty()) return {};
    // Falls back to the save message; with both empty, leaving the edit tests nothing.
    const QString text = rules_.exitDuplicateText.isEmpty() ? rules_.duplicateText : rules_.exitDuplicateText;
    if (text.isEmpty()) return {};
    if (adding) {
        if (holds(rules_.table, code)) return RecordRefusal::info(text, RecordRefusal::CodeEdit::Empty);
    } else if (!rules_.rowIdColumn.isEmpty()) {
        if (holds(rules_.table, code, rowId, !oldCode.isEmpty() && code == oldCode))
            return RecordRefusal::info(text, RecordRefusal::CodeEdit::RestoreOld);
    }
    return {};
}

}  // namespace qv
