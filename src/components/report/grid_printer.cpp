/*
 * Prints a grid or a dataset as pages. BuildReport fixes rows, columns and layout, planStep lays
 * bands down page by page, and renderPage turns the bands of one page into elements in
 * millimetres. The plan keeps for a page only its head and the state its step began from; the
 * bands are placed again when the page is drawn, so settings must not change in between.
 * BuildReport comes first and drops the former plan; NextPage, PageAt, PageCount and PlanMore then
 * plan as far as they need. GridContext gives expressions their rows, totals and page numbers.
 */
#include "components/report/grid_printer.h"

#include <QElapsedTimer>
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
    // The data is held by reference and the master by pointer, neither owned, so a context must
    // not outlive them; the page counters are copied.
    GridContext(const ReportDataset& data, const ReportDataset* master, int masterRow, const FunctionContext& fc)
        : data_(data), master_(master), masterRow_(masterRow), fc_(fc) {}

    // An index into data_, not into the rows of a master: callers translate with rowAt first. -1
    // stands for no row.
    int row = -1;
    // The rows the totals add up: scopeCount of them, the i-th scopeRow(i);
    // no totals without (scopeCount below 0).
    int scopeCount = -1;
    std::function<int(int)> scopeRow;
    // Plain fields beside the totals read the last row of the range, so with three rows in scope
    // row becomes scopeRow(2). An empty range still allows totals, unlike a scopeCount below 0.
    void setScope(int count, std::function<int(int)> rowOf) {
        scopeCount = count;
        scopeRow = std::move(rowOf);
        row = count > 0 ? scopeRow(count - 1) : -1;
    }
    void setMasterRow(int m) { masterRow_ = m; }

    // A dataset name is compared with the master first, then with the data, and another name finds
    // nothing. Without a name, a column of the data hides a master column called the same.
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
        if (scopeCount < 0) return makeError(QStringLiteral("此处不能使用合计"));
        // The rows are walked in a second context, so the row of this one stays put. The second
        // has no scope, which makes a total inside a total end in the error above.
        GridContext at(data_, master_, masterRow_, fc_);
        return aggregateOver(kind, arg, scopeCount, [&](int i) {
            at.row = scopeRow(i);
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

// Parses the text on each call. The group expression, needed at every row, is parsed once in
// beginPlan instead.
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
        // Cut at the first comma only, so the expression may hold commas of its own: qty,IF(a,1,2)
        // gives IF(a,1,2). The first line naming the field decides, even when its expression is
        // empty.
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
    // Estimates at 96 pixels an inch: 9 points make 12 pixels, so a line is 14 high and an X 7
    // wide. The width is at least 1 because mmPerPixel divides by it.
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
    // An ordinary entry of the list: lines appended later print under it, and clearing the list
    // removes it.
    GridFootExpr << QStringLiteral("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')");
}

QString TWZPrintGrid::ColumnsLayoutHint() {
    return QStringLiteral(
        "ColumnsLayout属性主要用于手工设置字段的显示顺序和宽度\r格式为：字段名,显示宽度 ;如果定义此值，"
        "则打印时将按照此顺序和宽度打印\r如果不定义，则按DBGird实际显示,动态设置字段顺序和宽度");
}

// Pixel measures reach the paper through this factor; at 96 pixels an inch one pixel is 0.2646 mm.
// It depends on textMode_, so a layout made in one mode does not fit the other.
double TWZPrintGrid::mmPerPixel() const {
    // In a text export one "X" of the data font is one character of the
    // text page.
    if (textMode_) return DataFont.pointSize * 25.4 / 72.0 / 1.7 / Measure.xWidth(DataFont);
    return 25.4 / Measure.pixelsPerInch;
}

// Rows advance by this height less 1 while their cells are drawn at the full height, so the bottom
// frame of one row falls on the top frame of the next.
int TWZPrintGrid::cellHeight(const FontSpec& f) const { return int(std::lround(lineHeight(f) * (1 + RowSpace))); }

PageSetup TWZPrintGrid::PageSetupOf() const {
    PageSetup p;
    p.paper = Page.PaperSize();
    p.width = Page.Width();
    p.height = Page.Length();
    p.landscape = Page.orientation() == TPGPage::poLandscape || landscape_;
    // A named size has already exchanged its sides when Page itself is landscape. Only the turn
    // decided by BuildReport is applied here, and Page stays portrait.
    if (landscape_ && Page.orientation() == TPGPage::poPortrait) std::swap(p.width, p.height);
    p.leftMargin = Page.LeftMargin;
    p.rightMargin = Page.RightMargin;
    p.topMargin = Page.TopMargin;
    p.bottomMargin = Page.BottomMargin;
    return p;
}

// Page mode puts a fixed number of rows on a page. A group expression switches it off, and pages
// then break by height alone.
bool TWZPrintGrid::pageMode() const { return GroupExpr.trimmed().isEmpty() && (SumOnEachPage || RowsPerPage >= 1); }

// In a grouped report the lines of GroupSumExpr take the place of the totals row.
bool TWZPrintGrid::totalsFollow() const {
    return !SumTotalColumn.isEmpty() && (GroupExpr.trimmed().isEmpty() || GroupSumExpr.isEmpty());
}

namespace {

// Start and end both 0 mean the whole panel, a start past the end means nothing. The panel lambda
// in renderPage treats both cases alike.
int panelHeight(const GridPanel& p, int startY, int endY) {
    if (startY > endY) return 0;
    return startY == 0 && endY == 0 ? p.height : endY - startY;
}

}  // namespace

// The GridHeader band of renderPage steps down by the same amounts, 1.25 line heights a title and
// then the panel or the lines. Changing one side alone would let rows print over the header.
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

// With cells 18 high the titles take 17, or 35 with the upper row for groups. The condition has to
// match the one renderPage uses for drawing that row.
int TWZPrintGrid::titleRowHeight() const {
    const int h = cellHeight(GridHeadFont);
    return h - 1 + (!TitleGroup.isEmpty() && !textMode_ ? h : 0);
}

int TWZPrintGrid::pageFooterHeight() const {
    const int lines = int(PageFootExpr.size()) * lineHeight(PageFootFont);
    // In page mode the grid foot lines print together with the page footer, so room is kept for
    // both; otherwise planStep gives them a band after the rows.
    return pageMode() ? lines + gridFooterLinesHeight() : lines;
}

bool TWZPrintGrid::NamesPageCount() const {
    for (const QStringList* list : {&GridFootExpr, &GridHeadExpr, &GroupSumExpr, &PageHeadExpr, &PageFootExpr,
                                    &SumPageColumn, &SumTotalColumn})
        for (const QString& line : *list)
            if (qv::report::NamesPageCount(line)) return true;
    // The member hides the free function of the same name, hence the full qualification.
    return qv::report::NamesPageCount(GroupTitleExpr);
}

// Returns false when there are no rows, no master records or no usable column with a width; the
// plan then has no pages. A width in ColumnsLayout that is no integer throws. Call it again after
// changing a setting, since it also drops the plan.
bool TWZPrintGrid::BuildReport(const ReportDataset& data, const QList<GridPrintColumn>& given) {
    built_ = false;
    resetPlan();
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
            // Widths count GBK bytes, so a double-byte character counts as two. With an X of 7
            // pixels a text of 6 bytes gets 6 x 8 = 48, within limits of 32 and 320. Only the
            // first 100 rows are measured.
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
            // A listed field that is not among the given columns still prints when the data has
            // it, titled with its own name. Given columns that are not listed are dropped, and the
            // match heeds letter case.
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
            // A line such as qty, without a width gives 0 and hides the column, while a given
            // column that was hidden shows once it is listed with a width.
            c.visible = c.width > 0 && data.hasColumn(field);
            columns << c;
        }
    }
    data_ = data;
    columns_ = columns;
    fieldIndex_.clear();
    // Runs parallel to columns_, so that a data cell finds its dataset column by index and not by
    // name at every row.
    for (const GridPrintColumn& c : columns) fieldIndex_ << data.columnIndex(c.field);
    // Cleared before widthPx runs, so that the width is first measured on the page as set and not
    // as an earlier build turned it.
    landscape_ = false;

    masterRows_.clear();
    rowCount_ = 0;
    masters_ = MasterDataSet.has_value();
    if (masters_) {
        if (MasterDataSet->rowCount() == 0) return false;
        const int mc = MasterDataSet->columnIndex(MasterField);
        const int dc = data.columnIndex(DetailField);
        for (int m = 0; m < MasterDataSet->rowCount(); ++m) {
            QList<int> rows;
            // Keys are compared as text, so a number 7 matches a text 7. When either key column is
            // missing, each master gets all the rows.
            for (int r = 0; r < data.rowCount(); ++r)
                if (mc < 0 || dc < 0 ||
                    valueText(MasterDataSet->value(m, mc)) == valueText(data.value(r, dc)))
                    rows << r;
            masterRows_ << rows;
        }
    } else if (data.rowCount() == 0) {
        return false;
    }
    // Without master records the rows print in their order: none is listed.
    rowCount_ = data.rowCount();

    QList<PrintColumn> print;
    int total = 0;
    for (const GridPrintColumn& c : columns) {
        const bool usable = c.visible && data.hasColumn(c.field);
        print << PrintColumn{c.field, c.width, usable};
        if (usable) total += c.width;
    }
    if (total == 0) return false;
    // FixedCols is the caller's setting: it is lowered for this layout only and put back
    // afterwards.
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
    // Measured again because landscape_ changes what PageSetupOf answers.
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
        // Example: 500 pixels and cells 18 high hold 29 rows of 17, and one fewer, 28, is used. At
        // least one row is kept, however little room there is.
        rowsPerPage_ = std::max(1, available / (cellHeight(DataFont) - 1) - 1);
        // Written back to the setting, so the next BuildReport takes the number as given.
        // ExportToText restores the former value after its own build.
        RowsPerPage = rowsPerPage_;
    }
    TwoPassReport = NamesPageCount();
    built_ = true;
    return true;
}

