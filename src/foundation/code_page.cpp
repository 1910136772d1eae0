#include "foundation/code_page.h"

#include <QTextCodec>

namespace qv {

namespace {

QTextCodec* gbk() {
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec;
}

}  // namespace

bool hasCodePage() { return gbk() != nullptr; }

QByteArray toCodePage(const QString& text) {
    if (!gbk()) return text.toLocal8Bit();
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QByteArray out = gbk()->fromUnicode(text.constData(), text.size(), &state);
    // The codec marks what it cannot write with a NUL byte under this flag;
    // a real NUL of the text cannot come from a typed text.
    out.replace('\0', '?');
    return out;
}

QString fromCodePage(const QByteArray& bytes) {
    if (!gbk()) return QString::fromLocal8Bit(bytes);
    return gbk()->toUnicode(bytes);
}

}  // namespace qv
