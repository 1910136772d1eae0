/*
 * Reads and writes two settings of an ini file, the catalogue folder and the input method name,
 * and decides at start-up whether the folder setting is replaced by the program folder.
 */
#include "shell/catalogue_path.h"

#include <QDir>

#include "foundation/plain_ini_file.h"

namespace qv {

namespace {
const QString kServer = QStringLiteral("Server");
const QString kPath = QStringLiteral("Path");
}  // namespace

bool isNetworkCataloguePath(const QString& path) {
    return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

// The comparison is on plain text: with an appPath of "/opt/app/", the value "/opt/app" is
// rewritten, while "//mnt/share/" is kept.
bool cataloguePathNeedsRewrite(const QString& value, const QString& appPath) {
    return !isNetworkCataloguePath(value) && value != appPath;
}

QString configFileName(const QString& appPath) { return QDir(appPath).filePath(QStringLiteral("ConSQL.ini")); }

QString readCataloguePath(const QString& iniFile) { return PlainIniFile::read(iniFile, kServer, kPath); }

QString applyCataloguePathRule(const QString& iniFile, const QString& appPath) {
    PlainIniFile ini(iniFile);
    const QString value = ini.value(kServer, kPath);
    if (cataloguePathNeedsRewrite(value, appPath)) {
        ini.setValue(kServer, kPath, appPath);
        ini.save();
    }
    // After a rewrite the file holds appPath, but the caller still gets the old value.
    return value;
}

QString readImeName(const QString& iniFile) {
    return PlainIniFile::read(iniFile, QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"));
}

bool writeImeName(const QString& iniFile, const QString& name) {
    return PlainIniFile::write(iniFile, QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"), name);
}

}  // namespace qv
