/*
 * Extends the common list window to partners, with a category tree beside the grid, a find bar,
 * category assignment for several rows and an Excel import. Tree clicks and searches each build a
 * Condition and pass it to applyCondition, which filters the list and updates the count. The tree
 * is filled by loadTree, at initialisation and again after the category window closes. The base
 * class supplies the grid, the panels and the edit and delete sequence, and calls the overrides
 * here for the partner-specific parts.
 */
#include "masterdata/client_list_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/closing_steps.h"
#include "foundation/supplier_register.h"
#include "masterdata/category_tree.h"
#include "masterdata/category_tree_dialog.h"
#include "shell/find_data_dialog.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/client_edit_dialog.h"
#include "masterdata/partner_import_ui.h"
#include "masterdata/partner_list.h"
#include "foundation/data_modules.h"
#include "shell/list_base_grid_widget.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

TFrmClientData::TFrmClientData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmClientData"));
    setWindowTitle(QStringLiteral("往来单位"));
    ReportFile = QStringLiteral("ClientData.rmf");
    HelpFile = QStringLiteral("khzl.htm");

    // The find bar.
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(6, 2, 6, 2);
    LbFind = new QLabel(QStringLiteral("编码/名称:"), Panel1);
    EditFind = new QLineEdit(Panel1);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    SbtFind = new QToolButton(Panel1);
    SbtFind->setObjectName(QStringLiteral("SbtFind"));
    SbtFind->setText(QStringLiteral("查询"));
    CbxType = new QComboBox(Panel1);
    CbxType->setObjectName(QStringLiteral("CbxType"));
    CbxType->addItems(partnerTypeTexts());
    SbtMutiSortSet = new QToolButton(Panel1);
    SbtMutiSortSet->setObjectName(QStringLiteral("SbtMutiSortSet"));
    SbtMutiSortSet->setText(QStringLiteral("定义类别(多选)"));
    bar->addWidget(LbFind);
    bar->addWidget(EditFind);
    bar->addWidget(SbtFind);
    bar->addWidget(CbxType);
    bar->addStretch(1);
    bar->addWidget(SbtMutiSortSet);

    // The category tree left of the grid.
    Splitter1 = new QSplitter(Qt::Horizontal, Panel4);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Tvtemp = new QTreeWidget(Splitter1);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid leaves the panel's layout before the splitter takes it over, and the splitter then
    // fills its place. Otherwise the layout would still manage a widget that has moved to another
    // parent.
    Panel4->layout()->removeWidget(DBGrid1);
    Splitter1->addWidget(Tvtemp);
    Splitter1->addWidget(DBGrid1);
    // Only the grid, at index 1, is given a stretch factor, so extra window width goes to it and
    // not to the tree.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({160, 560});
    Panel4->layout()->addWidget(Splitter1);
    // Several rows may be chosen for the category assignment.
    DBGrid1->SetOptions(DBGrid1->Options() | dgMultiSelect);

    // The extra buttons of the bar.
    auto addButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, PanelBt);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        auto* layout = qobject_cast<QBoxLayout*>(PanelBt->layout());
        // Each button goes directly before BtExit, so the order of the calls is the order on
        // screen: BtSort, BtExcel, BtExit.
        layout->insertWidget(layout->indexOf(BtExit), b);
        return b;
    };
    BtSort = addButton("BtSort", QStringLiteral("分类编辑(&S)"));
    BtExcel = addButton("BtExcel", QStringLiteral("从Excel导入"));
    Excel2 = PopupMenu2->addAction(QStringLiteral("从Excel导入"));
    Excel2->setObjectName(QStringLiteral("Excel2"));

    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TvtempClick(node); });
    connect(SbtFind, &QToolButton::clicked, this, &TFrmClientData::SbtFindClick);
    connect(EditFind, &QLineEdit::returnPressed, this, &TFrmClientData::SbtFindClick);
    connect(EditFind, &QLineEdit::textChanged, this, &TFrmClientData::EditFindChange);
    // activated is emitted for a choice made by the user, not for an index set by code, so filling
    // or presetting the box starts no search.
    connect(CbxType, &QComboBox::activated, this, [this] { SbtFindClick(); });
    connect(SbtMutiSortSet, &QToolButton::clicked, this, &TFrmClientData::SbtMutiSortSetClick);
    connect(BtSort, &QPushButton::clicked, this, &TFrmClientData::BtSortClick);
    connect(BtExcel, &QPushButton::clicked, this, &TFrmClientData::BtExcelClick);
    connect(Excel2, &QAction::triggered, this, &TFrmClientData::Excel2Click);
}

void TFrmClientData::InitForm() {
    TMDIBaseData::InitForm();
    ChkAdd->setChecked(session().AutoCodeClient);
    BtExcel->setEnabled(hasImportWizard());
    Excel2->setEnabled(hasImportWizard());
    loadTree();
}

