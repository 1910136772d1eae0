/*
 * The goods list window: a category tree and a quick find beside the grid, with category editing,
 * category assignment and import. Finds and tree clicks both end in showCondition, which stores
 * the condition in FindCondition and applies it to the list; the conditions themselves come from
 * GoodsListRules. The tree's current node is shared state: it narrows finds and gives a new goods
 * its default category. The "propose codes" box reaches the session when an add dialog is created
 * and the database when the window closes.
 */
#include "masterdata/goods_list_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

#include "masterdata/category_tree.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/partner_import_ui.h"
#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "shell/list_base_grid_widget.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/failure_box.h"

namespace qv {

TFrmGoodsData::TFrmGoodsData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(kGoodsListModule);
    setWindowTitle(QStringLiteral("商品资料"));
    ReportFile = QStringLiteral("GoodsData.rmf");
    HelpFile = QStringLiteral("spzl.htm");

    // Quick find in the top strip.
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(6, 2, 6, 2);
    LbFind = new QLabel(QStringLiteral("商品编码/名称/型号/规格:"), Panel1);
    EditFind = new QLineEdit(Panel1);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    SbtFind = new QToolButton(Panel1);
    SbtFind->setObjectName(QStringLiteral("SbtFind"));
    SbtFind->setText(QStringLiteral("查询"));
    top->addWidget(LbFind);
    top->addWidget(EditFind, 1);
    top->addWidget(SbtFind);
    top->addStretch(1);

    // The category tree left of the grid.
    auto* gridLayout = Panel4->layout();
    // The grid leaves the base's layout before the splitter takes it over. It stays the same
    // widget, so code holding DBGrid1 goes on working.
    gridLayout->removeWidget(DBGrid1);
    Splitter1 = new QSplitter(Qt::Horizontal, Panel4);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Tvtemp = new QTreeWidget(Splitter1);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Splitter1->addWidget(Tvtemp);
    Splitter1->addWidget(DBGrid1);
    // Index 1 is the grid: it takes the extra width when the window grows, while the tree keeps
    // about its own.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({152, 560});
    gridLayout->addWidget(Splitter1);
    // Several goods can be selected to give them one category.
    DBGrid1->SetOptions(DBGrid1->Options() | dgMultiSelect);

    BtSort = new QPushButton(QStringLiteral("分类编辑(&S)"), PanelBt);
    BtSort->setObjectName(QStringLiteral("BtSort"));
    BtExcel = new QPushButton(QStringLiteral("从Excel导入"), PanelBt);
    BtExcel->setObjectName(QStringLiteral("BtExcel"));
    if (auto* bar = qobject_cast<QBoxLayout*>(PanelBt->layout())) {
        const int at = bar->indexOf(BtExit);
        // Each insert pushes BtExit on: with BtExit at 5, BtSort lands at 5, BtExcel at 6 and
        // BtExit ends at 7.
        bar->insertWidget(at, BtSort);
        bar->insertWidget(at + 1, BtExcel);
    }
    for (QPushButton* b : {BtSort, BtExcel}) b->setAutoDefault(false);
    SbtMutiSortSet = new QToolButton(Panel3);
    SbtMutiSortSet->setObjectName(QStringLiteral("SbtMutiSortSet"));
    SbtMutiSortSet->setText(QStringLiteral("定义类别(多选)"));
    if (auto* bottom = qobject_cast<QBoxLayout*>(Panel3->layout())) bottom->insertWidget(1, SbtMutiSortSet);
    Excel2 = PopupMenu2->addAction(QStringLiteral("从Excel导入"));
    Excel2->setObjectName(QStringLiteral("Excel2"));

    chooseCategory = chooseGoodsCategory;

    connect(SbtFind, &QToolButton::clicked, this, &TFrmGoodsData::SbtFindClick);
    connect(EditFind, &QLineEdit::returnPressed, this, &TFrmGoodsData::SbtFindClick);
    // textEdited fires for the user's typing only, so setting the text from code leaves
    // FindCondition alone.
    connect(EditFind, &QLineEdit::textEdited, this, &TFrmGoodsData::EditFindChange);
    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TvtempClick(node); });
    connect(SbtMutiSortSet, &QToolButton::clicked, this, &TFrmGoodsData::SbtMutiSortSetClick);
    connect(BtSort, &QPushButton::clicked, this, &TFrmGoodsData::BtSortClick);
    connect(BtExcel, &QPushButton::clicked, this, &TFrmGoodsData::BtExcelClick);
    connect(Excel2, &QAction::triggered, this, &TFrmGoodsData::Excel2Click);
}

void TFrmGoodsData::InitForm() {
    // The list opens on the first goods up to the session's limit (below);
    // printing then holds the same rows.
    list().PrintRowLimit = qMax(0, session().GoodsListLimit);
    TMDIBaseData::InitForm();
    ChkAdd->setChecked(session().AutoCodeGoods);
    FindCondition = Condition();
    buildTree();
    const bool canImport = hasImportWizard();
    BtExcel->setEnabled(canImport);
    Excel2->setEnabled(canImport);
    RefreshCount();
}

// Text and parameters are fetched by separate calls, each building the query anew from the
// session's limit. The limit must not change between them, or the text could name a :limit that
// has no value.
QString TFrmGoodsData::DataStatement() { return GoodsListRules::openingQuery(session().GoodsListLimit).sql; }

Params TFrmGoodsData::DataParams() { return GoodsListRules::openingQuery(session().GoodsListLimit).params; }

