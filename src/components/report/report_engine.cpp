#include "components/report/report_engine.h"

#include <QHash>
#include <algorithm>
#include <memory>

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

struct Placement {
    const ReportBand* band = nullptr;
    double y = 0;  // mm from the paper's top edge
    int master = -1;
    int detail = -1;
    int line = 0;  // 1-based number of a detail row within its master
    double height = -1;  // a detail row grown to hold its wrapped texts; -1: the band's height
};

struct PageLayout {
    QList<Placement> placements;
    QList<RowRef> rows;  // detail rows printed on the page
};

class Layout {
public:
    Layout(const ReportTemplate& t, const ReportData& data) : t_(t), data_(data) {}

    QList<PageLayout> pages;
    QList<QList<RowRef>> masterRows;  // detail rows of each master index
    QList<int> masters;               // master rows in order (-1: none)

    void run() {
        const ReportDataset* master = t_.masterDataset.isEmpty() ? nullptr : data_.dataset(t_.masterDataset);
        const ReportDataset* detail = t_.detailDataset.isEmpty() ? nullptr : data_.dataset(t_.detailDataset);
        if (master && master->rowCount() > 0)
            for (int i = 0; i < master->rowCount(); ++i) masters << i;
        else
            masters << -1;

        const ReportBand* title = t_.band(BandKind::Title);
        const ReportBand* pageHeader = t_.band(BandKind::PageHeader);
        const ReportBand* masterBand = t_.band(BandKind::Master);
        const ReportBand* columnHeader = t_.band(BandKind::ColumnHeader);
        const ReportBand* detailBand = t_.band(BandKind::Detail);
        const ReportBand* summary = t_.band(BandKind::Summary);
        const ReportBand* pageFooter = t_.band(BandKind::PageFooter);

        findWrappedFields(detailBand, detail);
        const double top = t_.page.topMargin;
        const double bottom = t_.page.height - t_.page.bottomMargin;
        limit_ = bottom - (pageFooter ? pageFooter->height : 0);

        auto startPage = [&](bool first) {
            pages.append(PageLayout());
            y_ = top;
            if (first && title) place(title);
            if (pageHeader && (!first || pageHeader->printOnFirstPage)) place(pageHeader);
            pageStart_ = y_;
        };
        // Breaks the page unless the band fits or the page holds nothing yet
        // (a band taller than the page then prints on its own page).
        auto ensureRoom = [&](double h) {
            if (y_ + h > limit_ + kEpsilon && y_ > pageStart_ + kEpsilon) {
                startPage(false);
                return true;
            }
            return false;
        };

        startPage(true);
        for (int mi = 0; mi < masters.size(); ++mi) {
            const int m = masters[mi];
            QList<RowRef> rows;
            if (detail) {
                for (int d = 0; d < detail->rowCount(); ++d)
                    if (belongs(master, m, detail, d)) rows.append({m, d});
            }
            masterRows.append(rows);

            const double first = detailBand && !rows.isEmpty() ? rowHeight(detailBand, rows.first().detail) : 0;
            const double colH = columnHeader ? columnHeader->height : 0;
            if (masterBand) {
                ensureRoom(masterBand->height + colH + first);
                place(masterBand, m);
            }
            if (columnHeader) {
                ensureRoom(colH + first);
                place(columnHeader, m);
            }
            int line = 0;
            for (const RowRef& r : rows) {
                ++line;
                if (!detailBand) continue;
                const double h = rowHeight(detailBand, r.detail);
                if (ensureRoom(h) && columnHeader) place(columnHeader, m);
                place(detailBand, m, r.detail, line, h);
                pages.last().rows.append(r);
            }
        }
        if (summary) {
            ensureRoom(summary->height);
            place(summary, masters.last());
        }
        if (pageFooter)
            for (auto& p : pages) p.placements.append({pageFooter, limit_, -1, -1, 0});
    }

private:
    void place(const ReportBand* band, int master = -1, int detail = -1, int line = 0, double height = -1) {
        pages.last().placements.append({band, y_, master, detail, line, height});
        y_ += height >= 0 ? height : band->height;
    }

    // The detail band's fields that wrap their text: a row grows to hold
    // the lines they take (heights of other bands stay fixed).
    struct WrappedField {
        const ReportItem* item;
        int column;
    };
    void findWrappedFields(const ReportBand* band, const ReportDataset* detail) {
        detail_ = detail;
        if (!band || !detail) return;
        for (const ReportItem& it : band->items) {
            if (!it.wordWrap || it.kind != ItemKind::Field) continue;
            if (!it.dataset.isEmpty() && data_.dataset(it.dataset) != detail) continue;
            const int c = detail->columnIndex(it.field);
            if (c >= 0) wrapped_.append({&it, c});
        }
    }
    double rowHeight(const ReportBand* band, int row) const {
        double h = band->height;
        if (row < 0) return h;
        for (const WrappedField& w : wrapped_) {
            const ReportItem& it = *w.item;
            const QString text = formatValue(detail_->value(row, w.column), it.format);
            const int lines = printedLineCount(text, it.rect.width() - 2 * kCellTextPadding, it.font);
            if (lines > 1)
                h = std::max(h, band->height - it.rect.height() + lines * printedLineHeight(it.font) + 1.0);
        }
        return h;
    }

