#include "shell/mdi_base.h"

#include "shell/common.h"
#include "shell/data_modules.h"

namespace qv {

QString moduleNameOf(Database& db, const QString& moduleCode, bool* found) {
    const Row r = db.row(QStringLiteral("SELECT ModuleName FROM SystemModule WHERE ModuleCode = :c"),
                         {{QStringLiteral("c"), moduleCode}});
    if (found) *found = !r.isEmpty();
    return r.value(QStringLiteral("ModuleName")).toString();
}

void WindowModule::enter(const QString& moduleCode) {
    ModuleCode = moduleCode;
    ModuleName = moduleNameOf(db(), moduleCode, &known);
    IntoTime = nowText();
    writeLog(ModuleName, QStringLiteral("进入"));
}

void WindowModule::leave() const { writeLog(ModuleName, QStringLiteral("退出")); }

}  // namespace qv
