#include "components/report/report_engine.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <memory>
#include <utility>

#include "components/report/expression.h"
#include "components/report/report_labels.h"
#include "components/report/table_report.h"
#include "components/report/value_format.h"

namespace qv::report {

QStringList PreparedPage::texts() const {
    QStringList out;
    for (const auto& e : elements)
        if (e.kind == PreparedElement::Kind::Text && !e.text.isEmpty()) out << e.text;
    return out;
}

namespace {

constexpr double kEpsilon = 1e-6;

// A detail row of the report: its master row (-1 without one) and its row
// in the detail dataset.
struct RowRef {
    int master = -1;
    int detail = -1;
};

// The rows a total adds up: a list of them, or every detail row of one
// master (the common case of a flat report, kept without a list so that a
// report of a million rows holds no list of them).
struct Scope {
    const QList<RowRef>* list = nullptr;
    int master = -1;
    int count = 0;
    RowRef at(int i) const { return list ? list->at(i) : RowRef{master, i}; }
};

struct Placement {
    const ReportBand* band = nullptr;
    double y = 0;  // mm from the paper's top edge
    int master = -1;
    int detail = -1;
    int line = 0;  // 1-based number of a detail row within its master
    double height = -1;  // a detail row grown to hold its wrapped texts; -1: the band's height
};

// Which detail rows belong to which master row.
class MasterRows {
public:
    MasterRows(const ReportTemplate& t, const ReportData& data) : data_(data) {
        master_ = t.masterDataset.isEmpty() ? nullptr : data.dataset(t.masterDataset);
        detail_ = t.detailDataset.isEmpty() ? nullptr : data.dataset(t.detailDataset);
        if (master_ && master_->rowCount() > 0)
            for (int i = 0; i < master_->rowCount(); ++i) masters_ << i;
        else
            masters_ << -1;
        if (master_ && detail_ && !data.masterLink().isEmpty() && !data.detailLink().isEmpty()) {
            mc_ = master_->columnIndex(data.masterLink());
            dc_ = detail_->columnIndex(data.detailLink());
        }
    }

    const QList<int>& masters() const { return masters_; }
    const ReportData& data() const { return data_; }
    const ReportDataset* detail() const { return detail_; }

    // The detail rows of master `mi` (an index into masters()).
    Scope rowsOf(int mi) {
        const int m = masters_.at(mi);
        if (!detail_) return Scope{nullptr, m, 0};
        if (implicit(m)) return Scope{nullptr, m, detail_->rowCount()};
        auto it = lists_.find(mi);
        if (it == lists_.end()) {
            QList<RowRef> rows;
            const QString key = valueText(master_->value(m, mc_));
            for (int d = 0; d < detail_->rowCount(); ++d)
                if (valueText(detail_->value(d, dc_)) == key) rows.append({m, d});
            it = lists_.insert(mi, rows);
        }
        return Scope{&it.value(), m, int(it.value().size())};
    }

    // Every detail row of the report, master after master.
    Scope all() {
        if (masters_.size() == 1) return rowsOf(0);
        if (!allBuilt_) {
            for (int mi = 0; mi < masters_.size(); ++mi) {
                const Scope s = rowsOf(mi);
                for (int i = 0; i < s.count; ++i) all_.append(s.at(i));
            }
            allBuilt_ = true;
        }
        return Scope{&all_, -1, int(all_.size())};
    }

private:
    // Without a link every detail row belongs to every master row.
    bool implicit(int m) const { return !master_ || m < 0 || mc_ < 0 || dc_ < 0; }

