#include "shell/startup_exit.h"

#include <QString>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

QString ExitSequence::questionText() { return QStringLiteral("确定退出Quorvant仓库管理系统？"); }

bool ExitSequence::run(const std::function<void()>& offerBackup, const std::function<bool()>& closeWindows) {
    Session& s = session();
    if (s.CurrentUserCode.isEmpty()) return true;
    if (!messages().question(questionText())) return false;
    if (closeWindows && !closeWindows()) return false;
    writeLog(QStringLiteral("系统"), QStringLiteral("退出"));
    DMData().close();
    if (s.PromptBackupOnExit && offerBackup) offerBackup();
    return true;
}

}  // namespace qv
