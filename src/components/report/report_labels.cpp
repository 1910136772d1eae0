#include "components/report/report_labels.h"

#include <QHash>
#include <QMap>
#include <set>
#include <cmath>

#include "components/report/expression.h"
#include "components/report/library_functions.h"
#include "components/report/text_export_filter.h"
#include "components/report/value_format.h"

namespace qv::report {

namespace {

bool maskable(const QString& text) {
    for (QChar c : text)
        if (!(c == QLatin1Char(' ') || c == QLatin1Char(',') || c.isDigit())) return false;
    return true;
}

BlockAlign blockAlign(HAlign a) {
    switch (a) {
        case HAlign::Right: return BlockAlign::Right;
        case HAlign::Center: return BlockAlign::Center;
        case HAlign::Left: break;
    }
    return BlockAlign::Left;
}

}  // namespace

QString ExprLabelCaption(const QVariant& value, const QString& mask) {
    if (isError(value)) return errorMessage(value);
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isNumeric(value)) return mask.isEmpty() ? valueText(value) : formatValue(value, mask);
    const QString text = valueText(value);
    if (mask.isEmpty() || !maskable(text)) return text;
    int b = 0, e = int(text.size());
    while (b < e && text.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' ')) --e;
    const QString core = text.mid(b, e - b);
    bool ok = !core.isEmpty();
    for (QChar c : core) ok = ok && c.isDigit();
    const double number = ok ? core.toDouble(&ok) : 0;
    // Texts that are no plain number print as they are, instead of failing
    // the whole report.
    if (!ok) return text;
    return text.left(b) + formatValue(number, mask) + text.mid(e);
}

QString FieldDisplayText(const QVariant& value) {
    if (value.isNull() || isError(value)) return {};
    return formatValue(value, QString());
}

void ExportReportToText(const PreparedReport& report, const QString& fileName, double fontSize) {
    int next = 0;
    ExportPagesToText(
        report.page,
        [&](PreparedPage& page) {
            if (next >= report.pages.size()) return false;
            page = report.pages.at(next++);
            return true;
        },
        fileName, fontSize);
}

