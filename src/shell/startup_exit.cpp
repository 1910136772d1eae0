#include "shell/startup_exit.h"

#include <QString>

#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

QString ExitSequence::questionText() { return QStringLiteral("确定退出Quorvant仓库管理系统？"); }

bool ExitSequence::run(const std::function<void()>& offerBackup, const std::function<bool()>& closeWindows) {
    Session& s = session();
    if (s.CurrentUserCode.isEmpty()) return true;
    if (!messages().question(questionText())) return false;
    // From here the program ends whatever the file does: a network folder
    // that dropped fails every step, and a user must not be left with a
    // window that cannot be closed.
    ClosingSteps steps(ClosingSteps::Ending::Program);
    if (closeWindows) {
        bool closed = true;
        closingStep([&] { closed = closeWindows(); });
        if (!closed) return false;
    }
    closingStep([] { writeLog(QStringLiteral("系统"), QStringLiteral("退出")); });
    DMData().close();
    // Offered also when another program kept a closing write from the file:
    // only a file that cannot be reached makes the backup pointless.
    if (s.PromptBackupOnExit && offerBackup) closingStep(offerBackup, false);
    return true;
}

}  // namespace qv
