#pragma once

#include <QString>


namespace qv {

// What a document or query window knows about the module it stands for.
//
// ModuleCode is the window's component name ("FrmBillIn"): the module id of
// every rights check the window makes. ModuleName is that module's name in
// SystemModule: the window's caption and the name its activity-log rows
// carry, so two windows open at once each log under their own name.
struct WindowModule {
    QString ModuleCode;
    QString ModuleName;
    // When the window wrote its "进入" row ("yyyy-MM-dd HH:mm:ss").
    QString IntoTime;
    // Whether SystemModule holds a row for the code (the caption is kept
    // as designed otherwise).
    bool known = false;

    // Reads the module's name from the window metadata (empty without a
    // row) and writes the window's "进入" row under it, both on the
    // account-set connection.
    void enter(const QString& moduleCode);
    // Writes the window's "退出" row under its own module name; a failure
    // is told (closingStep) and never keeps the window open.
    void leave() const;
};

// The calculator the calculator buttons start: the program set with
// setCalculatorProgram (by the main window from its settings, or by tests),
// else the first desktop calculator found on the search path. Empty when
// there is none.
QString calculatorProgram();
// An empty text returns to the search of the path.
void setCalculatorProgram(const QString& program);
// Starts the calculator as a program of its own. When there is none, or it
// cannot be started, tells the user so and returns false.
bool startCalculator();

}  // namespace qv
