/*
 * Holds the employee record's own rules: the message texts, the start values of a new record, the
 * rewrite of a changed code and the quick search condition. Checks and storage are left to
 * RecordEditor, which receives the rules and calls back through the overridden methods.
 */
#include "masterdata/employee_record.h"

#include "foundation/record_code.h"
#include "foundation/code_cascade.h"
#include "foundation/session.h"

namespace qv {

CodeRules employeeRules() {
    CodeRules r;
    r.table = QStringLiteral("Operationer");
    r.rowIdColumn = QStringLiteral("AutoId");
    r.requiredText = QStringLiteral("操作员编码和名称必须填写！");
    r.secondRequired = true;
    r.lengthText = QStringLiteral("操作员编码不能超过30位！");
    r.duplicateText = QStringLiteral("该操作员已有重码！请重新录入");
    r.exitDuplicateText = QStringLiteral("该员工已有重码！请重新录入");
    return r;
}

EmployeeEditor::EmployeeEditor(Database& db) : RecordEditor(db, employeeRules(), QStringLiteral("Name")) {}

const QStringList& EmployeeEditor::copiedColumns() {
    static const QStringList columns{
        QStringLiteral("Name"), QStringLiteral("Sax"),    QStringLiteral("Department"), QStringLiteral("Yearmonth"),
        QStringLiteral("Tel"),  QStringLiteral("Htel"),   QStringLiteral("Posi"),       QStringLiteral("Addr"),
        QStringLiteral("CardId"), QStringLiteral("Type"), QStringLiteral("InDate"),     QStringLiteral("ContractDate")};
    return columns;
}

// A first new record gets at most a proposed code. One that follows a save may also be filled from
// the employee saved last, which is read again from the table by LastAutoId.
void EmployeeEditor::recordAppended(bool afterSave) {
    RecordEditor::recordAppended(afterSave);
    const bool propose = session().AutoCodeEmployee;
    if (!afterSave) {
        if (propose) proposeCodeAfterGreatest();
        return;
    }
    if (propose) proposeCodeAfterLast();
    if (CopyPrevious && !LastAutoId.isEmpty()) {
        const Row last = db_.row(QStringLiteral("SELECT * FROM Operationer WHERE AutoId = :id"),
                                 {{QStringLiteral("id"), LastAutoId}});
        if (!last.isEmpty()) {
            // Id and IsStop are not among these columns, so the code proposed above survives the
            // copy.
            for (const QString& c : copiedColumns()) {
                const QVariant v = last.value(c);
                // A null stays null and does not turn into an empty text.
                setValue(c, v.isNull() ? QVariant() : QVariant(v.toString()));
            }
        }
    }
}

void EmployeeEditor::beforePost() {
    const QString code = text(QStringLiteral("Id"));
    // An empty OldCode means there is nothing to rename. The comparison heeds letter case, so "a1"
    // changed to "A1" is rewritten too.
    if (!OldCode.isEmpty() && OldCode != code) renameCode(db_, CodeKind::Operationer, OldCode, code);
}

Condition employeeFindCondition(const QString& text) {
    Condition c;
    const QString p = c.bind(likeContains(text));
    // arg() applies to the Name part alone, before the two texts are joined, so the code part is
    // not searched for %1.
    c.addClause(codeContains(c, QStringLiteral("Id"), text) + QStringLiteral(" OR Name LIKE %1 ESCAPE '\\'").arg(p));
    c.addCaption(text);
    return c;
}

}  // namespace qv
