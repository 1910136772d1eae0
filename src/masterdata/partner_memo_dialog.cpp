/*
 * Edits one piece of plain text in a modal window. The constructor stacks the editor over a button
 * row and ties OK and Cancel to QDialog's accept and reject. editRemarks then loads the caller's
 * text, runs the window and turns the dialog result into a copy back or no change.
 */
#include "masterdata/partner_memo_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace qv {

TFrmPartnerMemo::TFrmPartnerMemo(const QString& caption, QWidget* parent) : TFrmBaseD(parent) {
    setWindowTitle(caption);
    resize(420, 300);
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
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    layout->addLayout(bar);
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPartnerMemo::InitForm() {
    TFrmBaseD::InitForm();
    Memo1->setFocus();
}

bool TFrmPartnerMemo::editRemarks(TFrmPartnerMemo& memo, QString& text) {
    // Loaded on each call, so text from an earlier run of the same window is replaced. `text` is
    // written only after OK.
    memo.Memo1->setPlainText(text);
    if (memo.exec() != QDialog::Accepted) return false;
    text = memo.Memo1->toPlainText();
    return true;
}

}  // namespace qv