    const ReportData& data_;
    const ReportDataset* master_ = nullptr;
    const ReportDataset* detail_ = nullptr;
    int mc_ = -1, dc_ = -1;
    QList<int> masters_;
    QHash<int, QList<RowRef>> lists_;
    QList<RowRef> all_;
    bool allBuilt_ = false;
};

// Where the layout stands between two of its steps. A page can be laid out
// again from the state before the step that opened it, so a report keeps
// one such state a page, not the page's bands.
struct LayoutState {
    enum Step { Begin, MasterHead, Detail, Summary, Done };
    Step step = Begin;
    int mi = 0;     // the master (index into MasterRows::masters)
    int i = 0;      // its next detail row
    double y = 0;
    double pageStart = 0;
    int page = -1;  // the page being laid out
};

// What the layout tells as it goes.
class LayoutSink {
public:
    virtual ~LayoutSink() = default;
    // Page `index` opens within the step that began in `before`.
    virtual void pageOpened(int /*index*/, const LayoutState& /*before*/) {}
    virtual void placed(int /*page*/, const Placement& /*p*/) {}
    virtual void rowPrinted(int /*page*/, const RowRef& /*r*/) {}
};

// The bands of a template laid over its rows, one step at a time: the
// title once at the top of the first page, the page header on every page,
// per master its band, the column header and its detail rows (the page
// breaking where a row does not fit, with the column header again), and the
// summary after the last row. Band heights are fixed, except that a detail
// row grows to hold its wrapped texts.
class Pagination {
public:
    Pagination(const ReportTemplate& t, MasterRows& rows) : t_(t), rows_(rows) {
        title_ = t_.band(BandKind::Title);
        pageHeader_ = t_.band(BandKind::PageHeader);
        masterBand_ = t_.band(BandKind::Master);
        columnHeader_ = t_.band(BandKind::ColumnHeader);
        detailBand_ = t_.band(BandKind::Detail);
        summary_ = t_.band(BandKind::Summary);
        const ReportBand* pageFooter = t_.band(BandKind::PageFooter);
        top_ = t_.page.topMargin;
        limit_ = t_.page.height - t_.page.bottomMargin - (pageFooter ? pageFooter->height : 0);
        findWrappedFields();
    }

    double footerTop() const { return limit_; }
    LayoutState& state() { return s_; }
    bool done() const { return s_.step == LayoutState::Done; }

    // Runs one step.
    void step(LayoutSink& sink) {
        sink_ = &sink;
        before_ = s_;
        switch (s_.step) {
            case LayoutState::Begin:
                startPage(true);
                s_.step = LayoutState::MasterHead;
                s_.mi = 0;
                break;
            case LayoutState::MasterHead: {
                const Scope rows = rows_.rowsOf(s_.mi);
                const int m = rows_.masters().at(s_.mi);
                const double first = detailBand_ && rows.count > 0 ? rowHeight(rows.at(0).detail) : 0;
                const double colH = columnHeader_ ? columnHeader_->height : 0;
                if (masterBand_) {
                    ensureRoom(masterBand_->height + colH + first);
                    place(masterBand_, m);
                }
                if (columnHeader_) {
                    ensureRoom(colH + first);
                    place(columnHeader_, m);
                }
                s_.i = 0;
                if (detailBand_ && rows.count > 0) s_.step = LayoutState::Detail;
                else nextMaster();
                break;
            }
            case LayoutState::Detail: {
                const Scope rows = rows_.rowsOf(s_.mi);
                const int m = rows_.masters().at(s_.mi);
                const RowRef r = rows.at(s_.i);
                const double h = rowHeight(r.detail);
                if (ensureRoom(h) && columnHeader_) place(columnHeader_, m);
                place(detailBand_, m, r.detail, s_.i + 1, h);
                sink_->rowPrinted(s_.page, r);
                if (++s_.i >= rows.count) nextMaster();
                break;
            }
            case LayoutState::Summary:
                if (summary_) {
                    ensureRoom(summary_->height);
                    place(summary_, rows_.masters().last());
                }
                s_.step = LayoutState::Done;
                break;
            case LayoutState::Done: break;
        }
    }

private:
    void nextMaster() {
        ++s_.mi;
        s_.i = 0;
        s_.step = s_.mi < rows_.masters().size() ? LayoutState::MasterHead : LayoutState::Summary;
    }

    void startPage(bool first) {
        ++s_.page;
        sink_->pageOpened(s_.page, before_);
        s_.y = top_;
        if (first && title_) place(title_);
        if (pageHeader_ && (!first || pageHeader_->printOnFirstPage)) place(pageHeader_);
        s_.pageStart = s_.y;
    }

    // Breaks the page unless the band fits or the page holds nothing yet
    // (a band taller than the page then prints on its own page).
    bool ensureRoom(double h) {
        if (s_.y + h > limit_ + kEpsilon && s_.y > s_.pageStart + kEpsilon) {
            startPage(false);
            return true;
        }
        return false;
    }

    void place(const ReportBand* band, int master = -1, int detail = -1, int line = 0, double height = -1) {
        sink_->placed(s_.page, {band, s_.y, master, detail, line, height});
        s_.y += height >= 0 ? height : band->height;
    }

