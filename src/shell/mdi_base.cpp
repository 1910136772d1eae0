/*
 * Logs a window's entry and exit under its module name, and finds and starts the desktop
 * calculator. The two halves share no state.
 */
#include "shell/mdi_base.h"

#include <QProcess>
#include <QStandardPaths>

#include "foundation/closing_steps.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "shell/window_metadata.h"

namespace qv {

void WindowModule::enter(const QString& moduleCode) {
    ModuleCode = moduleCode;
    // The name has to be read before writeLog, which files the row under it. An unknown code still
    // gets its row, with an empty name.
    WindowMetadata meta(db());
    known = meta.hasModule(moduleCode);
    ModuleName = known ? meta.caption(moduleCode) : QString();
    IntoTime = nowText();
    writeLog(ModuleName, QStringLiteral("进入"));
}

void WindowModule::leave() const {
    // A window closes whatever the file does.
    closingStep([this] { writeLog(ModuleName, QStringLiteral("退出")); });
}

namespace {
// One static text shared by the getter and the setter, created on first use.
QString& configuredCalculator() {
    static QString program;
    return program;
}
}  // namespace

QString calculatorProgram() {
    // A configured program is returned without a check that it exists; a wrong one only shows when
    // startCalculator fails to start it.
    if (!configuredCalculator().isEmpty()) return configuredCalculator();
    static const char* const candidates[] = {"gnome-calculator", "kcalc",        "galculator", "mate-calc",
                                             "qalculate-gtk",    "qalculate-qt", "xcalc"};
    // The array order is the preference: the first name found wins.
    for (const char* c : candidates) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(c));
        if (!path.isEmpty()) return path;
    }
    return QString();
}

void setCalculatorProgram(const QString& program) { configuredCalculator() = program; }

bool startCalculator() {
    const QString program = calculatorProgram();
    if (program.isEmpty()) {
        ShowInfoMsg(QStringLiteral("没有找到计算器程序,请先安装计算器。"));
        return false;
    }
    if (!QProcess::startDetached(program, {})) {
        ShowInfoMsg(QStringLiteral("无法启动计算器程序:") + program);
        return false;
    }
    return true;
}

}  // namespace qv
