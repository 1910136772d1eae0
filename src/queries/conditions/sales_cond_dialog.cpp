/*
 * Lets the user enter the filters of a sales query and turns them into a Condition. The
 * constructor stacks the rows on the base dialog's panel and wires each picker button to a
 * handler, which puts the picked record into the edit beside it. The two radio groups hold no data
 * of their own: they decide which picker opens and how the held text and code are read later. On
 * confirming, makeCondition settles typed text, input() copies the fields into a
 * SalesConditionInput, and salesCondition builds the clauses from that copy.
 */
#include "queries/conditions/sales_cond_dialog.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/radio_group_widget.h"

namespace qv {

TFrmOutCondDlt::TFrmOutCondDlt(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmOutCondDlt"));
    resize(420, 430);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));

    EditBillNo = fieldEdit("EditBillNo");
    addRow(QStringLiteral("单  号："), EditBillNo);

    std::tie(EditClient, SpeedButton1) =
        addCodePickerRow(QStringLiteral("客  户："), "EditClient", "SpeedButton1");
    // The positions are tested by number: index 1 means category in SpeedButton1Click and input(),
    // so the captions must keep this order.
    Rg2 = new TRadioGroup({QStringLiteral("按客户编号"), QStringLiteral("按客户类别")}, 2, Panel1);
    Rg2->setObjectName(QStringLiteral("Rg2"));
    addWideRow(Rg2);

    std::tie(EditGoods, SpeedButton2) =
        addCodePickerRow(QStringLiteral("商  品："), "EditGoods", "SpeedButton2");
    // Index 1 is read as name and 2 as category here, in SpeedButton2Click and in input(); a new
    // choice in the middle would shift those meanings.
    Rg1 = new TRadioGroup({QStringLiteral("按编号"), QStringLiteral("按名称"), QStringLiteral("按类别")}, 3, Panel1);
    Rg1->setObjectName(QStringLiteral("Rg1"));
    addWideRow(Rg1);

    EditModel = fieldEdit("EditModel");
    addRow(QStringLiteral("型  号："), EditModel);
    EditStd = fieldEdit("EditStd");
    addRow(QStringLiteral("规  格："), EditStd);
    EditBrand = fieldEdit("EditBrand");
    addRow(QStringLiteral("品  牌："), EditBrand);

    std::tie(EditOperationer, SpeedButton3) =
        addCodePickerRow(QStringLiteral("业务员："), "EditOperationer", "SpeedButton3");
    std::tie(EditStorage, SpeedButton4) =
        addCodePickerRow(QStringLiteral("仓  库："), "EditStorage", "SpeedButton4");
    std::tie(EditSupplier, SpeedButton5) =
        addCodePickerRow(QStringLiteral("商品供应商："), "EditSupplier", "SpeedButton5");

    // Top to bottom, then the two radio groups.
    QList<QWidget*> order{DateFrom,  DateTo,   EditBillNo,      EditClient,  EditGoods,    EditModel, EditStd,
                          EditBrand, EditOperationer, EditStorage, EditSupplier, Rg2,     Rg1,
                          BtConfirm, BtCancel};
    // Each call puts one widget after its predecessor, so the chain must be built from the front:
    // 15 widgets take 14 calls.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));

    // Goods typed by code or name are searched as typed; a warehouse is one.
    EditGoods->setTypedLookup(TypedRecord::Goods, true, [this] { return Rg1->ItemIndex() != 2; });
    EditStorage->setTypedLookup(TypedRecord::Storage);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmOutCondDlt::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmOutCondDlt::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmOutCondDlt::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmOutCondDlt::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFrmOutCondDlt::SpeedButton5Click);
}

// Chooses the picker by Rg2, because a category key and a client code land in the same edit and
// only the radio group tells them apart. Focus goes back to the edit whether or not something was
// picked.
void TFrmOutCondDlt::SpeedButton1Click() {
    if (Rg2->ItemIndex() == 1) {
        takeCategory(EditClient, pickClientCategory(this));
    } else {
        takeRecord(EditClient, pickClient(this), true);
    }
    EditClient->setFocus();
}

// The two flags are derived from Rg1: category gives true and false, name gives false and true,
// code gives false for both.
void TFrmOutCondDlt::SpeedButton2Click() {
    pickGoodsInto(EditGoods, this, Rg1->ItemIndex() == 2, Rg1->ItemIndex() == 1);
}

void TFrmOutCondDlt::SpeedButton3Click() { takeRecord(EditOperationer, pickOperationer(this), true); }

void TFrmOutCondDlt::SpeedButton4Click() { takeRecord(EditStorage, pickStorage(this), true); }

void TFrmOutCondDlt::SpeedButton5Click() {
    takeRecord(EditSupplier, pickSupplier(this), true);
    EditSupplier->setFocus();
}

SalesConditionInput TFrmOutCondDlt::input() const {
    SalesConditionInput in;
    in.from = from();
    in.to = to();
    in.billNo = EditBillNo->text();
    in.client = EditClient->value();
    in.clientByCategory = Rg2->ItemIndex() == 1;
    in.goods = EditGoods->value();
    // Code is the fallback, so an index other than 1 or 2 is read as a goods code.
    in.goodsBy = Rg1->ItemIndex() == 1   ? SalesConditionInput::GoodsBy::Name
                 : Rg1->ItemIndex() == 2 ? SalesConditionInput::GoodsBy::Category
                                         : SalesConditionInput::GoodsBy::Code;
    in.model = EditModel->text();
    in.standard = EditStd->text();
    in.brand = EditBrand->text();
    in.operationer = EditOperationer->value();
    in.storage = EditStorage->value();
    in.supplier = EditSupplier->value();
    return in;
}

// The fields are read only after settleTypedEdits has succeeded; when it returns false, cond keeps
// its former content.
bool TFrmOutCondDlt::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    cond = salesCondition(input());
    return true;
}

}  // namespace qv
