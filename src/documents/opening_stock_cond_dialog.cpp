/*
 * Builds two criteria dialogs for the opening stock, one choosing the goods to load into an entry
 * and one filtering the list, and turns what was typed or picked into a Condition. In both, a
 * picker writes a name into its edit and keeps the code in a hint beside it; makeCondition then
 * hands code and text together to openingGoodsCondition or openingListCondition. The loader also
 * demands a warehouse and answers through Confirmed and StorageCode, which its caller reads after
 * the dialog closes.
 */
#include "documents/opening_stock_cond_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/opening_stock.h"
#include "foundation/messages.h"
#include "masterdata/goods_picker_dialog.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_partner_dialog.h"

namespace qv {

// --- the entry's goods loader ------------------------------------------------------

TFrmStockFirstCond::TFrmStockFirstCond(QWidget* parent) : TFrmStoreGoodsCond(parent, true) {
    setObjectName(QStringLiteral("FrmStockFirstCond"));
    Label1->hide();

    auto* storageBox = new QGroupBox(QStringLiteral("选择仓库"), Panel1);
    storageBox->setObjectName(QStringLiteral("GroupBox1"));
    makeStorageEdit(storageBox);
    auto* storageForm = new QFormLayout(storageBox);
    storageForm->addRow(QStringLiteral("仓   库："), pickerBox(storageBox, EditStorage, SpeedButton4));

    auto* goodsBox = new QGroupBox(QStringLiteral("选择商品(空为所有)"), Panel1);
    goodsBox->setObjectName(QStringLiteral("GroupBox2"));
    EditCode = namedEdit(goodsBox, "EditCode");
    EditCode->setMaxLength(30);
    EditName = namedEdit(goodsBox, "EditName");
    makeCategoryEdit(goodsBox);
    EditSupplier = namedEdit(goodsBox, "EditSupplier");
    SpeedButton3 = pickerButton(goodsBox, QStringLiteral("SpeedButton3"));
    auto* goodsForm = new QFormLayout(goodsBox);
    goodsForm->addRow(QStringLiteral("商品编码："), EditCode);
    goodsForm->addRow(QStringLiteral("商品名称："), EditName);
    goodsForm->addRow(QStringLiteral("商品类别："), pickerBox(goodsBox, EditGoods, SpeedButton2));
    goodsForm->addRow(QStringLiteral("供应商："), pickerBox(goodsBox, EditSupplier, SpeedButton3));

    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(storageBox);
    layout->addWidget(goodsBox);
    layout->addStretch(1);

    for (QWidget* w : QList<QWidget*>{EditStorage, EditCode, EditName, EditGoods, EditSupplier}) bindFormKeys(w);
    // Fires on every change of the text, whether typed or set by code, so a picked code does not
    // outlive the name it came with.
    connect(EditSupplier, &QLineEdit::textChanged, this, [this] { supplierHint_.clear(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
}

void TFrmStockFirstCond::showEvent(QShowEvent* event) {
    TFrmBaseCond::showEvent(event);
    // A dialog shown again must not carry the answer of its last run: closing it without OK has to
    // leave Confirmed false.
    Confirmed = false;
}

void TFrmStockFirstCond::setPickedSupplier(const QString& code, const QString& name) {
    // The text must be set first: changing it clears supplierHint_ through textChanged. In the
    // other order the code just stored would be lost and the supplier's name would be looked up as
    // if it were a code.
    EditSupplier->setText(name);
    supplierHint_ = code;
}

void TFrmStockFirstCond::SpeedButton3Click() {
    TFrmFindSupplier picker(this);
    picker.FindCode = EditSupplier->text();
    picker.exec();
    // FindCode went in holding the edit's text, so a non-empty value afterwards does not prove a
    // pick; the result must be Accepted too.
    if (!picker.FindCode.isEmpty() && picker.result() == QDialog::Accepted)
        setPickedSupplier(picker.FindCode, picker.FindName);
}

bool TFrmStockFirstCond::makeCondition(Condition& cond) {
    // Cleared before the warehouse test, so the refusal below leaves it false.
    Confirmed = false;
    if (EditStorage->text().isEmpty()) {
        ShowInfoMsg(QStringLiteral("请选择仓库,否则不能继续!"));
        // A missing warehouse ends the whole dialog instead of leaving it open for correction; the
        // caller sees Confirmed still false and loads nothing.
        reject();
        return false;
    }
    OpeningGoodsCriteria c;
    c.supplierCode = supplierHint_;
    c.supplierText = EditSupplier->text();
    c.goodsCode = EditCode->text();
    c.namePart = EditName->text();
    c.categoryKey = categoryKey_;
    c.categoryText = EditGoods->text();
    cond = openingGoodsCondition(c);
    // Only an empty warehouse text was refused above. A text that matches no warehouse can still
    // give an empty code here with Confirmed true, so the caller tests StorageCode as well.
    StorageCode = chosenStorage();
    Confirmed = true;
    return true;
}

bool TFrmStockFirstCond::openPickerOf(QWidget* source) {
    // This class adds only the supplier's picker; any other edit is passed on to the base class.
    if (source != EditSupplier) return TFrmStoreGoodsCond::openPickerOf(source);
    SpeedButton3Click();
    return true;
}

// --- the list's filter ------------------------------------------------------------

TFrmStockFirstCond1::TFrmStockFirstCond1(QWidget* parent) : TFrmStoreGoodsCond(parent, true) {
    setObjectName(QStringLiteral("FrmStockFirstCond1"));
    Label1->setText(QStringLiteral("请输入查询条件(空格为所有):"));

    makeStorageEdit(Panel1);
    EditCode = namedEdit(Panel1, "EditCode");
    SpeedButton1 = pickerButton(Panel1, QStringLiteral("SpeedButton1"));
    makeCategoryEdit(Panel1);
    auto* form = new QFormLayout(Panel1);
    form->addRow(QStringLiteral("仓   库："), pickerBox(Panel1, EditStorage, SpeedButton4));
    form->addRow(QStringLiteral("商   品："), pickerBox(Panel1, EditCode, SpeedButton1));
    form->addRow(QStringLiteral("商品类别："), pickerBox(Panel1, EditGoods, SpeedButton2));

    for (QWidget* w : QList<QWidget*>{EditStorage, EditCode, EditGoods}) bindFormKeys(w);
    // Unlike the warehouse, a typed goods keeps the picked code beside it,
    // as the goods edit always did.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TFrmStockFirstCond1::setPickedGoods(const QString& code, const QString& name) {
    EditCode->setText(name);
    goodsHint_ = code;
}

void TFrmStockFirstCond1::SpeedButton1Click() {
    TFrmFindGoods picker(this);
    picker.FindCode = EditCode->text();
    // Leaving without a pick keeps both the text and the goods code picked earlier.
    if (picker.exec() != QDialog::Accepted || picker.FindCode.isEmpty()) return;
    setPickedGoods(picker.FindCode, picker.FindName);
}

// Never refuses, since each criterion is optional here. The warehouse goes in as picked code plus
// text, unlike the loader, which also resolves it to one code for its caller.
bool TFrmStockFirstCond1::makeCondition(Condition& cond) {
    OpeningListCriteria c;
    c.storageCode = storageHint_;
    c.storageText = EditStorage->text();
    c.goodsCode = goodsHint_;
    c.goodsText = EditCode->text();
    c.categoryKey = categoryKey_;
    c.categoryText = EditGoods->text();
    cond = openingListCondition(c);
    return true;
}

bool TFrmStockFirstCond1::openPickerOf(QWidget* source) {
    if (source != EditCode) return TFrmStoreGoodsCond::openPickerOf(source);
    SpeedButton1Click();
    return true;
}

}  // namespace qv
