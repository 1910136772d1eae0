/*
 * Builds the message texts the exporters share and turns a refusal from writeTargetRefusal into a
 * thrown TWZDBToTextError; an empty refusal lets the export go on.
 */
#include "components/export/export_error.h"

#include <QDir>

#include "foundation/acct_file_copies.h"

namespace qv {

QString missingGridText() { return QStringLiteral("网格参数不存在"); }
QString inactiveDatasetText() { return QStringLiteral("Dataset is not active"); }

QString cannotWriteText(const QString& fileName, const QString& reason) {
    QString t = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(fileName);
    if (!reason.isEmpty()) t += QLatin1Char('\n') + reason;
    return t;
}

void refuseUnwritableTarget(const QString& fileName) {
    if (const QString refusal = writeTargetRefusal(fileName); !refusal.isEmpty()) throw TWZDBToTextError(refusal);
}

}  // namespace qv
