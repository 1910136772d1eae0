#pragma once

#include <QByteArray>
#include <QString>

namespace qvtest {

// The bytes of one part of a zip file (a sheet of an .xlsx, the content of
// an .odt); empty when the file or the part cannot be read.
QByteArray readZipPart(const QString& path, const QString& part);

}  // namespace qvtest
