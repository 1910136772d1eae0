/*
 * Runs the stock list window: a category tree beside a grid, with buttons for the ledger, deletion
 * and the price kind. A search hands its statement to the base class through OwnStatement, while a
 * price change or a tree click sets SelectText and OrderText itself and calls runStatement. Where
 * holds the condition between these steps, so a new price applies to the rows already selected.
 * PriceKind is kept across searches and tree clicks, although a tree click lists the stock at
 * cost.
 */
#include "queries/stock/current_stock_window.h"

#include <QBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "queries/stock/price_type_dialog.h"
#include "queries/stock/stock_ledger_window.h"
#include "shell/startup.h"

namespace qv {

namespace {
const QString kRootKey = QStringLiteral("00");
}

TFrmStock::TFrmStock(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmStock"));
    ConditionDialogClass = QStringLiteral("TFrmStockCond");
    OwnStatement = plainStockStatement();
    // Works at every price kind, because the valued statements also name their amount CostSum.
    FooterSumFields << QStringLiteral("CostSum");

    BtLook = addToolButton("BtLook", QStringLiteral("查看明细(&L)"), QString());
    BtDelete = addToolButton("BtDelete", QStringLiteral(" 删除(&D)"), QString());
    BtPrice = new QPushButton(QStringLiteral("价格方式(&J)"), Panel1);
    BtPrice->setObjectName(QStringLiteral("BtPrice"));
    BtPrice->setAutoDefault(false);
    Panel1->layout()->addWidget(BtPrice);

    Tvtemp = new QTreeWidget(this);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* box = qobject_cast<QBoxLayout*>(layout());
    auto* split = new QSplitter(Qt::Horizontal, this);
    // The grid's place must be looked up while it is still in the box: adding it to the splitter
    // below takes it out of this layout.
    box->insertWidget(box->indexOf(DBGridEh1), split, 1);
    split->addWidget(Tvtemp);
    split->addWidget(DBGridEh1);
    // The grid, at index 1, takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    DBGridEh1->view()->setToolTip(QStringLiteral("双击查看明细(Alt+L)"));

    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(BtDelete, &QToolButton::clicked, this, [this] { BtDeleteClick(); });
    connect(BtPrice, &QPushButton::clicked, this, [this] { BtPriceClick(); });
    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this] { TvtempClick(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { BtLookClick(); });
}

void TFrmStock::InitForm() {
    TQryCondWindow::InitForm();
    PriceKind = 0;
    DBGridEh1->setFocus();
    buildTree();
}

void TFrmStock::buildTree() {
    Tvtemp->clear();
    auto* root = new QTreeWidgetItem(Tvtemp, {QStringLiteral("全部")});
    root->setData(0, Qt::UserRole, kRootKey);
    // Keys are folded for the lookup, so a parent key that differs from its category's key in
    // letter case still matches. The root is entered too, which puts categories with parent 00
    // directly under it.
    QHash<QString, QTreeWidgetItem*> byKey{{kRootKey, root}};
    try {
        // Keys in order: a parent is placed before its children. A category
        // whose parent is missing stands under the root.
        for (const StockSortNode& n : stockSortNodes(db())) {
            QTreeWidgetItem* parent = byKey.value(n.parentKey.toCaseFolded(), root);
            auto* item = new QTreeWidgetItem(parent, {n.name});
            item->setData(0, Qt::UserRole, n.key);
            byKey.insert(n.key.toCaseFolded(), item);
        }
    } catch (const DbError& e) {
        // The categories are read in full before the loop starts, so a failed read leaves the tree
        // with its root alone.
        messages().error(e.fullText());
    }
    root->setExpanded(true);
}

bool TFrmStock::BtFindClick() {
    // Set before the base handler runs, so that a price chosen earlier also holds for this search.
    // Within this class PriceKind names the int member and hides the enum, hence the conversion.
    OwnStatement = valuedStockStatement(priceKindOf(PriceKind));
    return TQryCondWindow::BtFindClick();
}

bool TFrmStock::BtPriceClick() {
    // Closing the dialog without a choice gives back the old kind, and the statement is then run
    // again unchanged.
    PriceKind = TFrmPriceType::choose(this, PriceKind);
    const QueryStatement s = valuedStockStatement(priceKindOf(PriceKind));
    SelectText = s.select;
    OrderText = s.order;
    return runStatement();
}

// Goes back to the cost statement without touching PriceKind, so the price dialog still opens on
// the kind chosen last.
bool TFrmStock::runPlain() {
    const QueryStatement s = plainStockStatement();
    SelectText = s.select;
    OrderText = s.order;
    return runStatement();
}

bool TFrmStock::TvtempClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("RBrow"), true)) return false;
    const QTreeWidgetItem* item = Tvtemp->currentItem();
    const QString key = item ? item->data(0, Qt::UserRole).toString() : QString();
    // The category replaces the whole condition, including one set in the condition dialog; it
    // does not narrow it further.
    if (item && key != kRootKey) Where = stockCategoryCondition(key);
    return runPlain();
}

bool TFrmStock::BtDeleteClick() {
    if (!CheckRight(QStringLiteral("FrmStock"), QStringLiteral("Rdelete"), true)) return false;
    if (!hasRows()) return false;
    // The test is on the figures shown; the statement repeats it on the
    // stored row, so only a row empty in the books goes.
    if (currentValue(QStringLiteral("Quantity")).toDouble() != 0 ||
        currentValue(QStringLiteral("CostSum")).toDouble() != 0) {
        showPlainMessage(QStringLiteral("库存数量或金额不为零,不能删除!"));
        return false;
    }
    const QString goods = currentValue(QStringLiteral("GoodsId")).toString();
    const QString storage = currentValue(QStringLiteral("StorageNo")).toString();
    const bool ok = messages().show(QStringLiteral("是否删除此记录？"), QStringLiteral("询问"), Messages::Icon::Question,
                                    {Messages::Button::Ok, Messages::Button::Cancel},
                                    Messages::Button::Ok) == Messages::Button::Ok;
    bool deleted = false;
    if (ok) {
        try {
            // The stored cost can differ from the amount shown. A row with quantity 0 and stored
            // cost 5 shows 0 at the wholesale price and passes the test above, but the statement
            // keeps it and the result is false.
            deleted = deleteEmptyStockRow(db(), goods, storage);
        } catch (const DbError& e) {
            messages().error(e.fullText());
        }
    }
    // The list is read again after a cancel or an error too; the return value tells whether a row
    // went.
    runStatement();
    return deleted;
}

bool TFrmStock::BtLookClick() {
    if (!hasRows()) return false;
    const QDate work = session().workDay();
    LedgerOpening o;
    // The ledger runs from the first of the month to the work day: a work day on the 15th gives
    // the 1st to the 15th.
    o.from = QDate(work.year(), work.month(), 1);
    o.to = work;
    o.goods = {currentValue(QStringLiteral("GoodsId")).toString(), currentValue(QStringLiteral("GoodsName")).toString(),
               currentValue(QStringLiteral("Model")).toString(), currentValue(QStringLiteral("Standard")).toString()};
    o.storageCode = currentValue(QStringLiteral("StorageNo")).toString();
    o.storageText = currentValue(QStringLiteral("StorageName")).toString();
    // Balances and movements alike follow the row's warehouse code.
    o.byStorage = !o.storageCode.isEmpty();
    return TFrmStockDlt::openLedger(o) != nullptr;
}

}  // namespace qv
