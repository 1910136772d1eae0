#include "foundation/acct_upgrade.h"

#include "foundation/database.h"
#include "foundation/return_marks.h"

namespace qv {

namespace {

// A rights module whose name changed: the rows of every user (and of the
// template user "000000") carry the name the rights editor shows, so sets
// made before the change keep the old one. Only the name is rewritten; the
// rights granted or refused on the row stay as they are.
class ModuleRename {
public:
    ModuleRename(const char* moduleId, const char* oldName, const char* newName)
        : params_{{QStringLiteral("id"), QString::fromUtf8(moduleId)},
                  {QStringLiteral("old"), QString::fromUtf8(oldName)},
                  {QStringLiteral("new"), QString::fromUtf8(newName)}} {}

    bool needed(Database& db) const {
        return db.exists(QStringLiteral("SELECT 1 FROM UserModule WHERE ModuleId = :id AND ModuleName = :old"), params_);
    }
    void run(Database& db) const {
        db.execute(QStringLiteral("UPDATE UserModule SET ModuleName = :new WHERE ModuleId = :id AND ModuleName = :old"),
                   params_);
    }

private:
    Params params_;
};

QList<ModuleRename> moduleRenames() { return {ModuleRename("FrmSmsAddData", "短信帐号充值", "短信充值")}; }

}  // namespace

void upgradeAccountSet(Database& db) {
    const QList<ModuleRename> renames = moduleRenames();
    bool needed = false;
    for (const ModuleRename& r : renames) needed = needed || r.needed(db);
    // Earlier releases let a return replace the marks on the line it named
    // instead of adding up, and left them behind on reversals and deletes:
    // every bill's marks are worked out again from its stored returns.
    const bool indexes = returnMarkIndexesPresent(db);
    const bool marks = countStaleReturnMarks(db) > 0;
    if (!needed && indexes && !marks) return;
    Transaction t(db);
    for (const ModuleRename& r : renames) r.run(db);
    if (!indexes) createReturnMarkIndexes(db);
    if (marks) recomputeAllReturnMarks(db);
    t.commit();
}

}  // namespace qv
