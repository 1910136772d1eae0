/*
 * Runs one editable grid of document lines: a table view, its model and delegate sit over the data
 * set lines_, and typed text, keys, double clicks and menu choices end in LineEntry calls that
 * change the rows. BillPartsGrid passes itself to LineEntry and takes pricing, figure checks and
 * pickers back to the owner through hooks_. The view's current cell and the data set's current row
 * follow each other, with syncing_ stopping the echo. Editing paths first ask entering(), so
 * outside entry the grid can still be walked but takes no changes. Columns, lines and the
 * read-only state are set from outside through applyColumns, load and setReadOnly.
 */
#include "documents/assembly_parts_grid_ui.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

#include "documents/bill_window_parts_ui.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "masterdata/picker_button_ui.h"
#include "shell/footer_sums.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kQuantity = QStringLiteral("Quantity");

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool isStorageField(const QString& f) { return same(f, QStringLiteral("StorageNo")) || same(f, QStringLiteral("StorageName")); }

}  // namespace

// Callers give their result variables a harmless value before the lambda runs, because a failing
// action may end before assigning them.
template <typename F>
bool BillPartsGrid::guarded(F&& f) {
    return guardedAction(std::forward<F>(f));
}

// The QObject base gets no parent, while the view and the menu belong to the parent widget. The
// two lifetimes are therefore separate, which the destructor has to allow for.
BillPartsGrid::BillPartsGrid(Database& db, QWidget* parent, const QString& moduleCode, const QString& lineTable,
                             const QString& lineStatement, Hooks hooks)
    : QObject(nullptr), db_(db), module_(moduleCode), table_(lineTable), statement_(lineStatement),
      hooks_(std::move(hooks)) {
    view_ = new QTableView(parent);
    view_->setObjectName(QStringLiteral("DBGrid2"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->installEventFilter(this);
    // Keys and focus changes reach the view itself, but mouse events reach its viewport, so
    // eventFilter has to watch both.
    view_->viewport()->installEventFilter(this);

    model_ = new BillLinesModel(&lines_, this);
    model_->setObjectName(QStringLiteral("DSBillDlt1"));
    model_->setTextEntry([this](const QString& field, const QString& text) { return textEntered(field, text); });
    delegate_ = new BillLinesDelegate(this);
    delegate_->setModel(model_);
    delegate_->setKeyHandler([this](QKeyEvent* e) { return keyDown(e); });
    delegate_->setButtonHandler([this] { pick(); });
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // The selection model exists only once setModel has run, and another setModel call would
    // replace it and lose this connection.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Moving the data set fires currentChanged, which calls syncView; with syncing_
                // set that call returns at once instead of moving the view again.
                if (syncing_ || !current.isValid() || current.row() == lines_.currentRow()) return;
                syncing_ = true;
                model_->setCurrentRow(current.row());
                syncing_ = false;
            });
    connect(&lines_, &DataSet::currentChanged, this, [this] {
        syncView();
        showStock();
    });
    connect(view_, &QWidget::customContextMenuRequested, this, &BillPartsGrid::showMenu);

    menu_ = new QMenu(parent);
    menu_->setObjectName(QStringLiteral("PopupMenu5"));
    add_ = menu_->addAction(QStringLiteral("新增明细(F4)"));
    add_->setObjectName(QStringLiteral("MenuItem1"));
    del_ = menu_->addAction(QStringLiteral("删除明细(F3)"));
    del_->setObjectName(QStringLiteral("MenuItem2"));
    connect(add_, &QAction::triggered, this, [this] { addFromMenu(); });
    connect(del_, &QAction::triggered, this, [this] { deleteFromMenu(); });

    sums_ = new SumList(this);
    sums_->setObjectName(QStringLiteral("DBSumList2"));
    sums_->setDataSet(&lines_);
    sums_->setFields({kQuantity, QStringLiteral("Sums")});
    sums_->setActive(true);
    entry_ = std::make_unique<LineEntry>(db_, lines_, *this, module_, table_);
}

