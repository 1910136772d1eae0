/*
 * Holds the rules for adding, copying and changing a supplier, and builds the quick-find
 * condition. An appended row gets its defaults, a proposed code and perhaps the values of the
 * supplier saved last; a row opened for editing loads its category into SortKey and SortText.
 * Before the checks the category goes back into the row together with the derived fields, and
 * before posting a changed code is handed to renameCode. The two card functions pass straight
 * through to the partner card.
 */
#include "masterdata/supplier_record.h"

#include "masterdata/partner_card.h"

#include "foundation/record_code.h"
#include "foundation/code_cascade.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "foundation/spell_codes.h"

namespace qv {

CodeRules supplierRules() {
    CodeRules r;
    r.table = QStringLiteral("Supplier");
    r.rowIdColumn = QStringLiteral("AutoId");
    r.requiredText = QStringLiteral("供应商编码和名称必须填写！");
    r.secondRequired = true;
    r.lengthText = QStringLiteral("供应商编码不能超过30位！");
    r.duplicateText = QStringLiteral("该供应商已有重码！请重新录入");
    r.addDuplicateEdit = RecordRefusal::CodeEdit::Empty;
    r.editDuplicateEdit = RecordRefusal::CodeEdit::EmptyAndFocus;
    return r;
}

SupplierEditor::SupplierEditor(Database& db) : RecordEditor(db, supplierRules(), QStringLiteral("Name")) {}

// Id is left out so that a copy keeps the newly proposed code. PY, WBH, WB and FirstDate are left
// out because beforeValidate sets them for a new row.
const QStringList& SupplierEditor::copiedColumns() {
    static const QStringList columns{
        QStringLiteral("Name"),   QStringLiteral("Contact"), QStringLiteral("SortCode"), QStringLiteral("SortName"),
        QStringLiteral("Tel"),    QStringLiteral("Addr"),    QStringLiteral("PostCode"), QStringLiteral("Fax"),
        QStringLiteral("Email"),  QStringLiteral("ItlAdd"),  QStringLiteral("TaxNo"),    QStringLiteral("BankNo"),
        QStringLiteral("Bank"),   QStringLiteral("FirstOwe"), QStringLiteral("Remarks")};
    return columns;
}

Row SupplierEditor::newSupplierValues() { return {{QStringLiteral("FirstOwe"), 0.0}}; }

QVariant SupplierEditor::newSupplierFirstDate() { return dateText(session().workDay()); }

void SupplierEditor::proposeCode() {
    if (AutoCode) proposeCodeAfterGreatest();
}

void SupplierEditor::recordAppended(bool afterSave) {
    RecordEditor::recordAppended(afterSave);
    setValues(newSupplierValues());
    if (!afterSave) {
        SortKey.clear();
        SortText.clear();
        proposeCode();
        return;
    }
    // When copying is on, the category of the supplier just saved stays in place, even if its row
    // is not found below.
    if (!CopyPrevious) {
        SortKey.clear();
        SortText.clear();
    }
    // The proposal follows the greatest code of the register.
    proposeCode();
    // The copy comes after the defaults, so with a last opening debt of 500 the new row starts
    // with 500, not 0.
    if (CopyPrevious && !LastAutoId.isEmpty()) {
        const Row last =
            db_.row(QStringLiteral("SELECT * FROM Supplier WHERE AutoId = :id"), {{QStringLiteral("id"), LastAutoId}});
        if (!last.isEmpty()) {
            for (const QString& c : copiedColumns()) setValue(c, last.value(c));
            if (!last.value(QStringLiteral("SortCode")).isNull()) {
                SortKey = last.value(QStringLiteral("SortCode")).toString();
                SortText = last.value(QStringLiteral("SortName")).toString();
            }
        }
    }
}

void SupplierEditor::recordEditing() {
    RecordEditor::recordEditing();
    SortKey = text(QStringLiteral("SortCode"));
    // A category name without a key is ignored, so the two fields never show a name that has no
    // code.
    SortText = SortKey.isEmpty() ? QString() : text(QStringLiteral("SortName"));
}

void SupplierEditor::beforeValidate() {
    RecordEditor::beforeValidate();
    if (!data_ || !data_->isEditing()) return;
    // No category is stored as null rather than as an empty string.
    setValue(QStringLiteral("SortCode"), SortKey.isEmpty() ? QVariant() : QVariant(SortKey));
    setValue(QStringLiteral("SortName"), SortText.isEmpty() ? QVariant() : QVariant(SortText));
    if (adding()) setValue(QStringLiteral("FirstDate"), newSupplierFirstDate());
    QString py, wbh, wb;
    // The letters are derived from Name on each pass, so they follow a renamed supplier.
    GetSpellCodes(text(QStringLiteral("Name")), py, wbh, wb);
    setValue(QStringLiteral("PY"), py);
    setValue(QStringLiteral("WBH"), wbh);
    setValue(QStringLiteral("WB"), wb);
}

void SupplierEditor::beforePost() {
    const QString code = text(QStringLiteral("Id"));
    // An empty OldCode means there is no earlier code to replace, and an unchanged code needs no
    // rewrite.
    if (!OldCode.isEmpty() && OldCode != code) renameCode(db_, CodeKind::Supplier, OldCode, code);
}

// The parts are joined by OR, so a category widens the search. Text "ab" with key "01" finds codes
// or names containing "ab" and also categories starting with "01", such as "0102".
Condition supplierFindCondition(const QString& text, const QString& categoryKey) {
    Condition c;
    const QString p = c.bind(likeContains(text));
    QString clause = codeContains(c, QStringLiteral("Id"), text) + QStringLiteral(" OR Name LIKE %1 ESCAPE '\\'").arg(p);
    if (!categoryKey.isEmpty())
        clause += QStringLiteral(" OR SortCode LIKE %1 ESCAPE '\\'").arg(c.bind(likeBeginsWith(categoryKey)));
    c.addClause(clause);
    c.addCaption(text);
    return c;
}

Row supplierCardPartner(Database& db, const QString& typedText, const QString& chosenCode) {
    return partnerCardRow(db, typedText, chosenCode);
}

bool saveSupplierCardRemarks(Database& db, const QString& partnerCode, const QString& remarks) {
    return savePartnerCardRemarks(db, partnerCode, remarks);
}

}  // namespace qv
