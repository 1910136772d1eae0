/*
 * Builds the goods remarks window: a text box that takes the spare height, over two buttons that
 * do nothing but end the dialog as accepted or rejected.
 */
#include "masterdata/goods_memo_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace qv {

TFrmGoodsMemo::TFrmGoodsMemo(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmGoodsMemo"));
    setWindowTitle(QStringLiteral("商品备注"));
    resize(420, 260);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    BtOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    for (QPushButton* b : {BtOK, BtCancel}) {
        // In a QDialog a push button is auto-default unless told otherwise, and Enter could then
        // press it.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    layout->addLayout(bar);
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmGoodsMemo::InitForm() {
    TFrmBaseD::InitForm();
    // Runs after the base setup, so that typing goes straight into the remarks.
    Memo1->setFocus();
}

}  // namespace qv