// The view can outlive this object, while the model is its child and reads lines_. Detaching the
// model first keeps the view from painting through a destroyed data set, and entry_ goes while
// lines_, which it refers to, still exists.
BillPartsGrid::~BillPartsGrid() {
    view_->setModel(nullptr);
    entry_.reset();
}

void BillPartsGrid::load(const QString& billNo) {
    lines_.open(db_, statement_, {{QStringLiteral("BillNo"), billNo}});
    if (!lines_.isEmpty()) lines_.first();
    sums_->recalc();
}

// Copies the lines in data set order, reading by index so the current row does not move. Null
// values are left out, so a missing key means null; an inactive data set gives an empty list.
QList<Row> BillPartsGrid::rows() const {
    QList<Row> out;
    if (!lines_.isActive()) return out;
    for (int row = 0; row < lines_.recordCount(); ++row) {
        Row r;
        for (int i = 0; i < lines_.fieldCount(); ++i) {
            const QVariant v = lines_.valueAt(row, i);
            if (v.isValid() && !v.isNull()) r.insert(lines_.fieldDef(i).name, v);
        }
        out.append(r);
    }
    return out;
}

void BillPartsGrid::applyColumns(const QList<BillGridColumn>& columns) {
    columns_ = columns;
    applyLineColumns(view_, model_, delegate_, columns);
    // Room for three lines under the titles and above the scroll bar,
    // whatever room the window's header leaves the grid.
    view_->ensurePolished();
    // With the 20-pixel rows set in the constructor, the three lines take 60 pixels, and the title
    // height, scroll bar height and both frame edges are added to that. The view is polished
    // beforehand so that these size hints come from its final style.
    view_->setMinimumHeight(view_->horizontalHeader()->sizeHint().height() +
                            3 * view_->verticalHeader()->defaultSectionSize() +
                            view_->horizontalScrollBar()->sizeHint().height() + 2 * view_->frameWidth());
}

// Only the cell editors are switched here; the keys, menus and pickers check entering() for
// themselves.
void BillPartsGrid::setReadOnly(bool readOnly) {
    view_->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                          QAbstractItemView::EditKeyPressed);
}

// Gives an empty string when no cell is current or the column has no definition. The index is the
// logical column, so columns dragged to another place still give their own field.
QString BillPartsGrid::currentField() const {
    const QModelIndex i = view_->currentIndex();
    const QList<DataSetModel::Column> cols = model_->columns();
    if (!i.isValid() || i.column() >= cols.size()) return {};
    return cols[i.column()].field;
}

void BillPartsGrid::focusField(const QString& field) {
    // The row comes from the data set, not the view, so after a line is appended this also brings
    // the view to the new line.
    const int row = lines_.currentRow();
    const int col = model_->columnOfField(field);
    if (row < 0 || col < 0) return;
    view_->setCurrentIndex(model_->index(row, col));
}

// Takes the view to the data set's row and keeps its column: with the data set on row 3 and the
// view at row 1, column 2, the cell becomes row 3, column 2. A view without a current cell starts
// at column 0.
void BillPartsGrid::syncView() {
    if (syncing_) return;
    const int row = lines_.currentRow();
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex current = view_->currentIndex();
    if (current.isValid() && current.row() == row) return;
    syncing_ = true;
    view_->setCurrentIndex(model_->index(row, current.isValid() ? current.column() : 0));
    syncing_ = false;
}

void BillPartsGrid::showStock() {
    std::optional<QString> text;
    guarded([&] { text = entry_->stockLabel(); });
    // Without a text nothing is emitted, so a receiver keeps the last label it was given.
    if (text) emit stockLabel(*text);
}

