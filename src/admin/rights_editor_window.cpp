/*
 * Shows one user's rights as a category tree beside a grid of marks and turns clicks into calls on
 * rights_. SelUseCode, SelUseName and SelDuty must be set before InitForm() runs, which shows them
 * and loads that user's rows. A change of the current tree item decides which rows are shown, a
 * click in the grid flips one mark, and two buttons mark all rows. The changes stay in rights_
 * until BtConfirmClick() saves them; leaving through reject() saves nothing.
 */
#include "admin/rights_editor_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/admin_form_parts_ui.h"
#include "foundation/dataset_model.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"

namespace qv {

TFrmRightSetEdit::TFrmRightSetEdit(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("用户信息:"), this));
    Lbcaption = new QLabel(this);
    Lbcaption->setObjectName(QStringLiteral("Lbcaption"));
    top->addWidget(Lbcaption, 1);
    layout->addLayout(top);

    auto* split = new QSplitter(this);
    Tvtemp = new QTreeWidget(split);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(Tvtemp, {RightsWorkingSet::rootText()});
    for (const auto& c : RightsWorkingSet::categories()) {
        auto* node = new QTreeWidgetItem(root, {c.text});
        for (const QString& child : c.children) new QTreeWidgetItem(node, {child});
    }
    model_ = new DataSetModel(&rights_.rows(), this);
    // The grid does not edit cells itself. Marks change through toggle(), which leaves "⊙" alone.
    model_->setReadOnly(true);
    QList<DataSetModel::Column> cols{{QStringLiteral("ModuleName"), QStringLiteral("模块名"), 150}};
    const QStringList titles{QStringLiteral("查询"), QStringLiteral("新增"), QStringLiteral("修改"),
                             QStringLiteral("删除"), QStringLiteral("打印"), QStringLiteral("运行"),
                             QStringLiteral("表格列"), QStringLiteral("审核"), QStringLiteral("反审核")};
    // Titles and rightFields() are paired by position, so a right added or moved in one list needs
    // the same change in the other: 审核 at index 7 heads RCheck.
    for (int i = 0; i < titles.size(); ++i) cols << DataSetModel::Column{RightsWorkingSet::rightFields()[i], titles[i], 50};
    model_->setColumns(cols);
    DBGrid = addReadOnlyGrid(split, QStringLiteral("DBGrid"), model_);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    split->addWidget(Tvtemp);
    split->addWidget(DBGrid);
    // Index 1 is the grid, because the tree was added first. The grid takes the extra width.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("说明:修改权限请点击表格项(有权√无权ㄨ空置⊙)"), this), 1);
    const auto button = [this, bottom](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    BtAll = button("BtAll", QStringLiteral("全选(&A)"));
    BtClear = button("BtClear", QStringLiteral("全清(&C)"));
    BtConfirm = button("BtConfirm", QStringLiteral("保存(&S)"));
    BtCancel = button("BtCancel", QStringLiteral("退出(&E)"));
    BtConfirm->setDefault(true);
    layout->addLayout(bottom);
    resize(760, 480);

    connect(Tvtemp, &QTreeWidget::currentItemChanged, this, &TFrmRightSetEdit::TvtempChange);
    connect(DBGrid, &QTableView::clicked, this, &TFrmRightSetEdit::DBGridCellClick);
    connect(BtAll, &QPushButton::clicked, this, &TFrmRightSetEdit::BtAllClick);
    connect(BtClear, &QPushButton::clicked, this, &TFrmRightSetEdit::BtClearClick);
    connect(BtConfirm, &QPushButton::clicked, this, &TFrmRightSetEdit::BtConfirmClick);
    connect(BtCancel, &QPushButton::clicked, this, &TFrmRightSetEdit::reject);
}

// The grid lets go of the model before the base destructor deletes the child widgets, because
// model_ points at the data set inside rights_ and must not be asked for rows while the window is
// being taken apart.
TFrmRightSetEdit::~TFrmRightSetEdit() { DBGrid->setModel(nullptr); }

void TFrmRightSetEdit::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("用户权限"));
    Lbcaption->setText(QStringLiteral("编号:") + SelUseCode + QStringLiteral("  名称:") + SelUseName +
                       QStringLiteral("  职务:") + SelDuty);
    rights_.load(db_, SelUseCode);
    Tvtemp->topLevelItem(0)->setExpanded(true);
}

// Each text occurs once in the tree, so the first match is the node meant. Making it current emits
// currentItemChanged, which runs TvtempChange() and so selects the rows.
bool TFrmRightSetEdit::selectNode(const QString& text) {
    const auto found = Tvtemp->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    Tvtemp->setCurrentItem(found.first());
    return true;
}

void TFrmRightSetEdit::TvtempChange() {
    QTreeWidgetItem* item = Tvtemp->currentItem();
    if (!item) {
        rights_.showNothing();
        return;
    }
    rights_.showNode(item->text(0), item->parent() ? item->parent()->text(0) : QString());
}

void TFrmRightSetEdit::DBGridCellClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The first column maps to ModuleName, which toggle() ignores because it is not a right.
    rights_.toggle(index.row(), model_->columns().value(index.column()).field);
}

void TFrmRightSetEdit::BtAllClick() { rights_.markAll(true); }

void TFrmRightSetEdit::BtClearClick() { rights_.markAll(false); }

void TFrmRightSetEdit::BtConfirmClick() {
    try {
        rights_.save(db_);
    } catch (const DbError& e) {
        // After a failure the window stays open with the marks still in rights_, so the user can
        // try to save again.
        messages().error(e.fullText());
        return;
    }
    accept();
}

}  // namespace qv
