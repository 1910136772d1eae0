#include "components/report/table_report.h"

#include <algorithm>
#include <cmath>

#include "components/report/expression.h"

namespace qv::report {

namespace {

constexpr double kMmPerPixel = 25.4 / 96.0;
constexpr double kTitleRow = 7;
constexpr double kDataRow = 6;
// The font of automatic columns, and how far it shrinks to fit the paper.
constexpr double kAutoColumnPoints = 9;
constexpr double kMinAutoColumnPoints = 6;

// Width in screen pixels of a text in the 9-point table font: CJK
// characters a full em, Latin letters and digits by their rough shape.
double textPixels(const QString& s) {
    static const QString narrow = QStringLiteral(" !'()*,-./:;[]`fijlrt|");
    static const QString wide = QStringLiteral("%@MWmw");
    double px = 0;
    for (QChar c : s) {
        if (c.unicode() >= 0x2E80)
            px += 12;
        else if (narrow.contains(c))
            px += 4.5;
        else if (wide.contains(c))
            px += 11;
        else if (c.isUpper())
            px += 8.5;
        else
            px += 7.6;
    }
    return px;
}

constexpr double kMmPerPoint = 25.4 / 72.0;
// What a cell has beside its text: the padding on both sides, the rules and
// a little for the printer's rounding, mm.
constexpr double kCellSlack = 2 * kCellTextPadding + 0.8;
// The printed widths of the Latin font's characters ' ' to '~', in ems.
constexpr double kRegularEms[95] = {
    0.318, 0.401, 0.460, 0.838, 0.636, 0.950, 0.780, 0.275, 0.390, 0.390, 0.500, 0.838, 0.318, 0.361, 0.318, 0.337,
    0.636, 0.636, 0.636, 0.636, 0.636, 0.636, 0.636, 0.636, 0.636, 0.636, 0.337, 0.337, 0.838, 0.838, 0.838, 0.531,
    1.000, 0.684, 0.686, 0.698, 0.770, 0.632, 0.575, 0.775, 0.752, 0.295, 0.295, 0.656, 0.557, 0.863, 0.748, 0.787,
    0.603, 0.787, 0.695, 0.635, 0.611, 0.732, 0.684, 0.989, 0.685, 0.611, 0.685, 0.390, 0.337, 0.390, 0.838, 0.500,
    0.500, 0.613, 0.635, 0.550, 0.635, 0.615, 0.352, 0.635, 0.634, 0.278, 0.278, 0.579, 0.278, 0.974, 0.634, 0.612,
    0.635, 0.635, 0.411, 0.521, 0.392, 0.634, 0.592, 0.818, 0.592, 0.592, 0.525, 0.636, 0.337, 0.636, 0.838};
constexpr double kBoldEms[95] = {
    0.348, 0.456, 0.521, 0.838, 0.696, 1.002, 0.872, 0.306, 0.457, 0.457, 0.523, 0.838, 0.380, 0.415, 0.380, 0.365,
    0.696, 0.696, 0.696, 0.696, 0.696, 0.696, 0.696, 0.696, 0.696, 0.696, 0.400, 0.400, 0.838, 0.838, 0.838, 0.580,
    1.000, 0.774, 0.762, 0.734, 0.830, 0.683, 0.683, 0.821, 0.837, 0.372, 0.372, 0.775, 0.637, 0.995, 0.837, 0.850,
    0.733, 0.850, 0.770, 0.720, 0.682, 0.812, 0.774, 1.103, 0.771, 0.724, 0.725, 0.457, 0.365, 0.457, 0.838, 0.500,
    0.500, 0.675, 0.716, 0.593, 0.716, 0.678, 0.435, 0.716, 0.712, 0.343, 0.343, 0.665, 0.343, 1.042, 0.712, 0.687,
    0.716, 0.716, 0.493, 0.595, 0.478, 0.712, 0.652, 0.924, 0.645, 0.652, 0.582, 0.712, 0.365, 0.712, 0.838};
// Printers and screens round glyphs to their dots: a little room for that.
constexpr double kWidthSafety = 1.03;
// A line of text with Chinese characters in it, in ems.
constexpr double kLineEms = 1.5;

double charEms(QChar c, bool bold) {
    const char16_t u = c.unicode();
    if (u >= 32 && u < 127) return (bold ? kBoldEms : kRegularEms)[u - 32] * kWidthSafety;
    return 1.0;
}

// A character a line may break beside (before or after).
bool breaksBeside(QChar c) { return c.unicode() >= 0x2E80 || c.isSpace(); }

ReportItem cell(ItemKind kind, double x, double w, double h, HAlign align) {
    ReportItem it;
    it.kind = kind;
    it.rect = QRectF(x, 0, w, h);
    it.hAlign = align;
    it.borders = Border::All;
    it.font.pointSize = 9;
    return it;
}

// Lays columns side by side, shrinking them to `available` mm when wider
// (and stretching them to it when `fill`).
QList<double> fitWidths(const QList<TableColumn>& columns, double available, double unit, bool fill = false) {
    QList<double> widths;
    double total = 0;
    for (const auto& c : columns) {
        const double w = std::max(1.0, c.width) * unit;
        widths << w;
        total += w;
    }
    if ((total > available || fill) && total > 0) {
        const double f = available / total;
        for (double& w : widths) w *= f;
    }
    return widths;
}

void addColumnCells(ReportTemplate& t, const QList<TableColumn>& columns, const QList<double>& widths,
                    const QString& dataset, const FontSpec& font, bool withTitles) {
    // Both bands exist before either is referenced: adding one may move the other.
    t.ensureBand(BandKind::ColumnHeader);
    t.ensureBand(BandKind::Detail);
    ReportBand& header = *t.band(BandKind::ColumnHeader);
    ReportBand& detail = *t.band(BandKind::Detail);
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn& c = columns[i];
        if (withTitles) {
            ReportItem title = cell(ItemKind::Text, x, widths[i], header.height, HAlign::Center);
            title.text = c.title;
            title.font = font;
            title.font.bold = true;
            header.items << title;
        }
        ReportItem value = cell(ItemKind::Field, x, widths[i], detail.height, c.align);
        value.dataset = dataset;
        value.field = c.field;
        value.format = c.format;
        value.font = font;
        detail.items << value;
        x += widths[i];
    }
}

}  // namespace

