#include "shell/startup.h"

#include <QCoreApplication>
#include <QDir>

#include "shell/messages.h"

namespace qv {

void showPlainMessage(const QString& text) {
    messages().show(text, QString::fromUtf8(kAppTitle), Messages::Icon::None, {Messages::Button::Ok},
                    Messages::Button::Ok);
}

QString programFolder() {
    QString path = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString runningCopyLockFile(const QString& appPath) { return QDir(appPath).filePath(QStringLiteral("quorvant.lock")); }

}  // namespace qv
