#include "documents/stock_count_cond_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/stock_count_loader.h"
#include "foundation/messages.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_storage_dialog.h"

namespace qv {

namespace {

QLineEdit* namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

TFrmStockCheckCond::TFrmStockCheckCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmStockCheckCond"));
    setWindowTitle(QStringLiteral("选择条件"));
    Label1->hide();
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));

    auto* storageBox = new QGroupBox(QStringLiteral("选择仓库(必选)"), Panel1);
    EditStorage = namedEdit(storageBox, "EditStorage");
    SpeedButton4 = pickerButton(storageBox, QStringLiteral("SpeedButton4"));
    auto* storageForm = new QFormLayout(storageBox);
    storageForm->addRow(QStringLiteral("仓   库："), pickerBox(storageBox, EditStorage, SpeedButton4));

    auto* goodsBox = new QGroupBox(QStringLiteral("选择商品(空为所有)"), Panel1);
    EditGoods = namedEdit(goodsBox, "EditGoods");
    SpeedButton2 = pickerButton(goodsBox, QStringLiteral("SpeedButton2"));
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
    connect(EditStorage, &QLineEdit::textChanged, this, [this] { EditStorageChange(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TFrmStockCheckCond::EditStorageChange() { storageHint_.clear(); }

void TFrmStockCheckCond::setPickedStorage(const QString& code, const QString& name) {
    // The name first: its change drops the code, which then comes back.
    EditStorage->setText(name);
    storageHint_ = code;
}

void TFrmStockCheckCond::setPickedCategory(const QString& key, const QString& name) {
    EditGoods->setText(name);
    categoryKey_ = key;
}

void TFrmStockCheckCond::SpeedButton4Click() {
    TFrmFindStorage picker(this);
    picker.exec();
    if (!picker.FindCode.isEmpty()) setPickedStorage(picker.FindCode, picker.FindName);
}

void TFrmStockCheckCond::SpeedButton2Click() {
    TFrmGoodsSort tree(this);
    tree.SelectMode = 1;
    tree.exec();
    setPickedCategory(tree.ChosenKey, tree.ChosenName);
    EditGoods->setFocus();
}

bool TFrmStockCheckCond::makeCondition(Condition& cond) {
    StockCountCriteria c;
    c.storageCode = storageHint_;
    c.storageText = EditStorage->text();
    c.categoryKey = categoryKey_;
    c.categoryText = EditGoods->text();
    c.goodsCode = EditCode->text();
    c.namePart = EditName->text();
    c.minQuantity = EditQty->text();
    QString refused;
    const auto built = stockCountCondition(c, &refused);
    if (!built) {
        ShowInfoMsg(refused);
        EditQty->setFocus();
        return false;
    }
    cond = *built;
    StorageCode = storageHint_;
    return true;
}

bool TFrmStockCheckCond::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Enter in an editor moves on, as Tab does; the picker key opens the
    // edit's picker.
    if (source == EditStorage && isPickerKey(event)) {
        SpeedButton4Click();
        return true;
    }
    if (source == EditGoods && isPickerKey(event)) {
        SpeedButton2Click();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(source)) {
        focusNextPrevChild(true);
        return true;
    }
    return TFrmBaseCond::FormKeyDown(source, event);
}

}  // namespace qv
