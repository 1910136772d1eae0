/*
 * Holds the warehouse rules for required, overlong and duplicate codes, proposes codes for new
 * records and carries a changed code into the tables that use it.
 */
#include "masterdata/storage_record.h"

#include "foundation/code_cascade.h"
#include "foundation/session.h"

namespace qv {

CodeRules storageRules() {
    CodeRules r;
    r.table = QStringLiteral("Storage");
    r.rowIdColumn = QStringLiteral("AutoId");
    r.requiredText = QStringLiteral("仓库编码和名称必须填写！");
    r.secondRequired = true;
    r.lengthText = QStringLiteral("仓库编码不能超过30位！");
    r.duplicateText = QStringLiteral("该仓库已有重码！请重新录入");
    return r;
}

StorageEditor::StorageEditor(Database& db) : RecordEditor(db, storageRules(), QStringLiteral("Name")) {}

// The base class handles the new record first; with the switch off no code is proposed.
void StorageEditor::recordAppended(bool afterSave) {
    RecordEditor::recordAppended(afterSave);
    const bool propose = session().AutoCodeStorage;
    if (!afterSave) {
        if (propose) proposeCodeAfterGreatest();
        return;
    }
    if (propose) proposeCodeAfterLast();
}

void StorageEditor::beforePost() {
    const QString code = text(QStringLiteral("Id"));
    // An empty OldCode means there is nothing to rename. The comparison is exact, so changing "a1"
    // to "A1" also counts as a rename.
    if (!OldCode.isEmpty() && OldCode != code) renameCode(db_, CodeKind::Storage, OldCode, code);
}

}  // namespace qv
