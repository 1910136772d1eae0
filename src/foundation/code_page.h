#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Text as bytes of the program's double-byte code page (GBK): an ASCII
// character is one byte, a Chinese character two. A character the code page
// lacks becomes "?", so counts and limits never depend on what the machine's
// own locale is.
QByteArray toCodePage(const QString& text);
QString fromCodePage(const QByteArray& bytes);
// Whether the code page is available (Qt's compatibility codecs).
bool hasCodePage();

}  // namespace qv
