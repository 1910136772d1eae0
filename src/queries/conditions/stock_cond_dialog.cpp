/*
 * Collects the filters for the current stock, which has no dates, and builds the matching
 * Condition. Goods, warehouse and supplier sit in code edits that hold a shown text together with
 * a code, and the radio buttons decide how the goods value is to be read. Two sign boxes, each
 * with a number edit, are folded into QuantityComparison values. makeCondition is the gate: typed
 * records are settled and both numbers accepted before input() is read and passed to
 * stockCondition.
 */
#include "queries/conditions/stock_cond_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <tuple>

#include "components/controls/number_edit_widget.h"
#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"

namespace qv {

namespace {

// Returns the widget with its own type, so that creating, naming and assigning it fit into one
// expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QComboBox* signBox(QWidget* parent, const char* name) {
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(true);
    c->addItems(stockQuantitySigns());
    // Qt selects the first entry when items are added to an empty combo box, so the selection is
    // removed here. An untouched box then has an empty sign and its comparison does not count as
    // filled.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

// Reads one sign box and its number edit into a comparison. Text and number are kept side by side
// because the caption shows what was typed, while the clause needs the parsed value.
QuantityComparison comparison(const QComboBox* sign, const TNumberEdit* value) {
    QuantityComparison q;
    q.signText = sign->currentText();
    // The position comes from the text and not from the box's current index, since the box is
    // editable. A typed \"小于等于\" gives 1 just as if it had been chosen; a text not in the list
    // gives -1.
    q.signIndex = stockQuantitySigns().indexOf(q.signText);
    q.valueText = value->text();
    q.value = value->number();
    return q;
}

}  // namespace

TFrmStockCond::TFrmStockCond(QWidget* parent) : TFrmBaseFieldCond(parent) {
    setObjectName(QStringLiteral("FrmStockCond"));
    resize(430, 420);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));

    std::tie(EditGoods, SpeedButton2) =
        addCodePickerRow(QStringLiteral("商  品："), "EditGoods", "SpeedButton2");
    // The three buttons share this widget as parent, which makes them exclusive and lets them take
    // one row together.
    auto* radios = new QWidget(Panel1);
    auto* rh = new QHBoxLayout(radios);
    rh->setContentsMargins(0, 0, 0, 0);
    Radio1 = named(new QRadioButton(QStringLiteral("按编码"), radios), "Radio1");
    Radio3 = named(new QRadioButton(QStringLiteral("按名称"), radios), "Radio3");
    Radio2 = named(new QRadioButton(QStringLiteral("按类别"), radios), "Radio2");
    Radio1->setChecked(true);
    // The row shows code, name, category, so Radio3 stands before Radio2; the numbers in the
    // member names do not follow the screen.
    for (QRadioButton* r : {Radio1, Radio3, Radio2}) rh->addWidget(r);
    addWideRow(radios);

    EditModel = named(new QLineEdit(Panel1), "EditModel");
    addRow(QStringLiteral("型  号："), EditModel);
    EditStd = named(new QLineEdit(Panel1), "EditStd");
    addRow(QStringLiteral("规  格："), EditStd);
    std::tie(EditStorage, SpeedButton4) =
        addCodePickerRow(QStringLiteral("仓  库："), "EditStorage", "SpeedButton4");
    EditSupplier = named(new TCodeEdit(Panel1), "EditSupplier");
    SpeedButton1 = pickerButton(Panel1, QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    addPickerRow(QStringLiteral("供应商:"), EditSupplier, SpeedButton1);

    CmbSign = signBox(Panel1, "CmbSign");
    EditQty = named(new TNumberEdit(Panel1), "EditQty");
    CmbSign1 = signBox(Panel1, "CmbSign1");
    EditQty1 = named(new TNumberEdit(Panel1), "EditQty1");
    auto* qty = new QWidget(Panel1);
    auto* qh = new QHBoxLayout(qty);
    qh->setContentsMargins(0, 0, 0, 0);
    // Adding the boxes to this layout moves them from Panel1 to the qty widget, so the whole
    // comparison line can be added as a single field.
    qh->addWidget(CmbSign);
    qh->addWidget(EditQty);
    qh->addWidget(new QLabel(QStringLiteral("并且"), qty));
    qh->addWidget(CmbSign1);
    qh->addWidget(EditQty1);
    addRow(QStringLiteral("库存数量:"), qty);

    EditFactory = named(new QLineEdit(Panel1), "EditFactory");
    addRow(QStringLiteral("产  地："), EditFactory);
    EditBrand = named(new QLineEdit(Panel1), "EditBrand");
    addRow(QStringLiteral("品  牌："), EditBrand);

    const QList<QWidget*> order{EditGoods, EditModel, EditStd, EditStorage, EditSupplier, CmbSign, EditQty,
                                CmbSign1,  EditQty1,  EditFactory, EditBrand, Radio1, Radio3, Radio2,
                                BtConfirm, BtCancel};
    // Links neighbours pairwise, 15 calls for 16 widgets. The radio buttons come after the edits
    // although they stand near the top.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));

    // "按编码" and "按名称" start the goods edit afresh; "按类别" keeps it.
    for (QRadioButton* r : {Radio1, Radio3})
        connect(r, &QRadioButton::clicked, this, [this] { EditGoods->setPicked(QString(), QString()); });
    // Goods typed by code or name are searched as typed; a warehouse is one.
    EditGoods->setTypedLookup(TypedRecord::Goods, true, [this] { return !Radio2->isChecked(); });
    EditStorage->setTypedLookup(TypedRecord::Storage);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmStockCond::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmStockCond::SpeedButton4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmStockCond::SpeedButton1Click);
}

