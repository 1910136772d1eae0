// Printing and layout actions of the query window base.
#include "shell/messages.h"
#include "shell/data_modules.h"
#include "shell/query_base_window.h"

namespace qv {

bool TMDIBaseQuery::N1Click() {
    ShowInfoMsg(QStringLiteral("报表打印暂不可用。"));
    return false;
}

bool TMDIBaseQuery::N4Click() {
    ShowInfoMsg(QStringLiteral("报表打印暂不可用。"));
    return false;
}

void TMDIBaseQuery::NPageSetClick() { ShowInfoMsg(QStringLiteral("报表打印暂不可用。")); }

void TMDIBaseQuery::NSJClick() { ShowInfoMsg(QStringLiteral("报表打印暂不可用。")); }

bool TMDIBaseQuery::N2Click() {
    if (!CheckRight(ModuleCode, QStringLiteral("RFace"), true)) return false;
    ShowInfoMsg(QStringLiteral("表格保存暂不可用。"));
    return false;
}

bool TMDIBaseQuery::N3Click() {
    if (!CheckRight(ModuleCode, QStringLiteral("RFace"), true)) return false;
    ShowInfoMsg(QStringLiteral("显示控制暂不可用。"));
    return false;
}

}  // namespace qv