void ExportPagesToText(const PageSetup& p, const std::function<bool(PreparedPage&)>& next, const QString& fileName,
                       double fontSize) {
    TextExportFilter filter(fileName);
    filter.Start(p.width * 10, p.height * 10, fontSize);
    // One character of the page, in report units (0.1 mm); the count of a
    // label is taken in finer units so that it matches the columns.
    const double column = filter.CharWidth() / 1.7;
    // Where a block starts on the page, and the page column the filter
    // places it at.
    auto xAt = [&](double left) { return (left - p.leftMargin) * 10 + column; };
    auto xOf = [&](const PreparedElement& e) { return xAt(e.rect.left()); };
    auto columnAt = [&](double left) { return std::lround(xAt(left) / column); };
    auto lineOf = [](const PreparedElement& e) { return qint64(std::llround(e.rect.top() * 1000)); };
    // A framed text of a table (its titles, cells and totals, as a window's
    // grid prints them) is a text block of its box as a label's is: cut to
    // its column and framed, so that a title or figure wider than its
    // column never runs into the next one nor has a character cut in two.
    auto labelOf = [](const PreparedElement& e) {
        if (e.label == PreparedElement::Label::None && e.kind == PreparedElement::Kind::Text &&
            e.borders != Border::None && !e.autoSize)
            return PreparedElement::Label::Text;
        return e.label;
    };
    auto isCell = [&](const PreparedElement& e) {
        return e.kind == PreparedElement::Kind::Text && labelOf(e) != PreparedElement::Label::None && !e.autoSize;
    };

    // The cells of a page (labels that keep their box) in page columns. The
    // label's width in characters and the columns of the page are rounded
    // apart: a cell could reach into the next one of its line, which would
    // write over its last characters, or stop short of it. A cell ends where
    // the next label of its line begins. A framed cell (a table's) spans
    // exactly the page columns of its box: up to the next label of its line
    // when that begins inside the box, else up to where the box ends. The
    // cells of a column, the frames above and below them and the table's
    // right edge then line up whatever a cell holds.
    auto cellsOf = [&](const PreparedPage& page) {
        QHash<qint64, QList<long>> starts;
        for (const PreparedElement& e : page.elements)
            if (e.kind == PreparedElement::Kind::Text && labelOf(e) != PreparedElement::Label::None)
                starts[lineOf(e)] << columnAt(e.rect.left());
        QMap<int, TextCell> cells;
        for (int i = 0; i < page.elements.size(); ++i) {
            const PreparedElement& e = page.elements.at(i);
            if (!isCell(e)) continue;
            TextCell c;
            c.line = lineOf(e);
            c.from = columnAt(e.rect.left());
            const long end = columnAt(e.rect.right());
            c.frame = {(e.borders & Border::Top) != 0, (e.borders & Border::Bottom) != 0,
                       (e.borders & Border::Left) != 0, (e.borders & Border::Right) != 0};
            long nextStart = -1;
            for (long at : starts.value(c.line))
                if (at > c.from && (nextStart < 0 || at < nextStart)) nextStart = at;
            c.toNext = nextStart >= 0 && (e.borders == Border::None || nextStart <= end);
            c.to = c.toNext ? nextStart : std::max(end, c.from);
            // A table's column title (in bold) prints whole too, as the page
            // shows it: its column widens to it.
            const bool title = e.label == PreparedElement::Label::None && e.font.bold;
            for (const QString& line : e.text.split(QLatin1Char('\n')))
                if (title || IsWholeText(line)) c.need = std::max(c.need, int(gbkBytes(line.trimmed()).size()));
            cells.insert(i, c);
        }
        return cells;
    };

    // The pages first: a column is as wide on every page of its table, as
    // wide as the widest number, date, time or code it prints on any of them
    // (data, page sums, totals). Pages whose cells begin and end at the same
    // columns (the pages of one span of a grid) share their widths.
    QList<PreparedPage> pages;
    for (PreparedPage page; next(page);) pages << page;
    QList<QMap<int, TextCell>> placed;
    QMap<QList<long>, QList<int>> tables;
    for (int i = 0; i < pages.size(); ++i) {
        placed << cellsOf(pages.at(i));
        std::set<long> bounds;
        for (const TextCell& c : std::as_const(placed.last())) bounds.insert({c.from, c.to});
        tables[QList<long>(bounds.begin(), bounds.end())] << i;
    }
    QList<TextColumns> widths(pages.size());
    for (const QList<int>& group : std::as_const(tables)) {
        QList<TextCell> cells;
        for (int i : group) cells << placed.at(i).values();
        const TextColumns widened = TextColumns::Widened(cells);
        for (int i : group) widths[i] = widened;
    }

    const long xUnits = std::lround(column * 100);
    for (int index = 0; index < pages.size(); ++index) {
        const PreparedPage& page = pages.at(index);
        const TextColumns& to = widths.at(index);
        filter.NewPage();
        for (int i = 0; i < page.elements.size(); ++i) {
            const PreparedElement& e = page.elements.at(i);
            if (e.kind != PreparedElement::Kind::Text) continue;
            const long from = columnAt(e.rect.left()), end = columnAt(e.rect.right());
            // How far the element moves and how much wider its box gets.
            const long moved = to.Shift(from), grown = to.Shift(end) - moved;
            const double x = xOf(e) + moved * column;
            double y = (e.rect.top() - p.topMargin) * 10;
            if (labelOf(e) == PreparedElement::Label::None) {
                if (!e.text.isEmpty()) filter.TextOut(x, y, BlockAlign::Left, e.text);
                continue;
            }
            int maxCount = -1, cellCount = -1;
            if (isCell(e)) {
                TextCell cell = placed.at(index).value(i);
                cell.from = to(cell.from);
                cell.to = to(cell.to);
                // A framed cell and a number take their whole width; a text
                // without frames is as wide as its label, up to the next cell.
                if (e.borders != Border::None || cell.need > 0) cellCount = int(cell.count());
                else if (cell.toNext) maxCount = int(cell.count());
            }
            const FrameSides frame{(e.borders & Border::Top) != 0, (e.borders & Border::Bottom) != 0,
                                   (e.borders & Border::Left) != 0, (e.borders & Border::Right) != 0};
            const double lineHeight = e.font.pointSize * 254.0 / 72.0;
            const double labelWidth = e.rect.width() * 1000 + double(grown * xUnits);
            for (const QString& line : e.text.split(QLatin1Char('\n'))) {
                // A label as wide as its text stands where its alignment
                // puts it in its box.
                double at = x;
                if (e.autoSize && e.hAlign != HAlign::Left) {
                    const double chars = double(gbkBytes(line.trimmed()).size()) * column;
                    const double room = e.rect.width() * 10 + grown * column;
                    at += e.hAlign == HAlign::Right ? room - chars : (room - chars) / 2;
                }
                filter.TextOut(at, y, BlockAlign::Left,
                               FrameTextBlock(line, labelWidth, column * 100, frame, blockAlign(e.hAlign),
                                              e.autoSize, labelOf(e) == PreparedElement::Label::Expression, maxCount,
                                              cellCount));
                y += lineHeight;
            }
        }
        filter.EndPage();
    }
    filter.Finish();
}

}  // namespace qv::report
