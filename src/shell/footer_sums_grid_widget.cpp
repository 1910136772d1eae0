/*
 * Puts a footer row under a table view by drawing it as a second header view, over a model that
 * has columns but no rows. Titles reach the view through a proxy that sits on the dataset model;
 * footer texts go from the running totals into the footer model and from there to the footer
 * header. Columns, footer cells and footer texts share one index, the logical column, whatever
 * order the user drags the columns into. Size, order, visibility and offset flow from the title
 * header to the footer header, while the width a total needs flows back as a lower bound on its
 * column. Changes to the dataset or the columns end in showFooterTexts, which writes the texts and
 * then widens columns to them.
 */
#include "shell/footer_sums_grid_widget.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "shell/two_level_header_widget.h"

namespace qv {

// The grid's titles over the dataset model: titles can change in place and
// each column names its field (for exports).
class FooterTitleModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Indexed by logical section. The grid assigns the list whole and also reads fields, titles
    // and widths back from it, so it holds the layout even while there is no dataset.
    QList<GridColumn> columns;

    // Only the grid's own columns: a layout without visible columns shows
    // none (the dataset model alone would show every field then).
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid()) return 0;
        // The smaller count wins in both directions: 12 dataset fields with 5 listed columns give
        // 5, and 5 listed columns with no source model give 0.
        return std::min(QIdentityProxyModel::columnCount(parent), static_cast<int>(columns.size()));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Title, field name and centring come from the list; other roles and the vertical header
        // fall through to the dataset model.
        if (orientation == Qt::Horizontal && section >= 0 && section < columns.size()) {
            if (role == Qt::DisplayRole) return columns.at(section).title;
            if (role == Qt::UserRole) return columns.at(section).field;
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    void setTitle(int section, const QString& title) {
        if (section < 0 || section >= columns.size()) return;
        columns[section].title = title;
        // Announces one section only. A model reset here would make the header rebuild its
        // sections.
        emit headerDataChanged(Qt::Horizontal, section, section);
    }
};

// The footer row: one header section per grid column, no rows.
class FooterRowModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A header view takes its sections from the column count, so no rows are needed.
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(texts_.size());
    }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= texts_.size()) return QVariant();
        if (role == Qt::DisplayRole) return texts_.at(section);
        if (role == Qt::TextAlignmentRole)
            return int((sums_.value(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return QVariant();
    }

    // The number of sections changes here, so this must be a full reset for the footer header to
    // rebuild them. Texts start empty, which makes footerTextWidth return 0 until setTexts runs.
    void setCount(int n, const QList<bool>& sums) {
        beginResetModel();
        texts_ = QStringList();
        for (int i = 0; i < n; ++i) texts_ << QString();
        sums_ = sums;
        endResetModel();
    }
    void setTexts(const QStringList& texts) {
        // The count set by setCount stands: surplus texts are dropped and missing ones become
        // empty.
        for (int i = 0; i < texts_.size(); ++i) texts_[i] = texts.value(i);
        // With no columns the range would run from 0 to -1, so nothing is emitted.
        if (!texts_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(texts_.size()) - 1);
    }
    QString text(int section) const { return texts_.value(section); }

private:
    QStringList texts_;
    QList<bool> sums_;
};

namespace {

// The room a footer text needs beside it in its cell, in pixels.
int footerMargin(const QWidget* w) { return 2 * w->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w) + 4; }

// A font no larger than `base` in which `text` fits `room` pixels whole.
QFont fittedFont(const QFont& base, const QString& text, int room) {
    QFont font = base;
    if (text.isEmpty() || room <= 0 || QFontMetricsF(font).horizontalAdvance(text) <= room) return font;
    // Step the size down until the whole text fits.
    const bool points = font.pointSizeF() > 0;
    // A font sized in pixels reports a point size of -1, so the size must be read and written in
    // the unit the font uses.
    qreal size = points ? font.pointSizeF() : font.pixelSize();
    while (size > 1 && QFontMetricsF(font).horizontalAdvance(text) > room) {
        // Ten points go 9, 8.1, 7.29 and so on. In pixels the fraction is kept in size and cut
        // only when set: 12 gives 10.8 (set as 10), then 9.72 (set as 9). The floor of 1 ends the
        // loop even when the text is still wider than the room.
        size = std::max<qreal>(1, size * 0.9);
        if (points)
            font.setPointSizeF(size);
        else
            font.setPixelSize(std::max(1, int(size)));
    }
    return font;
}

// The rows' cells: a number wider than its column is drawn in a smaller
// font, whole, instead of losing digits behind an ellipsis.
class FigureCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The type of the edit value decides, not the look of the text: digits held in a string
        // column keep the usual ellipsis.
        const int type = index.data(Qt::EditRole).typeId();
        const bool figure = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                            type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
        if (!figure || option->text.isEmpty()) return;
        const QWidget* w = option->widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        // Allows for the style's text margin on both sides plus 2 spare pixels: a focus margin of
        // 2 gives 2 * (2 + 1) + 2 = 8, so a 60 pixel cell leaves 52 for the figure.
        const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1) + 2;
        option->font = fittedFont(option->font, option->text, option->rect.width() - margin);
        // The option carries font and metrics separately, so the metrics must be replaced along
        // with the font or the text would be laid out by the old size.
        option->fontMetrics = QFontMetrics(option->font);
        option->textElideMode = Qt::ElideNone;
    }
};

