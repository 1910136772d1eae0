/*
 * Lets the user tick which grid columns show and which take the Tab cursor, then writes the choice
 * back to the grid. ShowGridDialog runs the whole cycle: it builds the dialog, waits for it to
 * close and calls apply only when OK was pressed. In between, fill copies the titles and
 * visibility of the columns into two check lists. Row i of either list stands for column i of the
 * grid, and apply depends on that match.
 */
#include "components/export/column_settings_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "components/controls/wz_list_box_widget.h"
#include "components/export/view_grid_ui.h"

namespace qv {

TFrmDBGridDlg::TFrmDBGridDlg(ViewGrid* grid, int page, QWidget* parent)
    : TFrmBase(parent), grid_(grid), page_(page) {
    setObjectName(QStringLiteral("FrmDBGridDlg"));
    setWindowTitle(QStringLiteral("数据编辑框参数设定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(344, 301);

    const QString hint = QStringLiteral(
        "通过此功能，您可以设定那些数据显示，那些数据不显示.并可以设定输入时光标只在您选定的列上来回跳动。");
    // Both lists are children of the dialog, so Qt deletes them with it.
    auto makeList = [&](const char* name) {
        auto* l = new TWZListBox(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setListBoxStyle(lbsCheckBox);
        return l;
    };
    LbxColumns = makeList("LbxColumns");
    LbxColumns->setToolTip(hint);
    LbxTabStop = makeList("LbxTabStop");

    PMColumn = new QMenu(this);
    PMColumn->setObjectName(QStringLiteral("PMColumn"));
    N1 = PMColumn->addAction(QStringLiteral("全部选定"));
    N1->setObjectName(QStringLiteral("N1"));
    N3 = PMColumn->addAction(QStringLiteral("设为默认值"));
    N3->setObjectName(QStringLiteral("N3"));
    PMColumn->addSeparator();
    N2 = PMColumn->addAction(QStringLiteral("清除所选列表"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TFrmDBGridDlg::N1Click);
    connect(N2, &QAction::triggered, this, &TFrmDBGridDlg::N2Click);
    connect(N3, &QAction::triggered, this, &TFrmDBGridDlg::N3Click);
    LbxColumns->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a point within the list's viewport, so it is mapped from there to the
    // screen before the menu opens.
    connect(LbxColumns, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PMColumn->popup(LbxColumns->viewport()->mapToGlobal(p)); });

    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        // ShowGridDialog reads this flag after exec returns. Cancel goes to reject and leaves it
        // false, so the grid stays untouched.
        accepted_ = true;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("显示字段设定："), this));
    left->addWidget(LbxColumns);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("列跳转设定："), this));
    right->addWidget(LbxTabStop);
    lists->addLayout(left);
    lists->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(lists);
    main->addLayout(buttons);
}

void TFrmDBGridDlg::InitForm() { fill(); }

void TFrmDBGridDlg::fill() {
    // Resets the answer and empties both lists, so filling again neither doubles the rows nor
    // keeps an earlier OK.
    accepted_ = false;
    LbxColumns->clear();
    LbxTabStop->clear();
    for (int p = 0; p < grid_->columnCount(); ++p) {
        LbxColumns->addItem(grid_->title(p));
        LbxTabStop->addItem(grid_->title(p));
        LbxColumns->setItemImageIndex(p, 0);
        LbxTabStop->setItemImageIndex(p, 3);
        // Tab stops start unticked; apply reads a list without ticks as no restriction.
        LbxTabStop->setChecked(p, false);
        // Checked by position, so two columns of the same title each keep
        // their own state.
        LbxColumns->setChecked(p, grid_->isColumnVisible(p));
    }
}

void TFrmDBGridDlg::setAllColumns(bool checked) {
    // Changes ticks only; the grid follows when apply runs.
    for (int i = 0; i < LbxColumns->count(); ++i) LbxColumns->setChecked(i, checked);
}

void TFrmDBGridDlg::N1Click() { setAllColumns(true); }
void TFrmDBGridDlg::N2Click() { setAllColumns(false); }
// The default layout shows every column.
void TFrmDBGridDlg::N3Click() { setAllColumns(true); }

void TFrmDBGridDlg::apply() {
    QWidget* view = grid_->view();
    // Holds back repainting while columns change one by one; the matching call after the loop must
    // run, or the view stays frozen.
    if (view) view->setUpdatesEnabled(false);
    bool anyTabStop = false;
    // With no tick at all, every column becomes a tab stop. With ticks on columns 0 and 2 of four,
    // only those two do.
    for (int i = 0; i < LbxTabStop->count(); ++i) anyTabStop = anyTabStop || LbxTabStop->Checked(i);
    // The smaller count keeps the index valid on both sides if the grid and the list differ in
    // length.
    const int n = std::min(grid_->columnCount(), static_cast<int>(LbxColumns->count()));
    for (int i = 0; i < n; ++i) {
        grid_->setColumnVisible(i, LbxColumns->Checked(i));
        grid_->setColumnTabStop(i, anyTabStop ? LbxTabStop->Checked(i) : true);
    }
    if (view) view->setUpdatesEnabled(true);
}

void ShowGridDialog(ViewGrid* grid, int page) {
    // The dialog lives on the stack past exec, so its lists still hold the ticks when apply reads
    // them.
    TFrmDBGridDlg dlg(grid, page, grid && grid->view() ? grid->view()->window() : nullptr);
    dlg.exec();
    if (dlg.accepted()) dlg.apply();
}

}  // namespace qv