double textEms(const QString& text, bool bold) {
    double ems = 0;
    for (QChar c : text) ems += charEms(c, bold);
    return ems;
}

double unbreakableEms(const QString& text, bool bold) {
    double widest = 0, run = 0;
    for (QChar c : text) {
        if (c.isSpace()) {
            run = 0;
            continue;
        }
        if (c.unicode() >= 0x2E80) {
            // A Chinese character stands alone, or ends the run it follows
            // (a closing mark such as "，" keeps to what it follows).
            widest = std::max({widest, run, charEms(c, bold)});
            run = 0;
            continue;
        }
        run += charEms(c, bold);
        widest = std::max(widest, run);
    }
    return widest;
}

double printedLineHeight(const FontSpec& font) { return font.pointSize * kMmPerPoint * kLineEms; }

int printedLineCount(const QString& text, double width, const FontSpec& font) {
    const double mmPerEm = font.pointSize * kMmPerPoint;
    if (mmPerEm <= 0 || width <= 0) return 1;
    const double limit = width / mmPerEm;
    // Greedy filling, as a printed line fills: pieces are the runs between
    // break places and each Chinese character; blanks at a line's end take
    // no room.
    int lines = 1;
    double used = 0;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        if (text[i] == QLatin1Char('\n')) {
            ++lines;
            used = 0;
            ++i;
            continue;
        }
        double piece = 0;
        int j = i;
        if (text[i].isSpace()) {
            while (j < n && text[j].isSpace() && text[j] != QLatin1Char('\n')) piece += charEms(text[j++], font.bold);
            if (used > 0) used += piece;  // at a line's start blanks stay, but are no piece to wrap
            i = j;
            continue;
        }
        if (breaksBeside(text[i])) {
            piece = charEms(text[j++], font.bold);
        } else {
            while (j < n && !breaksBeside(text[j])) piece += charEms(text[j++], font.bold);
        }
        if (used > 0 && used + piece > limit) {
            ++lines;
            used = 0;
        }
        used += piece;
        i = j;
    }
    return lines;
}