// rows() is evaluated before fillCategoryTree clears the widget, so a DbError leaves the old nodes
// in place. The error is caught here so that the tree is enabled again in either case. A
// successful reload deletes the old nodes, so no pointer to one may be kept across this call.
void TFrmClientData::loadTree() {
    Tvtemp->setEnabled(false);
    try {
        QTreeWidgetItem* root = fillCategoryTree(Tvtemp, CategoryTree(db(), CategoryKind::Client).rows());
        if (root) root->setExpanded(true);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    Tvtemp->setEnabled(true);
}

QString TFrmClientData::DataStatement() { return QStringLiteral("SELECT * FROM Client ORDER BY Id"); }

TFrmBaseDataEdit* TFrmClientData::CreateEditDialog(int editMode) {
    auto* dlg = new TFrmClientDataEdit(this);
    dlg->setDataSet(&ADOqData());
    // Mode 1 starts a new record, which takes over the category selected in the tree. The root is
    // left out because it stands for all categories and is not one a partner can be filed under.
    if (editMode == 1) {
        session().AutoCodeClient = ChkAdd->isChecked();
        const QTreeWidgetItem* node = Tvtemp->currentItem();
        const QString key = categoryKeyOf(node);
        if (node && !key.isEmpty() && key != QLatin1String(kRootCategoryKey)) {
            dlg->core().DefaultSortCode = key;
            dlg->core().DefaultSortName = node->text(0);
        }
    }
    return dlg;
}

bool TFrmClientData::CanDeleteRecord() { return canDeleteCode(CodeKind::Client); }

void TFrmClientData::BeforeDeleteRecord(Database& db) {
    // Both the flag and the code are read from the current row, so this has to run while that row
    // still exists. An empty IsSupplier counts as false.
    if (ADOqData().value(QStringLiteral("IsSupplier")).toBool()) SupplierRegister::deletePartner(db, currentCode());
}

// The condition is remembered before it is applied, so it stays set even when the filter fails.
// The count is refreshed in both cases.
void TFrmClientData::applyCondition(const Condition& cond) {
    FindCondition = cond;
    try {
        list().applyFind(cond);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    RefreshCount();
}

void TFrmClientData::TvtempClick(QTreeWidgetItem* node) {
    if (!list().checkRight(QStringLiteral("Rbrow"))) return;
    // A click filters by category alone; the find text and partner type are used only by
    // SbtFindClick.
    applyCondition(clientTreeCondition(categoryKeyOf(node)));
}

void TFrmClientData::SbtFindClick() {
    if (!list().checkRight(QStringLiteral("Rbrow"))) return;
    const QTreeWidgetItem* node = Tvtemp->currentItem();
    // With no entry selected the index is -1 and becomes 0, the first type. The index is cast
    // straight to PartnerType, so partnerTypeTexts has to list its texts in the order of that
    // enum.
    const int type = qMax(0, CbxType->currentIndex());
    applyCondition(clientFindCondition(EditFind->text(), node != nullptr, categoryKeyOf(node), PartnerType(type)));
}

// Typing drops the remembered condition but leaves the rows as they are until a search is run.
void TFrmClientData::EditFindChange() { FindCondition = Condition(); }

void TFrmClientData::BtSortClick() {
    {
        // SelectMode keeps its default 0, so the tree opens for editing. The inner block destroys
        // the window before the reload.
        TFrmClientSort tree(this);
        tree.exec();
    }
    loadTree();
}

void TFrmClientData::SbtMutiSortSetClick() {
    SqlDataSet& data = ADOqData();
    // The rows in the order they were selected.
    const QList<RecordId> rows = DBGrid1->SelectedRows().items();
    if (rows.isEmpty()) return;
    const std::optional<PickedCategory> picked = pickCategory(QStringLiteral("Client"), this);
    // A missing result and one without a choice both leave the rows unchanged.
    if (!picked || !picked->chosen()) return;
    const QString key = picked->key;
    const QString name = picked->name;
    // The grid follows once, after every row was written.
    DataSet::ControlsDisabler quiet(data);
    // The controls stay disabled until quiet goes out of scope, so they are enabled again after an
    // error as well.
    try {
        assignCategory(data, db(), rows, key, name);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    } catch (const DataSetError& e) {
        messages().error(e.message());
    }
}

void TFrmClientData::BtExcelClick() {
    if (!list().checkRight(QStringLiteral("Radd"))) return;
    if (!runImportWizard(this, DBGrid1, QStringLiteral("Share"), QStringLiteral("Client"))) return;
    // The count comes before the first-date step, so an error there still leaves the imported rows
    // counted.
    RefreshCount();
    try {
        setClientFirstDates(db());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmClientData::Excel2Click() {
    if (runImportWizard(this, DBGrid1, QStringLiteral("Share"), QStringLiteral("Client"))) RefreshCount();
}

// The base class decides first whether the window may close. If it refuses, the window stays open
// and the switch is not saved yet; otherwise the state of ChkAdd is stored.
void TFrmClientData::closeEvent(QCloseEvent* event) {
    TMDIBaseData::closeEvent(event);
    if (!event->isAccepted()) return;
    closingStep([this] { saveAutoCodeSwitch(db(), AutoCodeSwitch::Client, ChkAdd->isChecked()); });
}

}  // namespace qv
