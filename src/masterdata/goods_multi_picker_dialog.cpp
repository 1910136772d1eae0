/*
 * Shows goods with a tick column and hands back either one code or the ticked set. Typing and tree
 * clicks both end in reload, which builds the query from the text and the kept category and order,
 * opens it and locks the fields other than the tick. The result travels in PickMode and FindCode,
 * which the button handlers set before they accept the dialog. Ticks are read from the rows still
 * held after the dialog closes, so the caller has to ask for them while the picker exists.
 */
#include "masterdata/goods_multi_picker_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "masterdata/category_tree.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"

namespace qv {

namespace {
// Must equal the alias multiGoodsQuery gives the tick column, since ticks are found by this field
// name.
const QString kTick = QStringLiteral("IsSelect");
// Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
bool isEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}  // namespace

TFrmFindGoodsA::TFrmFindGoodsA(QWidget* parent) : TFrmFindGoodsBase(true, parent) {
    setObjectName(QStringLiteral("FrmFindGoodsA"));
    TableCode = QStringLiteral("FindGoodsA");
    setFormColumns({{kTick, QStringLiteral("选定"), 0},
                    {QStringLiteral("Id"), QStringLiteral("商品编码"), 0},
                    {QStringLiteral("Name"), QStringLiteral("商品名称"), 0},
                    {QStringLiteral("Model"), QStringLiteral("型号"), 0},
                    {QStringLiteral("Standard"), QStringLiteral("规格"), 0},
                    {QStringLiteral("Unit"), QStringLiteral("单位"), 0},
                    {QStringLiteral("Quantity"), QStringLiteral("库存数"), 0},
                    {QStringLiteral("Factory"), QStringLiteral("产地"), 0},
                    {QStringLiteral("SortName"), QStringLiteral("类别"), 0},
                    {QStringLiteral("Supplier"), QStringLiteral("供应商"), 0},
                    {QStringLiteral("Positions"), QStringLiteral("货位"), 0},
                    {QStringLiteral("Remarks"), QStringLiteral("备注"), 0}});

    // Ticks change only the rows held here; nothing is written back.
    FieldDef tick;
    tick.name = kTick;
    tick.type = QMetaType::Bool;
    FieldDef quantity;
    quantity.name = QStringLiteral("Quantity");
    quantity.type = QMetaType::Double;
    // The stock is a sum computed by the query, so it is never open to editing, even before
    // lockAllButTicks has run.
    quantity.readOnly = true;
    ADOQuery1->declareFields({tick, quantity});
    // Editing is opened on the query and on the model; lockAllButTicks narrows it to the tick
    // field after each successful load.
    ADOQuery1->setReadOnly(false);
    DataSource1->setReadOnly(false);

    // The inherited grid is only hidden. Code that needs the current row here must ask DBGridEh1,
    // which is why currentGoodsId is overridden.
    DBGrid1->hide();
    DBGridEh1 = new QTableView(Splitter1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(DataSource1);
    DBGridEh1->setToolTip(QStringLiteral("双击选定记录"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGridEh1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(242,228,185); }"));
    DBGridEh1->verticalHeader()->setDefaultSectionSize(20);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({150, 610});
    // FormKeyDown compares its source with this grid for Enter and F2.
    bindFormKeys(DBGridEh1);

    BtConfirm->setText(QStringLiteral("多选加入(&D)"));
    BtOk = new QPushButton(QStringLiteral("选择(&C)"), Panel3);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtSort = new QPushButton(QStringLiteral("分类编辑(&K)"), Panel3);
    BtSort->setObjectName(QStringLiteral("BtSort"));
    for (QPushButton* b : {BtOk, BtSort}) b->setAutoDefault(false);
    // BtOk goes right after BtConfirm and BtSort right before BtAdd. The positions are looked up
    // at each insertion because the first one shifts the buttons behind it.
    if (auto* row = qobject_cast<QBoxLayout*>(Panel3->layout())) {
        row->insertWidget(row->indexOf(BtConfirm) + 1, BtOk);
        row->insertWidget(row->indexOf(BtAdd), BtSort);
    }

    // Without this, one click would run the inherited handler as well as MultiConfirmClick.
    disconnect(BtConfirm, &QPushButton::clicked, this, &TFrmFindCode::BtConfirmClick);
    connect(BtConfirm, &QPushButton::clicked, this, &TFrmFindGoodsA::MultiConfirmClick);
    connect(BtOk, &QPushButton::clicked, this, &TFrmFindGoodsA::BtOkClick);
    connect(BtSort, &QPushButton::clicked, this, &TFrmFindGoodsA::BtSortClick);
    // The clicked index is dropped: the press has already made that row current, and BtOkClick
    // takes the current row.
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this] { BtOkClick(); });
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmFindGoodsA::DBGridEh1TitleClick);
    // setModel gives a view a new selection model, so this connection must come after it. It keeps
    // the data source on the row the user sees as current.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) DataSource1->setCurrentRow(current.row());
            });
    // The layout button works on the list shown.
    connect(Sbtinterface, &QToolButton::clicked, this, &TFrmFindGoodsA::applyColumnWidths);
}

// The base setup comes first because it reads the search mode and sets SortField, which reload
// uses. The list is loaded explicitly, since putting an empty FindCode into an empty box signals
// no change that could fill it.
void TFrmFindGoodsA::InitForm() {
    TFrmFindGoodsBase::InitForm();
    applyColumnWidths();
    if (PickMode == 2) {
        BtConfirm->hide();
        const int column = DataSource1->columnOfField(kTick);
        // The column is looked up by field and may be absent, in which case there is nothing to
        // hide.
        if (column >= 0) DBGridEh1->setColumnHidden(column, true);
    }
    reload(QString());
    Edit1->setText(FindCode);
}

