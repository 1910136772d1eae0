/*
 * Supplies the fonts and the text measure the controls share. The sized variants start from
 * programFont and replace its size, while useProgramFont copies just its families into the
 * application font.
 */
#include "components/controls/text_metrics_ui.h"

#include <QApplication>
#include <QStringList>

namespace qv {

// The controls draw in the program's font, at their own sizes.
QFont libraryFont(int pointSize) {
    QFont f = programFont();
    f.setPointSize(pointSize);
    return f;
}

QFont libraryFontPixels(int pixelSize) {
    QFont f = programFont();
    f.setPixelSize(pixelSize);
    return f;
}

void useProgramFont() {
    QFont f = QApplication::font();
    f.setFamilies(programFont().families());
    QApplication::setFont(f);
}

QFont programFont() {
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Serif CJK SC")});
    f.setPixelSize(12);
    return f;
}

int TextWidthDBCS(const QFontMetrics& metrics, const QString& text) {
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured as one unit: "A" plus one such character is three code
        // units but two measurements, and the index skips the second half.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        width += metrics.horizontalAdvance(text.mid(i, len));
        i += len - 1;
    }
    return width;
}

}  // namespace qv