    bool belongs(const ReportDataset* master, int m, const ReportDataset* detail, int d) const {
        if (!master || m < 0 || data_.masterLink().isEmpty() || data_.detailLink().isEmpty()) return true;
        const int mc = master->columnIndex(data_.masterLink());
        const int dc = detail->columnIndex(data_.detailLink());
        if (mc < 0 || dc < 0) return true;
        return valueText(master->value(m, mc)) == valueText(detail->value(d, dc));
    }

    const ReportTemplate& t_;
    const ReportData& data_;
    double y_ = 0;
    double pageStart_ = 0;
    double limit_ = 0;
    const ReportDataset* detail_ = nullptr;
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
    const QList<RowRef>* scope = nullptr;

    QVariant field(const QString& dataset, const QString& column, bool* found) const override {
        *found = false;
        if (!dataset.isEmpty()) {
            const ReportDataset* ds = data_.dataset(dataset);
            if (!ds) return {};
            const int c = ds->columnIndex(column);
            if (c < 0) return {};
            *found = true;
            return ds->value(rowOf(ds), c);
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
            if (c < 0) continue;
            *found = true;
            return ds->value(rowOf(ds), c);
        }
        return {};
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
        BandContext row(t_, data_, fc_);
        row.band = BandKind::Detail;
        return aggregateOver(kind, arg, int(scope->size()), [&](int i) {
            row.master = scope->at(i).master;
            row.detail = scope->at(i).detail;
            return evaluateNode(arg, row);
        });
    }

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
};

}  // namespace

ReportEngine::ReportEngine(const ReportTemplate& t, const ReportData& data) : template_(t), data_(data) {}

PreparedReport ReportEngine::prepare() {
    ReportTemplate t = template_;
    if (const ReportBand* d = t.band(BandKind::Detail); d && d->autoColumns) {
        if (const ReportDataset* ds = data_.dataset(t.detailDataset))
            expandAutoColumns(t, *ds);
        else
            t.band(BandKind::Detail)->autoColumns = false;
    }

    Layout layout(t, data_);
    layout.run();

    // Parsed once per item; the template copy outlives the map.
    QHash<const ReportItem*, std::shared_ptr<Expression>> parsed;
    auto expressionOf = [&](const ReportItem& it) -> const Expression& {
        auto& e = parsed[&it];
        if (!e) e = std::make_shared<Expression>(Expression::parse(it.text));
        return *e;
    };

    QHash<const ReportBand*, bool> totals;
    auto bandHasTotals = [&](const ReportBand* b) {
        auto it = totals.find(b);
        if (it != totals.end()) return it.value();
        bool any = false;
        for (const ReportItem& item : b->items)
            if ((item.kind == ItemKind::Expression || item.kind == ItemKind::ExprLabel) &&
                expressionOf(item).hasAggregate())
                any = true;
        totals.insert(b, any);
        return any;
    };

    // Scopes of the totals.
    QList<RowRef> allRows;
    for (const auto& rows : layout.masterRows) allRows += rows;
    auto rowsOfMaster = [&](int m) -> const QList<RowRef>& {
        const int i = static_cast<int>(layout.masters.indexOf(m));
        static const QList<RowRef> none;
        return i >= 0 ? layout.masterRows[i] : none;
    };

    PreparedReport out;
    out.name = t.name;
    out.page = t.page;
    const QDateTime now = now_.isValid() ? now_ : QDateTime::currentDateTime();
    const int pageCount = static_cast<int>(layout.pages.size());
    for (int p = 0; p < pageCount; ++p) {
        const PageLayout& pl = layout.pages[p];
        FunctionContext fc;
        fc.pageNumber = p + 1;
        fc.pageCount = pageCount;
        fc.now = now;
        PreparedPage page;
        for (const Placement& pm : pl.placements) {
            BandContext ctx(t, data_, fc);
            ctx.band = pm.band->kind;
            ctx.master = pm.master;
            ctx.detail = pm.detail;
            ctx.line = pm.line;
            QList<RowRef> running;
            switch (pm.band->kind) {
                case BandKind::PageHeader:
                case BandKind::ColumnHeader:
                case BandKind::PageFooter: ctx.scope = &pl.rows; break;
                case BandKind::Master: ctx.scope = &rowsOfMaster(pm.master); break;
                case BandKind::Detail:
                    // Running totals: the master's rows up to this one (only
                    // gathered when the band totals anything).
                    if (bandHasTotals(pm.band)) {
                        running = rowsOfMaster(pm.master).mid(0, pm.line);
                        ctx.scope = &running;
                    }
                    break;
                case BandKind::Title:
                case BandKind::Summary: ctx.scope = &allRows; break;
            }
            const double left = t.page.leftMargin;
            for (const ReportItem& it : pm.band->items) {
                PreparedElement e;
                e.rect = it.rect.translated(left, pm.y);
                // Items reaching the foot of a grown row grow with it.
                if (pm.height > pm.band->height + kEpsilon && it.rect.bottom() >= pm.band->height - kEpsilon)
                    e.rect.setHeight(e.rect.height() + pm.height - pm.band->height);
                e.font = it.font;
                e.hAlign = it.hAlign;
                e.vAlign = it.vAlign;
                e.wordWrap = it.wordWrap;
                e.borders = it.borders;
                e.lineWidth = it.lineWidth;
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
                if (onPrint_ && e.label != PreparedElement::Label::None && !e.text.isEmpty()) onPrint_(it, e.text);
                page.elements.append(e);
            }
        }
        out.pages.append(page);
    }
    return out;
}

PreparedReport prepareReport(const ReportTemplate& t, const ReportData& data) {
    ReportEngine engine(t, data);
    return engine.prepare();
}

}  // namespace qv::report
