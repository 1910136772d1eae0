/*
 * Lets the user open the books or reverse the opening from one window. The buttons hand the work
 * to a short-lived BooksOpening on the window's database, which shows the success and refusal
 * messages itself. Only a DbError is reported here, with its full text. The session's BooksStarted
 * flag decides how the window starts.
 */
#include "admin/books_opening_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/admin_form_parts_ui.h"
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
    Memo1 = addNotice(Panel1, panelLayout,
                      QStringLiteral("Memo1"),
                      QStringLiteral("    期初建帐后,必须先进行开帐,才能进行业\n\n"
                                     "务录入,没有进行业务录入之前可以进行反开\n\n"
                                     "帐,修改期初,如果已经录入了业务数据,则不\n\n"
                                     "能反开帐。如果重新建帐就请先去清理业务数\n\n"
                                     "据或全部数据。\n"),
                      QSize(320, 190));
    layout->addWidget(Panel1);

    const auto buttons = addButtonRow(this, layout,
                                      {{QStringLiteral("BitBtn1"), QStringLiteral("开帐")},
                                       {QStringLiteral("BitBtn2"), QStringLiteral("反开帐")},
                                       {QStringLiteral("BitBtn3"), QStringLiteral("退出")}});
    // The buttons come back in the order of the list above, so a change to that list must be
    // matched in these indexes.
    BitBtn1 = buttons.at(0);
    BitBtn2 = buttons.at(1);
    BitBtn3 = buttons.at(2);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmStartAcct::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmStartAcct::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmStartAcct::BitBtn3Click);
}

void TFrmStartAcct::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("开帐"));
    // With the books already open the opening button is disabled and cannot take the focus, so the
    // focus goes to the reversal instead.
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
        // The returned bool is not needed: a refusal because of business rows is no exception and
        // has already been shown by reverse.
        BooksOpening(db_).reverse();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmStartAcct::BitBtn3Click() { reject(); }

}  // namespace qv