    // The detail band's fields that wrap their text: a row grows to hold
    // the lines they take (heights of other bands stay fixed).
    struct WrappedField {
        const ReportItem* item;
        int column;
    };
    void findWrappedFields() {
        const ReportDataset* detail = rows_.detail();
        if (!detailBand_ || !detail) return;
        for (const ReportItem& it : detailBand_->items) {
            if (!it.wordWrap || it.kind != ItemKind::Field) continue;
            if (!it.dataset.isEmpty() && rows_.data().dataset(it.dataset) != detail) continue;
            const int c = detail->columnIndex(it.field);
            if (c >= 0) wrapped_.append({&it, c});
        }
    }
    // A detail row's height: the band's, or more when its wrapped texts
    // need more lines than the band holds.
    double rowHeight(int row) const {
        double h = detailBand_->height;
        if (row < 0) return h;
        const ReportDataset* detail = rows_.detail();
        for (const WrappedField& w : wrapped_) {
            const ReportItem& it = *w.item;
            const QString text = formatValue(detail->value(row, w.column), it.format);
            const int lines = printedLineCount(text, it.rect.width() - 2 * kCellTextPadding, it.font);
            if (lines > 1)
                h = std::max(h, detailBand_->height - it.rect.height() + lines * printedLineHeight(it.font) + 1.0);
        }
        return h;
    }

    const ReportTemplate& t_;
    MasterRows& rows_;
    const ReportBand *title_, *pageHeader_, *masterBand_, *columnHeader_, *detailBand_, *summary_;
    double top_ = 0, limit_ = 0;
    LayoutState s_;
    LayoutState before_;
    LayoutSink* sink_ = nullptr;
    QList<WrappedField> wrapped_;
};

class BandContext : public EvalContext {
public:
    BandContext(const ReportTemplate& t, const ReportData& data, const FunctionContext& fc)
        : t_(t), data_(data), fc_(fc) {
        master_ = t.masterDataset.isEmpty() ? nullptr : data.dataset(t.masterDataset);
        detail_ = t.detailDataset.isEmpty() ? nullptr : data.dataset(t.detailDataset);
    }

    BandKind band = BandKind::Title;
    int master = -1;
    int detail = -1;
    int line = 0;
    const Scope* scope = nullptr;

    QVariant field(const QString& dataset, const QString& column, bool* found) const override {
        // Where a name was found is kept: a total reads the same names over
        // every row of its scope.
        const QString key = dataset + QLatin1Char('\x1f') + column;
        auto it = where_.constFind(key);
        if (it == where_.constEnd()) it = where_.insert(key, lookUp(dataset, column));
        const auto [ds, c] = it.value();
        *found = ds != nullptr;
        return ds ? ds->value(rowOf(ds), c) : QVariant();
    }

    QPair<const ReportDataset*, int> lookUp(const QString& dataset, const QString& column) const {
        if (!dataset.isEmpty()) {
            const ReportDataset* ds = data_.dataset(dataset);
            if (!ds) return {nullptr, -1};
            const int c = ds->columnIndex(column);
            if (c < 0) return {nullptr, -1};
            return {ds, c};
        }
        // A bare name: the band's own dataset first, then the other one,
        // then any dataset that has such a column.
        QList<const ReportDataset*> order;
        if (band == BandKind::Detail)
            order << detail_ << master_;
        else
            order << master_ << detail_;
        for (const auto& ds : data_.datasets()) order << &ds;
        for (const ReportDataset* ds : order) {
            if (!ds) continue;
            const int c = ds->columnIndex(column);
            if (c >= 0) return {ds, c};
        }
        return {nullptr, -1};
    }

    QVariant variable(const QString& name, bool* found) const override {
        if (name.compare(QLatin1String("LINE"), Qt::CaseInsensitive) == 0) {
            *found = true;
            return static_cast<qlonglong>(line);
        }
        return EvalContext::variable(name, found);
    }

    QVariant aggregate(AggregateKind kind, const ExprNode* arg) const override {
        if (!scope) return makeError(QStringLiteral("此处不能使用合计"));
        const QPair<const ExprNode*, int> key(arg, int(kind));
        if (recording) {
            recording->append(key);
            return qlonglong(0);
        }
        if (totalsKept) {
            const auto it = totalsKept->constFind(key);
            if (it != totalsKept->constEnd()) return it.value();
        }
        BandContext row(t_, data_, fc_);
        row.band = BandKind::Detail;
        const QVariant total = aggregateOver(kind, arg, scope->count, [&](int i) {
            const RowRef r = scope->at(i);
            row.master = r.master;
            row.detail = r.detail;
            return evaluateNode(arg, row);
        });
        if (totalsKept) totalsKept->insert(key, total);
        return total;
    }