// The footer row. A figure never loses a digit: columns widen to their
// totals, and should a text still be wider than its cell it is drawn in a
// font small enough to hold it whole.
class FooterHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        painter->save();
        // The base class draws the text with the painter's font, as the footer model supplies no
        // font role. Save and restore keep a reduced font from carrying over to the next section.
        painter->setFont(fittedFont(painter->font(), text, rect.width() - footerMargin(this)));
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
    }
};

}  // namespace

FooterSumsGrid::FooterSumsGrid(QWidget* parent) : QWidget(parent) {
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("GridBody"));
    view_->setItemDelegate(new FigureCellDelegate(view_));
    // Titles split at "|" show in two bands.
    view_->setHorizontalHeader(new TwoLevelHeader(view_));
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setStretchLastSection(false);
    // Both headers use a minimum of 0, so a width the titles accept is accepted by the footer too.
    // The lower bound for a column with a footer text comes from the resize handler below.
    view_->horizontalHeader()->setMinimumSectionSize(0);

    titles_ = new FooterTitleModel(this);
    footerModel_ = new FooterRowModel(this);

    footerRow_ = new QWidget(this);
    footerRow_->setObjectName(QStringLiteral("FooterRow"));
    footerHeader_ = new FooterHeader(Qt::Horizontal, footerRow_);
    footerHeader_->setObjectName(QStringLiteral("Footer"));
    footerHeader_->setModel(footerModel_);
    footerHeader_->setSectionsClickable(false);
    footerHeader_->setSectionsMovable(false);
    footerHeader_->setHighlightSections(false);
    footerHeader_->setStretchLastSection(false);
    footerHeader_->setMinimumSectionSize(0);
    // Fixed stops the user from dragging footer edges, while resizeSection still works from code,
    // which is how syncFooterSections sets the widths.
    footerHeader_->setSectionResizeMode(QHeaderView::Fixed);
    auto* fl = new QHBoxLayout(footerRow_);
    // The view draws its columns inside its frame. The same inset here, with the vertical header
    // hidden, lines the footer sections up with the columns.
    fl->setContentsMargins(view_->frameWidth(), 0, view_->frameWidth(), 0);
    fl->setSpacing(0);
    fl->addWidget(footerHeader_);

    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->setObjectName(QStringLiteral("GridScrollBar"));
    hbar_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(footerRow_);
    layout->addWidget(hbar_);

    // Taken only after the two-level header is installed; connections made to the default header
    // would be lost with it.
    QHeaderView* h = view_->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, &FooterSumsGrid::syncFooterSections);
    connect(h, &QHeaderView::sectionMoved, this, &FooterSumsGrid::syncFooterSections);
    connect(h, &QHeaderView::sectionCountChanged, this, &FooterSumsGrid::syncFooterSections);
    connect(h, &QHeaderView::geometriesChanged, this, &FooterSumsGrid::syncFooterSections);
    connect(h, &QHeaderView::sectionClicked, this, &FooterSumsGrid::titleClicked);
    // A column is never made narrower than its total.
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a column resizes it to 0, and that must pass or the column could not be hidden.
        if (size == 0 || view_->isColumnHidden(logical)) return;
        const int need = footerTextWidth(logical);
        // If a total needs 80 pixels and the user drags to 50, the width is set to 80. That fires
        // this signal again with 80, which is not below 80, so the repetition stops there and the
        // footer is synced to the final width.
        if (size < need) view_->setColumnWidth(logical, need);
    });

    // The grid's own scroll bar is kept hidden so that the footer sits right
    // under the rows; this one stands in for it below the footer.
    QScrollBar* inner = view_->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        hbar_->setRange(min, max);
        hbar_->setPageStep(inner->pageStep());
        hbar_->setSingleStep(inner->singleStep());
        // A range of 0 to 0 means every column fits, and the bar then takes no space below the
        // footer.
        hbar_->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, hbar_, &QScrollBar::setValue);
    // The two bars drive each other without looping, because a scroll bar emits valueChanged only
    // when its value really changes.
    connect(hbar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, this, &FooterSumsGrid::syncFooterOffset);
}