// Only the plan is dropped; rows, columns and layout stay. The next call that plans starts over
// through beginPlan.
void TWZPrintGrid::resetPlan() {
    planBegun_ = false;
    planDone_ = false;
    completed_ = 0;
    stepsDone_ = 0;
    state_ = PlanState();
    pages_.clear();
    pages_.squeeze();
    next_ = 0;
}

void TWZPrintGrid::beginPlan() {
    planBegun_ = true;
    // The heights are read once per plan. placementsOf later runs planStep over these same
    // metrics, which gives a page the bands it was planned with.
    PlanMetrics& k = metrics_;
    k = PlanMetrics();
    const int content = int(std::floor(PageSetupOf().contentHeight() / mmPerPixel()));
    k.limit = content - pageFooterHeight();
    k.rowH = cellHeight(DataFont) - 1;
    k.pageHeadH = PageHeadExpr.isEmpty() ? 0 : int(PageHeadExpr.size()) * lineHeight(PageHeadFont) + 5;
    k.gridHeadH = gridHeaderHeight();
    k.grouping = !GroupExpr.trimmed().isEmpty();
    k.groupTitles = k.grouping && !GroupTitleExpr.trimmed().isEmpty();
    k.titlesH = titleRowHeight();
    k.groupHeadH = (k.groupTitles ? int(std::lround(lineHeight(GroupFont) * 1.5)) + k.titlesH : 0);
    k.sumH = cellHeight(SumFont) - 1;
    // SumPageColumn serves both kinds of sums: those of the pages in page mode and those of the
    // groups when grouping.
    k.pageSums = !SumPageColumn.isEmpty() && (SumOnEachPage || k.grouping);
    k.totals = totalsFollow();
    if (k.grouping) {
        // Rounded line by line, as renderPage steps down, so that the band is as high as its
        // lines.
        for (int i = 0; i < GroupSumExpr.size(); ++i) k.groupLinesH += int(std::lround(lineHeight(GroupFont) * 1.25));
        // Read once: the group of every row is asked for.
        k.groupExpr = std::make_shared<const Expression>(Expression::parse(GroupExpr));
    }
    k.footH = gridFooterLinesHeight() + 20;
    k.paged = pageMode();
    k.R = rowsPerPage_;
    k.spans = SpanPageCount();
    qint64 rows = 0;
    for (int m = 0; m < masterCount(); ++m) rows += rowsOf(m);
    // A master costs one Open, one Close and a step per row on each span page: one master with 100
    // rows on 2 span pages makes 2 x 102 = 204 steps.
    k.totalSteps = std::max<qint64>(1, qint64(k.spans) * (rows + 2 * masterCount()));
    if (!built_ || k.spans == 0) {
        state_.step = PlanState::Step::Done;
        planDone_ = true;
    }
}