// True means the text has been dealt with here, which includes dropping it outside entry; false is
// returned for fields this grid has no rule for.
bool BillPartsGrid::textEntered(const QString& field, const QString& text) {
    if (!entering()) return true;
    // LineEntry keeps this as a plain member, so it is refreshed before each entry or pick to
    // match the owner's present choice.
    entry_->CurrentStorageNo = hooks_.pickerStorage ? hooks_.pickerStorage() : QString();
    if (same(field, kGoodsId) || same(field, kGoodsName)) {
        LineEntry::Typed typed = LineEntry::Typed::Cleared;
        guarded([&] { typed = same(field, kGoodsId) ? entry_->GoodsIdSetText(text) : entry_->GoodsNameSetText(text); });
        // enterKey reads this flag to stay on the goods code once instead of opening the picker
        // straight away. A failed entry leaves typed at Cleared, and so the flag false.
        pickDeclined_ = typed == LineEntry::Typed::Emptied || typed == LineEntry::Typed::Kept;
        syncView();
        showStock();
        return true;
    }
    if (isStorageField(field)) {
        guarded([&] { entry_->StorageNoSetText(text); });
        return true;
    }
    if (same(field, kQuantity) || same(field, QStringLiteral("Price")) || same(field, QStringLiteral("QtyUnit"))) {
        // The hook works on a copy of the line, which is written back only if the figure is
        // accepted; a refused figure leaves the data set untouched. Unlike the other hooks,
        // figureTyped is called without a test, so the owner must supply it.
        Row row = currentLineRow(lines_);
        if (!hooks_.figureTyped(row, field, text)) {
            if (hooks_.refused) hooks_.refused(text);
            model_->refuseEntry();
            return true;
        }
        writeLineRow(lines_, row);
        return true;
    }
    return false;
}

void BillPartsGrid::FillLinePrice(DataSet& lines) {
    Row row = currentLineRow(lines);
    if (hooks_.fillPrice) hooks_.fillPrice(row);
    writeLineRow(lines, row);
}

void BillPartsGrid::QuantitySetText(DataSet& lines, const QString& text) {
    Row row = currentLineRow(lines);
    if (hooks_.figureTyped(row, kQuantity, text)) writeLineRow(lines, row);
}

GoodsPickResult BillPartsGrid::PickGoods(const GoodsPickRequest& request) {
    return hooks_.pickGoods ? hooks_.pickGoods(request) : GoodsPickResult{};
}

CodePick BillPartsGrid::PickStorage(const QString& storageNo) {
    return hooks_.pickStorage ? hooks_.pickStorage(storageNo) : CodePick{};
}

void BillPartsGrid::pick() {
    if (!entering() || !lines_.isActive()) return;
    const QString field = currentField();
    if (!same(field, kGoodsId) && !same(field, kGoodsName) && !isStorageField(field)) return;
    delegate_->dropEditing();
    if (lines_.isEmpty()) guarded([&] { entry_->appendLine(); });
    entry_->CurrentStorageNo = hooks_.pickerStorage ? hooks_.pickerStorage() : QString();
    const QString cellText = view_->currentIndex().data(Qt::DisplayRole).toString();
    bool picked = false;
    guarded([&] { picked = entry_->PickInGrid(field, cellText); });
    syncView();
    // Goods chosen in the picker go on to their quantity, as a typed code
    // does on Enter.
    if (picked) focusField(kQuantity);
    showStock();
    // A picker window may leave the focus outside this window or nowhere, and then the grid takes
    // it back. Focus already on a widget inside the window is left there.
    if (QWidget* top = view_->window(); top && !top->isAncestorOf(QApplication::focusWidget())) view_->setFocus();
}

// On the goods code, Enter goes to the quantity if the line has goods, and otherwise opens the
// picker. On other fields it steps right until Price or the last column, which ends the line and
// leads to the goods code of the next one.
void BillPartsGrid::enterKey() {
    const QString field = currentField();
    if (field.isEmpty() || !lines_.isActive()) return;
    if (same(field, kGoodsId)) {
        if (entry_->currentHasGoods())
            focusField(kQuantity);
        else if (std::exchange(pickDeclined_, false))
            focusField(field);
        else
            pick();
        return;
    }
    QHeaderView* header = view_->horizontalHeader();
    // Columns can be dragged, so the step follows the visual order: with 5 columns, visual
    // position 2 leads to 3, and position 4 is the last.
    const int visual = header->visualIndex(view_->currentIndex().column());
    const bool last = visual < 0 || visual >= header->count() - 1;
    if (!last && !same(field, QStringLiteral("Price"))) {
        view_->setCurrentIndex(model_->index(view_->currentIndex().row(), header->logicalIndex(visual + 1)));
        return;
    }
    if (!entry_->currentHasGoods()) {
        focusField(kGoodsId);
        return;
    }
    // During entry a line can be appended after the last one; when browsing, Enter only moves on
    // while a further line exists.
    if (entering())
        guarded([&] { entry_->nextLineOrAppend(); });
    else if (lines_.recNo() < lines_.recordCount())
        lines_.next();
    focusField(kGoodsId);
}

