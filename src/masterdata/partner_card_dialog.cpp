/*
 * Builds a modal card over one partner row and keeps the stored code of that row for saving.
 * ShowClientDetail creates the card, load looks the partner up and fills the fields, and exec then
 * runs the window. Saving passes PartnerCode and the current remarks text to
 * savePartnerCardRemarks, so load or fill has to run before the save button means anything. The
 * base class holds the layout and behaviour, while a derived card supplies the captions and the
 * memo window.
 */
#include "masterdata/partner_card_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "foundation/data_modules.h"
#include "masterdata/partner_card.h"
#include "masterdata/partner_memo_dialog.h"

namespace qv {

namespace {

const QColor kCardColour(255, 242, 222);

}  // namespace

TFrmPartnerDetail::TFrmPartnerDetail(const QString& caption, const QString& nameLabel, QWidget* parent)
    : TFrmBaseD(parent) {
    setWindowTitle(caption);
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(panel);
    auto* g = new QGridLayout(panel);
    // Puts the caption at col and the field at col + 1, so a row holds two pairs, at columns 0-1
    // and 2-3. A span of 3 stretches one field over columns 1 to 3, as for the address.
    auto edit = [&](const char* name, const QString& label, int row, int col, int span = 1) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        auto* l = new QLabel(label, panel);
        l->setBuddy(e);
        g->addWidget(l, row, col, Qt::AlignRight);
        g->addWidget(e, row, col + 1, 1, span);
        bindFormKeys(e);
        return e;
    };
    EditName = edit("EditName", nameLabel, 0, 0, 3);
    EditContact = edit("EditContact", QStringLiteral("联系人:"), 1, 0);
    EditTel = edit("EditTel", QStringLiteral("电话:"), 1, 2);
    EditAddr = edit("EditAddr", QStringLiteral("地址:"), 2, 0, 3);
    EditBank = edit("EditBank", QStringLiteral("开户行:"), 3, 0);
    EditBankNo = edit("EditBankNo", QStringLiteral("银行帐号:"), 3, 2);
    EditTaxNo = edit("EditTaxNo", QStringLiteral("税号:"), 4, 0);
    EditFax = edit("EditFax", QStringLiteral("传真:"), 4, 2);
    EditRemarks = new QPlainTextEdit(panel);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    EditRemarks->setFixedHeight(70);
    g->addWidget(new QLabel(QStringLiteral("备注:"), panel), 5, 0, Qt::AlignRight | Qt::AlignTop);
    g->addWidget(EditRemarks, 5, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("注:双击可打开备注内容!"), panel), 6, 1, 1, 3);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("保存"));
    BitBtn1 = new QPushButton(QStringLiteral("退出(&E)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    bar->addWidget(SpeedButton1);
    bar->addWidget(BitBtn1);
    layout->addLayout(bar);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmPartnerDetail::SpeedButton1Click);
    // Leaving saves nothing here: remarks typed since the last "保存" go with the card.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // A scroll area receives its mouse events on the viewport, so a filter on EditRemarks itself
    // would miss the double click.
    EditRemarks->viewport()->installEventFilter(this);

    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kCardColour);
    setPalette(p);
    panel->setAutoFillBackground(true);
    panel->setPalette(p);
}

// An empty row is passed to fill as well, so that a failed lookup clears the previous partner and
// its code.
bool TFrmPartnerDetail::load(const QString& typedText, const QString& chosenCode) {
    const Row partner = partnerCardRow(db(), typedText, chosenCode);
    fill(partner);
    return !partner.isEmpty();
}

void TFrmPartnerDetail::fill(const Row& partner) {
    // The code as stored, not as typed: the lookup also matches a folded form, while the save
    // compares Id with exactly this text.
    PartnerCode = partner.value(QStringLiteral("Id")).toString();
    EditName->setText(partner.value(QStringLiteral("Name")).toString());
    EditContact->setText(partner.value(QStringLiteral("Contact")).toString());
    EditTel->setText(partner.value(QStringLiteral("Tel")).toString());
    EditFax->setText(partner.value(QStringLiteral("Fax")).toString());
    EditAddr->setText(partner.value(QStringLiteral("Addr")).toString());
    EditBank->setText(partner.value(QStringLiteral("Bank")).toString());
    EditBankNo->setText(partner.value(QStringLiteral("BankNo")).toString());
    EditTaxNo->setText(partner.value(QStringLiteral("TaxNo")).toString());
    EditRemarks->setPlainText(partner.value(QStringLiteral("Remarks")).toString());
}

void TFrmPartnerDetail::InitForm() {
    TFrmBaseD::InitForm();
    // Comes after the base set-up, so that the cursor ends in the only editable field.
    EditRemarks->setFocus();
}

// The result is not needed: a refusal shows its own message, and the card stays open with the
// typed text either way.
void TFrmPartnerDetail::SpeedButton1Click() { savePartnerCardRemarks(db(), PartnerCode, EditRemarks->toPlainText()); }

// The memo works on a copy of the text, which goes back into the edit only when editRemarks
// returns true. The unique_ptr deletes the memo at the end of each call; otherwise it would live
// on as a child of the card.
void TFrmPartnerDetail::EditRemarksDblClick() {
    std::unique_ptr<TFrmPartnerMemo> memo(createMemo());
    QString text = EditRemarks->toPlainText();
    if (TFrmPartnerMemo::editRemarks(*memo, text)) EditRemarks->setPlainText(text);
}

bool TFrmPartnerDetail::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditRemarks->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        EditRemarksDblClick();
        // Stops the event here, so the text edit does not also select the word under the mouse.
        return true;
    }
    return TFrmBaseD::eventFilter(watched, event);
}

TFrmClientDetail::TFrmClientDetail(QWidget* parent)
    : TFrmPartnerDetail(QStringLiteral("客户资料"), QStringLiteral("客户:"), parent) {
    setObjectName(QStringLiteral("FrmClientDetail"));
}

// The caller takes ownership, as EditRemarksDblClick does.
TFrmPartnerMemo* TFrmClientDetail::createMemo() { return new TFrmClientMemo(this); }

void ShowPartnerDetail(TFrmPartnerDetail& card, const QString& typedText, const QString& chosenCode) {
    // The result is ignored on purpose of showing the card in either case: without a match it
    // opens empty.
    card.load(typedText, chosenCode);
    card.exec();
}

void ShowClientDetail(QWidget* owner, const QString& typedText, const QString& chosenCode) {
    TFrmClientDetail card(owner);
    ShowPartnerDetail(card, typedText, chosenCode);
}

}  // namespace qv
