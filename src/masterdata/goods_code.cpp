#include "masterdata/goods_code.h"

#include "foundation/code_page.h"

namespace qv {

QString NextCode(const QString& code) {
    int start = code.size();
    while (start > 0 && code.at(start - 1) >= QLatin1Char('0') && code.at(start - 1) <= QLatin1Char('9')) --start;
    if (start == code.size()) return QString();  // empty, or no digit at the end

    QString tail = code.mid(start);
    // Add one in decimal text, from the last digit backwards.
    int i = tail.size() - 1;
    while (i >= 0 && tail.at(i) == QLatin1Char('9')) {
        tail[i] = QLatin1Char('0');
        --i;
    }
    if (i >= 0)
        tail[i] = QChar(tail.at(i).unicode() + 1);
    else
        tail.prepend(QLatin1Char('1'));
    return code.left(start) + tail;
}

int codePageLength(const QString& text) { return toCodePage(text).size(); }

}  // namespace qv