FooterSumsGrid::~FooterSumsGrid() = default;

void FooterSumsGrid::setDataSet(DataSet* ds) {
    // Drops the old dataset's connections to this grid, the lambda's included. Otherwise a
    // replaced dataset would still trigger footer updates, and setting the same one again would
    // run each handler twice.
    if (model_ && model_->dataSet()) disconnect(model_->dataSet(), nullptr, this, nullptr);
    // The old model stays alive until the proxy has its new source, and is deleted after that.
    DataSetModel* old = model_;
    model_ = ds ? new DataSetModel(ds, this) : nullptr;
    if (model_) {
        model_->setReadOnly(true);
        QList<DataSetModel::Column> cols;
        // The layout is replayed from the stored columns, so setColumns may be called before or
        // after setDataSet.
        for (const GridColumn& c : titles_->columns) cols << DataSetModel::Column{c.field, c.title, c.width};
        model_->setColumns(cols);
        connect(ds, &DataSet::reset, this, &FooterSumsGrid::refreshFooter);
        connect(ds, &DataSet::rowsInserted, this, [this](int first, int last) {
            // Rows read in steps add to the totals alone.
            footerTotals_.addRows(dataSet(), summedFields(), first, last);
            showFooterTexts();
        });
        connect(ds, &DataSet::rowsRemoved, this, &FooterSumsGrid::refreshFooter);
        connect(ds, &DataSet::rowChanged, this, &FooterSumsGrid::refreshFooter);
        connect(ds, &DataSet::stateChanged, this, &FooterSumsGrid::refreshFooter);
    }
    titles_->setSourceModel(model_);
    // The view receives the proxy once; later datasets are exchanged beneath it.
    if (!view_->model()) view_->setModel(titles_);
    delete old;
    applyWidths();
    refreshFooter();
}

DataSet* FooterSumsGrid::dataSet() const { return model_ ? model_->dataSet() : nullptr; }

void FooterSumsGrid::setColumns(const QList<GridColumn>& columns, const QList<FooterCell>& footer) {
    titles_->columns = columns;
    footer_ = footer;
    while (footer_.size() < columns.size()) footer_ << FooterCell{};
    // Exactly one cell per column remains: for 5 columns, 2 cells gain 3 blank ones and 7 cells
    // are cut to 5. Code that indexes the footer by column relies on this.
    footer_ = footer_.mid(0, columns.size());
    // The footer's cells first, empty: the widths below are the layout's.
    QList<bool> sums;
    for (const FooterCell& c : footer_) sums << (c.kind == FooterKind::Sum);
    // With the old totals still in place, the resize handler would force the new widths up to
    // figures that no longer belong to these columns.
    footerModel_->setCount(static_cast<int>(columns.size()), sums);
    if (model_) {
        QList<DataSetModel::Column> cols;
        for (const GridColumn& c : columns) cols << DataSetModel::Column{c.field, c.title, c.width};
        model_->setColumns(cols);
    }
    if (!view_->model()) view_->setModel(titles_);
    applyWidths();
    // Called explicitly because the footer sections were just rebuilt, and a column whose width
    // did not change sends no resize signal.
    syncFooterSections();
    refreshFooter();
}

int FooterSumsGrid::columnCount() const { return static_cast<int>(titles_->columns.size()); }

QString FooterSumsGrid::columnField(int column) const {
    return column >= 0 && column < titles_->columns.size() ? titles_->columns.at(column).field : QString();
}

QString FooterSumsGrid::columnTitle(int column) const {
    return column >= 0 && column < titles_->columns.size() ? titles_->columns.at(column).title : QString();
}

void FooterSumsGrid::setColumnTitle(int column, const QString& title) { titles_->setTitle(column, title); }