    // Totals of a scope that does not change (all rows of the report),
    // kept for the next time a page shows them.
    QHash<QPair<const ExprNode*, int>, QVariant>* totalsKept = nullptr;
    // Set: the totals an expression asks for are only noted.
    QList<QPair<const ExprNode*, int>>* recording = nullptr;

    FunctionContext functionContext() const override { return fc_; }

private:
    int rowOf(const ReportDataset* ds) const {
        if (ds == master_ && master >= 0) return master;
        if (ds == detail_ && detail >= 0) return detail;
        return ds->currentRow();
    }

    const ReportTemplate& t_;
    const ReportData& data_;
    FunctionContext fc_;
    const ReportDataset* master_ = nullptr;
    const ReportDataset* detail_ = nullptr;
    mutable QHash<QString, QPair<const ReportDataset*, int>> where_;
};

// Records where each page opens and how far the rows are laid out.
class StartsSink : public LayoutSink {
public:
    explicit StartsSink(QList<LayoutState>& starts) : starts_(starts) {}
    void pageOpened(int, const LayoutState& before) override { starts_.append(before); }
    void rowPrinted(int, const RowRef&) override { ++rows; }
    qint64 rows = 0;

private:
    QList<LayoutState>& starts_;
};

// Keeps the bands and rows of one page.
class PageSink : public LayoutSink {
public:
    explicit PageSink(int page) : page_(page) {}
    void placed(int page, const Placement& p) override {
        if (page == page_) placements.append(p);
    }
    void rowPrinted(int page, const RowRef& r) override {
        if (page == page_) rows.append(r);
    }
    QList<Placement> placements;
    QList<RowRef> rows;

private:
    int page_;
};

}  // namespace

struct ReportPager::Impl {
    ReportTemplate t;
    ReportData data;
    QDateTime now;
    LabelPrintHandler onPrint;
    std::unique_ptr<MasterRows> rows;
    std::unique_ptr<Pagination> layout;
    QList<LayoutState> starts;  // the state before the step that opened each page
    qint64 rowsLaidOut = 0;
    qint64 rowsTotal = 0;
    // Parsed once per item; the template outlives the map.
    QHash<const ReportItem*, std::shared_ptr<Expression>> parsed;
    QHash<const ReportBand*, bool> totals;
    // The totals of all rows (title and summary), once worked out.
    QHash<QPair<const ExprNode*, int>, QVariant> reportTotals;
    // Those totals worked out in steps once the pages are laid out, so that
    // the last page shows at once.
    struct PendingTotal {
        QPair<const ExprNode*, int> key;
        AggregateRun run;
        int next = 0;
    };
    QList<PendingTotal> pending;
    bool totalsNoted = false;
    bool warmTotals(const QElapsedTimer& clock, int budgetMs);