QString quoteName(const QString& name) {
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == QLatin1Char('_'));
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) plain = false;
    for (const char* w : {"AND", "OR", "NOT", "TRUE", "FALSE"})
        if (name.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) plain = false;
    if (plain) return name;
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {

// The printed widths of a table's columns and the font they print in.
struct TableWidths {
    QList<double> widths;  // mm
    QList<bool> wrap;      // values wider than their column wrap
    FontSpec font;
};

// Columns as wide as the grid had them or as their values, titles and
// totals need; wider than `available` mm, the room columns have to spare
// beyond their unbreakable parts goes first (their texts wrap), and then the
// whole table takes a smaller font.
TableWidths tableWidths(const QList<TableColumn>& columns, double available, const FontSpec& dataFont,
                        const QString& sumCaption) {
    bool anySum = false;
    for (const TableColumn& c : columns) anySum = anySum || c.sum;
    TableWidths out;
    out.font = dataFont;
    const double mmPerEm = dataFont.pointSize * kMmPerPoint;
    QList<double> natural, least, whole;
    double naturalTotal = 0, leastTotal = 0;
    for (const TableColumn& c : columns) {
        // The total prints bold (the first column, unless summed, holds the
        // caption of the totals row); a title may wrap, but none of its words.
        const QString under = c.sum ? c.total : (anySum && &c == &columns.first() ? sumCaption : QString());
        const double total = under.isEmpty() ? 0 : textEms(under, true);
        const double fixed = std::max({c.unbreakableEm, total, unbreakableEms(c.title, true)}) * mmPerEm + kCellSlack;
        const double values = std::max(c.widestEm, total) * mmPerEm + kCellSlack;
        const double n = std::max({std::max(1.0, c.width) * kMmPerPixel, values, fixed});
        natural << n;
        least << std::min(n, fixed);
        whole << values;
        naturalTotal += n;
        leastTotal += std::min(n, fixed);
    }
    out.widths = natural;
    if (naturalTotal > available && naturalTotal > 0) {
        if (leastTotal <= available) {
            // Take the excess from the room each column has to spare.
            const double excess = naturalTotal - available, room = naturalTotal - leastTotal;
            for (int i = 0; i < natural.size(); ++i)
                out.widths[i] = natural[i] - (natural[i] - least[i]) * (room > 0 ? excess / room : 0);
        } else {
            // Not even the unbreakable parts fit side by side: everything
            // prints smaller, in proportion.
            const double f = available / leastTotal;
            for (int i = 0; i < natural.size(); ++i) out.widths[i] = least[i] * f;
            out.font.pointSize = std::floor(dataFont.pointSize * f * 100) / 100;
            for (double& w : whole) w *= f;
        }
    }
    for (int i = 0; i < natural.size(); ++i) out.wrap << (out.widths[i] + 1e-6 < whole[i]);
    return out;
}

}  // namespace

ReportTemplate buildTableReport(const QList<TableColumn>& columns, const TableReportOptions& options) {
    ReportTemplate t;
    t.name = options.title;
    t.page = options.page;
    t.masterDataset.clear();
    t.detailDataset = options.dataset;

    if (options.autoLandscape && !t.page.landscape) {
        const TableWidths portrait = tableWidths(columns, 1e9, options.dataFont, options.sumCaption);
        double total = 0;
        for (double w : portrait.widths) total += w;
        if (total > t.page.contentWidth()) t.page.setPaper(t.page.paper, true);
    }
    const double content = t.page.contentWidth();

    ReportBand& title = t.ensureBand(BandKind::Title);
    title.height = 0;
    if (!options.title.trimmed().isEmpty()) {
        ReportItem it;
        it.kind = ItemKind::Text;
        it.text = options.title;
        it.rect = QRectF(0, 0, content, 10);
        it.hAlign = HAlign::Center;
        it.font.pointSize = 16;
        it.font.bold = true;
        title.items << it;
        title.height = 12;
    }
    if (!options.subtitle.trimmed().isEmpty()) {
        ReportItem it;
        it.kind = ItemKind::Text;
        it.text = options.subtitle;
        it.rect = QRectF(0, title.height, content, 6);
        it.hAlign = HAlign::Center;
        it.font.pointSize = 10;
        title.items << it;
        title.height += 8;
    }
    if (title.items.isEmpty()) t.removeBand(BandKind::Title);

    const TableWidths fit = tableWidths(columns, content, options.dataFont, options.sumCaption);
    const QList<double>& widths = fit.widths;
    const FontSpec& font = fit.font;
    // A row as tall as a line of the font needs, and the title row as tall
    // as its longest wrapped title.
    const double scale = font.pointSize / std::max(0.1, options.dataFont.pointSize);
    const double dataRow = std::max(printedLineHeight(font) + 1.0, kDataRow * scale);
    FontSpec titleFont = font;
    titleFont.bold = true;
    int titleLines = 1;
    for (int i = 0; i < columns.size(); ++i)
        titleLines = std::max(titleLines, printedLineCount(columns[i].title, widths[i] - 2 * kCellTextPadding, titleFont));
    t.ensureBand(BandKind::ColumnHeader).height =
        std::max(kTitleRow * scale, titleLines * printedLineHeight(titleFont) + 1.0);
    t.ensureBand(BandKind::Detail).height = dataRow;
    addColumnCells(t, columns, widths, options.dataset, font, true);
    {
        ReportBand& header = *t.band(BandKind::ColumnHeader);
        ReportBand& detail = *t.band(BandKind::Detail);
        for (ReportItem& it : header.items) it.wordWrap = true;
        for (int i = 0; i < columns.size() && i < detail.items.size(); ++i) detail.items[i].wordWrap = fit.wrap[i] || columns[i].wrapUnmeasured;
    }

    bool anySum = false;
    for (const auto& c : columns) anySum = anySum || c.sum;
    if (anySum) {
        ReportBand& summary = t.ensureBand(BandKind::Summary);
        summary.height = dataRow;
        double x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const TableColumn& c = columns[i];
            ReportItem it = cell(ItemKind::Text, x, widths[i], dataRow, c.align);
            it.font = font;
            it.font.bold = true;
            if (c.sum && !c.total.isEmpty()) {
                it.text = c.total;
            } else if (c.sum) {
                it.kind = ItemKind::Expression;
                it.text = QStringLiteral("SUM(%1.%2)").arg(quoteName(options.dataset), quoteName(c.field));
                it.format = c.format;
            } else if (i == 0) {
                it.text = options.sumCaption;
                it.hAlign = HAlign::Center;
            }
            summary.items << it;
            x += widths[i];
        }
    }

    ReportBand& footer = t.ensureBand(BandKind::PageFooter);
    footer.height = 8;
    ReportItem pageNo;
    pageNo.kind = ItemKind::Expression;
    pageNo.text = QStringLiteral("'第 ' + PAGE + ' 页 共 ' + PAGES + ' 页'");
    pageNo.rect = QRectF(0, 2, content, 5);
    pageNo.hAlign = HAlign::Center;
    pageNo.font.pointSize = 9;
    footer.items << pageNo;
    return t;
}

