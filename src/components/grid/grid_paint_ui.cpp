/*
 * Converts between the grid's plain colour and font records and Qt's, and supplies small drawing
 * aids: a raised edge, the height of wrapped text and button glyphs. The conversions are not exact
 * opposites, since some parts are dropped or replaced on the way. Glyphs are drawn or loaded once
 * per name and then served from a cache shared by all callers.
 */
#include "components/grid/grid_paint_ui.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include "components/controls/text_metrics_ui.h"
#include "components/grid/wz_column.h"

namespace qv {

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF8000 gives 255, 128, 0.
// Higher bits are ignored and the result is opaque.
QColor toQColor(TColor c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

// Alpha is lost here.
TColor fromQColor(const QColor& c) { return colors::RGB(c.red(), c.green(), c.blue()); }

QFont toQFont(const TFontDesc& f) {
    // Cells and titles draw in the program's font whatever face a column
    // names; its size and style are the column's.
    QFont q = programFont();
    // A size of 0 or less falls back to 9 points. The colour in the record is not carried by a
    // QFont, so the caller sets the pen itself.
    q.setPointSize(f.size > 0 ? f.size : 9);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

TFontDesc fromQFont(const QFont& f, const QColor& color) {
    TFontDesc s;
    s.name = f.family();
    // Qt reports -1 for a font sized in pixels; such a font is recorded as 9 points.
    s.size = f.pointSize() > 0 ? f.pointSize() : 9;
    s.bold = f.bold();
    s.italic = f.italic();
    s.underline = f.underline();
    s.strikeOut = f.strikeOut();
    s.color = fromQColor(color);
    return s;
}

void DrawRaisedInnerEdge(QPainter& p, const QRect& r, int sides) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.save();
    p.setPen(Qt::NoPen);
    const QColor light = toQColor(colors::clBtnHighlight);
    const QColor dark = toQColor(colors::clBtnShadow);
    if (sides & EdgeTop) p.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    if (sides & EdgeLeft) p.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    // Shadow is painted after highlight, so the top right and bottom left corners end up dark when
    // all sides are drawn.
    if (sides & EdgeBottom) p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
    if (sides & EdgeRight) p.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
    p.restore();
}

int WrappedTextHeight(const QFont& font, const QString& text, int wrapWidth) {
    if (text.isEmpty()) return 0;
    const QFontMetrics fm(font);
    // The width is at least 1, and the tall rectangle leaves room for the wrapped lines.
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, wrapWidth), 100000),
                                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return r.height();
}

namespace {

// The three built-in glyphs are small drawings, 12 by 12 pixels: a calendar
// for date-time cells, lines of text for memo cells and three dots for any
// other button.
QPixmap DrawBuiltInGlyph(const QString& name) {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0, 0, 0);
    if (name == QLatin1String(glyphs::Date)) {
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 10, 9);
        p.fillRect(QRect(2, 3, 9, 2), QColor(0, 0, 128));
        p.drawPoint(4, 1);
        p.drawPoint(8, 1);
        // Two rows of four dots, at y 6 and 8, stand for the days.
        for (int y = 6; y <= 9; y += 2)
            for (int x = 3; x <= 9; x += 2) p.drawPoint(x, y);
    } else if (name == QLatin1String(glyphs::Memo)) {
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(2, 0, 8, 11);
        for (int y = 3; y <= 9; y += 2) p.drawLine(4, y, 8, y);
    } else if (name == QLatin1String(glyphs::Button)) {
        for (int x = 2; x <= 8; x += 3) p.fillRect(QRect(x, 8, 2, 2), ink);
    } else {
        // A null pixmap tells GlyphPixmap that the name is not built in and should be loaded as a
        // file.
        return {};
    }
    return pm;
}

}  // namespace

QPixmap GlyphPixmap(const QString& name) {
    if (name.isEmpty()) return {};
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return *it;
    QPixmap pm = DrawBuiltInGlyph(name);
    if (pm.isNull()) pm.load(name);
    // A failed load is cached as well, so a file that appears later under that name is not picked
    // up while the program runs.
    cache.insert(name, pm);
    return pm;
}

}  // namespace qv