void TFrmGoodsData::buildTree() {
    guardedAction([this] { fillCategoryTree(Tvtemp, CategoryTree(db(), CategoryKind::Goods).rows()); });
}

// Goes by the tree's current item. Without one the result is None, for which quickFind with an
// empty text keeps the previous condition.
GoodsTreeSelection TFrmGoodsData::selection() const {
    const QTreeWidgetItem* node = Tvtemp->currentItem();
    if (!node) return GoodsTreeSelection::none();
    const QString key = categoryKeyOf(node);
    if (key == kCategoryRootKey) return GoodsTreeSelection::root();
    return GoodsTreeSelection::category(key);
}

void TFrmGoodsData::showCondition(const Condition& condition) {
    FindCondition = condition;
    guardedAction([&] { list().applyFind(condition); });
    RefreshCount();
}

void TFrmGoodsData::SbtFindClick() {
    if (!list().checkRight(QStringLiteral("Rbrow"))) return;
    showCondition(GoodsListRules::quickFind(EditFind->text(), selection(), FindCondition));
}

// Typing makes the last condition obsolete. If the user finds "A1" with no node selected, then
// clears the box and searches again, quickFind hands back this empty condition and not the one for
// "A1".
void TFrmGoodsData::EditFindChange() {
    FindCondition = Condition();
    EditFind->setToolTip(QString());
}

void TFrmGoodsData::TvtempClick(QTreeWidgetItem* node) {
    if (!list().checkRight(QStringLiteral("Rbrow"))) return;
    // selection() reads the current item, so the node passed in must become current before the
    // filter is built.
    if (node) Tvtemp->setCurrentItem(node);
    // The category alone: the find text is not applied.
    showCondition(GoodsListRules::categoryFilter(selection()));
}

// The dialog edits in the list's own dataset, so that dataset must outlive it; the window is its
// parent. A null result means there is nothing to change.
TFrmBaseDataEdit* TFrmGoodsData::CreateEditDialog(int editMode) {
    // Changing needs a goods on screen.
    if (editMode != 1 && ADOqData().isEmpty()) return nullptr;
    auto* dialog = new TFrmGoodsDataEdit(this);
    dialog->EditData = &ADOqData();
    if (editMode == 1) {
        // The box is copied to the session before the dialog is handed out, so the new goods
        // follows what the user sees ticked now. Storing it in the database waits until
        // closeEvent.
        session().AutoCodeGoods = ChkAdd->isChecked();
        const GoodsTreeSelection s = selection();
        // With the root or no node selected the defaults stay empty, and the new goods starts
        // without a category.
        if (s.kind == GoodsTreeSelection::Category) {
            dialog->DefaultSortCode = s.key;
            dialog->DefaultSortName = Tvtemp->currentItem()->text(0);
        }
    }
    return dialog;
}

bool TFrmGoodsData::CanDeleteRecord() { return GoodsListRules(db()).canDelete(currentCode()); }

void TFrmGoodsData::BeforeDeleteRecord(Database& database) {
    // Works on the database passed in, not on db(), so that the stock rows go in the same
    // transaction as the goods.
    GoodsListRules(database).deleteEmptyStockRows(currentCode());
}

void TFrmGoodsData::SbtMutiSortSetClick() {
    QList<qint64> ids;
    SqlDataSet& data = ADOqData();
    // In the order the rows were selected.
    for (const RecordId mark : DBGrid1->selectedBookmarks()) {
        const int row = data.rowOf(mark);
        if (row >= 0) ids << data.valueAt(row, QStringLiteral("AutoId")).toLongLong();
    }
    // Tested before the right, so that nobody is refused an edit when no goods is selected.
    if (ids.isEmpty()) return;
    // Changing goods needs the list's edit right.
    if (!list().checkRight(QStringLiteral("Redit"))) return;
    const std::optional<GoodsChoice> chosen = chooseCategory ? chooseCategory(this) : std::nullopt;
    // An empty code counts as no choice; writing it would strip the selected goods of their
    // category.
    if (!chosen || chosen->code.isEmpty()) return;
    if (!GoodsListRules(db()).assignCategory(ids, chosen->code, chosen->name)) return;
    // The refresh rereads the rows, so the current goods is remembered by AutoId and looked up
    // again afterwards. On an empty list the value is invalid and the lookup is skipped.
    const QVariant current = data.isEmpty() ? QVariant() : data.value(QStringLiteral("AutoId"));
    guardedAction([&] { data.refresh(); });
    if (current.isValid()) data.locate(QStringLiteral("AutoId"), current);
    RefreshCount();
}

void TFrmGoodsData::BtSortClick() {
    {
        // The block destroys the category dialog before the tree is rebuilt. The rebuild does not
        // depend on how the dialog was closed, and the tree is hidden while it is refilled.
        TFrmGoodsSort sorts(this);
        sorts.exec();
    }
    Tvtemp->hide();
    buildTree();
    Tvtemp->show();
}

void TFrmGoodsData::BtExcelClick() {
    // Importing adds goods: the list's add right.
    if (!GoodsListRules::mayImport()) return;
    if (runImportWizard(this, DBGrid1, QStringLiteral("Share"), QStringLiteral("Goods"))) RefreshCount();
}

void TFrmGoodsData::Excel2Click() { BtExcelClick(); }

void TFrmGoodsData::closeEvent(QCloseEvent* event) {
    TMDIBaseData::closeEvent(event);
    // The base may refuse to close; the window then stays open and the box is not stored yet.
    if (!event->isAccepted()) return;
    closingStep([this] { GoodsListRules(db()).storeAutoCode(ChkAdd->isChecked()); });
}

}  // namespace qv