// One step of the laying out: the bands it places go to the sink's items
// (when set), pages begun and ended are told to it.
void TWZPrintGrid::planStep(PlanState& st, PlanSink& sink) const {
    using Step = PlanState::Step;
    // What a step changes lies in st and behind the sink, not in the object. placementsOf relies
    // on this when it runs steps again from a saved state.
    const PlanMetrics& k = metrics_;
    const int m = st.master, s = st.span;
    // The position moves on whether or not the band is recorded, so planning and drawing break the
    // pages at the same rows.
    auto place = [&](Band band, int h, int row = -1, int from = 0, int to = 0) {
        if (sink.items) sink.items->append(Placement{band, st.y, row, from, to, m});
        st.y += h;
    };
    // A page with the page header and, without a master, the titles and the
    // column titles (those go with each group when groups have titles).
    auto startPage = [&](int row) {
        PageHead p;
        p.master = m;
        p.span = s;
        p.pageInSpan = st.pageOpen && st.page.master == m && st.page.span == s ? st.page.pageInSpan + 1 : 1;
        p.lastRow = row;
        // The order matters: the finished head is handed over before the new one replaces it, and
        // started is told before a band is placed. planSteps copies the new head at that moment,
        // and placementsOf begins to collect, page header included.
        if (st.pageOpen && sink.ended) sink.ended(st.page);
        st.page = p;
        st.pageOpen = true;
        if (sink.started) sink.started();
        st.y = 0;
        if (k.pageHeadH) place(Band::PageHeader, k.pageHeadH);
        if (k.gridHeadH) place(Band::GridHeader, k.gridHeadH);
        if (!k.groupTitles) place(Band::Titles, k.titlesH);
        // Marks the end of the headers. ensureRoom turns no page while the position is still here,
        // so a band too tall for the paper is placed anyway and does not leave a page of headers
        // behind.
        st.pageStart = st.y;
    };
    auto ensureRoom = [&](int h, int row) {
        if (st.y + h > k.limit && st.y > st.pageStart) {
            startPage(row);
            return true;
        }
        return false;
    };
    const int n = rowsOf(m);
    switch (st.step) {
        case Step::Done: return;
        case Step::Open: {
            // With several span pages a master begins again on the first one, with other columns
            // than the page before, so it cannot go on under the rows already there.
            const bool fresh = !st.pageOpen || s > 0 || MasterForceNewPage || k.spans > 1;
            if (fresh) {
                startPage(0);
            } else {
                // The next master goes on under the last one.
                st.page.master = m;
                // The page is shared only when the headers, the titles and at least one row still
                // fit.
                if (st.y + k.gridHeadH + k.titlesH + k.rowH > k.limit) startPage(0);
                else {
                    if (k.gridHeadH) place(Band::GridHeader, k.gridHeadH);
                    if (!k.groupTitles) place(Band::Titles, k.titlesH);
                }
            }
            // This state belongs to one master on one span page: each span page goes through the
            // same rows again from the first.
            st.group.clear();
            st.groupStart = -1;
            st.onPage = 0;
            st.pageFrom = 0;
            st.everFull = false;
            st.row = 0;
            st.step = n > 0 ? Step::Row : Step::Close;
            return;
        }
        case Step::Row: {
            const int i = st.row;
            if (k.grouping) {
                GridContext ctx(data_, MasterDataSet ? &*MasterDataSet : nullptr, m, FunctionContext());
                ctx.row = rowAt(m, i);
                const QString g = valueText(k.groupExpr->isValid() ? k.groupExpr->evaluate(ctx)
                                                                   : makeError(QStringLiteral("#错误")));
                // Only neighbouring rows with equal text form a group, so a value that comes back
                // later opens a new one. groupStart singles out the first row, whose text may be
                // empty like the cleared st.group.
                if (st.groupStart < 0 || g != st.group) {
                    if (st.groupStart >= 0 && k.pageSums) {
                        ensureRoom(k.sumH, i);
                        // Closes the group before row i, with the end not included: a group of
                        // rows 0 to 4 is summed at i = 5 over the range 0 to 5.
                        place(Band::GroupSum, k.sumH, -1, st.groupStart, i);
                    }
                    if (k.groupHeadH) {
                        // Asks for one row more than the heading needs, so that a heading is not
                        // left alone at the foot of a page.
                        ensureRoom(k.groupHeadH + k.rowH, i);
                        place(Band::GroupHeader, k.groupHeadH, i);
                    }
                    st.group = g;
                    st.groupStart = i;
                }
            }
            // When the page turns inside a group, groupStart stays, so the group gets no second
            // heading and its sum still covers the rows before the break.
            if (ensureRoom(k.rowH, i)) {
                st.onPage = 0;
                st.pageFrom = i;
            }
            place(Band::Row, k.rowH, i);
            st.page.lastRow = i;
            ++st.onPage;
            if (k.paged && st.onPage == k.R) {
                st.everFull = true;
                const bool last = i == n - 1;
                // The last full page leaves its sum out when the totals row follows. A last page
                // that is not full gets its sum in Close.
                if (SumOnEachPage && k.pageSums && !(last && k.totals))
                    place(Band::PageSum, k.sumH, -1, st.pageFrom, i + 1);
                // A page begun after the last row would hold no rows: 56 rows at 28 a page fill
                // two pages and begin no third here.
                if (!last) {
                    startPage(i + 1);
                    st.onPage = 0;
                    st.pageFrom = i + 1;
                }
            }
            if (++st.row >= n) st.step = Step::Close;
            return;
        }
        case Step::Close: {
            if (k.grouping && st.groupStart >= 0 && k.pageSums) {
                ensureRoom(k.sumH, n - 1);
                place(Band::GroupSum, k.sumH, -1, st.groupStart, n);
            }
            // Example: 28 rows a page, 10 on the last one and totals to come give 17 blank rows,
            // which leaves one row's place for the totals.
            if (k.paged && st.onPage < k.R) {
                // Blank rows fill the last page once a page has been full.
                if (st.everFull)
                    for (int f = st.onPage; f < k.R - (k.totals ? 1 : 0); ++f) place(Band::Filler, k.rowH);
                if (SumOnEachPage && k.pageSums) place(Band::PageSum, k.sumH, -1, st.pageFrom, n);
            }
            if (k.totals) {
                ensureRoom(k.sumH + 1, n - 1);
                place(Band::Totals, k.sumH + 1, -1, 0, n);
            }
            if (k.groupLinesH) {
                ensureRoom(k.groupLinesH, n - 1);
                place(Band::GroupSumLines, k.groupLinesH, -1, 0, n);
            }
            // In page mode renderPage draws the grid foot with the page footer, in room already
            // taken off the limit, so it gets no band.
            if (!k.paged) {
                ensureRoom(k.footH, n - 1);
                place(Band::GridFooter, k.footH, -1, 0, n);
            }
            // The rows of a master run down one span page to the end before the next span page
            // begins, and the next master follows after the last span page.
            if (s + 1 < k.spans) {
                st.span = s + 1;
                st.step = Step::Open;
            } else if (m + 1 < masterCount()) {
                st.master = m + 1;
                st.span = 0;
                st.step = Step::Open;
            } else {
                st.step = Step::Done;
                // No startPage follows to end the last page. Without this call completed_ would
                // stay one short and the page could not be drawn.
                if (st.pageOpen && sink.ended) sink.ended(st.page);
            }
            return;
        }
    }
}

