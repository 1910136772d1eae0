#include "components/controls/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <filesystem>

#include "foundation/acct_file_copies.h"

namespace qv {

namespace {

const char* const kOpenError = "打开文件错误";
const char* const kCreateError = "创建文件出错";

}  // namespace

EFileCopyError::EFileCopyError(const QString& message) : std::runtime_error(message.toStdString()) {}

int copyBlocks(QIODevice& source, QIODevice& target) {
    QByteArray buffer(kFileCopyBlock, Qt::Uninitialized);
    int reads = 0;
    for (;;) {
        const qint64 n = source.read(buffer.data(), kFileCopyBlock);
        ++reads;
        if (n < 0) throw EFileCopyError(QString::fromUtf8(kCreateError));
        if (n > 0 && target.write(buffer.constData(), n) != n) throw EFileCopyError(QString::fromUtf8(kCreateError));
        if (n < kFileCopyBlock) return reads;
    }
}

void FileCopy(const QString& source, const QString& target) {
    QString to = QFileInfo(target).absoluteFilePath();
    if (QFileInfo(to).isDir()) to = QDir(to).filePath(QFileInfo(source).fileName());

    // Neither file may be one this process holds: a descriptor opened and
    // closed drops its locks, and the target is emptied when opened.
    if (const QString refusal = pickedFileRefusal(source); !refusal.isEmpty())
        throw EFileCopyError(QString::fromUtf8(kOpenError) + QLatin1Char('\n') + refusal);
    if (const QString refusal = writeTargetRefusal(to); !refusal.isEmpty())
        throw EFileCopyError(QString::fromUtf8(kCreateError) + QLatin1Char('\n') + refusal);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw EFileCopyError(QString::fromUtf8(kOpenError));
    // Creating the target would empty the source before a byte is read when
    // both name one file (the same path spelt otherwise, a link to it): the
    // target cannot be created, and the file stays as it is.
    std::error_code ec;
    if (std::filesystem::equivalent(std::filesystem::path(source.toStdString()), std::filesystem::path(to.toStdString()), ec))
        throw EFileCopyError(QString::fromUtf8(kCreateError));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EFileCopyError(QString::fromUtf8(kCreateError));
    copyBlocks(in, out);
    if (!out.flush()) throw EFileCopyError(QString::fromUtf8(kCreateError));
}

}  // namespace qv
