#pragma once

#include <QString>

namespace qv {

// The application's title: the text of its task-bar button and the caption
// of its plain message boxes.
inline const char* const kAppTitle = "Quorvant仓库管理系统8.1";

// The plain message box: the text, the application title as caption, no
// icon and an OK button.
void showPlainMessage(const QString& text);

// The program folder with a trailing separator, from the folder of the
// running executable.
QString programFolder();

// The lock file that keeps a second copy of the program from starting.
QString runningCopyLockFile(const QString& appPath);

}  // namespace qv