bool TWZPrintGrid::planSteps(int budgetMs, int pagesWanted) {
    if (!planBegun_) beginPlan();
    QElapsedTimer clock;
    clock.start();
    PlanState from;
    int skip = 0;
    PlanSink sink;
    // The head is stored once more at the end because lastRow moves on with the rows. Until then
    // the open page stands in pages_ but is not counted in completed_.
    sink.ended = [this](const PageHead& head) { pages_[completed_++].head = head; };
    // A step can begin more than one page. Those pages share the same starting state and are told
    // apart by skip: 0 for the first, 1 for the second.
    sink.started = [&] { pages_.append(PlannedPage{state_.page, from, skip++}); };
    int sinceCheck = 0;
    while (state_.step != PlanState::Step::Done) {
        if (pagesWanted > 0 && completed_ >= pagesWanted) break;
        // Copied before the step runs, as planStep changes state_ in place.
        from = state_;
        skip = 0;
        planStep(state_, sink);
        ++stepsDone_;
        // The clock is read once in 64 steps, so a budget of 0 still gets up to 64 steps done; a
        // negative budget sets no time limit.
        if (budgetMs >= 0 && ++sinceCheck >= 64) {
            sinceCheck = 0;
            if (clock.elapsed() >= budgetMs) break;
        }
    }
    planDone_ = state_.step == PlanState::Step::Done;
    return !planDone_;
}

