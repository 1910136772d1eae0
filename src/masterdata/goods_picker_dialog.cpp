/*
 * Builds what both goods pickers share and the picker for a single goods. The shared part fills
 * the category tree, restores the stored search mode and derives the order from it. The derived
 * picker then loads its list, so its InitForm has to call the base one first. SearchColumn and
 * SortField carry the state between searches: each new query reads them, while sortOnScreen
 * reorders the loaded rows without asking the database.
 */
#include "masterdata/goods_picker_dialog.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "masterdata/category_tree.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/goods_list.h"
#include "masterdata/goods_stock_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

// --- shared ------------------------------------------------------------------

TFrmFindGoodsBase::TFrmFindGoodsBase(bool multi, QWidget* parent) : TFrmFindCode(parent), multi_(multi) {
    setWindowTitle(QStringLiteral("选择商品"));
    setAddDialog(kGoodsListModule, QStringLiteral("TFrmGoodsDataEdit"));
    setLayoutRightModule(kGoodsListModule);
    // The position of an entry is cast to GoodsSearchMode, so the entries must stay in the order
    // of that type.
    setSearchModes(multi ? multiGoodsModeEntries() : singleGoodsModeEntries());

    N1 = PopupMenu1->addAction(QStringLiteral("按编码或名称"));
    N1->setObjectName(QStringLiteral("N1"));
    N3 = PopupMenu1->addAction(QStringLiteral("按类别查找"));
    N3->setObjectName(QStringLiteral("N3"));
    N5 = PopupMenu1->addAction(QStringLiteral("按产地查找"));
    N5->setObjectName(QStringLiteral("N5"));
    N4 = PopupMenu1->addAction(QStringLiteral("按简码查找"));
    N4->setObjectName(QStringLiteral("N4"));
    N7 = PopupMenu1->addAction(QStringLiteral("按供应商查找"));
    N7->setObjectName(QStringLiteral("N7"));

    BtStock = new QPushButton(QStringLiteral("查库存(&K)"), Panel3);
    BtStock->setObjectName(QStringLiteral("BtStock"));
    BtStock->setAutoDefault(false);
    // Index 1 makes it the second item of the button row.
    if (auto* row = qobject_cast<QBoxLayout*>(Panel3->layout())) row->insertWidget(1, BtStock);
    connect(BtStock, &QPushButton::clicked, this, &TFrmFindGoodsBase::BtStockClick);

    Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Tvtemp = new QTreeWidget(Splitter1);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the tree is added here. Each derived picker adds its grid afterwards, which makes the
    // grid index 1 in its stretch and size settings.
    Splitter1->addWidget(Tvtemp);
    panel1Layout()->addWidget(Splitter1);
    resize(760, 440);
    // The virtual call reaches the derived picker's handler, because a click can arrive only once
    // construction is over.
    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TvtempClick(node); });
}