    const Expression& expressionOf(const ReportItem& it) {
        auto& e = parsed[&it];
        if (!e) e = std::make_shared<Expression>(Expression::parse(it.text));
        return *e;
    }
    bool bandHasTotals(const ReportBand* b) {
        auto it = totals.find(b);
        if (it != totals.end()) return it.value();
        bool any = false;
        for (const ReportItem& item : b->items)
            if ((item.kind == ItemKind::Expression || item.kind == ItemKind::ExprLabel) &&
                expressionOf(item).hasAggregate())
                any = true;
        totals.insert(b, any);
        return any;
    }
    int masterIndex(int m) const { return m < 0 ? 0 : m; }
    PreparedPage render(int index);
};

ReportPager::ReportPager(const ReportTemplate& t, const ReportData& data) : d_(std::make_unique<Impl>()) {
    d_->t = t;
    d_->data = data;
    if (const ReportBand* band = d_->t.band(BandKind::Detail); band && band->autoColumns) {
        if (const ReportDataset* ds = std::as_const(d_->data).dataset(d_->t.detailDataset))
            expandAutoColumns(d_->t, *ds);
        else
            d_->t.band(BandKind::Detail)->autoColumns = false;
    }
    d_->rows = std::make_unique<MasterRows>(d_->t, d_->data);
    d_->layout = std::make_unique<Pagination>(d_->t, *d_->rows);
    // Read through the const view: the data is shared with the caller's copy,
    // and a non-const look-up would detach it from the datasets the rows
    // and the layout already point into.
    const ReportData& kept = d_->data;
    const ReportDataset* detail = d_->t.detailDataset.isEmpty() ? nullptr : kept.dataset(d_->t.detailDataset);
    d_->rowsTotal = qint64(detail ? detail->rowCount() : 0) * d_->rows->masters().size();
}

ReportPager::~ReportPager() = default;

void ReportPager::setOnPrint(LabelPrintHandler handler) { d_->onPrint = std::move(handler); }
void ReportPager::setNow(const QDateTime& now) { d_->now = now; }
QString ReportPager::name() const { return d_->t.name; }
PageSetup ReportPager::pageSetup() const { return d_->t.page; }
bool ReportPager::finished() const { return d_->layout->done(); }

int ReportPager::pageCount() const {
    const int opened = int(d_->starts.size());
    return finished() ? opened : std::max(0, opened - 1);
}

int ReportPager::percent() const {
    if (finished()) return 100;
    if (d_->rowsTotal <= 0) return 0;
    return int(std::min<qint64>(99, d_->rowsLaidOut * 100 / d_->rowsTotal));
}

bool ReportPager::layOut(int budgetMs, int maxPages) {
    if (!d_->now.isValid()) d_->now = QDateTime::currentDateTime();
    StartsSink sink(d_->starts);
    QElapsedTimer clock;
    clock.start();
    // A page counts as laid out once the next one opens.
    const qsizetype stopAt = maxPages > 0 ? d_->starts.size() + maxPages + 1 : -1;
    while (!d_->layout->done()) {
        for (int k = 0; k < 256 && !d_->layout->done(); ++k) {
            d_->layout->step(sink);
            if (stopAt > 0 && d_->starts.size() >= stopAt) break;
        }
        if (stopAt > 0 && d_->starts.size() >= stopAt) break;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs) break;
    }
    d_->rowsLaidOut += sink.rows;
    if (!d_->layout->done()) return true;
    return !d_->warmTotals(clock, budgetMs);
}

bool ReportPager::Impl::warmTotals(const QElapsedTimer& clock, int budgetMs) {
    FunctionContext fc;
    fc.pageCount = int(starts.size());
    fc.now = now;
    if (!totalsNoted) {
        totalsNoted = true;
        QList<QPair<const ExprNode*, int>> asked;
        Scope all = rows->all();
        for (BandKind kind : {BandKind::Title, BandKind::Summary}) {
            const ReportBand* band = t.band(kind);
            if (!band || !bandHasTotals(band)) continue;
            BandContext ctx(t, data, fc);
            ctx.band = kind;
            ctx.scope = &all;
            ctx.recording = &asked;
            for (const ReportItem& it : band->items)
                if ((it.kind == ItemKind::Expression || it.kind == ItemKind::ExprLabel) &&
                    expressionOf(it).hasAggregate())
                    expressionOf(it).evaluate(ctx);
        }
        for (const auto& key : asked) {
            bool known = reportTotals.contains(key);
            for (const PendingTotal& p : pending) known = known || p.key == key;
            if (!known) pending.append({key, AggregateRun(AggregateKind(key.second)), 0});
        }
    }
    const Scope all = rows->all();
    BandContext row(t, data, fc);
    row.band = BandKind::Detail;
    while (!pending.isEmpty()) {
        PendingTotal& p = pending.first();
        while (p.next < all.count) {
            const RowRef r = all.at(p.next++);
            if (!p.key.first) {
                p.run.addRow();
            } else {
                row.master = r.master;
                row.detail = r.detail;
                if (!p.run.add(evaluateNode(p.key.first, row))) p.next = all.count;
            }
            if ((p.next & 1023) == 0 && budgetMs >= 0 && clock.elapsed() >= budgetMs) return false;
        }
        reportTotals.insert(p.key, p.run.result());
        pending.removeFirst();
    }
    return true;
}

PreparedPage ReportPager::page(int index) {
    if (index < 0 || index >= pageCount()) return {};
    return d_->render(index);
}

