#include "sms/sms_partner_pickers_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "components/grid/dbgrid_widget.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "masterdata/category_tree.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "shell/window_metadata.h"
#include "sms/sms_partner_search.h"

namespace qv {

namespace {

const QString kTick = QStringLiteral("IsSelect");

// The sorts of the F6 items, by search column.
QString itemSortField(int column) {
    static const char* const fields[] = {"Id", "SortName", "Contact", "Tel"};
    return QLatin1String(fields[partnerMode(column)]);
}

}  // namespace

TFrmFindSmsPartner::TFrmFindSmsPartner(PartnerRole role, QWidget* parent) : TFrmFindCode(parent), role_(role) {
    const bool supplier = role == PartnerRole::Supplier;
    setObjectName(supplier ? QStringLiteral("FrmFindSupplier1") : QStringLiteral("FrmFindClient1"));
    TableCode = supplier ? QStringLiteral("FindSupplier1") : QStringLiteral("FindClient1");
    setSearchModes({QStringLiteral("按编码名称查"), QStringLiteral("按联系人查"), QStringLiteral("按电话查"),
                    QStringLiteral("按地址查")});
    // Partners of both kinds are added through the partner list's dialog.
    setAddDialog(QStringLiteral("FrmClientData"), QStringLiteral("TFrmClientDataEdit"));
    setLayoutRightModule(QStringLiteral("FrmClientData"));

    // The tick is written to Client, so the list is editable here; only the
    // tick column of the grid accepts typing.
    ADOQuery1->setReadOnly(false);
    ADOQuery1->declareFields({FieldDef{kTick, QMetaType::Bool}});
    ADOQuery1->events().afterPost = [this](DataSet&) { writeTicks(); };

    Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Tvtemp = new QTreeWidget(Splitter1);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1 = new TWZDBGrid(Splitter1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击选定记录"));
    DBGridEh1->SetDefaultRowHeight(20);
    DBGridEh1->SetFixedColor(QColor(242, 228, 185));
    DBGridEh1->SetOptions(DBGridEh1->Options() & ~TWZDBGridOptions(dgAllowAdd | dgAllowDelete));
    DBGridEh1->setDataSet(ADOQuery1);
    Splitter1->addWidget(Tvtemp);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({150, 520});
    // The base grid stays beneath, hidden.
    DBGrid1->hide();
    panel1Layout()->addWidget(Splitter1);
    resize(760, 440);

    BtSortOk = new QPushButton(QStringLiteral("按类别选择加入"), Panel3);
    BtSortOk->setObjectName(QStringLiteral("BtSortOk"));
    BtMutiOk = new QPushButton(QStringLiteral("多选加入"), Panel3);
    BtMutiOk->setObjectName(QStringLiteral("BtMutiOk"));
    SpeedButton1 = new QPushButton(QStringLiteral("选择类别(&S)"), Panel3);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->hide();
    for (QPushButton* b : {BtSortOk, BtMutiOk, SpeedButton1}) b->setAutoDefault(false);
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel3->layout())) {
        row->insertWidget(1, SpeedButton1);
        row->insertWidget(2, BtSortOk);
        row->insertWidget(3, BtMutiOk);
    }

