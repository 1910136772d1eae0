#include "admin/books_opening_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/books_opening.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

TFrmStartAcct::TFrmStartAcct(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(Panel1);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setPlainText(QStringLiteral("    期初建帐后,必须先进行开帐,才能进行业\n\n"
                                       "务录入,没有进行业务录入之前可以进行反开\n\n"
                                       "帐,修改期初,如果已经录入了业务数据,则不\n\n"
                                       "能反开帐。如果重新建帐就请先去清理业务数\n\n"
                                       "据或全部数据。\n"));
    Memo1->setFixedSize(320, 190);
    panelLayout->addWidget(Memo1);
    layout->addWidget(Panel1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("开帐"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("反开帐"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmStartAcct::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmStartAcct::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmStartAcct::BitBtn3Click);
}

void TFrmStartAcct::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("开帐"));
    BitBtn1->setEnabled(!session().BooksStarted);
    (BitBtn1->isEnabled() ? BitBtn1 : BitBtn2)->setFocus();
}

void TFrmStartAcct::BitBtn1Click() {
    try {
        BooksOpening(db_).open();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmStartAcct::BitBtn2Click() {
    try {
        BooksOpening(db_).reverse();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmStartAcct::BitBtn3Click() { reject(); }

}  // namespace qv