QList<TableColumn> columnsForDataset(const ReportDataset& ds) {
    QList<TableColumn> out;
    const int sample = std::min(ds.rowCount(), 500);
    for (int c = 0; c < ds.columns().size(); ++c) {
        TableColumn col;
        col.field = ds.columns()[c];
        col.title = col.field;
        double pixels = textPixels(col.title);
        bool numeric = false, allNumeric = true;
        int decimals = 0;
        for (int r = 0; r < sample; ++r) {
            const QVariant v = ds.value(r, c);
            if (v.isNull()) continue;
            if (isNumeric(v)) {
                numeric = true;
                const double d = v.toDouble();
                if (v.typeId() == QMetaType::Double && d != std::trunc(d)) {
                    const QString s = valueText(v);
                    const int dot = static_cast<int>(s.indexOf(QLatin1Char('.')));
                    if (dot >= 0) decimals = std::max(decimals, std::min(4, static_cast<int>(s.size()) - dot - 1));
                }
            } else {
                allNumeric = false;
            }
            pixels = std::max(pixels, textPixels(valueText(v)));
        }
        if (numeric && allNumeric) {
            col.align = HAlign::Right;
            if (decimals > 0) col.format = QStringLiteral("0.") + QString(std::max(2, decimals), QLatin1Char('0'));
        }
        // The cell's padding beside the text; no column narrower than two
        // characters or wider than forty.
        col.width = std::clamp(pixels, 24.0, 480.0) + 10.0;
        out << col;
    }
    return out;
}

void expandAutoColumns(ReportTemplate& t, const ReportDataset& detail) {
    ReportBand* band = t.band(BandKind::Detail);
    if (!band || !band->autoColumns) return;
    band->items.clear();
    band->autoColumns = false;
    const QList<TableColumn> columns = columnsForDataset(detail);
    if (columns.isEmpty()) return;
    const bool withTitles = !t.band(BandKind::ColumnHeader) || t.band(BandKind::ColumnHeader)->items.isEmpty();
    double natural = 0;
    for (const auto& c : columns) natural += c.width * kMmPerPixel;
    const QList<double> widths = fitWidths(columns, t.page.contentWidth(), kMmPerPixel, true);
    // Columns squeezed onto the paper take their font down with them, so a
    // value still fits its cell instead of being cut off at the next one.
    FontSpec font;
    font.pointSize = kAutoColumnPoints;
    if (natural > t.page.contentWidth())
        font.pointSize = std::max(kMinAutoColumnPoints,
                                  std::floor(kAutoColumnPoints * t.page.contentWidth() / natural * 10) / 10);
    addColumnCells(t, columns, widths, t.detailDataset, font, withTitles);
    // A text longer than its column wraps and its row grows to hold it;
    // numbers keep to one line.
    ReportBand& rows = *t.band(BandKind::Detail);
    for (int i = 0; i < columns.size() && i < rows.items.size(); ++i)
        rows.items[i].wordWrap = columns[i].align == HAlign::Left;
}

}  // namespace qv::report
