/*
 * Lets the user enter the filters of the purchase queries and of the purchase price analysis, in
 * two dialogs built from the same row helpers. Picker buttons put a record's text and code into
 * the edits, and the radio buttons decide how the goods edit is read. makeCondition first settles
 * the typed edits, then input() copies the widgets into a plain struct, from which
 * purchaseCondition or priceCondition builds the result.
 */
#include "queries/conditions/purchase_cond_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <tuple>

#include "components/controls/wz_date_edit_widget.h"
#include "foundation/session.h"
#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"

namespace qv {

namespace {

// Two editors on one row, the second after its own label.
QWidget* sideBySide(QWidget* parent, QWidget* first, const QString& label, QWidget* second) {
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    // Equal stretch gives both editors the same share of the spare width, while the label between
    // them gets none.
    h->addWidget(first, 1);
    auto* l = new QLabel(label, box);
    l->setBuddy(second);
    h->addWidget(l);
    h->addWidget(second, 1);
    return box;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// The radio buttons that say how the goods edit is read, in one row.
QWidget* radioRow(QWidget* parent, const QList<QRadioButton*>& buttons) {
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : buttons) {
        // Radio buttons exclude one another among the children of one parent, so sharing this box
        // is what makes checking one uncheck the rest.
        r->setParent(box);
        h->addWidget(r);
    }
    h->addStretch(1);
    // The list must not be empty, and its first button becomes the default reading of the goods
    // edit. setChecked emits no clicked signal, so this does not run Radio1Click.
    buttons.first()->setChecked(true);
    return box;
}

// Links neighbours in turn: {a, b, c} gives a to b, then b to c. Qt needs the pairs set in this
// order for the chain to hold, and the widgets must already share a window, so the constructors
// call it after their rows are built. Fewer than two widgets link nothing.
void chainTabs(const QList<QWidget*>& order) {
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

}  // namespace

TFrmInCondDlt::TFrmInCondDlt(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmInCondDlt"));
    resize(440, 400);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));

    EditBillNo = plainEdit(Panel1, "EditBillNo");
    addRow(QStringLiteral("单号/票号："), EditBillNo);
    std::tie(EditSupplier, SpeedButton1) =
        addCodePickerRow(QStringLiteral("供应商："), "EditSupplier", "SpeedButton1");
    std::tie(EditGoods, SpeedButton2) =
        addCodePickerRow(QStringLiteral("商  品："), "EditGoods", "SpeedButton2");
    Radio1 = radio(Panel1, "Radio1", QStringLiteral("按编码"));
    Radio3 = radio(Panel1, "Radio3", QStringLiteral("按名称"));
    Radio2 = radio(Panel1, "Radio2", QStringLiteral("按类别"));
    addWideRow(radioRow(Panel1, {Radio1, Radio3, Radio2}));
    EditModel = plainEdit(Panel1, "EditModel");
    EditStd = plainEdit(Panel1, "EditStd");
    addRow(QStringLiteral("型  号："), sideBySide(Panel1, EditModel, QStringLiteral("规  格："), EditStd));
    EditBrand = plainEdit(Panel1, "EditBrand");
    addRow(QStringLiteral("品  牌："), EditBrand);
    std::tie(EditOperationer, SpeedButton3) =
        addCodePickerRow(QStringLiteral("业务员："), "EditOperationer", "SpeedButton3");
    std::tie(EditStorage, SpeedButton4) =
        addCodePickerRow(QStringLiteral("仓  库："), "EditStorage", "SpeedButton4");

    // The tab order is not the order of the rows: the radio buttons stand below the goods edit but
    // are reached after the warehouse, just before the buttons. A new field has to be added here
    // as well as in a row.
    chainTabs({DateFrom, DateTo, EditBillNo, EditSupplier, EditGoods, EditModel, EditStd, EditBrand,
                     EditOperationer, EditStorage, Radio1, Radio3, Radio2, BtConfirm, BtCancel});

    // Goods typed by code or name are searched as typed; a warehouse is one.
    EditGoods->setTypedLookup(TypedRecord::Goods, true, [this] { return !Radio2->isChecked(); });
    EditStorage->setTypedLookup(TypedRecord::Storage);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmInCondDlt::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmInCondDlt::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmInCondDlt::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmInCondDlt::SpeedButton4Click);
    // `clicked` answers the user and not setChecked, and it also fires on the button already
    // checked, so clicking "按编码" again empties the goods too. Radio2 is left unconnected, which is
    // how "按类别" keeps them.
    connect(Radio1, &QRadioButton::clicked, this, &TFrmInCondDlt::Radio1Click);
    connect(Radio3, &QRadioButton::clicked, this, &TFrmInCondDlt::Radio1Click);
}

void TFrmInCondDlt::SpeedButton1Click() {
    takeRecord(EditSupplier, pickSupplier(this), true);
    EditSupplier->setFocus();
}

void TFrmInCondDlt::SpeedButton2Click() {
    // The radio buttons are read at the click, so the same button opens the picker that fits the
    // current choice.
    pickGoodsInto(EditGoods, this, Radio2->isChecked(), Radio3->isChecked());
}