void TFrmFindGoodsA::applyColumnWidths() {
    for (int c = 0; c < DataSource1->columnCount(); ++c) {
        // The widths are kept by the data source, and the grid has to be given them. A width of
        // zero or less means none is set, and the grid keeps its own.
        const int width = DataSource1->columnWidth(c);
        if (width > 0) DBGridEh1->setColumnWidth(c, width);
    }
}

void TFrmFindGoodsA::lockAllButTicks() {
    for (int f = 0; f < ADOQuery1->fieldCount(); ++f)
        ADOQuery1->fieldDef(f).readOnly = ADOQuery1->fieldDef(f).name.compare(kTick, Qt::CaseInsensitive) != 0;
}

// Only the text is passed in; warehouse, mode, category and order are taken from the members. The
// first row becomes current, so Enter in the grid has a goods to take.
void TFrmFindGoodsA::reload(const QString& typed) {
    if (openList(multiGoodsQuery(session().GoodsListLimit, StorageNo, mode(), typed, SortCondition, SortField)))
        lockAllButTicks();
    if (DataSource1->rowCount() > 0) DBGridEh1->setCurrentIndex(DataSource1->index(0, 0));
}

void TFrmFindGoodsA::Edit1Change() { reload(Edit1->text()); }

void TFrmFindGoodsA::TvtempClick(QTreeWidgetItem* node) {
    // The category stays in force for the following searches; the search
    // text is not applied by the click.
    const QString key = categoryKeyOf(node);
    SortCondition = key == kCategoryRootKey ? QString() : key;
    reload(QString());
}

void TFrmFindGoodsA::Cbx1Change(int index) {
    // An index outside the modes, such as the -1 of a combo box without a choice, leaves the mode
    // as it was.
    if (index >= 0 && index < kMultiGoodsModes) SearchColumn = index;
    SortField = goodsSortOnChoice(mode());
    // Only the order changes at once; the rows are not searched again until the next reload.
    sortOnScreen(SortField);
    storeMode();
}

// Unlike the inherited version this also keeps the field in SortField, so later reloads stay in
// the same order.
void TFrmFindGoodsA::sortByModeEntry() {
    const QString field = goodsSortOnF6(mode());
    // The position and remarks modes have no F6 column; the order stays and nothing is stored.
    if (field.isEmpty()) return;
    SortField = field;
    sortOnScreen(field);
    storeMode();
}

void TFrmFindGoodsA::DBGridEh1TitleClick(int column) {
    // A click on the tick column's title does not sort.
    if (DataSource1->fieldOfColumn(column) == ADOQuery1->fieldIndex(kTick)) return;
    // A pending tick is posted while its row is still in place, before sorting moves the rows.
    // SortField is not touched, so the next reload returns to the mode's order.
    DataSource1->postIfEditing();
    DataSource1->sort(column, Qt::AscendingOrder);
}

QString TFrmFindGoodsA::currentGoodsId() const {
    if (!ADOQuery1->isActive() || ADOQuery1->isEmpty()) return {};
    // Without a current cell the first row counts; the check above makes sure there is one.
    const int row = DBGridEh1->currentIndex().isValid() ? DBGridEh1->currentIndex().row() : 0;
    return ADOQuery1->valueAt(row, QStringLiteral("Id")).toString();
}

bool TFrmFindGoodsA::takeCurrentRow() {
    const QString id = currentGoodsId();
    // FindCode is overwritten only when there is a code to take.
    if (id.isEmpty()) return false;
    FindCode = id;
    return true;
}

QStringList TFrmFindGoodsA::tickedCodes() {
    QStringList out;
    if (!ADOQuery1->isActive()) return out;
    // Posts an edit still open, or the last tick would be missed.
    DataSource1->postIfEditing();
    for (int row = 0; row < ADOQuery1->recordCount(); ++row)
        if (ADOQuery1->valueAt(row, kTick).toBool()) out << ADOQuery1->valueAt(row, QStringLiteral("Id")).toString();
    return out;
}

void TFrmFindGoodsA::MultiConfirmClick() {
    DataSource1->postIfEditing();
    // FindCode is cleared so that the typed text is not mistaken for a chosen code, and 1 tells
    // the caller to read tickedCodes, which may be empty. In the one-goods mode both values stay
    // as they came.
    if (PickMode != 2) {
        FindCode.clear();
        PickMode = 1;
    }
    accept();
}

void TFrmFindGoodsA::BtOkClick() {
    // On an empty list the loop still ends, leaving PickMode and FindCode
    // as the caller passed them.
    if (takeCurrentRow()) PickMode = 2;
    accept();
}

void TFrmFindGoodsA::BtSortClick() {
    TFrmGoodsSort sorts(this);
    sorts.exec();
}

bool TFrmFindGoodsA::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Enter in the search box only moves to the list; a second Enter, now in the grid, takes the
    // goods.
    if (source == Edit1 && (event->key() == Qt::Key_Down || isEnterKey(event))) {
        DBGridEh1->setFocus();
        return true;
    }
    if (source == DBGridEh1) {
        if (isEnterKey(event)) {
            BtOkClick();
            return true;
        }
        if (event->key() == Qt::Key_F2) {
            MultiConfirmClick();
            return true;
        }
    }
    // F6 in the search box gets through to the base class, which calls sortByModeEntry.
    return TFrmFindGoodsBase::FormKeyDown(source, event);
}

}  // namespace qv
