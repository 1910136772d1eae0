/*
 * Shows a category tree on the left and the children of one node in a table on the right, and
 * edits both through tree_. InitForm has to run first, because it fills the nodes and sets root_.
 * An edit goes to tree_ before any node is touched, and on success the node is patched in place
 * instead of reloading the tree. The table is then read again by listChildren for the key kept in
 * listedParent_.
 */
#include "masterdata/category_tree_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "masterdata/category_tree_name_dialog.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "shell/window_colours_ui.h"

namespace qv {

namespace {


QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

bool isEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

// The base part is complete before tree_ is built, so db() can be called in the initialiser list.
// No categories are read yet; that waits for InitForm.
TFrmSortData::TFrmSortData(CategoryKind kind, QWidget* parent) : TFrmBaseD(parent), tree_(db(), kind) {
    ModuleCode = CategoryTree::moduleCode(kind);
    setObjectName(ModuleCode);
    resize(560, 420);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TbtAdd = toolButton(ToolBar1, QStringLiteral("TbtAdd"), QStringLiteral("新增(&A)"));
    TbtEdit = toolButton(ToolBar1, QStringLiteral("TbtEdit"), QStringLiteral("修改(&E)"));
    TbtDelete = toolButton(ToolBar1, QStringLiteral("TbtDelete"), QStringLiteral("删除(&D)"));
    ToolBar1->addSeparator();
    TbtOk = toolButton(ToolBar1, QStringLiteral("TbtOk"), QStringLiteral("确定(&O)"));
    TbtExit = toolButton(ToolBar1, QStringLiteral("TbtExit"), QStringLiteral("退出(&E)"));
    TbtHelp = toolButton(ToolBar1, QStringLiteral("TbtHelp"), QStringLiteral("帮助(&H)"));
    outer->addWidget(ToolBar1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* treePanel = new QWidget(splitter);
    treePanel->setObjectName(QStringLiteral("PanelTree"));
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(4, 4, 4, 4);
    Tvtemp = new QTreeWidget(treePanel);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeLayout->addWidget(Tvtemp, 1);
    LbNote = new QLabel(QStringLiteral("说明：双击所选类别或按确定选定退出！"), treePanel);
    LbNote->setObjectName(QStringLiteral("LbNote"));
    treeLayout->addWidget(LbNote);

    AdoqSortList = new QStandardItemModel(0, 1, this);
    AdoqSortList->setObjectName(QStringLiteral("AdoqSortList"));
    AdoqSortList->setHorizontalHeaderLabels({QStringLiteral("分类名称")});
    DBGrid1 = new QTableView(splitter);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(AdoqSortList);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    splitter->addWidget(treePanel);
    splitter->addWidget(DBGrid1);
    splitter->setSizes({260, 300});
    outer->addWidget(splitter, 1);

    bindFormKeys(Tvtemp);

    connect(TbtAdd, &QToolButton::clicked, this, &TFrmSortData::TbtAddClick);
    connect(TbtEdit, &QToolButton::clicked, this, &TFrmSortData::TbtEditClick);
    connect(TbtDelete, &QToolButton::clicked, this, &TFrmSortData::TbtDeleteClick);
    connect(TbtOk, &QToolButton::clicked, this, &TFrmSortData::TbtOkClick);
    connect(TbtExit, &QToolButton::clicked, this, &TFrmSortData::TbtExitClick);
    connect(TbtHelp, &QToolButton::clicked, this, [this] { openHelpFile(helpFileName()); });
    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TvtempClick(node); });
    // The press has already made the clicked node current, so TbtOkClick can rely on currentItem
    // and the item sent by the signal is not needed.
    connect(Tvtemp, &QTreeWidget::itemDoubleClicked, this, [this] { TbtOkClick(); });
}

void TFrmSortData::InitForm() {
    TFrmBaseD::InitForm();
    TableCode = CategoryTree::tableName(kind());
    KeyField = QStringLiteral("sKey");
    NameField = QStringLiteral("SortName");
    setWindowTitle(CategoryTree::caption(kind()));
    try {
        root_ = fillCategoryTree(Tvtemp, tree_.rows());
        listChildren(kCategoryRootKey);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        // root_ is still null here only when the rows could not be read, since a failure in
        // listChildren comes after it was set. The bare root keeps root_->setExpanded below from
        // using a null pointer.
        if (!root_) root_ = fillCategoryTree(Tvtemp, {});
    }
    // The buttons take SelectMode at this point only, so the caller has to set it before the form
    // is initialised.
    const bool editing = SelectMode != 1;
    TbtAdd->setEnabled(editing);
    TbtEdit->setEnabled(editing);
    TbtDelete->setEnabled(editing);
    fillBackground(this, kPanelColour);
    fillBackground(ToolBar1, kPanelColour);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(242,228,185); }"));
    root_->setExpanded(true);
    Tvtemp->setFocus();
}

