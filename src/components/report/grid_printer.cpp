#include "components/report/grid_printer.h"

#include <cmath>
#include <stdexcept>

#include "components/report/expression.h"
#include "components/report/library_functions.h"
#include "components/report/report_labels.h"
#include "components/report/text_export_filter.h"

namespace qv::report {

namespace {

// Expressions of the grid printer: the fields of the row they stand by (and
// of its master row), the totals of the rows they close and the page
// counters.
class GridContext : public EvalContext {
public:
    GridContext(const ReportDataset& data, const ReportDataset* master, int masterRow, const FunctionContext& fc)
        : data_(data), master_(master), masterRow_(masterRow), fc_(fc) {}

    int row = -1;
    const QList<int>* scope = nullptr;  // rows the totals add up
    void setMasterRow(int m) { masterRow_ = m; }

    QVariant field(const QString& dataset, const QString& column, bool* found) const override {
        *found = false;
        auto from = [&](const ReportDataset* ds, int r) -> QVariant {
            if (!ds) return {};
            const int c = ds->columnIndex(column);
            if (c < 0) return {};
            *found = true;
            return ds->value(r, c);
        };
        if (!dataset.isEmpty()) {
            if (master_ && dataset.compare(master_->name(), Qt::CaseInsensitive) == 0) return from(master_, masterRow_);
            if (dataset.compare(data_.name(), Qt::CaseInsensitive) != 0) return {};
            return from(&data_, row);
        }
        const QVariant v = from(&data_, row);
        if (*found) return v;
        return from(master_, masterRow_);
    }

    QVariant variable(const QString& name, bool* found) const override {
        *found = true;
        if (name.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0) return qlonglong(fc_.pageNumber);
        if (name.compare(QLatin1String("PAGES"), Qt::CaseInsensitive) == 0) return qlonglong(fc_.pageCount);
        *found = false;
        return {};
    }

    QVariant aggregate(AggregateKind kind, const ExprNode* arg) const override {
        if (!scope) return makeError(QStringLiteral("此处不能使用合计"));
        GridContext at(data_, master_, masterRow_, fc_);
        return aggregateOver(kind, arg, int(scope->size()), [&](int i) {
            at.row = scope->at(i);
            return evaluateNode(arg, at);
        });
    }

