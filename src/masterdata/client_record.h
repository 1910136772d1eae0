#pragma once

#include "masterdata/codelist_record_editor.h"

namespace qv {

// The checks of the partner dialog (table Client).
CodeRules clientRules();

// The partner dialog's logic (table Client, the register of trading
// partners): the defaults of a new partner, the proposed code, the copy of
// the partner saved last, the checks, and inside the save transaction the
// rewrite of a changed code, the search letters, the category, the first
// date and the partner's row in the supplier register (SupplierRegister).
class ClientEditor : public RecordEditor {
public:
    explicit ClientEditor(Database& db);

    // The category a new partner starts in (the list's selected category).
    QString DefaultSortCode;
    QString DefaultSortName;
    // "新增时复制上一记录信息".
    bool CopyPrevious = false;

    // The category edit: its key (kept in the edit's hint) and its text. The
    // record takes both at save.
    QString SortKey;
    QString SortText;

    void recordAppended(bool afterSave) override;
    void recordEditing() override;
    // The checks, and a new code that another supplier already has in the
    // supplier register.
    RecordRefusal validate() override;
    void beforePost() override;

    // The columns save-and-add copies from the partner saved last.
    static const QStringList& copiedColumns();
    // What a new partner starts with, in this dialog and in the import: no
    // credit limit, neither role (a client when `asClient`), in use, and no
    // default price kind of its own ("无") at 100%.
    static Row newPartnerValues(bool asClient);
    // A new partner's first date: the books start date (null before the
    // books have one).
    static QVariant newPartnerFirstDate();
    // The price kinds a partner's sales and purchase lines may default to.
    static const QStringList& salesPriceKinds();
    static const QStringList& purchasePriceKinds();

private:
    void setNewPartnerDefaults(bool asClient);
};

}  // namespace qv
