#pragma once

#include "masterdata/codelist_record_editor.h"

namespace qv {

// The checks of the warehouse dialog.
CodeRules storageRules();

// The warehouse dialog's logic (table Storage): the proposed code, the
// checks, and the rewrite of a changed code in every document, stock and
// ledger table inside the save transaction.
class StorageEditor : public RecordEditor {
public:
    explicit StorageEditor(Database& db);

    // A new warehouse starts in use; with the session's proposal switch on,
    // its code follows the greatest code on showing, and the code just saved
    // after save-and-add.
    void recordAppended(bool afterSave) override;
    void beforePost() override;
};

}  // namespace qv
