#include "components/report/grid_printer.h"

#include <cmath>
#include <stdexcept>

#include "components/report/expression.h"
#include "components/report/text_export_filter.h"

namespace qv::report {

namespace {

// Expressions of the grid printer read no fields; the page counters only.
class PageOnlyContext : public EvalContext {
public:
    explicit PageOnlyContext(const FunctionContext& fc) : fc_(fc) {}
    QVariant field(const QString&, const QString&, bool* found) const override {
        *found = false;
        return {};
    }
    QVariant variable(const QString& name, bool* found) const override {
        *found = true;
        if (name.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0) return qlonglong(fc_.pageNumber);
        if (name.compare(QLatin1String("PAGES"), Qt::CaseInsensitive) == 0) return qlonglong(fc_.pageCount);
        *found = false;
        return {};
    }
    FunctionContext functionContext() const override { return fc_; }

private:
    FunctionContext fc_;
};

QString evaluateText(const QString& expr, const FunctionContext& fc) {
    const Expression e = Expression::parse(expr);
    if (!e.isValid()) return QStringLiteral("#错误");
    const QVariant v = e.evaluate(PageOnlyContext(fc));
    return isError(v) ? QStringLiteral("#错误") : valueText(v);
}

PreparedElement textElement(const QRectF& r, const QString& text, double size, HAlign align, int borders = 0) {
    PreparedElement e;
    e.kind = PreparedElement::Kind::Text;
    e.rect = r;
    e.text = text;
    // The default family keeps Latin text searchable in PDF files; Chinese
    // characters come from the CJK font behind it.
    e.font.pointSize = size;
    e.hAlign = align;
    e.borders = borders;
    return e;
}

}  // namespace

TWZPrintGrid::TWZPrintGrid() {
    GridFootExpr << QStringLiteral("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')");
}

double TWZPrintGrid::cellHeightMm() const {
    const double textPx = DataFontSize * 96.0 / 72.0 + 2;
    return std::round(textPx * (1 + RowSpace)) * mmPerPixel();
}

PageSetup TWZPrintGrid::PageSetupOf() const {
    PageSetup p;
    p.paper = Page.PaperSize();
    p.width = Page.Width();
    p.height = Page.Length();
    p.landscape = Page.orientation() == TPGPage::poLandscape || landscape_;
    if (landscape_ && Page.orientation() == TPGPage::poPortrait) std::swap(p.width, p.height);
    p.leftMargin = Page.LeftMargin;
    p.rightMargin = Page.RightMargin;
    p.topMargin = Page.TopMargin;
    p.bottomMargin = Page.BottomMargin;
    return p;
}

bool TWZPrintGrid::BuildReport(const ReportDataset& data, const QList<GridPrintColumn>& given) {
    QList<GridPrintColumn> columns = given;
    if (!ColumnsLayout.isEmpty()) {
        columns.clear();
        for (const QString& line : ColumnsLayout) {
            const int comma = line.indexOf(QLatin1Char(','));
            if (comma < 0) continue;
            const QString field = line.left(comma).trimmed();
            const QString widthText = line.mid(comma + 1).trimmed();
            GridPrintColumn c{field, field, 0, false};
            for (const GridPrintColumn& g : given)
                if (g.field == field) {
                    c = g;
                    break;
                }
            if (!widthText.isEmpty()) {
                bool ok = false;
                c.width = widthText.toInt(&ok);
                if (!ok) throw std::invalid_argument("'" + widthText.toStdString() + "' is not a valid integer value");
            }
            c.visible = !widthText.isEmpty() && c.width > 0 && data.hasColumn(field);
            columns << c;
        }
    }
    data_ = data;
    columns_ = columns;
    nextSpan_ = nextPage_ = 0;
    landscape_ = false;
    QList<PrintColumn> print;
    int total = 0;
    for (const GridPrintColumn& c : columns) {
        const bool usable = c.visible && data.hasColumn(c.field);
        print << PrintColumn{c.field, c.width, usable};
        if (usable) total += c.width;
    }
    if (total == 0 || data.rowCount() == 0) return false;
    auto widthPx = [this] {
        const PageSetup p = PageSetupOf();
        return int(std::floor(p.contentWidth() / mmPerPixel()));
    };
    // Too wide for a portrait page: the page turns sideways.
    if (AutoPageVertToHorz && Page.orientation() == TPGPage::poPortrait && Page.PaperSize() != QLatin1String("Default") &&
        total > widthPx())
        landscape_ = true;
    layout_ = LayoutGridColumns(print, widthPx(), FixedCols, ZoomToPageWidth, AllowSpanPage);
    // Rows per page: as many as fit under the titles and above the footer.
    const PageSetup p = PageSetupOf();
    const double titles = (PageTitle1.trimmed().isEmpty() ? 0 : 8) + (PageTitle2.trimmed().isEmpty() ? 0 : 8) +
                          (PageHeadExpr.size() + GridHeadExpr.size()) * 5;
    const double footer = (GridFootExpr.size() + PageFootExpr.size()) * 5 + 2;
    const int fit = int((p.contentHeight() - titles - footer) / cellHeightMm()) - 1;
    rowsPerPage_ = RowsPerPage >= 1 ? RowsPerPage : std::max(1, fit);
    pagesPerSpan_ = (data.rowCount() + rowsPerPage_ - 1) / rowsPerPage_;
    return true;
}

void TWZPrintGrid::addExpressionLines(PreparedPage& page, const QStringList& lines, double& y, double width,
                                      const FunctionContext& fc) const {
    const PageSetup p = PageSetupOf();
    for (const QString& line : lines) {
        const ExpressionLine parts = SplitExpressionLine(line);
        const QRectF r(p.leftMargin, y, width, 5);
        if (!parts.left.isEmpty()) page.elements << textElement(r, evaluateText(parts.left, fc), DataFontSize, HAlign::Left);
        if (!parts.centre.isEmpty())
            page.elements << textElement(r, evaluateText(parts.centre, fc), DataFontSize, HAlign::Center);
        if (!parts.right.isEmpty())
            page.elements << textElement(r, evaluateText(parts.right, fc), DataFontSize, HAlign::Right);
        y += 5;
    }
}

bool TWZPrintGrid::NextPage(PreparedPage& page, int& percent) {
    if (nextSpan_ >= SpanPageCount() || pagesPerSpan_ == 0) return false;
    const SpanPage& span = layout_.spans.at(nextSpan_);
    const PageSetup p = PageSetupOf();
    FunctionContext fc;
    fc.pageNumber = nextPage_ + 1;
    fc.pageCount = pagesPerSpan_;
    fc.spanPageNumber = nextSpan_ + 1;
    fc.spanPageCount = SpanPageCount();
    page = PreparedPage();
    double y = p.topMargin;
    const double width = p.contentWidth();
    addExpressionLines(page, PageHeadExpr, y, width, fc);
    for (const QString& title : {PageTitle1, PageTitle2}) {
        if (title.trimmed().isEmpty()) continue;
        page.elements << textElement(QRectF(p.leftMargin, y, width, 8), title, TitleFontSize, HAlign::Center);
        y += 8;
    }
    addExpressionLines(page, GridHeadExpr, y, width, fc);
    const double h = cellHeightMm();
    const int sides = PrintGridLine ? Border::All : (Border::Top | Border::Bottom);
    for (const PlacedCell& cell : span.cells) {
        const GridPrintColumn& c = columns_.at(cell.column);
        page.elements << textElement(QRectF(p.leftMargin + cell.left * mmPerPixel(), y, cell.width * mmPerPixel(), h),
                                     c.title, DataFontSize, HAlign::Center, sides);
    }
    y += h;
    const int first = nextPage_ * rowsPerPage_;
    const int last = std::min(data_.rowCount(), first + rowsPerPage_);
    for (int r = first; r < last; ++r) {
        for (const PlacedCell& cell : span.cells) {
            const GridPrintColumn& c = columns_.at(cell.column);
            const QVariant v = data_.value(r, c.field);
            page.elements << textElement(QRectF(p.leftMargin + cell.left * mmPerPixel(), y, cell.width * mmPerPixel(), h),
                                         valueText(v), DataFontSize, c.align, PrintGridLine ? Border::All : Border::None);
        }
        y += h;
    }
    y += 2;
    addExpressionLines(page, GridFootExpr, y, width, fc);
    double footY = p.height - p.bottomMargin - PageFootExpr.size() * 5;
    addExpressionLines(page, PageFootExpr, footY, width, fc);
    const int done = nextSpan_ * pagesPerSpan_ + nextPage_ + 1;
    percent = done * 100 / std::max(1, SpanPageCount() * pagesPerSpan_);
    if (++nextPage_ >= pagesPerSpan_) {
        nextPage_ = 0;
        ++nextSpan_;
    }
    return true;
}

PreparedReport TWZPrintGrid::AllPages() {
    PreparedReport r;
    r.name = PageTitle1;
    r.page = PageSetupOf();
    nextSpan_ = nextPage_ = 0;
    PreparedPage page;
    int percent = 0;
    while (NextPage(page, percent)) r.pages << page;
    return r;
}


void TWZPrintGrid::ExportToText(const QString& fileName, const ReportDataset& data,
                                const QList<GridPrintColumn>& columns) {
    if (fileName.trimmed().isEmpty()) return;
    // The page is measured in characters: as many as its width holds, or
    // the number asked for.
    const int keepRows = RowsPerPage;
    if (!BuildReport(data, columns)) return;
    if (ExportTxtColsPerRow > 0) {
        QList<PrintColumn> print;
        for (const GridPrintColumn& c : columns_) print << PrintColumn{c.field, c.width, c.visible && data.hasColumn(c.field)};
        layout_ = LayoutGridColumns(print, ExportTxtColsPerRow * TextCharPixels, FixedCols, ZoomToPageWidth,
                                    AllowSpanPage);
    }
    RowsPerPage = keepRows;
    TextExportFilter filter(fileName);
    const PageSetup p = PageSetupOf();
    filter.Start(p.width * 10, p.height * 10, DataFontSize);
    const double cw = filter.CharWidth();
    auto xOf = [cw](int column) { return column * cw / 1.7; };
    const double px = TextCharPixels;
    for (int s = 0; s < SpanPageCount(); ++s) {
        const SpanPage& span = layout_.spans.at(s);
        for (int pg = 0; pg < pagesPerSpan_; ++pg) {
            FunctionContext fc;
            fc.pageNumber = pg + 1;
            fc.pageCount = pagesPerSpan_;
            fc.spanPageNumber = s + 1;
            fc.spanPageCount = SpanPageCount();
            filter.NewPage();
            int slot = 0;
            auto line = [&](const QString& text) { filter.TextOut(xOf(1), slot++ * cw, BlockAlign::Left, text); };
            for (const QString& l : PageHeadExpr) line(evaluateText(SplitExpressionLine(l).left, fc));
            for (const QString& t : {PageTitle1, PageTitle2})
                if (!t.trimmed().isEmpty()) line(t);
            for (const QString& l : GridHeadExpr) line(evaluateText(SplitExpressionLine(l).left, fc));
            auto cells = [&](bool title, int row) {
                for (const PlacedCell& cell : span.cells) {
                    const GridPrintColumn& c = columns_.at(cell.column);
                    const QString text = title ? c.title : valueText(data_.value(row, c.field));
                    const FrameSides frame{title, PrintGridLine, PrintGridLine, PrintGridLine};
                    const BlockAlign align = title                       ? BlockAlign::Center
                                             : c.align == HAlign::Right  ? BlockAlign::Right
                                             : c.align == HAlign::Center ? BlockAlign::Center
                                                                         : BlockAlign::Left;
                    const int column = int(std::lround(cell.left / px)) + 1;
                    filter.TextOut(xOf(column), slot * cw, BlockAlign::Left,
                                   FrameTextBlock(text, (cell.width + 1) / px * 10, 10, frame, align, false, false));
                }
                ++slot;
            };
            cells(true, -1);
            const int first = pg * rowsPerPage_;
            for (int r = first; r < std::min(data_.rowCount(), first + rowsPerPage_); ++r) cells(false, r);
            for (const QString& l : GridFootExpr) line(evaluateText(SplitExpressionLine(l).left, fc));
            for (const QString& l : PageFootExpr) line(evaluateText(SplitExpressionLine(l).left, fc));
            filter.EndPage();
        }
    }
    filter.Finish();
}

}  // namespace qv::report
