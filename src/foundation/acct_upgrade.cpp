#include "foundation/acct_upgrade.h"

#include "foundation/database.h"

namespace qv {

namespace {

// A rights module whose name changed: the rows of every user (and of the
// template user "000000") carry the name the rights editor shows, so the old
// name stays in sets made before the change. Only the name is rewritten;
// the rights granted or refused on the row stay as they are.
struct ModuleRename {
    const char* moduleId;
    const char* oldName;
    const char* newName;
};

constexpr ModuleRename kModuleRenames[] = {
    {"FrmSmsAddData", "短信帐号充值", "短信充值"},
};

Params renameParams(const ModuleRename& r) {
    return {{QStringLiteral("id"), QString::fromUtf8(r.moduleId)},
            {QStringLiteral("old"), QString::fromUtf8(r.oldName)},
            {QStringLiteral("new"), QString::fromUtf8(r.newName)}};
}

bool renameNeeded(Database& db, const ModuleRename& r) {
    return db.exists(QStringLiteral("SELECT 1 FROM UserModule WHERE ModuleId = :id AND ModuleName = :old"),
                     renameParams(r));
}

}  // namespace

void upgradeAccountSet(Database& db) {
    bool needed = false;
    for (const ModuleRename& r : kModuleRenames) needed = needed || renameNeeded(db, r);
    if (!needed) return;
    Transaction t(db);
    for (const ModuleRename& r : kModuleRenames)
        db.execute(QStringLiteral("UPDATE UserModule SET ModuleName = :new WHERE ModuleId = :id AND ModuleName = :old"),
                   renameParams(r));
    t.commit();
}

}  // namespace qv