// True while work is left, so a caller can repeat it in short portions until it answers false.
bool TWZPrintGrid::PlanMore(int budgetMs) { return planSteps(budgetMs, 0); }

int TWZPrintGrid::PlanPercent() const {
    if (planDone_) return 100;
    // Of 204 steps, 102 give 50. It stays at 99 until the plan is done.
    return int(std::min<qint64>(99, stepsDone_ * 100 / std::max<qint64>(1, metrics_.totalSteps)));
}

bool TWZPrintGrid::ensurePlanned(int index) {
    if (index < 0) return false;
    // A page counts as complete only when the next one begins or the plan ends, so planning runs a
    // little past the page asked for.
    if (index >= completed_ && !planDone_) planSteps(-1, index + 1);
    return index < completed_;
}

// The bands of page `index`, placed again from where its step began.
QList<TWZPrintGrid::Placement> TWZPrintGrid::placementsOf(int index) const {
    const PlannedPage& page = pages_.at(index);
    PlanState st = page.from;
    QList<Placement> items;
    int begun = 0;
    bool past = false;
    PlanSink sink;
    sink.started = [&] {
        ++begun;
        // With skip 1 the wanted page is the second one the step begins: collecting starts at
        // begun 2 and stops at 3. Bands before it are placed unrecorded, just to bring the state
        // to the right point.
        if (begun == page.skip + 1) {
            sink.items = &items;
        } else if (begun == page.skip + 2) {
            sink.items = nullptr;
            past = true;
        }
    };
    while (!past && st.step != PlanState::Step::Done) planStep(st, sink);
    return items;
}

