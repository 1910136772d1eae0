#include "components/report/report_labels.h"

#include <QHash>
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
    auto columnOf = [&](const PreparedElement& e) { return std::lround(xOf(e) / column); };
    auto lineOf = [](const PreparedElement& e) { return qint64(std::llround(e.rect.top() * 1000)); };
    PreparedPage page;
    while (next(page)) {
        filter.NewPage();
        // The columns at which the labels of each line (same top) begin.
        QHash<qint64, QList<long>> starts;
        for (const PreparedElement& e : page.elements)
            if (e.kind == PreparedElement::Kind::Text && e.label != PreparedElement::Label::None)
                starts[lineOf(e)] << columnOf(e);
        for (const PreparedElement& e : page.elements) {
            if (e.kind != PreparedElement::Kind::Text) continue;
            // The label's width in characters and the columns of the page
            // are rounded apart: a cell could reach into the next one of its
            // line, which would write over its last characters, or stop
            // short of it. The block ends where the next label begins; its
            // right frame may stand on the next one's left frame. A framed
            // block (a table's cell) spans exactly the page columns of its
            // box: up to the next label of its line when that begins inside
            // the box, else up to where the box ends, its right frame the
            // last column inside. The cells of a column, the frames above
            // and below them and the table's right edge then line up
            // whatever a cell holds: a total or a blank sum, which an
            // expression label would make wider, is cut like a data cell.
            int maxCount = -1, cellCount = -1;
            if (e.label != PreparedElement::Label::None && !e.autoSize) {
                const long from = columnOf(e);
                long next = -1;
                for (long at : starts.value(lineOf(e)))
                    if (at > from && (next < 0 || at < next)) next = at;
                const int rightFrame = (e.borders & Border::Right) ? 1 : 0;
                if (e.borders != Border::None) {
                    const long end = std::lround(xAt(e.rect.right()) / column);
                    cellCount = next >= 0 && next <= end ? int(next - from) + rightFrame
                                                         : int(std::max(end - from, 0L));
                } else if (next >= 0) {
                    maxCount = int(next - from) + rightFrame;
                }
            }
            const double x = xOf(e);
            double y = (e.rect.top() - p.topMargin) * 10;
            if (e.label == PreparedElement::Label::None) {
                if (!e.text.isEmpty()) filter.TextOut(x, y, BlockAlign::Left, e.text);
                continue;
            }
            const FrameSides frame{(e.borders & Border::Top) != 0, (e.borders & Border::Bottom) != 0,
                                   (e.borders & Border::Left) != 0, (e.borders & Border::Right) != 0};
            const double lineHeight = e.font.pointSize * 254.0 / 72.0;
            for (const QString& line : e.text.split(QLatin1Char('\n'))) {
                // A label as wide as its text stands where its alignment
                // puts it in its box.
                double at = x;
                if (e.autoSize && e.hAlign != HAlign::Left) {
                    const double chars = double(gbkBytes(line.trimmed()).size()) * column;
                    const double room = e.rect.width() * 10;
                    at += e.hAlign == HAlign::Right ? room - chars : (room - chars) / 2;
                }
                filter.TextOut(at, y, BlockAlign::Left,
                               FrameTextBlock(line, e.rect.width() * 1000, column * 100, frame, blockAlign(e.hAlign),
                                              e.autoSize, e.label == PreparedElement::Label::Expression, maxCount,
                                              cellCount));
                y += lineHeight;
            }
        }
        filter.EndPage();
    }
    filter.Finish();
}

}  // namespace qv::report
