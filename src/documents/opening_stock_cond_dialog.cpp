#include "documents/opening_stock_cond_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/line_entry.h"
#include "documents/opening_stock.h"
#include "foundation/messages.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/goods_picker_dialog.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_partner_dialog.h"
#include "masterdata/picker_storage_dialog.h"

namespace qv {

namespace {

QLineEdit* namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Both dialogs: a caption, the buttons' texts, and Enter moving on as Tab.
void dressDialog(TFrmBaseCond* dialog) {
    dialog->setWindowTitle(QStringLiteral("选择条件"));
    dialog->BtConfirm->setText(QStringLiteral("确定(&C)"));
    dialog->BtCancel->setText(QStringLiteral("取消(&E)"));
}

bool isEnterIn(QWidget* source, QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(source);
}

CodePick pickStorage(QWidget* owner, const QString& text) {
    TFrmFindStorage picker(owner);
    picker.FindCode = text;
    picker.exec();
    return {picker.FindCode, picker.FindName};
}

}  // namespace

// --- the entry's goods loader ------------------------------------------------------

TFrmStockFirstCond::TFrmStockFirstCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmStockFirstCond"));
    dressDialog(this);
    Label1->hide();

    auto* storageBox = new QGroupBox(QStringLiteral("选择仓库"), Panel1);
    storageBox->setObjectName(QStringLiteral("GroupBox1"));
    EditStorage = namedEdit(storageBox, "EditStorage");
    SpeedButton4 = pickerButton(storageBox, QStringLiteral("SpeedButton4"));
    auto* storageForm = new QFormLayout(storageBox);
    storageForm->addRow(QStringLiteral("仓   库："), pickerBox(storageBox, EditStorage, SpeedButton4));

