/*
 * Asks for one line of text and hands it back through SortName, which serves as both input and
 * output. The caller sets it before exec, InitForm copies it into the edit, and BtOkClick copies
 * the edit back.
 */
#include "masterdata/category_tree_name_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

TFrmSortSetEdit::TFrmSortSetEdit(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSortSetEdit"));
    setWindowTitle(QStringLiteral("分类名称"));
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(QStringLiteral("分类名称："), panel));
    EditName = new QLineEdit(panel);
    EditName->setObjectName(QStringLiteral("EditName"));
    // The name column holds 20 characters.
    EditName->setMaxLength(20);
    row->addWidget(EditName, 1);
    outer->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtOk = new QPushButton(QStringLiteral("确定"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    // As an auto-default button, Cancel would take over Enter whenever it had the focus.
    BtCancel->setAutoDefault(false);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    outer->addLayout(buttons);
    connect(BtOk, &QPushButton::clicked, this, &TFrmSortSetEdit::BtOkClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(300, 110);
}

void TFrmSortSetEdit::InitForm() {
    TFrmBaseD::InitForm();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(204, 236, 255));
    setPalette(p);
    setAutoFillBackground(true);
    // The edit's length limit also applies to setText, so a longer SortName is shown cut to 20
    // characters.
    EditName->setText(SortName);
    EditName->setFocus();
}

void TFrmSortSetEdit::BtOkClick() {
    // The text is neither trimmed nor checked, so an empty name is accepted too and the caller has
    // to deal with it.
    SortName = EditName->text();
    accept();
}

}  // namespace qv