    N1 = PopupMenu1->addAction(QStringLiteral("按编码或名称"));
    N1->setObjectName(QStringLiteral("N1"));
    N3 = PopupMenu1->addAction(QStringLiteral("按类别查找"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = PopupMenu1->addAction(QStringLiteral("按l联系人查找"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = PopupMenu1->addAction(QStringLiteral("按电话查找"));
    N5->setObjectName(QStringLiteral("N5"));
    connect(N1, &QAction::triggered, this, [this] { chooseSearchItem(0); });
    connect(N3, &QAction::triggered, this, [this] { chooseSearchItem(1); });
    connect(N4, &QAction::triggered, this, [this] { chooseSearchItem(2); });
    connect(N5, &QAction::triggered, this, [this] { chooseSearchItem(3); });

    bindFormKeys(DBGridEh1);
    connect(BtConfirm, &QPushButton::clicked, this, [this] { PickMode = 1; });
    connect(DBGridEh1, &TWZDBGrid::dblClick, this, [this] {
        // A double click on the tick cell only ticks.
        if (DBGridEh1->SelectedFieldName().compare(kTick, Qt::CaseInsensitive) == 0) return;
        BtConfirmClick();
        PickMode = 1;
    });
    connect(BtMutiOk, &QPushButton::clicked, this, &TFrmFindSmsPartner::BtMutiOkClick);
    connect(BtSortOk, &QPushButton::clicked, this, &TFrmFindSmsPartner::BtSortOkClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmFindSmsPartner::SpeedButton1Click);
    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TvtempClick(node); });
}

void TFrmFindSmsPartner::InitForm() {
    TFrmFindCode::InitForm();
    setWindowTitle(role_ == PartnerRole::Supplier ? QStringLiteral("选择供应商") : QStringLiteral("选择客户"));
    buildTickGrid();
    try {
        SearchColumn = readSearchMode(db(), smsPickModeModule(role_), kSmsPickSearchColumns);
        OrderField = smsPickOrderField(SearchColumn);
        Cbx1->setCurrentIndex(SearchColumn);
        QTreeWidgetItem* root = fillCategoryTree(Tvtemp, CategoryTree(db(), CategoryKind::Client).rows());
        if (root) {
            root->setExpanded(true);
            Tvtemp->setCurrentItem(root);
        }
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    CategoryFilterOn = 0;
    openPartners(QString(), QString());
    // Setting the caller's text runs the search when there is one.
    Edit1->setText(FindCode);
    Edit1->setFocus();
}

void TFrmFindSmsPartner::buildTickGrid() {
    QList<TWZDBGridColumnDef> defs;
    try {
        for (const GridColumn& c : WindowMetadata(db()).gridColumns(TableCode, true))
            defs << TWZDBGridColumnDef{c.field, c.title, c.width, true,
                                       c.field.compare(kTick, Qt::CaseInsensitive) != 0};
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    if (defs.isEmpty())
        defs = {{kTick, QStringLiteral("选择"), 40, true, false},
                {QStringLiteral("Id"), QStringLiteral("编号"), 80, true, true},
                {QStringLiteral("Name"), QStringLiteral("名称"), 160, true, true},
                {QStringLiteral("HTel"), QStringLiteral("手机"), 100, true, true}};
    DBGridEh1->setColumns(defs);
}

void TFrmFindSmsPartner::openPartners(const QString& typed, const QString& categoryKey) {
    writeTicks();
    if (openList(smsPickListQuery(role_, SearchColumn, typed, categoryKey)))
        ADOQuery1->setUpdateTable(QStringLiteral("Client"), {QStringLiteral("AutoId")});
}

void TFrmFindSmsPartner::writeTicks() {
    if (!ADOQuery1->isActive()) return;
    try {
        if (ADOQuery1->isEditing()) ADOQuery1->post();  // runs writeTicks again through afterPost
        if (ADOQuery1->hasPendingChanges()) ADOQuery1->applyUpdates(db());
    } catch (const DbError& e) {
        ADOQuery1->cancelUpdates();
        messages().error(e.fullText());
    } catch (const DataSetError& e) {
        messages().error(e.message());
    }
}

void TFrmFindSmsPartner::Edit1Change() {
    openPartners(Edit1->text(), CategoryFilterOn == 1 ? CategoryCond : QString());
}

void TFrmFindSmsPartner::TvtempClick(QTreeWidgetItem* node) {
    const QString key = node ? categoryKeyOf(node) : QString();
    CategoryCond = key == kCategoryRootKey ? QString() : key;
    openPartners(QString(), CategoryCond);
}

void TFrmFindSmsPartner::storeSearchColumn() {
    try {
        writeSearchMode(db(), smsPickModeModule(role_), SearchColumn);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmFindSmsPartner::Cbx1Change(int index) {
    SearchColumn = partnerMode(index);
    OrderField = smsPickOrderField(SearchColumn);
    writeTicks();
    if (ADOQuery1->isActive()) ADOQuery1->setSort(OrderField);
    storeSearchColumn();
}

void TFrmFindSmsPartner::chooseSearchItem(int column) {
    SearchColumn = partnerMode(column);
    Cbx1->setCurrentIndex(SearchColumn);
    writeTicks();
    if (ADOQuery1->isActive()) ADOQuery1->setSort(itemSortField(SearchColumn));
    storeSearchColumn();
}

bool TFrmFindSmsPartner::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_F6 && (source == Edit1 || source == DBGridEh1 || source == DBGrid1)) {
        chooseSearchItem(SearchColumn);
        return true;
    }
    if (source == Edit1 && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return ||
                            event->key() == Qt::Key_Enter)) {
        DBGridEh1->setFocus();
        return true;
    }
    return TFrmFindCode::FormKeyDown(source, event);
}

bool TFrmFindSmsPartner::takeCurrentRow() {
    writeTicks();
    if (!ADOQuery1->isActive() || ADOQuery1->isEmpty()) return false;
    if (ADOQuery1->currentRow() < 0) ADOQuery1->first();
    FindCode = ADOQuery1->value(QStringLiteral("Id")).toString();
    FindName = ADOQuery1->value(QStringLiteral("Name")).toString();
    return true;
}

void TFrmFindSmsPartner::BtMutiOkClick() {
    writeTicks();
    PickMode = 2;
    accept();
}

void TFrmFindSmsPartner::BtSortOkClick() {
    writeTicks();
    QTreeWidgetItem* node = Tvtemp->currentItem();
    // Without a chosen node the whole tree counts, as its root does.
    SortKey = node ? categoryKeyOf(node) : kCategoryRootKey;
    PickMode = 3;
    accept();
}

void TFrmFindSmsPartner::SpeedButton1Click() {
    writeTicks();
    if (CategoryFilterOn == 0) {
        TFrmClientSort tree(this);
        tree.SelectMode = 1;
        tree.exec();
        if (!tree.ChosenKey.isEmpty() && ADOQuery1->isActive()) {
            const QString key = tree.ChosenKey;
            ADOQuery1->setFilter([key](const RecordRef& rec) {
                return rec.value(QStringLiteral("SortCode")).toString().startsWith(key, Qt::CaseInsensitive);
            });
            CategoryCond = key;
            CategoryFilterOn = 1;
            SpeedButton1->setText(QStringLiteral("取消类别(&S)"));
        }
    } else {
        if (ADOQuery1->isActive()) ADOQuery1->clearFilter();
        CategoryCond.clear();
        CategoryFilterOn = 0;
        SpeedButton1->setText(QStringLiteral("选择类别(&S)"));
    }
    if (ADOQuery1->isActive()) ADOQuery1->setSort(itemSortField(SearchColumn));
}

QList<SmsRecipient> TFrmFindSmsPartner::pickedRows() const {
    QList<SmsRecipient> out;
    const auto rowAt = [this](int row) {
        return SmsRecipients::fromPartner(ADOQuery1->valueAt(row, QStringLiteral("Name")).toString(),
                                          ADOQuery1->valueAt(row, QStringLiteral("HTel")).toString());
    };
    switch (PickMode) {
    case 1:
        if (ADOQuery1->isActive() && ADOQuery1->currentRow() >= 0)
            out << rowAt(ADOQuery1->currentRow());
        else
            out << SmsRecipient{};
        break;
    case 2:
        if (!ADOQuery1->isActive()) break;
        for (int row = 0; row < ADOQuery1->recordCount(); ++row) {
            if (role_ == PartnerRole::Client && !ADOQuery1->valueAt(row, kTick).toBool()) continue;
            out << rowAt(row);
        }
        break;
    case 3:
        out = SmsRecipients(db()).categoryPartners(SortKey);
        break;
    default:
        break;
    }
    return out;
}

}  // namespace qv
