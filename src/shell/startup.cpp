/*
 * Start-up helpers: the plain message box, the paths of the program folder and its lock file, and
 * Qt's Chinese texts.
 */
#include "shell/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "foundation/messages.h"

namespace qv {

void showPlainMessage(const QString& text) {
    messages().show(text, QString::fromUtf8(kAppTitle), Messages::Icon::None, {Messages::Button::Ok},
                    Messages::Button::Ok);
}

QString programFolder() {
    QString path = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    // A drive root such as "C:/" already ends in a slash, while "C:/App" becomes "C:/App/".
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString runningCopyLockFile(const QString& appPath) { return QDir(appPath).filePath(QStringLiteral("quorvant.lock")); }

QTranslator* installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator is a child of app and would otherwise stay, empty, until the program
        // ends.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace qv
