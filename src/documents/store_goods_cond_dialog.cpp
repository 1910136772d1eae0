/*
 * Supplies condition dialogs with a warehouse edit and a goods category edit, each with a picker
 * button, and handles their keys. The edits show names, while the matching code and key are kept
 * in storageHint_ and categoryKey_. A pick sets both halves; chosenStorage returns the kept
 * warehouse code or, when there is none, looks up the typed text.
 */
#include "documents/store_goods_cond_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "masterdata/lookup_edit.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_storage_dialog.h"
#include "shell/find_data_dialog.h"

namespace qv {

TFrmStoreGoodsCond::TFrmStoreGoodsCond(QWidget* parent, bool storageFromText)
    : TFrmBaseCond(parent), storageFromText_(storageFromText) {
    setWindowTitle(QStringLiteral("选择条件"));
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
}

QLineEdit* TFrmStoreGoodsCond::namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

void TFrmStoreGoodsCond::makeStorageEdit(QWidget* parent) {
    EditStorage = namedEdit(parent, "EditStorage");
    SpeedButton4 = pickerButton(parent, QStringLiteral("SpeedButton4"));
    // textChanged fires for typing and for setText alike, so a kept code never outlives the name
    // it was picked with.
    connect(EditStorage, &QLineEdit::textChanged, this, [this] { EditStorageChange(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
}

void TFrmStoreGoodsCond::makeCategoryEdit(QWidget* parent) {
    EditGoods = namedEdit(parent, "EditGoods");
    SpeedButton2 = pickerButton(parent, QStringLiteral("SpeedButton2"));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TFrmStoreGoodsCond::EditStorageChange() { storageHint_.clear(); }

void TFrmStoreGoodsCond::setPickedStorage(const QString& code, const QString& name) {
    // The name first: its change drops the code, which then comes back.
    EditStorage->setText(name);
    storageHint_ = code;
}

// A kept code is returned without a lookup. Otherwise typed text is looked up as code or name, and
// a match returns the code and replaces the name. An empty result has two meanings, told apart by
// the name: empty when nothing was entered, the typed text when no single match was found.
QString TFrmStoreGoodsCond::chosenStorage(QString* name) const {
    const QString text = EditStorage->text();
    if (name) *name = text;
    if (!storageHint_.isEmpty() || text.isEmpty()) return storageHint_;
    const LookupEditResult typed = lookupCodeOrName(&db(), QStringLiteral("Storage"), text);
    if (typed.outcome != LookupEditResult::Found) return {};
    if (name) *name = typed.name;
    return typed.code;
}

void TFrmStoreGoodsCond::SpeedButton4Click() {
    TFrmFindStorage picker(this);
    if (storageFromText_) picker.FindCode = EditStorage->text();
    picker.exec();
    // An empty FindCode leaves the edit and its kept code as they were.
    if (!picker.FindCode.isEmpty()) setPickedStorage(picker.FindCode, picker.FindName);
}

void TFrmStoreGoodsCond::setPickedCategory(const QString& key, const QString& name) {
    EditGoods->setText(name);
    categoryKey_ = key;
}

void TFrmStoreGoodsCond::SpeedButton2Click() {
    // Without a pick the name and key stay unchanged; the focus returns to the edit either way.
    if (const std::optional<PickedCategory> picked = pickCategory(QStringLiteral("Goods"), this))
        setPickedCategory(picked->key, picked->name);
    EditGoods->setFocus();
}

bool TFrmStoreGoodsCond::openPickerOf(QWidget* source) {
    if (source == EditStorage) SpeedButton4Click();
    else if (source == EditGoods) SpeedButton2Click();
    else return false;
    return true;
}

bool TFrmStoreGoodsCond::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // On a control without a picker openPickerOf returns false, and the key goes on to the tests
    // below.
    if (isPickerKey(event) && openPickerOf(source)) return true;
    // Return and keypad Enter move on to the next control, but only from a line edit; on a button
    // they reach the base dialog. Returning true marks the key as handled.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(source)) {
        focusNextPrevChild(true);
        return true;
    }
    return TFrmBaseCond::FormKeyDown(source, event);
}

}  // namespace qv
