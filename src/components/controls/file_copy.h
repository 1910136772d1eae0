#pragma once

#include <QString>
#include <stdexcept>

class QIODevice;

namespace qv {

// A failure of FileCopy, with its message ("打开文件错误", "创建文件出错").
class EFileCopyError : public std::runtime_error {
public:
    explicit EFileCopyError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

// Block size of FileCopy.
constexpr qint64 kFileCopyBlock = 8192;

// Copies the source file to the target; a target naming an existing folder
// receives the file under the source's name. A source that cannot be opened
// raises "打开文件错误"; a target that cannot be created (also a target that
// is the source file itself, by whatever path), or a read or write that fails
// during the copy, raises "创建文件出错" (what was written stays). A source
// that may not be read (pickedFileRefusal) or a target that may not be
// written (writeTargetRefusal) is refused so, with the reason on a second
// line, before either is opened.
void FileCopy(const QString& source, const QString& target);

// Copies blocks of up to kFileCopyBlock bytes until a read returns fewer
// than that; returns the number of reads. A failed read or write raises
// "创建文件出错".
int copyBlocks(QIODevice& source, QIODevice& target);

}  // namespace qv