void TWZPrintGrid::PreRun() {
    planSteps(-1, 0);
    CountPlannedPages();
}

// Lays out all that is left in one go, which takes time on a long report; PlanMore does the same
// in portions.
int TWZPrintGrid::PageCount() {
    planSteps(-1, 0);
    return completed_;
}

FunctionContext TWZPrintGrid::functionContext(int index) const {
    const PageHead& p = pages_.at(index).head;
    const int spans = SpanPageCount();
    FunctionContext fc;
    fc.pageNumber = MasterDataSet ? (spans > 1 ? (index + 2) / spans : index + 1) : p.pageInSpan;
    // The count is 1 unless TwoPassReport is set. With it, 12 counted pages over 2 span pages make
    // 6.
    fc.pageCount = std::max(1, TwoPassReport ? (spans >= 2 ? preRunPages_ / spans : preRunPages_) : 1);
    fc.spanPageNumber = p.span + 1;
    fc.spanPageCount = spans;
    return fc;
}

void TWZPrintGrid::renderPage(int index, PreparedPage& out) {
    // The page must have ended, with index below completed_, since only then is lastRow final;
    // callers go through ensurePlanned.
    const PageHead& plan = pages_.at(index).head;
    const QList<Placement> items = placementsOf(index);
    const PageSetup p = PageSetupOf();
    const double k = mmPerPixel();
    const SpanPage& span = layout_.spans.at(plan.span);
    // Each band reads the rows of its own master (masters may share a page).
    int curMaster = plan.master;

    const ReportDataset* master = MasterDataSet ? &*MasterDataSet : nullptr;
    const FunctionContext fc = functionContext(index);
    GridContext ctx(data_, master, plan.master, fc);
    {
        const int n = rowsOf(plan.master);
        // The page header band carries no row, so its fields read this one, the last row on the
        // page. An index outside the master's rows falls back to the last of them, and a master
        // without rows gives -1.
        ctx.row = n == 0 ? -1 : rowAt(plan.master, plan.lastRow >= 0 && plan.lastRow < n ? plan.lastRow : n - 1);
    }
    // Lines and titles are placed across the band, which is as wide as the
    // page's columns.
    const double width = pageWidthPx_ * k;
    auto rectPx = [&](double left, double top, double w, double h) {
        return QRectF(p.leftMargin + left * k, p.topMargin + top * k, w * k, h * k);
    };
    const bool grid = PrintGridLine;
    // Starts from an empty page, because AllPages passes the same object in for one page after
    // another.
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
                // Evaluated in ctx, which is given no scope, so a SUM in these lines prints the
                // error text.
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
            // Items are placed relative to the printed part of the panel: with startY 100, an item
            // at 130 lands 30 below top.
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
                    // The lower title starts one pixel inside the upper cell, so their edges meet.
                    // A title without a group takes both rows instead, 35 pixels with cells of 18.
                    cellTop = top + h - 1;
                    if (g.span == 0 && !grid) cellSides &= ~Border::Top;
                    if (g.span > 0) {
                        int w = 0;
                        // The upper cell reaches over its whole group: widths of 66 and 33 make
                        // 99, and the extra pixel lays its right frame on the left frame of the
                        // next cell.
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
        GridContext sumCtx(data_, master, curMaster, fc);
        // Index 0 of the scope is the first row of the band's range, counted within the current
        // master, and rowAt turns it into a dataset row.
        sumCtx.setScope(to - from, [this, m = curMaster, from](int i) { return rowAt(m, from + i); });
        const int h = cellHeight(SumFont);
        int sides = Border::Bottom | (grid ? Border::Left | Border::Right : 0);
        if (!(totalsRow && grid && textMode_)) sides |= Border::Top;
        QString previous;
        int previousCell = -1;
        for (const PlacedCell& cell : span.cells) {
            const GridPrintColumn& c = columns_.at(cell.column);
            QString expr;
            const bool named = lineFor(list, c.field, &expr);
            // Two neighbours with the same expression make one cell with the first one's
            // alignment. A column that no line names sets previousCell to -1, so columns on either
            // side of it stay apart.
            if (named && previousCell >= 0 && !expr.isEmpty() && expr == previous) {
                out.elements[previousCell].rect.setRight(out.elements[previousCell].rect.right() + cell.width * k);
                continue;
            }
            HAlign align = c.align;
            // A column without an expression still gets a blank cell, so that the frame of the row
            // has no gap.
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
    // The row counts within the current master. A blank row has the same frames but reads no data,
    // so Filler can pass -1.
    auto dataRow = [&](int top, int row, bool blank) {
        const int h = cellHeight(DataFont);
        int sides = grid ? Border::Left | Border::Right | Border::Bottom | (textMode_ ? 0 : Border::Top) : 0;
        for (const PlacedCell& cell : span.cells) {
            const GridPrintColumn& c = columns_.at(cell.column);
            const QString text =
                blank ? QStringLiteral(" ") : FieldDisplayText(data_.value(rowAt(curMaster, row), fieldIndex_.at(cell.column)));
            PreparedElement e = label(rectPx(cell.left, top, cell.width + 1, h), text, DataFont, c.align);
            e.borders = sides;
            if (cell.fixed && FixedColor != clWhite) e.background = FixedColor;
            out.elements << e;
        }
    };

    for (const Placement& pl : items) {
        curMaster = pl.master;

        ctx.setMasterRow(curMaster);
        // A band with a row sets it, a sum or foot band takes the last row of its range, and the
        // others leave ctx where it was. The page footer drawn after the loop reads what the last
        // band left.
        if (pl.row >= 0) ctx.row = rowAt(curMaster, pl.row);
        else if (pl.to > 0) ctx.row = rowAt(curMaster, pl.to - 1);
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
                g.row = rowAt(curMaster, pl.row);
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
                GridContext g(data_, master, curMaster, fc);
                // planStep gives this band the range 0 to n, so the lines total all rows of the
                // master and not a single group.
                g.setScope(pl.to - pl.from, [this, m = curMaster, from = pl.from](int i) { return rowAt(m, from + i); });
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
                    // The closing line ends with the printed cells, which may be narrower than the
                    // page.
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
    const bool lastPage = planDone_ && index == completed_ - 1;
    // In page mode this also leaves out the grid foot lines of the last page, which are drawn
    // below.
    if (lastPage && !PrintLastPageFooter) return;
    const int content = int(std::floor(p.contentHeight() / k));
    int top = content - int(PageFootExpr.size()) * lineHeight(PageFootFont);
    if (pageMode()) {
        int rowsStart = content;
        for (const Placement& pl : items)
            if (pl.band == Band::Row || pl.band == Band::Filler || pl.band == Band::PageSum) {
                rowsStart = pl.y;
                break;
            }
        // Counts a full page of rows even when fewer are placed, so the foot keeps its height on a
        // short page. Rows from 60, 28 of them at 17 pixels, put it at 60 + 476 + 3 = 539, unless
        // the footer would then run past the content.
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
    // Each page is laid out as it is asked for: the next page comes without
    // the rest being laid out first.
    if (!ensurePlanned(next_)) return false;
    renderPage(next_, page);
    ++next_;
    // The number of pages is known only once the plan is done. Before that the share of planning
    // steps is reported, at most 99.
    percent = planDone_ ? int(qint64(next_) * 100 / completed_) : std::min(99, PlanPercent());
    return true;
}

PreparedPage TWZPrintGrid::PageAt(int index) {
    PreparedPage page;
    // Leaves next_ alone, so pages can be looked at between calls of NextPage. An index outside
    // the report gives an empty page.
    if (ensurePlanned(index)) renderPage(index, page);
    return page;
}

PreparedReport TWZPrintGrid::AllPages() {
    PreparedReport r;
    r.name = PageTitle2.isEmpty() ? PageTitle1 : PageTitle2;
    r.page = PageSetupOf();
    // Starts from the first page, whatever NextPage has given out before, and the loop leaves
    // next_ at the end.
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
        // Runs on every way out, also when BuildReport throws over a bad column width. RowsPerPage
        // is put back because BuildReport may write to it.
        ~Restore() {
            g.textMode_ = false;
            g.RowsPerPage = rows;
        }
    } restore{*this, RowsPerPage};
    // Set before BuildReport because the mode changes mmPerPixel and with it the whole layout.
    // That text layout stays behind afterwards, so pages for paper need another BuildReport.
    textMode_ = true;
    if (!BuildReport(data, columns)) return;
    next_ = 0;
    int percent = 0;
    // Hands over a callback and not a list of pages, so a page is drawn only when it is asked for.
    ExportPagesToText(
        PageSetupOf(), [&](PreparedPage& page) { return NextPage(page, percent); }, fileName, DataFont.pointSize);
}

}  // namespace qv::report