QTreeWidgetItem* TFrmSortData::FindSortNode(const QString& key) const { return findCategoryNode(root_, key); }

// The new key is stored and the old rows are removed before the query runs. A DbError therefore
// leaves an empty table with listedParent_ already on the new node, and the next refresh tries
// that node again. The exception is left to the callers, which show it.
void TFrmSortData::listChildren(const QString& parentKey) {
    listedParent_ = parentKey;
    AdoqSortList->removeRows(0, AdoqSortList->rowCount());
    for (const CategoryRow& r : tree_.children(parentKey)) {
        auto* item = new QStandardItem(r.name);
        item->setData(r.key, kCategoryKeyRole);
        AdoqSortList->appendRow(item);
    }
}

void TFrmSortData::TvtempClick(QTreeWidgetItem* node) {
    if (!node) return;
    try {
        listChildren(categoryKeyOf(node));
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

// Without a current node both fields become empty, which a caller reads as nothing chosen. They
// are filled in either mode, but only SelectMode 1 closes the window.
void TFrmSortData::TbtOkClick() {
    QTreeWidgetItem* node = Tvtemp->currentItem();
    ChosenKey = categoryKeyOf(node);
    ChosenName = node ? node->text(0) : QString();
    if (SelectMode == 1) accept();
}

void TFrmSortData::TbtExitClick() { reject(); }

void TFrmSortData::TbtAddClick() {
    if (!CheckRight(CategoryTree::rightsModule(kind()), QStringLiteral("RAdd"), true)) return;
    QTreeWidgetItem* parent = Tvtemp->currentItem();
    if (!parent) {
        ShowInfoMsg(kCategoryNoParentText);
        return;
    }
    TFrmSortSetEdit ask(this);
    ask.SortName.clear();
    if (ask.exec() != QDialog::Accepted || ask.SortName.isEmpty()) return;
    const QString key = tree_.add(categoryKeyOf(parent), ask.SortName);
    // An empty key is taken as nothing added, so the tree keeps its nodes.
    if (key.isEmpty()) return;
    auto* node = new QTreeWidgetItem(parent, QStringList{ask.SortName});
    node->setData(0, kCategoryKeyRole, key);
    try {
        // The table stays on the node clicked last. That can differ from the current node after
        // moving by keyboard, since TvtempClick hangs on itemClicked.
        listChildren(listedParent_);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmSortData::TbtEditClick() {
    if (!CheckRight(CategoryTree::rightsModule(kind()), QStringLiteral("REdit"), true)) return;
    QTreeWidgetItem* node = Tvtemp->currentItem();
    const QString key = categoryKeyOf(node);
    if (!node || key == kCategoryRootKey) return;
    TFrmSortSetEdit ask(this);
    try {
        // The dialog starts from the name tree_ returns and not from the node's text, so it does
        // not depend on when the tree was loaded.
        ask.SortName = tree_.nameOf(key);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    if (ask.exec() != QDialog::Accepted) return;
    // The typed name is passed on as it is, an empty one included; a false result leaves the
    // node's text alone.
    if (!tree_.rename(key, ask.SortName)) return;
    node->setText(0, ask.SortName);
    try {
        listChildren(listedParent_);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmSortData::TbtDeleteClick() {
    if (!CheckRight(CategoryTree::rightsModule(kind()), QStringLiteral("RDelete"), true)) return;
    QTreeWidgetItem* node = Tvtemp->currentItem();
    if (!node) return;
    const QString key = categoryKeyOf(node);
    try {
        if (!tree_.remove(key)) return;
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    if (QTreeWidgetItem* parent = node->parent()) {
        // The selection moves to the parent before the node goes, and deleting the node also frees
        // those below it. setCurrentItem does not emit itemClicked, so the table needs its own
        // refresh below.
        Tvtemp->setCurrentItem(parent);
        delete node;
    }
    // A key is two characters longer than its parent's. If 0001 is deleted while the table lists
    // 000102, the prefix test holds and left(4 - 2) gives 00, the parent of the deleted node.
    try {
        // The children list showed the deleted node itself or its children.
        if (listedParent_.startsWith(key, Qt::CaseInsensitive)) listedParent_ = key.left(key.size() - 2);
        listChildren(listedParent_);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

bool TFrmSortData::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Enter counts as OK only when it comes from the tree; returning here keeps the base class
    // from handling the same key again.
    if (source == Tvtemp && isEnterKey(event)) {
        TbtOkClick();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

}  // namespace qv