// Serves both the delegate's key handler and the view's event filter. True consumes the key, false
// leaves it to the usual handling.
bool BillPartsGrid::keyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!isHeldEnter(event)) enterKey();
        return true;
    }
    if (isPickerKey(event)) {
        if (currentField() != kGoodsId) return false;
        pick();
        return true;
    }
    if (!entering() || !lines_.isActive()) return false;
    if (key == Qt::Key_Down) {
        // Down is swallowed while the line has no goods or the row limit is reached. Otherwise,
        // with 3 lines, Down on the second is left to the view, and on the third it appends a line
        // and stays in the same column.
        if (!entry_->currentHasGoods() || !entry_->belowMaxRows()) return true;
        if (lines_.recNo() < lines_.recordCount()) return false;
        const QString field = currentField();
        guarded([&] { entry_->appendLine(); });
        focusField(field.isEmpty() ? kGoodsId : field);
        return true;
    }
    if (key == Qt::Key_F4) {
        if (entry_->addLineFromKey()) focusField(kGoodsId);
        return true;
    }
    if (key == Qt::Key_F3) {
        if (lines_.isEmpty()) return true;
        if (!lineDeleteConfirmed()) return true;
        guarded([&] { entry_->deleteLine(); });
        syncView();
        return true;
    }
    return false;
}

void BillPartsGrid::leave() {
    if (!lines_.isActive() || lines_.isEmpty()) return;
    guarded([&] { entry_->leaveGrid(); });
}

void BillPartsGrid::addFromMenu() {
    if (!entering() || !lines_.isActive()) return;
    // The cell moves to the goods code only if the action went through.
    if (guarded([&] { entry_->addLineFromMenu(); })) focusField(kGoodsId);
}

void BillPartsGrid::deleteFromMenu() {
    // No question and no renumbering: the save numbers the lines.
    if (!entering() || !lines_.isActive() || lines_.isEmpty()) return;
    guarded([&] { entry_->deleteLine(); });
}

void BillPartsGrid::showMenu(const QPoint& pos) {
    const QModelIndex at = view_->indexAt(pos);
    // The clicked cell becomes current first, so the menu acts on that line; a click on empty
    // space keeps the current one.
    if (at.isValid()) view_->setCurrentIndex(at);
    const QPoint global = view_->viewport()->mapToGlobal(pos);
    // The quantity menu belongs to the receiver of the signal and is requested outside entry too,
    // whereas the add and delete menu needs entry.
    if (currentField() == kQuantity) {
        emit quantityMenuRequested(global);
        return;
    }
    if (!entering() || !lines_.isActive()) return;
    menu_->popup(global);
}

bool BillPartsGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        if (keyDown(static_cast<QKeyEvent*>(event))) return true;
    } else if (watched == view_ && event->type() == QEvent::FocusIn) {
        // A document being entered offers one empty line to type into.
        if (entering() && lines_.isActive() && lines_.isEmpty()) {
            // The event still goes on to the view afterwards, so it takes the focus as usual.
            guarded([&] { entry_->appendLine(); });
            focusField(kGoodsId);
        }
    } else if (watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick && entering()) {
        const QString field = currentField();
        if (same(field, kGoodsId) || same(field, kGoodsName) || isStorageField(field)) {
            pick();
            // Consuming the double click keeps the view from opening a cell editor after the
            // picker has run.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv
