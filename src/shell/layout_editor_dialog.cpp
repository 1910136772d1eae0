/*
 * Builds and runs the modal form for editing a layout. The constructor creates the widgets,
 * InitForm loads the rows through layoutToEdit() and binds them to the grid, and the two buttons
 * end the dialog with or without a write. The module variant differs only in how it turns its code
 * into a layout code. Callers learn the outcome from saved(), which becomes true only after the
 * rows have been applied.
 */
#include "shell/layout_editor_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "foundation/messages.h"

namespace qv {

TFrmSetInterfaceT::TFrmSetInterfaceT(const QString& tableCode, QWidget* parent)
    : TFrmBaseD(parent), code_(tableCode) {
    setObjectName(QStringLiteral("FrmSetInterface"));
    setWindowTitle(QStringLiteral("界面设置"));
    resize(330, 360);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    // The widgets have Qt parents, which delete them; the raw pointers are for access only.
    DBGridEh1 = new QTableView(Panel1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(DBGridEh1);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // A focused button with autoDefault would take over as the dialog's default. Turning it off
    // here leaves that role to BitBtn1.
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSetInterfaceT::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmSetInterfaceT::BitBtn2Click);
    bindFormKeys(DBGridEh1);
    bindFormKeys(BitBtn1);
    bindFormKeys(BitBtn2);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Panel1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
}

void TFrmSetInterfaceT::InitForm() {
    const QColor back(255, 242, 222);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1)}) {
        // Without this a child widget doesn't paint the Window colour set in its palette.
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, back);
        w->setPalette(p);
    }
    DBGridEh1->setStyleSheet(QStringLiteral(
        "QHeaderView::section:horizontal { background-color: rgb(166,202,240); }"
        "QHeaderView::section:vertical { background-color: rgb(220,232,251); }"
        "QTableCornerButton::section { background-color: rgb(220,232,251); }"));
    try {
        // layoutToEdit() is virtual, so this must not move into the constructor: during base
        // construction the override in TFrmSetInterface would not be reached and the module code
        // would be taken for a table code.
        data_.open(db(), layoutToEdit());
    } catch (const DbError& e) {
        // A failed load is reported and the form still opens; the model is set up in either case.
        messages().error(e.fullText());
    }
    model_ = new DataSetModel(&data_.dataSet(), this);
    model_->setColumns({{QStringLiteral("ColumnsName"), QStringLiteral("列名"), 92},
                        {QStringLiteral("IsVisible"), QStringLiteral("选定否"), 68},
                        {QStringLiteral("ColumnsLength"), QStringLiteral("列宽 "), 65},
                        {QStringLiteral("TableOrder"), QStringLiteral("列序"), 67}});
    DBGridEh1->setModel(model_);
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The same widths as in setColumns above, so change both together. They are applied after
    // setModel, because the view has no columns to size before that.
    const int widths[] = {92, 68, 65, 67};
    for (int i = 0; i < 4; ++i) DBGridEh1->setColumnWidth(i, widths[i]);
    DBGridEh1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    if (model_->rowCount() > 0) DBGridEh1->setCurrentIndex(model_->index(0, 0));
}

void TFrmSetInterfaceT::BitBtn1Click() {
    // A cell still being edited must first reach the dataset, or apply() would miss it. If the
    // value is refused, the dialog stays open and nothing is written.
    if (model_ && !model_->postIfEditing()) return;
    try {
        data_.apply();
    } catch (const DbError& e) {
        messages().error(e.fullText());
        // Leaves the dialog open with saved_ still false, so the user can correct the rows and
        // confirm again.
        return;
    } catch (const DataSetError& e) {
        messages().error(e.message());
        return;
    }
    saved_ = true;
    accept();
}

void TFrmSetInterfaceT::BitBtn2Click() {
    saved_ = false;
    reject();
}

// accept() and reject() both pass through here, which makes it the one place to release the rows.
// After a successful apply() there is nothing left to lose.
void TFrmSetInterfaceT::done(int result) {
    // However the editor closes, what was not written is dropped.
    data_.close();
    TFrmBaseD::done(result);
}

TFrmSetInterface::TFrmSetInterface(const QString& moduleCode, QWidget* parent)
    : TFrmSetInterfaceT(moduleCode, parent) {}

// In this class code_ holds a module code, not a table code. A module without a suitable layout
// gives an empty code, and the editor then lists no rows.
QString TFrmSetInterface::layoutToEdit() { return LayoutEditorData::layoutOfModule(db(), code_); }

bool ShowSetInterface(const QString& moduleCode) {
    TFrmSetInterface editor(moduleCode);
    // Blocks until the dialog closes. The dialog object outlives the call, so the flag can still
    // be read afterwards.
    editor.exec();
    return editor.saved();
}

bool ShowSetInterfaceT(const QString& tableCode) {
    TFrmSetInterfaceT editor(tableCode);
    editor.exec();
    return editor.saved();
}

}  // namespace qv
