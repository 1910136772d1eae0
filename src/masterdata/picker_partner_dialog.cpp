/*
 * Lets the user choose a supplier or a client from the Client table, with a category tree beside
 * the grid. The constructor sets up everything that depends on the role; InitForm then restores
 * the remembered search mode, fills the tree and opens the full list. After that, typing and tree
 * clicks each open a fresh list, and neither narrows the other's result. The SQL comes from the
 * picker_search functions, which take the role and SearchColumn.
 */
#include "masterdata/picker_partner_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "masterdata/category_tree.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"

namespace qv {

TFrmFindPartner::TFrmFindPartner(PartnerRole role, QWidget* parent) : TFrmFindCode(parent), role_(role) {
    const bool supplier = role == PartnerRole::Supplier;
    setObjectName(supplier ? QStringLiteral("FrmFindSupplier") : QStringLiteral("FrmFindClient"));
    TableCode = supplier ? QStringLiteral("FindSupplier") : QStringLiteral("FindClient");
    if (supplier) {
        setFormColumns({{QStringLiteral("Id"), QStringLiteral("供应商编码"), 0},
                        {QStringLiteral("Name"), QStringLiteral("供应商名称"), 0},
                        {QStringLiteral("Tel"), QStringLiteral("电话"), 0},
                        {QStringLiteral("Contact"), QStringLiteral("联系人"), 0},
                        {QStringLiteral("SortName"), QStringLiteral("类别"), 0}});
    } else {
        setFormColumns({{QStringLiteral("Id"), QStringLiteral("单位编号"), 0},
                        {QStringLiteral("Name"), QStringLiteral("单位名称"), 0},
                        {QStringLiteral("SortName"), QStringLiteral("类别"), 0},
                        {QStringLiteral("Tel"), QStringLiteral("电话"), 0},
                        {QStringLiteral("Contact"), QStringLiteral("联系人"), 0},
                        {QStringLiteral("BeliveSum"), QStringLiteral("信用额度"), 0}});
    }
    setSearchModes({QStringLiteral("按编码名称查"), QStringLiteral("按联系人查"), QStringLiteral("按电话查"),
                    QStringLiteral("按地址查")});
    // Partners of both kinds are added through the partner list's dialog.
    setAddDialog(QStringLiteral("FrmClientData"), QStringLiteral("TFrmClientDataEdit"));
    setLayoutRightModule(QStringLiteral("FrmClientData"));

    Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Tvtemp = new QTreeWidget(Splitter1);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid leaves the panel's layout before the splitter takes it over as a child; the
    // splitter then fills its place in the layout.
    panel1Layout()->removeWidget(DBGrid1);
    Splitter1->addWidget(Tvtemp);
    Splitter1->addWidget(DBGrid1);
    // Index 1 is the grid, so it takes the extra width when the dialog grows and the tree keeps
    // its own.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({140, 420});
    panel1Layout()->addWidget(Splitter1);
    resize(700, 420);

    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TvtempClick(node); });
}

QString TFrmFindPartner::modeModule() const {
    return role_ == PartnerRole::Supplier ? QStringLiteral("FrmFindSupplier") : QStringLiteral("FrmFindClient");
}

void TFrmFindPartner::InitForm() {
    TFrmFindCode::InitForm();
    setWindowTitle(role_ == PartnerRole::Supplier ? QStringLiteral("选择供应商") : QStringLiteral("选择客户"));
    // A database error here is reported but does not stop the picker: the list below is still
    // opened, with whatever SearchColumn holds by then. The mode is read before the tree is
    // filled, so a failure in the tree does not lose it.
    try {
        SearchColumn = readSearchMode(db(), modeModule(), kPartnerSearchModes);
        Cbx1->setCurrentIndex(SearchColumn);
        SortField = partnerSortField(SearchColumn);
        fillCategoryTree(Tvtemp, CategoryTree(db(), CategoryKind::Client).rows());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    // The empty text gives every partner of the role that is not stopped.
    openList(partnerListQuery(role_, SearchColumn, QString()));
    Edit1->setText(FindCode);
}

void TFrmFindPartner::Edit1Change() {
    // A search covers every partner again, whatever category was clicked.
    openList(partnerListQuery(role_, SearchColumn, Edit1->text()));
}

void TFrmFindPartner::TvtempClick(QTreeWidgetItem* node) {
    const QString key = categoryKeyOf(node);
    // The root stands for all categories, so its key becomes the empty condition, which adds no
    // category filter.
    SortCondition = key == kCategoryRootKey ? QString() : key;
    openList(partnerCategoryQuery(role_, SortCondition, SearchColumn));
}

void TFrmFindPartner::Cbx1Change(int index) {
    // An index outside the list, such as -1 for no selection, becomes mode 0.
    SearchColumn = partnerMode(index);
    SortField = partnerSortField(SearchColumn);
    // Only the order of the open list changes here; no statement is run again, so the new mode's
    // columns are first searched at the next edit of the text.
    if (ADOQuery1->isActive()) ADOQuery1->setSort(SortField);
    try {
        writeSearchMode(db(), modeModule(), SearchColumn);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

}  // namespace qv