void TFrmInCondDlt::SpeedButton3Click() { takeRecord(EditOperationer, pickOperationer(this), true); }

void TFrmInCondDlt::SpeedButton4Click() { takeRecord(EditStorage, pickStorage(this), true); }

// Serves both Radio1 and Radio3. The text would otherwise be carried into a different comparison:
// a code G01 left in the edit would, under "按名称", be looked for inside GoodsName.
void TFrmInCondDlt::Radio1Click() { EditGoods->setPicked(QString(), QString()); }

PurchaseConditionInput TFrmInCondDlt::input() const {
    PurchaseConditionInput in;
    in.from = from();
    in.to = to();
    in.billNo = EditBillNo->text();
    in.supplier = EditSupplier->value();
    in.goods = EditGoods->value();
    // Code is the fallback when neither Radio3 nor Radio2 is checked, which matches the button
    // checked at the start.
    in.goodsBy = Radio3->isChecked()   ? PurchaseConditionInput::GoodsBy::Name
                 : Radio2->isChecked() ? PurchaseConditionInput::GoodsBy::Category
                                       : PurchaseConditionInput::GoodsBy::Code;
    in.model = EditModel->text();
    in.standard = EditStd->text();
    in.brand = EditBrand->text();
    in.operationer = EditOperationer->value();
    in.storage = EditStorage->value();
    return in;
}

bool TFrmInCondDlt::makeCondition(Condition& cond) {
    // Settling comes before input(), so the struct is filled only from edits that were accepted; a
    // refusal returns false and leaves `cond` as it was.
    if (!settleTypedEdits(this)) return false;
    cond = purchaseCondition(input());
    return true;
}

TFrmInPriceCond::TFrmInPriceCond(QWidget* parent) : TFrmBaseFieldCond(parent) {
    setObjectName(QStringLiteral("FrmInPriceCond"));
    resize(420, 280);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));

    // The dialog has one date, the end of the period, and it starts at the session's work day.
    DateTo = new TWZDateEdit(session().workDay(), Panel1);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    addRow(QStringLiteral("结束日期到："), DateTo);
    std::tie(EditSupplier, SpeedButton1) =
        addCodePickerRow(QStringLiteral("供应商："), "EditSupplier", "SpeedButton1");
    std::tie(EditGoods, SpeedButton2) =
        addCodePickerRow(QStringLiteral("商  品："), "EditGoods", "SpeedButton2");
    Radio1 = radio(Panel1, "Radio1", QStringLiteral("按商品编码"));
    Radio2 = radio(Panel1, "Radio2", QStringLiteral("按商品类别"));
    addWideRow(radioRow(Panel1, {Radio1, Radio2}));
    EditModel = plainEdit(Panel1, "EditModel");
    EditStd = plainEdit(Panel1, "EditStd");
    addRow(QStringLiteral("型  号："), sideBySide(Panel1, EditModel, QStringLiteral("规  格："), EditStd));

    chainTabs({DateTo, EditSupplier, EditGoods, EditModel, EditStd, Radio1, Radio2, BtConfirm, BtCancel});

    // The condition is asked again through the lambda, so it follows the radio buttons as they
    // change after construction.
    EditGoods->setTypedLookup(TypedRecord::Goods, true, [this] { return !Radio2->isChecked(); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmInPriceCond::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmInPriceCond::SpeedButton2Click);
    // Both buttons share the handler here, unlike in TFrmInCondDlt, where the category button
    // keeps the goods.
    connect(Radio1, &QRadioButton::clicked, this, &TFrmInPriceCond::Radio1Click);
    connect(Radio2, &QRadioButton::clicked, this, &TFrmInPriceCond::Radio1Click);
}

void TFrmInPriceCond::SpeedButton1Click() {
    takeRecord(EditSupplier, pickSupplier(this), true);
    EditSupplier->setFocus();
}

// There is no choice by name in this dialog, so the last argument is fixed at true where
// TFrmInCondDlt passes the state of Radio3.
void TFrmInPriceCond::SpeedButton2Click() { pickGoodsInto(EditGoods, this, Radio2->isChecked(), true); }

// priceCondition takes the held code as a category key or as a goods code depending on Radio2, so
// a code picked under one reading must not survive into the other.
void TFrmInPriceCond::Radio1Click() { EditGoods->setPicked(QString(), QString()); }

PriceConditionInput TFrmInPriceCond::input() const {
    PriceConditionInput in;
    in.to = DateTo->date();
    in.supplier = EditSupplier->value();
    in.goods = EditGoods->value();
    // Two readings only, so a flag is enough: anything but Radio2 means goods by code, name or bar
    // code.
    in.goodsByCategory = Radio2->isChecked();
    in.model = EditModel->text();
    in.standard = EditStd->text();
    return in;
}

bool TFrmInPriceCond::makeCondition(Condition& cond) {
    // As in TFrmInCondDlt, nothing is read or written until the typed edits are settled.
    if (!settleTypedEdits(this)) return false;
    cond = priceCondition(input());
    return true;
}

}  // namespace qv