int FooterSumsGrid::columnOfField(const QString& field) const {
    // When several columns show the same field, the leftmost in layout order is returned, as a
    // logical index.
    for (int i = 0; i < titles_->columns.size(); ++i)
        if (titles_->columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString FooterSumsGrid::footerText(int column) const { return footerModel_->text(column); }

// The position in this list is the index of the total in footerTotals_. Cells of text, sum of A,
// none, sum of B give A and B, with totals 0 and 1. Repeated fields stay in the list so that the
// numbering holds.
QStringList FooterSumsGrid::summedFields() const {
    QStringList out;
    for (const FooterCell& c : footer_)
        if (c.kind == FooterKind::Sum) out << c.field;
    return out;
}

void FooterSumsGrid::refreshFooter() {
    footerTotals_.recount(dataSet(), summedFields());
    showFooterTexts();
}

void FooterSumsGrid::showFooterTexts() {
    QStringList texts;
    DataSet* ds = dataSet();
    qsizetype summed = 0;
    for (const FooterCell& c : footer_) {
        if (c.kind == FooterKind::Text) {
            texts << c.text;
        } else if (c.kind == FooterKind::Sum) {
            // The index advances for each sum cell, even one that ends up blank; skipping it would
            // shift the later totals under the wrong columns.
            const ColumnTotal total = footerTotals_.total(summed++);
            // A column the statement returns as text still totals as a number.
            const bool shown = ds && ds->isActive() && ds->fieldIndex(c.field) >= 0;
            // With no dataset, an inactive one or a field it lacks, the cell stays blank instead
            // of showing a zero.
            texts << (shown ? footerTotalText(*ds, c.field, total) : QString());
        } else {
            texts << QString();
        }
    }
    footerModel_->setTexts(texts);
    // Must follow setTexts, since the widths are measured from the texts held in the footer model.
    fitColumnsToFooter();
}

int FooterSumsGrid::footerTextWidth(int column) const {
    const QString text = footerModel_->text(column);
    if (text.isEmpty()) return 0;
    // Rounds up and adds the same margin paintSection takes off, so a column of this width needs
    // no smaller font. With a margin of 12, a text of 63.2 pixels asks for 64 + 12 = 76, and
    // painting then has 64 to use.
    return int(std::ceil(QFontMetricsF(footerHeader_->font()).horizontalAdvance(text))) + footerMargin(footerHeader_);
}

void FooterSumsGrid::fitColumnsToFooter() {
    // A column narrower than its total widens to it, so the figure shows
    // whole in the footer's own font.
    for (int i = 0; i < footer_.size() && i < view_->horizontalHeader()->count(); ++i) {
        if (view_->isColumnHidden(i)) continue;
        const int need = footerTextWidth(i);
        // Columns only grow here; a total that gets shorter leaves the width as it is. The resize
        // signal passes the new width on to the footer.
        if (need > view_->columnWidth(i)) view_->setColumnWidth(i, need);
    }
}

void FooterSumsGrid::setFixedColor(const QColor& color) {
    for (QHeaderView* h : {view_->horizontalHeader(), footerHeader_}) {
        // Starts from the header's own palette, so its other colours, such as the text colour, are
        // kept.
        QPalette p = h->palette();
        p.setColor(QPalette::Button, color);
        p.setColor(QPalette::Window, color);
        h->setPalette(p);
    }
}

// Needs the view's sections to exist, so callers run it after the model has its columns. Each
// change passes through the resize handlers, which hold it to the footer text present at that
// moment.
void FooterSumsGrid::applyWidths() {
    // A layout row without a width keeps the grid's default.
    for (int i = 0; i < titles_->columns.size(); ++i)
        if (titles_->columns.at(i).width > 0) view_->setColumnWidth(i, titles_->columns.at(i).width);
}

void FooterSumsGrid::syncFooterSections() {
    QHeaderView* h = view_->horizontalHeader();
    // The two headers can differ in count while columns are being replaced, so only sections both
    // of them have are touched.
    const int n = std::min(h->count(), footerHeader_->count());
    for (int logical = 0; logical < n; ++logical) {
        const bool hidden = h->isSectionHidden(logical);
        if (footerHeader_->isSectionHidden(logical) != hidden) footerHeader_->setSectionHidden(logical, hidden);
        // A hidden section reports size 0, so its width is not copied; it is picked up once the
        // column shows again.
        if (!hidden && footerHeader_->sectionSize(logical) != h->sectionSize(logical))
            footerHeader_->resizeSection(logical, h->sectionSize(logical));
    }
    for (int visual = 0; visual < n; ++visual) {
        const int logical = h->logicalIndex(visual);
        const int from = footerHeader_->visualIndex(logical);
        // Places are settled from left to right, so a section is only ever moved left and finished
        // places stay put. If the grid shows 2, 0, 1 and the footer 0, 1, 2, moving section 2 from
        // place 2 to 0 already gives the right order. A section the footer lacks has visual index
        // -1 and is skipped.
        if (from != visual && from >= 0) footerHeader_->moveSection(from, visual);
    }
    syncFooterOffset();
}

// Copies the title header's offset rather than the scroll bar's value, so the footer stands where
// the titles stand.
void FooterSumsGrid::syncFooterOffset() { footerHeader_->setOffset(view_->horizontalHeader()->offset()); }

}  // namespace qv