void TFrmFindGoodsBase::InitForm() {
    TFrmFindCode::InitForm();
    // A database error is reported and the window still opens. If the tree fails, the stored mode
    // is not read either, and SearchColumn keeps the value it had.
    try {
        fillCategoryTree(Tvtemp, CategoryTree(db(), CategoryKind::Goods).rows());
        // Both pickers share one stored mode. The remarks mode left by the multiple picker falls
        // back to the code and name mode in the single one, through goodsMode.
        SearchColumn = static_cast<int>(goodsMode(readSearchMode(db(), kGoodsPickerModeModule, kMultiGoodsModes), multi_));
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    Cbx1->setCurrentIndex(SearchColumn);
    // The opening order can differ from the one after choosing a mode: for suppliers the multiple
    // picker opens by SupplierName, while choosing that mode sorts by Supplier.
    SortField = goodsSortOnShow(mode(), multi_);
}

void TFrmFindGoodsBase::storeMode() {
    // A failed write is only reported; the chosen mode stays in force in this window.
    try {
        writeSearchMode(db(), kGoodsPickerModeModule, SearchColumn);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmFindGoodsBase::sortOnScreen(const QString& field) {
    // Does nothing before the list is open or when the query lacks the column, as the single
    // picker's does for Remarks.
    if (ADOQuery1->isActive() && ADOQuery1->hasField(field)) ADOQuery1->setSort(field);
}

void TFrmFindGoodsBase::sortByModeEntry() {
    // SortField is left alone here, so the order lasts only until the next reload.
    const QString field = goodsSortOnF6(mode());
    if (field.isEmpty()) return;
    sortOnScreen(field);
    storeMode();
}

QString TFrmFindGoodsBase::currentGoodsId() const {
    if (!ADOQuery1->isActive() || ADOQuery1->isEmpty()) return {};
    // Falls back to the first row when no cell is current.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    return ADOQuery1->valueAt(row, QStringLiteral("Id")).toString();
}

void TFrmFindGoodsBase::BtStockClick() {
    const QString goodsId = currentGoodsId();
    if (goodsId.isEmpty()) return;
    TFrmShowStock stock(this);
    // If the stock cannot be read, the error is shown and the popup never appears.
    try {
        stock.OpenStock(goodsId);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    stock.exec();
}

bool TFrmFindGoodsBase::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // F6 in the search box, and in the single picker's grid.
    if (event->key() == Qt::Key_F6 && (source == Edit1 || (source == DBGrid1 && !multi_))) {
        sortByModeEntry();
        return true;
    }
    // Keys not handled here keep the behaviour of the general picker.
    return TFrmFindCode::FormKeyDown(source, event);
}

// --- the single picker -------------------------------------------------------

TFrmFindGoods::TFrmFindGoods(QWidget* parent) : TFrmFindGoodsBase(false, parent) {
    setObjectName(QStringLiteral("FrmFindGoods"));
    TableCode = QStringLiteral("FindGoods");
    setFormColumns({{QStringLiteral("Id"), QStringLiteral("编码"), 0},
                    {QStringLiteral("Name"), QStringLiteral("名称"), 0},
                    {QStringLiteral("Model"), QStringLiteral("型号"), 0},
                    {QStringLiteral("Standard"), QStringLiteral("规格"), 0},
                    {QStringLiteral("Unit"), QStringLiteral("单位"), 0},
                    {QStringLiteral("Factory"), QStringLiteral("产地"), 0},
                    {QStringLiteral("SortName"), QStringLiteral("类别"), 0},
                    {QStringLiteral("Supplier"), QStringLiteral("供应商编码"), 0},
                    {QStringLiteral("Positions"), QStringLiteral("货位"), 0}});
    // The stock popup is reached through the grid: its menu and the right
    // mouse button.
    BtStock->hide();
    // The grid moves from the panel into the splitter as its second widget. Stretch factor 1 lets
    // it take the extra width when the window grows, while the tree keeps its own.
    panel1Layout()->removeWidget(DBGrid1);
    Splitter1->addWidget(DBGrid1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({150, 600});
    DBGrid1->setToolTip(QStringLiteral("点鼠标右键查看库存"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N6 = PopupMenu2->addAction(QStringLiteral("查看仓库"));
    N6->setObjectName(QStringLiteral("N6"));
    // click() also works on a hidden button as long as it is enabled, so the menu entry and the
    // button share one path.
    connect(N6, &QAction::triggered, BtStock, &QPushButton::click);
    // In a scroll area mouse presses arrive at the viewport, not at the view, so the filter has to
    // sit there.
    DBGrid1->viewport()->installEventFilter(this);
}

void TFrmFindGoods::InitForm() {
    TFrmFindGoodsBase::InitForm();
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(220,232,251); }"));
    // Loads the whole list once without text or category, before FindCode is put into the search
    // box.
    reload(QString(), QString());
    Edit1->setText(FindCode);
}

void TFrmFindGoods::reload(const QString& typed, const QString& categoryKey) {
    // Text and category are both arguments because this picker keeps neither: each search replaces
    // the earlier one completely.
    openList(singleGoodsQuery(session().GoodsListLimit, mode(), typed, categoryKey, SortField));
}

void TFrmFindGoods::Edit1Change() {
    // A search lists every category again; the text is searched as typed.
    reload(Edit1->text(), QString());
}

void TFrmFindGoods::TvtempClick(QTreeWidgetItem* node) {
    // The category narrows this list only; the search text is not applied.
    const QString key = categoryKeyOf(node);
    // The root stands for every category, so its key is passed on as no filter.
    reload(QString(), key == kCategoryRootKey ? QString() : key);
}

void TFrmFindGoods::Cbx1Change(int index) {
    // The empty last entry keeps the mode in force (and stores it again).
    if (index >= 0 && index < kSingleGoodsModes) SearchColumn = index;
    // Puts the box back on the mode in force. With mode 2 active, picking the blank entry 6 leaves
    // SearchColumn at 2 and shows entry 2 again.
    Cbx1->setCurrentIndex(SearchColumn);
    SortField = goodsSortOnChoice(mode());
    sortOnScreen(SortField);
    storeMode();
}

bool TFrmFindGoods::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The event position is relative to the viewport, which is what indexAt expects.
        const QModelIndex at = DBGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The row under the mouse becomes current first, since BtStockClick shows the current
        // goods. A press below the last row keeps the earlier one.
        if (at.isValid()) DBGrid1->setCurrentIndex(at);
        BtStockClick();
        // The press ends here and the grid does not handle it a second time.
        return true;
    }
    if ((watched == DBGrid1 || watched == DBGrid1->viewport()) && event->type() == QEvent::ContextMenu) {
        // The right button has opened the stock already; the menu key opens
        // the grid's menu.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Keyboard) PopupMenu2->popup(menu->globalPos());
        // A context menu request from the mouse is swallowed as well, or a menu could follow the
        // stock popup.
        return true;
    }
    return TFrmFindGoodsBase::eventFilter(watched, event);
}

}  // namespace qv
