/*
 * Works out how a grid is spread over paper, in plain numbers and strings without any drawing. A
 * TPGPage turns a paper name and an orientation into millimetres. LayoutGridColumns spreads the
 * visible columns over span pages in pixels, and TitleGroups goes over the cells of one such page
 * to find which neighbours share an upper title. SplitExpressionLine and NamesPageCount look at
 * the text of expression lines without evaluating it. The only state kept between calls is that of
 * a TPGPage, whose width and length accept writes only under the name Custom.
 */
#include "components/report/grid_print_layout.h"

#include <cmath>

namespace qv::report {

namespace {

struct NamedPaper {
    const char* name;
    double width, length;
};

// The paper table: ISO and US sizes in millimetres, portrait.
const NamedPaper kPapers[] = {
    {"Letter", 215.9, 279.4}, {"LetterSmall", 215.9, 279.4}, {"Tabloid", 279.4, 431.8}, {"Ledger", 431.8, 279.4},
    {"Legal", 215.9, 355.6},  {"Statement", 139.7, 215.9},   {"Executive", 184.2, 266.7}, {"A3", 297, 420},
    {"A4", 210, 297},         {"A4Small", 210, 297},         {"A5", 148, 210},            {"B4", 250, 354},
    {"B5", 182, 257},         {"Folio", 215.9, 330.2},       {"Quarto", 215, 275},        {"qr10X14", 254, 355.6},
    {"qr11X17", 279.4, 431.8}, {"Note", 215.9, 279.4},       {"Env9", 98.4, 225.4},       {"Env10", 104.8, 241.3},
    {"Env11", 114.3, 263.5},  {"Env12", 101.6, 279.4},       {"Env14", 127, 292.1},       {"CSheet", 431.8, 558.8},
    {"DSheet", 558.8, 863.6}, {"ESheet", 863.6, 1117.6},
};

int cellWidth(int width, double scale) { return int(std::lround(width * scale - 0.49)); }

}  // namespace

bool PaperSizeOf(const QString& name, double* width, double* length) {
    for (const NamedPaper& p : kPapers)
        if (name == QLatin1String(p.name)) {
            *width = p.width;
            *length = p.length;
            return true;
        }
    return false;
}

// The order of the table is part of the result: A4 is its ninth entry and gives 9, and with 26
// entries Custom gives 27. A size inserted in the middle shifts the numbers after it.
int PaperSizeOrdinal(const QString& name) {
    if (name == QLatin1String("Default")) return 0;
    const int count = int(std::size(kPapers));
    for (int i = 0; i < count; ++i)
        if (name == QLatin1String(kPapers[i].name)) return i + 1;
    return name == QLatin1String("Custom") ? count + 1 : -1;
}

void TPGPage::setPaperSize(const QString& name) {
    double w = 0, l = 0;
    if (PaperSizeOf(name, &w, &l)) {
        // The size is called Custom for a moment because setWidth and setLength ignore writes
        // under another name. An unknown name skips this and is stored all the same, with the old
        // measures kept.
        paperSize_ = QStringLiteral("Custom");
        if (orientation_ == poLandscape) std::swap(w, l);
        setWidth(w);
        setLength(l);
    }
    paperSize_ = name;
}

void TPGPage::setOrientation(Orientation o) {
    orientation_ = o;
    // Setting the same name again measures a named paper anew, with its sides exchanged or put
    // back. Custom is not in the table, so a custom width and length stay as they are.
    setPaperSize(paperSize_);
}

void TPGPage::setWidth(double w) {
    if (paperSize_ == QLatin1String("Custom")) width_ = w;
}

void TPGPage::setLength(double l) {
    if (paperSize_ == QLatin1String("Custom")) length_ = l;
}

ExpressionLine SplitExpressionLine(const QString& line) {
    const QString t = line.trimmed();
    ExpressionLine out;
    auto markerAt = [&](int i) -> int {
        if (i + 1 >= t.size()) return -1;
        const QString m = t.mid(i, 2);
        if (m == QLatin1String("<<")) return 0;
        if (m == QLatin1String("||")) return 1;
        if (m == QLatin1String(">>")) return 2;
        return -1;
    };
    int i = 0;
    while (i < t.size()) {
        const int m = markerAt(i);
        if (m < 0) {
            out.left += t.at(i);
            ++i;
            continue;
        }
        int j = i + 2;
        while (j < t.size() && markerAt(j) < 0) ++j;
        // A part replaces what its side held: of two || parts the later one stays, and a << part
        // drops the plain text read before it. The line a||b>>c gives a, b and c.
        const QString part = t.mid(i + 2, j - i - 2);
        (m == 0 ? out.left : m == 1 ? out.centre : out.right) = part;
        i = j;
    }
    out.left = out.left.trimmed();
    out.centre = out.centre.trimmed();
    out.right = out.right.trimmed();
    if (out.left.isEmpty() && out.centre.isEmpty() && out.right.isEmpty()) out.left = QStringLiteral("' '");
    return out;
}

bool NamesPageCount(const QString& text) {
    // Every occurrence counts, so a text naming SPANPAGECOUNT before
    // PAGECOUNT still gets its page count.
    const QString u = text.toUpper();
    for (int at = int(u.indexOf(QLatin1String("PAGECOUNT"))); at >= 0;
         at = int(u.indexOf(QLatin1String("PAGECOUNT"), at + 1)))
        if (at == 0 || u.at(at - 1) != QLatin1Char('N')) return true;
    return false;
}

GridLayout LayoutGridColumns(const QList<PrintColumn>& columns, int pageWidth, int fixedCols, bool zoomToPageWidth,
                             bool allowSpanPage) {
    GridLayout layout;
    const double W = pageWidth;
    if (fixedCols > columns.size()) fixedCols = 0;

    // The scale of the first span page, and fixed columns that do not fit.
    double F = 0, S = 0, sum = 0, scale = 1.0;
    bool stopped = false;
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].visible) continue;
        sum += columns[i].width;
        if (sum > W) {
            stopped = true;
            if (i < fixedCols) {
                // An overflow inside the fixed columns: they are ordinary.
                S = F;
                F = 0;
                fixedCols = 0;
            }
            // Example with a page of 100 and columns of 60, 30 and 40: the third overflows, S is
            // 90 and the scale 1.11, giving cells of 66 and 33. With S at 0 the overflowing column
            // stands alone and is shrunk to the room beside the fixed columns.
            scale = S > 0 ? (W - F) / S : (W - F) / columns[i].width;
            break;
        }
        if (i < fixedCols) F += columns[i].width;
        else S += columns[i].width;
    }
    // The test on S keeps a page of fixed columns alone from dividing by zero.
    if (!stopped && zoomToPageWidth && S >= 1) scale = (W - F) / S;
    layout.fixedCols = fixedCols;

    SpanPage page;
    page.scale = scale;
    int left = 0;
    bool scalablePlaced = false;
    auto place = [&](int i, bool fixed) {
        const int w = fixed ? columns[i].width : cellWidth(columns[i].width, page.scale);
        page.cells << PlacedCell{i, left, w, fixed};
        left += w;
        if (!fixed) scalablePlaced = true;
    };
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].visible) continue;
        // A first column wider than the page is shrunk onto it rather than
        // leaving the page empty.
        if (left + columns[i].width <= W || i < fixedCols || !scalablePlaced) {
            place(i, i < fixedCols);
            continue;
        }
        if (!allowSpanPage) break;
        layout.spans << page;
        page = SpanPage();
        left = 0;
        scalablePlaced = false;
        // The next span page's scale, from this column on.
        double R = 0;
        bool over = false;
        for (int j = i; j < columns.size(); ++j) {
            if (!columns[j].visible) continue;
            if (F + R + columns[j].width > W) {
                page.scale = R > 0 ? (W - F) / R : (W - F) / columns[j].width;
                over = true;
                break;
            }
            R += columns[j].width;
        }
        if (!over && zoomToPageWidth && R >= 1) page.scale = (W - F) / R;
        for (int f = 0; f < fixedCols; ++f)
            if (columns[f].visible) place(f, true);
        // The loop goes on to the next column after this, so the column that opened the page has
        // to be placed here or it would be lost.
        place(i, false);
        continue;
    }
    // The page being filled is added even without cells, so a layout has at least one span page.
    layout.spans << page;
    return layout;
}

QList<TitleGroupCell> TitleGroups(const SpanPage& page, const QList<PrintColumn>& columns, const QStringList& lines) {
    QList<TitleGroupCell> out;
    int groupStart = -1;
    for (const PlacedCell& cell : page.cells) {
        const QString field = columns.value(cell.column).field.toUpper();
        QString caption;
        bool found = false;
        for (const QString& line : lines) {
            const int comma = line.indexOf(QLatin1Char(','));
            if (comma < 0) continue;
            if (line.left(comma).trimmed().toUpper() == field) {
                caption = line.mid(comma + 1).trimmed();
                found = true;
                break;
            }
        }
        if (found && groupStart >= 0 && !caption.isEmpty() && out[groupStart].caption == caption) {
            // Only neighbours on this span page join, and an empty caption joins nothing. With the
            // lines a,X and b,X the cells a, b and c get the spans 2, 0 and -1.
            ++out[groupStart].span;
            out << TitleGroupCell{caption, 0};
        } else if (!found) {
            out << TitleGroupCell{QString(), -1};
            groupStart = -1;
        } else {
            groupStart = int(out.size());
            out << TitleGroupCell{caption, 1};
        }
    }
    return out;
}

}  // namespace qv::report
