#pragma once

#include "masterdata/codelist_record_editor.h"
#include "foundation/condition.h"

namespace qv {

// The checks of the supplier dialog (table Supplier).
CodeRules supplierRules();

// The supplier dialog's logic (table Supplier, the second register of
// suppliers that payments keep balances in): the proposed code, the copy
// of the supplier saved last, the opening debt, the checks and the rewrite
// of a changed code in purchases, payments, month data and price memory.
class SupplierEditor : public RecordEditor {
public:
    explicit SupplierEditor(Database& db);

    // Propose the next code ("新增时编码自动增加" of the supplier list).
    bool AutoCode = false;
    // "新增时复制上一记录信息".
    bool CopyPrevious = false;

    // The category edit: key (the edit's hint) and text.
    QString SortKey;
    QString SortText;

    void recordAppended(bool afterSave) override;
    void recordEditing() override;
    // Before the checks: the category, the first date of a new supplier and
    // the search letters.
    void beforeValidate() override;
    void beforePost() override;

    static const QStringList& copiedColumns();
    // What a new supplier starts with, in this dialog and in the import: no
    // opening debt; and its first date, the business date.
    static Row newSupplierValues();
    static QVariant newSupplierFirstDate();

private:
    void proposeCode();
};

// The supplier list's quick find: code or name containing `text`, or, with
// a category chosen, also the suppliers of that category and its
// sub-categories.
Condition supplierFindCondition(const QString& text, const QString& categoryKey);

// What the supplier card shows: the partner of the document (table Client)
// by the typed supplier text or the chosen supplier code. Empty when none.
Row supplierCardPartner(Database& db, const QString& typedText, const QString& chosenCode);

// The card's "保存": writes the remarks of the partner. The user needs the
// edit right of the partner list; a refusal shows its message and writes
// nothing. Returns whether the remarks were written.
bool saveSupplierCardRemarks(Database& db, const QString& partnerCode, const QString& remarks);

}  // namespace qv