    auto* goodsBox = new QGroupBox(QStringLiteral("选择商品(空为所有)"), Panel1);
    goodsBox->setObjectName(QStringLiteral("GroupBox2"));
    EditCode = namedEdit(goodsBox, "EditCode");
    EditCode->setMaxLength(30);
    EditName = namedEdit(goodsBox, "EditName");
    EditGoods = namedEdit(goodsBox, "EditGoods");
    SpeedButton2 = pickerButton(goodsBox, QStringLiteral("SpeedButton2"));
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
    connect(EditStorage, &QLineEdit::textChanged, this, [this] { storageHint_.clear(); });
    connect(EditSupplier, &QLineEdit::textChanged, this, [this] { supplierHint_.clear(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
}

void TFrmStockFirstCond::showEvent(QShowEvent* event) {
    TFrmBaseCond::showEvent(event);
    Confirmed = false;
}

void TFrmStockFirstCond::setPickedStorage(const QString& code, const QString& name) {
    EditStorage->setText(name);  // its change drops the code, which then comes back
    storageHint_ = code;
}

void TFrmStockFirstCond::setPickedSupplier(const QString& code, const QString& name) {
    EditSupplier->setText(name);
    supplierHint_ = code;
}

void TFrmStockFirstCond::setPickedCategory(const QString& key, const QString& name) {
    EditGoods->setText(name);
    categoryKey_ = key;
}

void TFrmStockFirstCond::SpeedButton4Click() {
    const CodePick pick = pickStorage(this, EditStorage->text());
    if (!pick.code.isEmpty()) setPickedStorage(pick.code, pick.name);
}

void TFrmStockFirstCond::SpeedButton3Click() {
    TFrmFindSupplier picker(this);
    picker.FindCode = EditSupplier->text();
    picker.exec();
    if (!picker.FindCode.isEmpty() && picker.result() == QDialog::Accepted)
        setPickedSupplier(picker.FindCode, picker.FindName);
}

void TFrmStockFirstCond::SpeedButton2Click() {
    TFrmGoodsSort tree(this);
    tree.SelectMode = 1;
    tree.exec();
    setPickedCategory(tree.ChosenKey, tree.ChosenName);
    EditGoods->setFocus();
}

bool TFrmStockFirstCond::makeCondition(Condition& cond) {
    Confirmed = false;
    if (EditStorage->text().isEmpty()) {
        ShowInfoMsg(QStringLiteral("请选择仓库,否则不能继续!"));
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
    StorageCode = storageHint_;
    Confirmed = true;
    return true;
}

bool TFrmStockFirstCond::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (isPickerKey(event)) {
        if (source == EditStorage) SpeedButton4Click();
        else if (source == EditGoods) SpeedButton2Click();
        else if (source == EditSupplier) SpeedButton3Click();
        else return TFrmBaseCond::FormKeyDown(source, event);
        return true;
    }
    if (isEnterIn(source, event)) {
        focusNextPrevChild(true);
        return true;
    }
    return TFrmBaseCond::FormKeyDown(source, event);
}

// --- the list's filter ------------------------------------------------------------

TFrmStockFirstCond1::TFrmStockFirstCond1(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmStockFirstCond1"));
    dressDialog(this);
    Label1->setText(QStringLiteral("请输入查询条件(空格为所有):"));

    EditStorage = namedEdit(Panel1, "EditStorage");
    SpeedButton4 = pickerButton(Panel1, QStringLiteral("SpeedButton4"));
    EditCode = namedEdit(Panel1, "EditCode");
    SpeedButton1 = pickerButton(Panel1, QStringLiteral("SpeedButton1"));
    EditGoods = namedEdit(Panel1, "EditGoods");
    SpeedButton2 = pickerButton(Panel1, QStringLiteral("SpeedButton2"));
    auto* form = new QFormLayout(Panel1);
    form->addRow(QStringLiteral("仓   库："), pickerBox(Panel1, EditStorage, SpeedButton4));
    form->addRow(QStringLiteral("商   品："), pickerBox(Panel1, EditCode, SpeedButton1));
    form->addRow(QStringLiteral("商品类别："), pickerBox(Panel1, EditGoods, SpeedButton2));

    for (QWidget* w : QList<QWidget*>{EditStorage, EditCode, EditGoods}) bindFormKeys(w);
    // A typed warehouse is a code of its own; a typed goods keeps the
    // picked code beside it, as the goods edit always did.
    connect(EditStorage, &QLineEdit::textChanged, this, [this] { storageHint_.clear(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TFrmStockFirstCond1::setPickedStorage(const QString& code, const QString& name) {
    EditStorage->setText(name);
    storageHint_ = code;
}

void TFrmStockFirstCond1::setPickedGoods(const QString& code, const QString& name) {
    EditCode->setText(name);
    goodsHint_ = code;
}

void TFrmStockFirstCond1::setPickedCategory(const QString& key, const QString& name) {
    EditGoods->setText(name);
    categoryKey_ = key;
}

void TFrmStockFirstCond1::SpeedButton4Click() {
    const CodePick pick = pickStorage(this, EditStorage->text());
    if (!pick.code.isEmpty()) setPickedStorage(pick.code, pick.name);
}

void TFrmStockFirstCond1::SpeedButton1Click() {
    TFrmFindGoods picker(this);
    picker.FindCode = EditCode->text();
    if (picker.exec() != QDialog::Accepted || picker.FindCode.isEmpty()) return;
    setPickedGoods(picker.FindCode, picker.FindName);
}

void TFrmStockFirstCond1::SpeedButton2Click() {
    TFrmGoodsSort tree(this);
    tree.SelectMode = 1;
    tree.exec();
    setPickedCategory(tree.ChosenKey, tree.ChosenName);
    EditGoods->setFocus();
}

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

bool TFrmStockFirstCond1::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (isPickerKey(event)) {
        if (source == EditStorage) SpeedButton4Click();
        else if (source == EditCode) SpeedButton1Click();
        else if (source == EditGoods) SpeedButton2Click();
        else return TFrmBaseCond::FormKeyDown(source, event);
        return true;
    }
    if (isEnterIn(source, event)) {
        focusNextPrevChild(true);
        return true;
    }
    return TFrmBaseCond::FormKeyDown(source, event);
}

}  // namespace qv