PreparedPage ReportPager::Impl::render(int index) {
    // The page laid out again from where it opened.
    Pagination again(t, *rows);
    again.state() = starts.at(index);
    PageSink sink(index);
    while (!again.done() && again.state().page <= index) again.step(sink);
    if (const ReportBand* footer = t.band(BandKind::PageFooter)) sink.placements.append({footer, again.footerTop(), -1, -1, 0});

    FunctionContext fc;
    fc.pageNumber = index + 1;
    fc.pageCount = layout->done() ? int(starts.size()) : std::max(1, int(starts.size()) - 1);
    fc.now = now.isValid() ? now : QDateTime::currentDateTime();
    const Scope pageRows{&sink.rows, -1, int(sink.rows.size())};
    PreparedPage page;
    for (const Placement& pm : sink.placements) {
        BandContext ctx(t, data, fc);
        ctx.band = pm.band->kind;
        ctx.master = pm.master;
        ctx.detail = pm.detail;
        ctx.line = pm.line;
        Scope scope;
        switch (pm.band->kind) {
            case BandKind::PageHeader:
            case BandKind::ColumnHeader:
            case BandKind::PageFooter: ctx.scope = &pageRows; break;
            case BandKind::Master:
                scope = rows->rowsOf(masterIndex(pm.master));
                ctx.scope = &scope;
                break;
            case BandKind::Detail:
                // Running totals: the master's rows up to this one (only
                // gathered when the band totals anything).
                if (bandHasTotals(pm.band)) {
                    scope = rows->rowsOf(masterIndex(pm.master));
                    scope.count = std::min(scope.count, pm.line);
                    ctx.scope = &scope;
                }
                break;
            case BandKind::Title:
            case BandKind::Summary:
                scope = rows->all();
                ctx.scope = &scope;
                // All rows are all rows only once every page is laid out.
                if (layout->done()) ctx.totalsKept = &reportTotals;
                break;
        }
        const double left = t.page.leftMargin;
        for (const ReportItem& it : pm.band->items) {
            PreparedElement e = PreparedElement::styledAs(it, it.rect.translated(left, pm.y));
            // Items reaching the foot of a grown row grow with it.
            if (pm.height > pm.band->height + kEpsilon && it.rect.bottom() >= pm.band->height - kEpsilon)
                e.rect.setHeight(e.rect.height() + pm.height - pm.band->height);
            e.autoSize = it.autoSize;
            e.background = it.background;
            switch (it.kind) {
                case ItemKind::Text: e.text = it.text; break;
                case ItemKind::Field: {
                    bool found = false;
                    const QVariant v = ctx.field(it.dataset, it.field, &found);
                    e.text = found ? formatValue(v, it.format) : QStringLiteral("#错误");
                    break;
                }
                case ItemKind::Expression: e.text = formatValue(expressionOf(it).evaluate(ctx), it.format); break;
                case ItemKind::Line:
                    e.kind = PreparedElement::Kind::Line;
                    switch (it.lineDir) {
                        case LineDir::Horizontal: e.line = QLineF(e.rect.topLeft(), e.rect.topRight()); break;
                        case LineDir::Vertical: e.line = QLineF(e.rect.topLeft(), e.rect.bottomLeft()); break;
                        case LineDir::Diagonal: e.line = QLineF(e.rect.topLeft(), e.rect.bottomRight()); break;
                    }
                    break;
                case ItemKind::Frame: e.kind = PreparedElement::Kind::Rect; break;
                case ItemKind::Label:
                    e.text = it.text;
                    e.label = PreparedElement::Label::Text;
                    break;
                case ItemKind::ExprLabel:
                    e.text = ExprLabelCaption(expressionOf(it).evaluate(ctx), it.format);
                    e.label = PreparedElement::Label::Expression;
                    break;
                case ItemKind::DBText: {
                    bool found = false;
                    const QVariant v = ctx.field(it.dataset, it.field, &found);
                    e.text = found ? FieldDisplayText(v) : QString();
                    e.label = PreparedElement::Label::Text;
                    break;
                }
            }
            if (onPrint && e.label != PreparedElement::Label::None && !e.text.isEmpty()) onPrint(it, e.text);
            page.elements.append(e);
        }
    }
    return page;
}

ReportEngine::ReportEngine(const ReportTemplate& t, const ReportData& data) : template_(t), data_(data) {}

PreparedReport ReportEngine::prepare() {
    ReportPager pager(template_, data_);
    pager.setNow(now_.isValid() ? now_ : QDateTime::currentDateTime());
    pager.setOnPrint(onPrint_);
    while (pager.layOut(-1)) {
    }
    PreparedReport out;
    out.name = pager.name();
    out.page = pager.pageSetup();
    const int n = pager.pageCount();
    out.pages.reserve(n);
    for (int p = 0; p < n; ++p) out.pages.append(pager.page(p));
    return out;
}

PreparedReport prepareReport(const ReportTemplate& t, const ReportData& data) {
    ReportEngine engine(t, data);
    return engine.prepare();
}

}  // namespace qv::report