// Under \"按类别\" a category is picked, otherwise an article. Focus returns to the goods edit in
// both cases, even if nothing was picked.
void TFrmStockCond::SpeedButton2Click() {
    if (Radio2->isChecked()) {
        takeCategory(EditGoods, pickGoodsCategory(this));
    } else {
        const CondPick p = pickGoods(this);
        // The shown text follows the search mode, because stockCondition matches it against
        // GoodsName by name and against GoodsId by code. An article with code A01 and name Bolt
        // shows Bolt under Radio3 and A01 under Radio1; the code A01 is held either way.
        if (p.chosen) EditGoods->setPicked(Radio3->isChecked() ? p.name : p.code, p.code);
    }
    EditGoods->setFocus();
}

// The name is shown and the code held. If nothing was chosen, the edit keeps its former text and
// code.
void TFrmStockCond::SpeedButton4Click() {
    const CondPick p = pickStorage(this);
    if (p.chosen) EditStorage->setPicked(p.name, p.code);
}

void TFrmStockCond::SpeedButton1Click() {
    // The supplier picker is also given the text now in the edit, unlike the warehouse picker
    // above.
    const CondPick p = pickSupplier(this, EditSupplier->text());
    if (p.chosen) EditSupplier->setPicked(p.name, p.code);
}

StockConditionInput TFrmStockCond::input() const {
    StockConditionInput in;
    in.goods = EditGoods->value();
    // Category is tested first, then name; code is what remains, also when no button is checked.
    in.goodsBy = Radio2->isChecked()   ? StockConditionInput::GoodsBy::Category
                 : Radio3->isChecked() ? StockConditionInput::GoodsBy::Name
                                       : StockConditionInput::GoodsBy::Code;
    in.model = EditModel->text();
    in.standard = EditStd->text();
    in.storage = EditStorage->value();
    in.supplier = EditSupplier->value();
    in.qty1 = comparison(CmbSign, EditQty);
    in.qty2 = comparison(CmbSign1, EditQty1);
    in.factory = EditFactory->text();
    in.brand = EditBrand->text();
    return in;
}

bool TFrmStockCond::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    // The second number is not checked if the first one is refused. Either refusal returns before
    // cond is written.
    if (!EditQty->accept() || !EditQty1->accept()) return false;
    cond = stockCondition(input());
    return true;
}

}  // namespace qv