    FunctionContext functionContext() const override { return fc_; }

private:
    const ReportDataset& data_;
    const ReportDataset* master_;
    int masterRow_;
    FunctionContext fc_;
};

QVariant evaluate(const QString& expr, const GridContext& ctx) {
    const Expression e = Expression::parse(expr);
    if (!e.isValid()) return makeError(QStringLiteral("#错误"));
    return e.evaluate(ctx);
}

QString evaluateText(const QString& expr, const GridContext& ctx) {
    const QVariant v = evaluate(expr, ctx);
    return isError(v) ? QStringLiteral("#错误") : ExprLabelCaption(v, QString());
}

PreparedElement label(const QRectF& r, const QString& text, const FontSpec& font, HAlign align,
                      PreparedElement::Label kind = PreparedElement::Label::Text) {
    PreparedElement e;
    e.kind = PreparedElement::Kind::Text;
    e.rect = r;
    e.text = text;
    e.font = font;
    e.hAlign = align;
    e.label = kind;
    return e;
}

FontSpec font(double size) {
    FontSpec f;
    f.pointSize = size;
    return f;
}

// The expression of a field in "field,expression" lines (field names
// without letter case); false when no line names it.
bool lineFor(const QStringList& lines, const QString& field, QString* value) {
    for (const QString& line : lines) {
        const int comma = int(line.indexOf(QLatin1Char(',')));
        if (comma < 0) continue;
        if (line.left(comma).trimmed().toUpper() == field.toUpper()) {
            *value = line.mid(comma + 1).trimmed();
            return true;
        }
    }
    return false;
}

}  // namespace

GridMeasure::GridMeasure() {
    textHeight = [](const FontSpec& f) { return int(std::lround(f.pointSize * 96.0 / 72.0)) + 2; };
    xWidth = [](const FontSpec& f) { return std::max(1, int(std::lround(f.pointSize * 96.0 / 72.0 * 0.58))); };
}

TWZPrintGrid::TWZPrintGrid()
    : PageHeadFont(font(9)),
      PageFootFont(font(9)),
      PageTitle1Font(font(12)),
      PageTitle2Font(font(12)),
      GridHeadExprFont(font(9)),
      GridFootExprFont(font(9)),
      GridHeadFont(font(9)),
      DataFont(font(9)),
      GroupFont(font(9)),
      SumFont(font(9)) {
    GridFootExpr << QStringLiteral("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')");
}

QString TWZPrintGrid::ColumnsLayoutHint() {
    return QStringLiteral(
        "ColumnsLayout属性主要用于手工设置字段的显示顺序和宽度\r格式为：字段名,显示宽度 ;如果定义此值，"
        "则打印时将按照此顺序和宽度打印\r如果不定义，则按DBGird实际显示,动态设置字段顺序和宽度");
}

double TWZPrintGrid::mmPerPixel() const {
    // In a text export one "X" of the data font is one character of the
    // text page.
    if (textMode_) return DataFont.pointSize * 25.4 / 72.0 / 1.7 / Measure.xWidth(DataFont);
    return 25.4 / Measure.pixelsPerInch;
}

int TWZPrintGrid::cellHeight(const FontSpec& f) const { return int(std::lround(lineHeight(f) * (1 + RowSpace))); }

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

bool TWZPrintGrid::pageMode() const { return GroupExpr.trimmed().isEmpty() && (SumOnEachPage || RowsPerPage >= 1); }

bool TWZPrintGrid::totalsFollow() const {
    return !SumTotalColumn.isEmpty() && (GroupExpr.trimmed().isEmpty() || GroupSumExpr.isEmpty());
}

namespace {

int panelHeight(const GridPanel& p, int startY, int endY) {
    if (startY > endY) return 0;
    return startY == 0 && endY == 0 ? p.height : endY - startY;
}

}  // namespace

int TWZPrintGrid::gridHeaderHeight() const {
    int h = 0;
    for (const auto& [title, f] : {std::pair{PageTitle1, PageTitle1Font}, std::pair{PageTitle2, PageTitle2Font}})
        if (!title.trimmed().isEmpty()) h += int(std::lround(lineHeight(f) * 1.25));
    if (GridHeadPanel) return h + panelHeight(*GridHeadPanel, GridHeadPanelStartY, GridHeadPanelEndY);
    if (!GridHeadExpr.isEmpty()) h += int(GridHeadExpr.size()) * lineHeight(GridHeadExprFont) + 3;
    return h;
}

int TWZPrintGrid::gridFooterLinesHeight() const {
    if (GridFootPanel) return panelHeight(*GridFootPanel, GridFootPanelStartY, GridFootPanelEndY);
    return GridFootExpr.isEmpty() ? 0 : int(GridFootExpr.size()) * lineHeight(GridFootExprFont) + 3;
}

int TWZPrintGrid::titleRowHeight() const {
    const int h = cellHeight(GridHeadFont);
    return h - 1 + (!TitleGroup.isEmpty() && !textMode_ ? h : 0);
}

int TWZPrintGrid::pageFooterHeight() const {
    const int lines = int(PageFootExpr.size()) * lineHeight(PageFootFont);
    return pageMode() ? lines + gridFooterLinesHeight() : lines;
}

bool TWZPrintGrid::NamesPageCount() const {
    for (const QStringList* list : {&GridFootExpr, &GridHeadExpr, &GroupSumExpr, &PageHeadExpr, &PageFootExpr,
                                    &SumPageColumn, &SumTotalColumn})
        for (const QString& line : *list)
            if (qv::report::NamesPageCount(line)) return true;
    return qv::report::NamesPageCount(GroupTitleExpr);
}

bool TWZPrintGrid::BuildReport(const ReportDataset& data, const QList<GridPrintColumn>& given) {
    built_ = false;
    plan_.reset();
    next_ = 0;
    preRunPages_ = 1;
    QList<GridPrintColumn> columns = given;
    if (columns.isEmpty()) {
        // A dataset alone: each of its fields, as wide as its widest text.
        const int charPx = Measure.xWidth(DataFont) + 1;
        for (const QString& name : data.columns()) {
            int chars = int(gbkBytes(name).size());
            bool numeric = data.rowCount() > 0;
            for (int r = 0; r < std::min(data.rowCount(), 100); ++r) {
                const QVariant v = data.value(r, name);
                chars = std::max(chars, int(gbkBytes(FieldDisplayText(v)).size()));
                numeric = numeric && (v.isNull() || isNumeric(v));
            }
            columns << GridPrintColumn{name, name, std::clamp(chars, 4, 40) * charPx, true,
                                       numeric ? HAlign::Right : HAlign::Left};
        }
    }
    if (!ColumnsLayout.isEmpty()) {
        const QList<GridPrintColumn> source = columns;
        columns.clear();
        for (const QString& line : ColumnsLayout) {
            const int comma = int(line.indexOf(QLatin1Char(',')));
            if (comma < 0) continue;
            const QString field = line.left(comma).trimmed();
            const QString widthText = line.mid(comma + 1).trimmed();
            GridPrintColumn c{field, field, 0, false};
            for (const GridPrintColumn& g : source)
                if (g.field == field) {
                    c = g;
                    break;
                }
            c.width = 0;
            if (!widthText.isEmpty()) {
                bool ok = false;
                c.width = widthText.toInt(&ok);
                if (!ok) throw std::invalid_argument("'" + widthText.toStdString() + "' is not a valid integer value");
            }
            c.visible = c.width > 0 && data.hasColumn(field);
            columns << c;
        }
    }
    data_ = data;
    columns_ = columns;
    fieldIndex_.clear();
    for (const GridPrintColumn& c : columns) fieldIndex_ << data.columnIndex(c.field);
    landscape_ = false;

    masterRows_.clear();
    if (MasterDataSet) {
        if (MasterDataSet->rowCount() == 0) return false;
        const int mc = MasterDataSet->columnIndex(MasterField);
        const int dc = data.columnIndex(DetailField);
        for (int m = 0; m < MasterDataSet->rowCount(); ++m) {
            QList<int> rows;
            for (int r = 0; r < data.rowCount(); ++r)
                if (mc < 0 || dc < 0 ||
                    valueText(MasterDataSet->value(m, mc)) == valueText(data.value(r, dc)))
                    rows << r;
            masterRows_ << rows;
        }
    } else {
        if (data.rowCount() == 0) return false;
        QList<int> all;
        for (int r = 0; r < data.rowCount(); ++r) all << r;
        masterRows_ << all;
    }

    QList<PrintColumn> print;
    int total = 0;
    for (const GridPrintColumn& c : columns) {
        const bool usable = c.visible && data.hasColumn(c.field);
        print << PrintColumn{c.field, c.width, usable};
        if (usable) total += c.width;
    }
    if (total == 0) return false;
    const int keepFixed = FixedCols;
    if (columns.size() < FixedCols) FixedCols = 0;
    auto widthPx = [this] {
        if (textMode_ && ExportTxtColsPerRow > 0) return Measure.xWidth(DataFont) * ExportTxtColsPerRow;
        return int(std::floor(PageSetupOf().contentWidth() / mmPerPixel()));
    };
    // Too wide for a portrait page: the page turns sideways.
    if (AutoPageVertToHorz && Page.orientation() == TPGPage::poPortrait && Page.PaperSize() != QLatin1String("Default") &&
        total > widthPx())
        landscape_ = true;
    pageWidthPx_ = widthPx();
    layout_ = LayoutGridColumns(print, pageWidthPx_, FixedCols, ZoomToPageWidth, AllowSpanPage);
    FixedCols = keepFixed;

    // Page mode: as many rows on every page as fit under the headers and
    // above the footer, unless the number is given.
    rowsPerPage_ = RowsPerPage;
    if (pageMode() && RowsPerPage < 1) {
        const int content = int(std::floor(PageSetupOf().contentHeight() / mmPerPixel()));
        const int header = (PageHeadExpr.isEmpty() ? 0 : int(PageHeadExpr.size()) * lineHeight(PageHeadFont) + 5) +
                           (MasterDataSet ? 0 : gridHeaderHeight());
        const int available = content - header - pageFooterHeight() - titleRowHeight() -
                              (SumOnEachPage && !SumPageColumn.isEmpty() ? cellHeight(SumFont) - 1 : 0);
        rowsPerPage_ = std::max(1, available / (cellHeight(DataFont) - 1) - 1);
        RowsPerPage = rowsPerPage_;
    }
    TwoPassReport = NamesPageCount();
    built_ = true;
    return true;
}

void TWZPrintGrid::plan() {
    plan_.emplace();
    if (!built_) return;
    QList<PlanPage>& pages = *plan_;
    const int content = int(std::floor(PageSetupOf().contentHeight() / mmPerPixel()));
    const int limit = content - pageFooterHeight();
    const int rowH = cellHeight(DataFont) - 1;
    const int pageHeadH = PageHeadExpr.isEmpty() ? 0 : int(PageHeadExpr.size()) * lineHeight(PageHeadFont) + 5;
    const int gridHeadH = gridHeaderHeight();
    const bool grouping = !GroupExpr.trimmed().isEmpty();
    const bool groupTitles = grouping && !GroupTitleExpr.trimmed().isEmpty();
    const int titlesH = titleRowHeight();
    const int groupHeadH = (groupTitles ? int(std::lround(lineHeight(GroupFont) * 1.5)) + titlesH : 0);
    const int sumH = cellHeight(SumFont) - 1;
    const bool pageSums = !SumPageColumn.isEmpty() && (SumOnEachPage || grouping);
    const bool totals = totalsFollow();
    int groupLinesH = 0;
    if (grouping)
        for (int i = 0; i < GroupSumExpr.size(); ++i) groupLinesH += int(std::lround(lineHeight(GroupFont) * 1.25));
    const int footH = gridFooterLinesHeight() + 20;
    const bool paged = pageMode();
    const int R = rowsPerPage_;
    const int spans = SpanPageCount();

    int y = 0, pageStart = 0;
    int m = 0;
    auto place = [&](Band band, int h, int row = -1, int from = 0, int to = 0) {
        pages.last().items << Placement{band, y, row, from, to, m};
        y += h;
    };
    // A page with the page header and, without a master, the titles and the
    // column titles (those go with each group when groups have titles).
    auto startPage = [&](int m, int s, int row) {
        PlanPage p;
        p.master = m;
        p.span = s;
        p.pageInSpan = !pages.isEmpty() && pages.last().master == m && pages.last().span == s
                           ? pages.last().pageInSpan + 1
                           : 1;
        p.lastRow = row;
        pages << p;
        y = 0;
        if (pageHeadH) place(Band::PageHeader, pageHeadH);
        if (gridHeadH) place(Band::GridHeader, gridHeadH);
        if (!groupTitles) place(Band::Titles, titlesH);
        pageStart = y;
    };
    for (m = 0; m < masterRows_.size(); ++m) {
        const QList<int>& rows = masterRows_[m];
        for (int s = 0; s < spans; ++s) {
            const bool fresh = pages.isEmpty() || s > 0 || MasterForceNewPage || spans > 1;
            if (fresh) {
                startPage(m, s, 0);
            } else {
                // The next master goes on under the last one.
                pages.last().master = m;
                if (y + gridHeadH + titlesH + rowH > limit) startPage(m, s, 0);
                else {
                    if (gridHeadH) place(Band::GridHeader, gridHeadH);
                    if (!groupTitles) place(Band::Titles, titlesH);
                }
            }
            auto ensureRoom = [&](int h, int row) {
                if (y + h > limit && y > pageStart) {
                    startPage(m, s, row);
                    return true;
                }
                return false;
            };
            QString group;
            int groupStart = -1, onPage = 0, pageFrom = 0;
            bool everFull = false;
            for (int i = 0; i < rows.size(); ++i) {
                if (grouping) {
                    GridContext ctx(data_, MasterDataSet ? &*MasterDataSet : nullptr, m, FunctionContext());
                    ctx.row = rows[i];
                    const QString g = valueText(evaluate(GroupExpr, ctx));
                    if (groupStart < 0 || g != group) {
                        if (groupStart >= 0 && pageSums) {
                            ensureRoom(sumH, i);
                            place(Band::GroupSum, sumH, -1, groupStart, i);
                        }
                        if (groupHeadH) {
                            ensureRoom(groupHeadH + rowH, i);
                            place(Band::GroupHeader, groupHeadH, i);
                        }
                        group = g;
                        groupStart = i;
                    }
                }
                if (ensureRoom(rowH, i)) {
                    onPage = 0;
                    pageFrom = i;
                }
                place(Band::Row, rowH, i);
                pages.last().lastRow = i;
                ++onPage;
                if (paged && onPage == R) {
                    everFull = true;
                    const bool last = i == rows.size() - 1;
                    if (SumOnEachPage && pageSums && !(last && totals)) place(Band::PageSum, sumH, -1, pageFrom, i + 1);
                    if (!last) {
                        startPage(m, s, i + 1);
                        onPage = 0;
                        pageFrom = i + 1;
                    }
                }
            }
            const int n = int(rows.size());
            if (grouping && groupStart >= 0 && pageSums) {
                ensureRoom(sumH, n - 1);
                place(Band::GroupSum, sumH, -1, groupStart, n);
            }
            if (paged && onPage < R) {
                // Blank rows fill the last page once a page has been full.
                if (everFull)
                    for (int k = onPage; k < R - (totals ? 1 : 0); ++k) place(Band::Filler, rowH);
                if (SumOnEachPage && pageSums) place(Band::PageSum, sumH, -1, pageFrom, n);
            }
            if (totals) {
                ensureRoom(sumH + 1, n - 1);
                place(Band::Totals, sumH + 1, -1, 0, n);
            }
            if (groupLinesH) {
                ensureRoom(groupLinesH, n - 1);
                place(Band::GroupSumLines, groupLinesH, -1, 0, n);
            }
            if (!paged) {
                ensureRoom(footH, n - 1);
                place(Band::GridFooter, footH, -1, 0, n);
            }
        }
    }
}

void TWZPrintGrid::PreRun() {
    plan();
    preRunPages_ = int(plan_->size());
}

int TWZPrintGrid::PageCount() {
    if (!plan_) plan();
    return int(plan_->size());
}

FunctionContext TWZPrintGrid::functionContext(int index) const {
    const PlanPage& p = plan_->at(index);
    const int spans = SpanPageCount();
    FunctionContext fc;
    fc.pageNumber = MasterDataSet ? (spans > 1 ? (index + 2) / spans : index + 1) : p.pageInSpan;
    fc.pageCount = std::max(1, TwoPassReport ? (spans >= 2 ? preRunPages_ / spans : preRunPages_) : 1);
    fc.spanPageNumber = p.span + 1;
    fc.spanPageCount = spans;
    return fc;
}

void TWZPrintGrid::renderPage(int index, PreparedPage& out) {
    const PlanPage& plan = plan_->at(index);
    const PageSetup p = PageSetupOf();
    const double k = mmPerPixel();
    const SpanPage& span = layout_.spans.at(plan.span);
    // Each band reads the rows of its own master (masters may share a page).
    int curMaster = plan.master;
    const QList<int>* rowsOf = &masterRows_.at(curMaster);
    const QList<int>& rows = masterRows_.at(plan.master);
    const ReportDataset* master = MasterDataSet ? &*MasterDataSet : nullptr;
    const FunctionContext fc = functionContext(index);
    GridContext ctx(data_, master, plan.master, fc);
    ctx.row = rows.isEmpty() ? -1 : rows.value(plan.lastRow, rows.last());
    // Lines and titles are placed across the band, which is as wide as the
    // page's columns.
    const double width = pageWidthPx_ * k;
    auto rectPx = [&](double left, double top, double w, double h) {
        return QRectF(p.leftMargin + left * k, p.topMargin + top * k, w * k, h * k);
    };
    const bool grid = PrintGridLine;
    out = PreparedPage();

    // Expression lines: the left, centre and right parts of each line.
    auto lines = [&](const QStringList& list, const FontSpec& f, int top) {
        const int h = lineHeight(f);
        for (const QString& line : list) {
            const ExpressionLine parts = SplitExpressionLine(line);
            const QRectF r(p.leftMargin, p.topMargin + top * k, width, h * k);
            for (const auto& [text, align] : {std::pair{parts.left, HAlign::Left}, std::pair{parts.centre, HAlign::Center},
                                              std::pair{parts.right, HAlign::Right}}) {
                if (text.isEmpty()) continue;
                PreparedElement e = label(r, evaluateText(text, ctx), f, align, PreparedElement::Label::Expression);
                e.autoSize = true;
                out.elements << e;
            }
            top += h;
        }
        return top;
    };
    auto panel = [&](const GridPanel& g, int startY, int endY, int top) {
        if (startY > endY) return;
        for (const PanelItem& it : g.items) {
            if (!(startY == 0 && endY == 0) && (it.top < startY || it.top > endY)) continue;
            const QRectF r = rectPx(it.left, top + it.top - startY, it.width, it.height);
            if (it.kind == PanelItem::Kind::Shape) {
                PreparedElement e;
                e.kind = PreparedElement::Kind::Rect;
                e.rect = r;
                out.elements << e;
                continue;
            }
            if (it.text.isEmpty()) continue;
            PreparedElement e = label(r, it.text, it.font, HAlign::Left);
            e.autoSize = true;
            out.elements << e;
        }
    };
    auto titles = [&](int top) {
        const int h = cellHeight(GridHeadFont);
        QList<PrintColumn> print;
        for (const GridPrintColumn& c : columns_) print << PrintColumn{c.field, c.width, c.visible};
        const bool grouped = !TitleGroup.isEmpty() && !textMode_;
        const QList<TitleGroupCell> groups = grouped ? TitleGroups(span, print, TitleGroup) : QList<TitleGroupCell>();
        const int sides = Border::Top | Border::Bottom | (grid ? Border::Left | Border::Right : 0);
        for (int i = 0; i < span.cells.size(); ++i) {
            const PlacedCell& cell = span.cells[i];
            const GridPrintColumn& c = columns_.at(cell.column);
            int cellTop = top, cellH = h, cellSides = sides;
            if (grouped) {
                const TitleGroupCell& g = groups.at(i);
                if (g.span < 0) {
                    cellH = 2 * h - 1;
                } else {
                    cellTop = top + h - 1;
                    if (g.span == 0 && !grid) cellSides &= ~Border::Top;
                    if (g.span > 0) {
                        int w = 0;
                        for (int j = i; j < i + g.span; ++j) w += span.cells[j].width;
                        PreparedElement e = label(rectPx(cell.left, top, w + 1, h), g.caption, GridHeadFont,
                                                  HAlign::Center);
                        e.borders = Border::Top | (grid ? Border::Left | Border::Right : 0);
                        if (GridHeadBColor != clWhite) e.background = GridHeadBColor;
                        out.elements << e;
                    }
                }
            }
            PreparedElement e = label(rectPx(cell.left, cellTop, cell.width + 1, cellH), c.title, GridHeadFont,
                                      c.titleAlign);
            e.borders = cellSides;
            if (GridHeadBColor != clWhite) e.background = GridHeadBColor;
            out.elements << e;
        }
    };
    // A row of sums under the columns: adjacent columns with the same
    // expression share one cell; a leading "<<", "||" or ">>" aligns it.
    auto sums = [&](const QStringList& list, int top, int from, int to, bool totalsRow) {
        QList<int> scope;
        for (int i = from; i < to; ++i) scope << rowsOf->at(i);
        GridContext sumCtx(data_, master, curMaster, fc);
        sumCtx.scope = &scope;
        sumCtx.row = scope.isEmpty() ? -1 : scope.last();
        const int h = cellHeight(SumFont);
        int sides = Border::Bottom | (grid ? Border::Left | Border::Right : 0);
        if (!(totalsRow && grid && textMode_)) sides |= Border::Top;
        QString previous;
        int previousCell = -1;
        for (const PlacedCell& cell : span.cells) {
            const GridPrintColumn& c = columns_.at(cell.column);
            QString expr;
            const bool named = lineFor(list, c.field, &expr);
            if (named && previousCell >= 0 && !expr.isEmpty() && expr == previous) {
                out.elements[previousCell].rect.setRight(out.elements[previousCell].rect.right() + cell.width * k);
                continue;
            }
            HAlign align = c.align;
            QString body = expr.isEmpty() ? QStringLiteral("' '") : expr;
            const QString marker = body.left(2);
            if (marker == QLatin1String("<<") || marker == QLatin1String("||") || marker == QLatin1String(">>")) {
                align = marker == QLatin1String("<<") ? HAlign::Left
                        : marker == QLatin1String("||") ? HAlign::Center
                                                        : HAlign::Right;
                body = body.mid(2);
            }
            PreparedElement e = label(rectPx(cell.left, top, cell.width + 1, h), evaluateText(body, sumCtx), SumFont,
                                      align, PreparedElement::Label::Expression);
            e.borders = sides;
            if (SumBColor != clWhite) e.background = SumBColor;
            out.elements << e;
            previousCell = named ? int(out.elements.size()) - 1 : -1;
            previous = named ? expr : QString();
        }
    };
    auto dataRow = [&](int top, int row, bool blank) {
        const int h = cellHeight(DataFont);
        int sides = grid ? Border::Left | Border::Right | Border::Bottom | (textMode_ ? 0 : Border::Top) : 0;
        for (const PlacedCell& cell : span.cells) {
            const GridPrintColumn& c = columns_.at(cell.column);
            const QString text =
                blank ? QStringLiteral(" ") : FieldDisplayText(data_.value(rowsOf->at(row), fieldIndex_.at(cell.column)));
            PreparedElement e = label(rectPx(cell.left, top, cell.width + 1, h), text, DataFont, c.align);
            e.borders = sides;
            if (cell.fixed && FixedColor != clWhite) e.background = FixedColor;
            out.elements << e;
        }
    };

    for (const Placement& pl : plan.items) {
        curMaster = pl.master;
        rowsOf = &masterRows_.at(curMaster);
        ctx.setMasterRow(curMaster);
        if (pl.row >= 0) ctx.row = rowsOf->at(pl.row);
        else if (pl.to > 0) ctx.row = rowsOf->at(pl.to - 1);
        switch (pl.band) {
            case Band::PageHeader: lines(PageHeadExpr, PageHeadFont, pl.y); break;
            case Band::GridHeader: {
                int top = pl.y;
                for (const auto& [title, f] :
                     {std::pair{PageTitle1, PageTitle1Font}, std::pair{PageTitle2, PageTitle2Font}}) {
                    if (title.trimmed().isEmpty()) continue;
                    PreparedElement e = label(QRectF(p.leftMargin, p.topMargin + top * k, width, lineHeight(f) * k),
                                              title, f, HAlign::Center);
                    e.autoSize = true;
                    out.elements << e;
                    top += int(std::lround(lineHeight(f) * 1.25));
                }
                if (GridHeadPanel) panel(*GridHeadPanel, GridHeadPanelStartY, GridHeadPanelEndY, top);
                else lines(GridHeadExpr, GridHeadExprFont, top);
                break;
            }
            case Band::Titles: titles(pl.y); break;
            case Band::GroupHeader: {
                GridContext g(data_, master, curMaster, fc);
                g.row = rowsOf->at(pl.row);
                const int h = lineHeight(GroupFont);
                const int bandH = int(std::lround(h * 1.5));
                PreparedElement e = label(rectPx(0, pl.y + (bandH - h) / 2, 0, h), evaluateText(GroupTitleExpr, g),
                                          GroupFont, HAlign::Left, PreparedElement::Label::Expression);
                e.rect.setWidth(width);
                e.autoSize = true;
                out.elements << e;
                titles(pl.y + bandH);
                break;
            }
            case Band::Row: dataRow(pl.y, pl.row, false); break;
            case Band::Filler: dataRow(pl.y, -1, true); break;
            case Band::PageSum:
            case Band::GroupSum: sums(SumPageColumn, pl.y, pl.from, pl.to, false); break;
            case Band::Totals: sums(SumTotalColumn, pl.y, pl.from, pl.to, true); break;
            case Band::GroupSumLines: {
                QList<int> scope;
                for (int i = pl.from; i < pl.to; ++i) scope << rowsOf->at(i);
                GridContext g(data_, master, curMaster, fc);
                g.scope = &scope;
                g.row = scope.isEmpty() ? -1 : scope.last();
                int top = pl.y;
                const int h = lineHeight(GroupFont);
                for (const QString& line : GroupSumExpr) {
                    PreparedElement e = label(rectPx(0, top + int(std::lround(h * 0.5 / 2)), 0, h),
                                              evaluateText(line, g), GroupFont, HAlign::Left,
                                              PreparedElement::Label::Expression);
                    e.rect.setWidth(width);
                    e.autoSize = true;
                    out.elements << e;
                    top += int(std::lround(h * 1.25));
                }
                break;
            }
            case Band::GridFooter: {
                if (grid) {
                    int printed = 0;
                    for (const PlacedCell& cell : span.cells) printed += cell.width;
                    PreparedElement e;
                    e.kind = PreparedElement::Kind::Line;
                    const QRectF r = rectPx(0, pl.y, printed + 1, 0);
                    e.rect = r;
                    e.line = QLineF(r.topLeft(), r.topRight());
                    out.elements << e;
                }
                if (GridFootPanel) panel(*GridFootPanel, GridFootPanelStartY, GridFootPanelEndY, pl.y + 3);
                else lines(GridFootExpr, GridFootExprFont, pl.y + 3);
                break;
            }
        }
    }
    // The page footer stands at the bottom of the page; in page mode the
    // grid foot lines open it, right under the page's rows.
    const bool lastPage = index == plan_->size() - 1;
    if (lastPage && !PrintLastPageFooter) return;
    const int content = int(std::floor(p.contentHeight() / k));
    int top = content - int(PageFootExpr.size()) * lineHeight(PageFootFont);
    if (pageMode()) {
        int rowsStart = content;
        for (const Placement& pl : plan.items)
            if (pl.band == Band::Row || pl.band == Band::Filler || pl.band == Band::PageSum) {
                rowsStart = pl.y;
                break;
            }
        const int rowsH = rowsPerPage_ * (cellHeight(DataFont) - 1) +
                          (SumOnEachPage && !SumPageColumn.isEmpty() ? cellHeight(SumFont) - 1 : 0);
        top = std::min(content - pageFooterHeight(), rowsStart + rowsH + 3);
        if (GridFootPanel) panel(*GridFootPanel, GridFootPanelStartY, GridFootPanelEndY, top);
        else lines(GridFootExpr, GridFootExprFont, top);
        top += gridFooterLinesHeight();
    }
    lines(PageFootExpr, PageFootFont, top);
}

bool TWZPrintGrid::NextPage(PreparedPage& page, int& percent) {
    if (!plan_) plan();
    if (next_ >= plan_->size()) return false;
    renderPage(next_, page);
    ++next_;
    percent = int(qint64(next_) * 100 / plan_->size());
    return true;
}

PreparedPage TWZPrintGrid::PageAt(int index) {
    if (!plan_) plan();
    PreparedPage page;
    if (index >= 0 && index < plan_->size()) renderPage(index, page);
    return page;
}

PreparedReport TWZPrintGrid::AllPages() {
    PreparedReport r;
    r.name = PageTitle2.isEmpty() ? PageTitle1 : PageTitle2;
    r.page = PageSetupOf();
    next_ = 0;
    PreparedPage page;
    int percent = 0;
    while (NextPage(page, percent)) r.pages << page;
    return r;
}

void TWZPrintGrid::ExportToText(const QString& fileName, const ReportDataset& data,
                                const QList<GridPrintColumn>& columns) {
    if (fileName.trimmed().isEmpty()) return;
    // Text mode: the page measured in characters, no grouping titles, no
    // top frames on data and total cells.
    struct Restore {
        TWZPrintGrid& g;
        int rows;
        ~Restore() {
            g.textMode_ = false;
            g.RowsPerPage = rows;
        }
    } restore{*this, RowsPerPage};
    textMode_ = true;
    if (!BuildReport(data, columns)) return;
    next_ = 0;
    int percent = 0;
    ExportPagesToText(
        PageSetupOf(), [&](PreparedPage& page) { return NextPage(page, percent); }, fileName, DataFont.pointSize);
}

}  // namespace qv::report
