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

ReportTemplate buildTableReport(const QList<TableColumn>& columns, const TableReportOptions& options) {
    ReportTemplate t;
    t.name = options.title;
    t.page = options.page;
    t.masterDataset.clear();
    t.detailDataset = options.dataset;

    double total = 0;
    for (const auto& c : columns) total += std::max(1.0, c.width) * kMmPerPixel;
    if (options.autoLandscape && !t.page.landscape && total > t.page.contentWidth())
        t.page.setPaper(t.page.paper, true);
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

    t.ensureBand(BandKind::ColumnHeader).height = kTitleRow;
    t.ensureBand(BandKind::Detail).height = kDataRow;
    const QList<double> widths = fitWidths(columns, content, kMmPerPixel);
    addColumnCells(t, columns, widths, options.dataset, options.dataFont, true);

    bool anySum = false;
    for (const auto& c : columns) anySum = anySum || c.sum;
    if (anySum) {
        ReportBand& summary = t.ensureBand(BandKind::Summary);
        summary.height = kDataRow;
        double x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const TableColumn& c = columns[i];
            ReportItem it = cell(ItemKind::Text, x, widths[i], kDataRow, c.align);
            it.font = options.dataFont;
            it.font.bold = true;
            if (c.sum) {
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
}

}  // namespace qv::report
