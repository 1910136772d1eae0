#include "shell/catalogue_path.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

namespace qv {

namespace {
const QString kPathKey = QStringLiteral("Server/Path");

// A value holding a comma comes back from the INI reader as a list.
QString textValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}
}  // namespace

bool isNetworkCataloguePath(const QString& path) {
    return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

bool cataloguePathNeedsRewrite(const QString& value, const QString& appPath) {
    return !isNetworkCataloguePath(value) && value != appPath;
}

QString configFileName(const QString& appPath) { return QDir(appPath).filePath(QStringLiteral("ConSQL.ini")); }

QString readCataloguePath(const QString& iniFile) {
    QSettings ini(iniFile, QSettings::IniFormat);
    return textValue(ini.value(kPathKey, QString()));
}

QString applyCataloguePathRule(const QString& iniFile, const QString& appPath) {
    QSettings ini(iniFile, QSettings::IniFormat);
    const QString value = textValue(ini.value(kPathKey, QString()));
    if (cataloguePathNeedsRewrite(value, appPath)) {
        ini.setValue(kPathKey, appPath);
        ini.sync();
    }
    return value;
}

QString readImeName(const QString& iniFile) {
    QSettings ini(iniFile, QSettings::IniFormat);
    return textValue(ini.value(QStringLiteral("LOCATE/CurrImeName"), QString()));
}

}  // namespace qv
