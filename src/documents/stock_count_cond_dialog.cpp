/*
 * Builds the dialog that asks which goods a count should load, and turns what was entered into a
 * query condition. The constructor lays out a warehouse group and a goods group whose edits are
 * all optional. makeCondition copies the edits' texts into a StockCountCriteria, lets
 * stockCountCondition build the clauses, and then leaves the warehouse in StorageCode and
 * StorageName for the caller.
 */
#include "documents/stock_count_cond_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/stock_count_loader.h"
#include "foundation/messages.h"
#include "masterdata/picker_button_ui.h"

namespace qv {

TFrmStockCheckCond::TFrmStockCheckCond(QWidget* parent) : TFrmStoreGoodsCond(parent, false) {
    setObjectName(QStringLiteral("FrmStockCheckCond"));
    Label1->hide();

    auto* storageBox = new QGroupBox(QStringLiteral("选择仓库(必选)"), Panel1);
    makeStorageEdit(storageBox);
    auto* storageForm = new QFormLayout(storageBox);
    storageForm->addRow(QStringLiteral("仓   库："), pickerBox(storageBox, EditStorage, SpeedButton4));

    auto* goodsBox = new QGroupBox(QStringLiteral("选择商品(空为所有)"), Panel1);
    makeCategoryEdit(goodsBox);
    EditCode = namedEdit(goodsBox, "EditCode");
    EditCode->setMaxLength(30);
    EditName = namedEdit(goodsBox, "EditName");
    EditQty = namedEdit(goodsBox, "EditQty");
    auto* goodsForm = new QFormLayout(goodsBox);
    goodsForm->addRow(QStringLiteral("商品类别："), pickerBox(goodsBox, EditGoods, SpeedButton2));
    goodsForm->addRow(QStringLiteral("商品编码："), EditCode);
    goodsForm->addRow(QStringLiteral("商品名称："), EditName);
    goodsForm->addRow(QStringLiteral("库存数量>="), EditQty);

    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(storageBox);
    layout->addWidget(goodsBox);
    layout->addStretch(1);

    for (QWidget* w : QList<QWidget*>{EditStorage, EditGoods, EditCode, EditName, EditQty}) bindFormKeys(w);
}

bool TFrmStockCheckCond::makeCondition(Condition& cond) {
    StockCountCriteria c;
    QString storageName;
    c.storageCode = chosenStorage(&storageName);
    c.storageText = EditStorage->text();
    c.categoryKey = categoryKey_;
    c.categoryText = EditGoods->text();
    c.goodsCode = EditCode->text();
    c.namePart = EditName->text();
    c.minQuantity = EditQty->text();
    QString refused;
    const auto built = stockCountCondition(c, &refused);
    // Only the least quantity can be refused, so the focus goes to EditQty. Typing "abc" there
    // shows the message and leaves cond, StorageCode and StorageName as they were.
    if (!built) {
        ShowInfoMsg(refused);
        EditQty->setFocus();
        return false;
    }
    cond = *built;
    StorageCode = c.storageCode;
    // A warehouse text without a known code does not fail here: the condition is still built, and
    // the caller must check for an empty StorageCode.
    StorageName = c.storageCode.isEmpty() ? QString() : storageName;
    return true;
}

}  // namespace qv
