/*
 * Edits one goods: record fields are loaded into the editors, changed there and written back on a
 * save. Two binding tables drive most of that traffic, while category and supplier keep their code
 * in the edit's tool tip and their name in its text until BeforePostData stores both. Opening the
 * dialog starts a new or an existing goods, depending on EditMode. OldCode, LastAutoId, LastCode
 * and lastSaveOk_ link one step to the next: they tell a rename from a new goods, and let
 * save-and-add and the navigator continue after a successful save.
 */
#include "masterdata/goods_edit_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/controls/number_edit_widget.h"
#include "shell/column_width_ui.h"
#include "shell/find_data_dialog.h"
#include "masterdata/double_click_ui.h"
#include "masterdata/goods_code.h"
#include "masterdata/goods_edit_record.h"
#include "masterdata/goods_memo_dialog.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_partner_dialog.h"
#include "foundation/record_code.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

std::optional<GoodsChoice> chooseGoodsCategory(QWidget* owner) {
    const std::optional<PickedCategory> picked = pickCategory(QStringLiteral("Goods"), owner);
    // A dismissed picker and one closed without a choice both come back as no choice.
    if (!picked || !picked->chosen()) return std::nullopt;
    return GoodsChoice{picked->key, picked->name};
}

namespace {

const char* const kNameHint = "名称、型号及规格不要输入单引号或双引号";

// The seven numbers a new goods starts with at 0.
const QStringList& zeroedNumbers() {
    static const QStringList fields{QStringLiteral("InPrice"),    QStringLiteral("SinglePrice"),
                                    QStringLiteral("BatchPrice"), QStringLiteral("SalePrice1"),
                                    QStringLiteral("SalePrice2"), QStringLiteral("MaxQuantity"),
                                    QStringLiteral("MinQuantity")};
    return fields;
}

// Null gives a blank edit, which keeps "no value" apart from 0. Other values are rounded before
// they are formatted: 1.23456 at 4 decimals becomes 1.2346.
QString numberText(const QVariant& v, int decimals) {
    if (v.isNull()) return QString();
    return formatNumber(RoundTo(decimals, v.toDouble()));
}

}  // namespace

// Creates AdoqEdit without opening it. The dialog has a record once EditData and DSEdit are set,
// either from outside or by useOwnQuery.
TFrmGoodsDataEdit::TFrmGoodsDataEdit(QWidget* parent) : TFrmBaseDataEdit(parent) {
    setObjectName(QStringLiteral("FrmGoodsDataEdit"));
    setWindowTitle(QStringLiteral("商品信息"));
    AdoqEdit = new SqlDataSet(this);
    AdoqEdit->setObjectName(QStringLiteral("AdoqEdit"));

    auto* panel = new QVBoxLayout(Panel1);
    GroupBase = new QGroupBox(QStringLiteral("基本信息"), Panel1);
    GroupPrice = new QGroupBox(QStringLiteral("价格信息"), Panel1);
    GroupOther = new QGroupBox(QStringLiteral("其他信息"), Panel1);
    panel->addWidget(GroupBase);
    panel->addWidget(GroupPrice);
    panel->addWidget(GroupOther);

    // --- identity and units ---
    auto* base = new QGridLayout(GroupBase);
    int row = 0;
    // Fills columns c and c + 1, so a row holds pairs at 0 and 2. The label needs no parent here,
    // as the grid gives it one.
    auto put = [](QGridLayout* g, int r, int c, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption), r, c);
        g->addWidget(w, r, c + 1);
    };
    EditCode = addText(GroupBase, QStringLiteral("EditCode"));
    EditCode->setAttribute(Qt::WA_InputMethodEnabled, false);
    EditName = addText(GroupBase, QStringLiteral("EditName"));
    put(base, row, 0, QStringLiteral("商品编码:"), EditCode);
    // The second pair of a row advances the counter, so the next pair begins a new row.
    put(base, row++, 2, QStringLiteral("商品名称:"), EditName);
    DBEdit3 = addText(GroupBase, QStringLiteral("DBEdit3"));
    DBEdit4 = addText(GroupBase, QStringLiteral("DBEdit4"));
    put(base, row, 0, QStringLiteral("商品型号:"), DBEdit3);
    put(base, row++, 2, QStringLiteral("商品规格:"), DBEdit4);
    for (QLineEdit* e : {EditName, DBEdit3, DBEdit4}) e->setToolTip(QString::fromUtf8(kNameHint));
    EditCode1 = addText(GroupBase, QStringLiteral("EditCode1"));
    put(base, row, 0, QStringLiteral("商品简码:"), EditCode1);

    // Takes the members by reference and assigns the new edit and button to them. It returns the
    // box around both, which is what goes into the grid.
    auto chooser = [this](QLineEdit*& edit, QToolButton*& button, const QString& editName, const QString& buttonName) {
        edit = new QLineEdit(GroupBase);
        edit->setObjectName(editName);
        button = pickerButton(GroupBase, buttonName);
        return pickerBox(GroupBase, edit, button);
    };
    put(base, row++, 2, QStringLiteral("商品类别:"), chooser(EditSort, SpeedButton1, QStringLiteral("EditSort"),
                                                             QStringLiteral("SpeedButton1")));
    put(base, row, 0, QStringLiteral("供应商:"), chooser(EditSupplier, SpeedButton2, QStringLiteral("EditSupplier"),
                                                         QStringLiteral("SpeedButton2")));
    EditBarcode = addText(GroupBase, QStringLiteral("EditBarcode"));
    put(base, row++, 2, QStringLiteral("条形码:"), EditBarcode);
    EditPosition = addText(GroupBase, QStringLiteral("EditPosition"));
    DBEdit1 = addText(GroupBase, QStringLiteral("DBEdit1"));
    put(base, row, 0, QStringLiteral("货  位"), EditPosition);
    put(base, row++, 2, QStringLiteral("品  牌:"), DBEdit1);
    EditFactory = addText(GroupBase, QStringLiteral("EditFactory"));
    EditPackage = addText(GroupBase, QStringLiteral("EditPackage"));
    put(base, row, 0, QStringLiteral("产  地:"), EditFactory);
    put(base, row++, 2, QStringLiteral("包  装:"), EditPackage);
    Cbxprop = new QComboBox(GroupBase);
    Cbxprop->setObjectName(QStringLiteral("Cbxprop"));
    // The order matters: loadEditors selects entry 1 for a service and entry 0 for everything
    // else.
    Cbxprop->addItems({kGoodsKindStock, kGoodsKindService});
    put(base, row, 0, QStringLiteral("商品属性:"), Cbxprop);
    DBEdit2 = addText(GroupBase, QStringLiteral("DBEdit2"));
    put(base, row++, 2, QStringLiteral("计量单位(小):"), DBEdit2);
    DBEdit5 = addText(GroupBase, QStringLiteral("DBEdit5"));
    // Not made with addNumber, because a blank ratio must stay blank: storeEditors saves it as
    // null, while addNumber would turn it into 0.
    DBEdit6 = new TNumberEdit(GroupBase, 8);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    DBEdit6->setAlignment(Qt::AlignLeft);
    DBEdit6->setToolTip(QStringLiteral("转换比例不能为零"));
    put(base, row, 0, QStringLiteral("辅助单位(大):"), DBEdit5);
    put(base, row++, 2, QStringLiteral("转换比例:"), DBEdit6);
    base->addWidget(new QLabel(QStringLiteral(" 数量(计量单位)=数量(辅助单位)* 转换比例")), row++, 0, 1, 4);

    // --- prices ---
    auto* prices = new QGridLayout(GroupPrice);
    // The decimals given here are repeated in numbers_ below, which rounds the loaded values.
    // Change both together.
    EditPrice = addNumber(GroupPrice, QStringLiteral("EditPrice"), 8);
    EditSinglePrice = addNumber(GroupPrice, QStringLiteral("EditSinglePrice"), 8);
    EditBatchPrice = addNumber(GroupPrice, QStringLiteral("EditBatchPrice"), 8);
    EditSalePrice1 = addNumber(GroupPrice, QStringLiteral("EditSalePrice1"), 8);
    EditSalePrice2 = addNumber(GroupPrice, QStringLiteral("EditSalePrice2"), 8);
    put(prices, 0, 0, QStringLiteral("进货参考价:"), EditPrice);
    put(prices, 0, 2, QStringLiteral("零售参考价:"), EditSinglePrice);
    put(prices, 1, 0, QStringLiteral("批发参考价:"), EditBatchPrice);
    put(prices, 1, 2, QStringLiteral("销售参考价1:"), EditSalePrice1);
    put(prices, 2, 0, QStringLiteral("销售参考价2:"), EditSalePrice2);

    // --- stock limits, stop mark, remarks ---
    auto* other = new QGridLayout(GroupOther);
    EditMaxQuantity = addNumber(GroupOther, QStringLiteral("EditMaxQuantity"), 4);
    EditMinQuantity = addNumber(GroupOther, QStringLiteral("EditMinQuantity"), 4);
    put(other, 0, 0, QStringLiteral("最高库存:"), EditMaxQuantity);
    put(other, 0, 2, QStringLiteral("最低库存:"), EditMinQuantity);
    DBCheckBox1 = new QCheckBox(QStringLiteral("停用"), GroupOther);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    other->addWidget(DBCheckBox1, 1, 1);
    EditRemarks = new QPlainTextEdit(GroupOther);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    EditRemarks->setToolTip(QStringLiteral("双击打开备注内容"));
    // Tab moves on to the next editor; otherwise it would be typed into the remarks.
    EditRemarks->setTabChangesFocus(true);
    EditRemarks->setMaximumHeight(60);
    // The viewport, not the edit itself, receives the mouse events of a text edit's scrolled area.
    onDoubleClick(EditRemarks->viewport(), [this] { EditRemarksDblClick(); });
    put(other, 2, 0, QStringLiteral("备  注:"), EditRemarks);
    other->addWidget(new QLabel(QStringLiteral("注:双击可打开备注内容!")), 3, 1, 1, 3);
    ChkCopy = new QCheckBox(QStringLiteral("新增时复制上一记录信息"), Panel1);
    ChkCopy->setObjectName(QStringLiteral("ChkCopy"));
    panel->addWidget(ChkCopy);

    // loadEditors, storeEditors and SaveData walk this table, so a plain text column needs one
    // entry here and no further code. Category, supplier, ratio, kind, stop mark and remarks need
    // their own handling and are absent.
    texts_ = {{EditCode, QStringLiteral("Id")},         {EditName, QStringLiteral("Name")},
              {DBEdit3, QStringLiteral("Model")},        {DBEdit4, QStringLiteral("Standard")},
              {EditCode1, QStringLiteral("Id1")},        {EditBarcode, QStringLiteral("Barcode")},
              {EditPosition, QStringLiteral("Positions")}, {DBEdit1, QStringLiteral("Brand")},
              {EditFactory, QStringLiteral("Factory")},  {EditPackage, QStringLiteral("Package")},
              {DBEdit2, QStringLiteral("Unit")},         {DBEdit5, QStringLiteral("Unit1")}};
    for (const TextBinding& b : texts_) limitToColumn(b.edit, QStringLiteral("Goods"), b.field);
    numbers_ = {{EditPrice, QStringLiteral("InPrice"), 8},          {EditSinglePrice, QStringLiteral("SinglePrice"), 8},
                {EditBatchPrice, QStringLiteral("BatchPrice"), 8},  {EditSalePrice1, QStringLiteral("SalePrice1"), 8},
                {EditSalePrice2, QStringLiteral("SalePrice2"), 8},  {EditMaxQuantity, QStringLiteral("MaxQuantity"), 4},
                {EditMinQuantity, QStringLiteral("MinQuantity"), 4}};

    // The base's save-and-add, followed by what a new goods starts with.
    disconnect(BtSaveAdd, &QPushButton::clicked, this, &TFrmBaseDataEdit::BtSaveAddClick);
    // The own handler calls the base's itself. With the base's connection still in place, one
    // click would be handled twice.
    connect(BtSaveAdd, &QPushButton::clicked, this, &TFrmGoodsDataEdit::BtSaveAddClick);
    // After the base's navigator move: the reached goods in the editors.
    for (auto* nav : DBNavigator1->findChildren<QToolButton*>())
        connect(nav, &QToolButton::clicked, this, [this] {
            // Slots run in the order they were connected, so the base has moved by now. After a
            // refused save the flag is false, and the editors keep the input instead of being
            // reloaded.
            if (lastSaveOk_) afterNavigatorMove();
        });
    connect(EditCode, &QLineEdit::editingFinished, this, &TFrmGoodsDataEdit::EditCodeExit);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmGoodsDataEdit::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmGoodsDataEdit::SpeedButton2Click);

    // The handlers reach their pickers through these three members and see just a choice or
    // nothing. An empty member turns its handler into a no-op.
    chooseCategory = chooseGoodsCategory;
    chooseSupplier = [](QWidget* owner, const QString& startText) -> std::optional<GoodsChoice> {
        TFrmFindSupplier picker(owner);
        picker.FindCode = startText;
        picker.exec();
        // The picker starts with the current code in FindCode. An empty FindCode afterwards is
        // what counts as no choice, not the result of exec().
        if (picker.FindCode.isEmpty()) return std::nullopt;
        return GoodsChoice{picker.FindCode, picker.FindName};
    };
    editMemo = [](QWidget* owner, const QString& text) -> std::optional<QString> {
        TFrmGoodsMemo memo(owner);
        memo.Memo1->setPlainText(text);
        // Returning nothing differs from returning an empty text: the first keeps the remarks, the
        // second clears them.
        if (memo.exec() != QDialog::Accepted) return std::nullopt;
        return memo.Memo1->toPlainText();
    };
}

// Defined here, where GoodsEditRecord is a complete type, because the owning pointer ownRecord_
// has to delete one.
TFrmGoodsDataEdit::~TFrmGoodsDataEdit() = default;

QLineEdit* TFrmGoodsDataEdit::addText(QWidget* box, const QString& name) {
    auto* e = new QLineEdit(box);
    e->setObjectName(name);
    return e;
}

QLineEdit* TFrmGoodsDataEdit::addNumber(QWidget* box, const QString& name, int decimals) {
    auto* e = new TNumberEdit(box, decimals);
    e->setObjectName(name);
    // An emptied number stores 0, not nothing.
    connect(e, &QLineEdit::editingFinished, e, [e] {
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    });
    return e;
}

// Lets the dialog work on its own data set. DSEdit merely points at the object ownRecord_ owns; a
// second call destroys the earlier object, so the pointer has to be set again right after.
void TFrmGoodsDataEdit::useOwnQuery() {
    if (!AdoqEdit->isActive()) GoodsEditRecord::openGoods(*AdoqEdit, db());
    ownRecord_ = std::make_unique<GoodsEditRecord>(*AdoqEdit);
    EditData = AdoqEdit;
    DSEdit = ownRecord_.get();
}

GoodsEditRules TFrmGoodsDataEdit::rules() const { return GoodsEditRules(db()); }

bool TFrmGoodsDataEdit::hasField(const QString& field) const { return EditData && EditData->hasField(field); }

// A column the data set lacks and a null value both read as an empty text.
QString TFrmGoodsDataEdit::fieldText(const QString& field) const {
    return hasField(field) ? EditData->value(field).toString() : QString();
}

// Columns the data set does not have are skipped silently. A data set that is only browsing is
// switched to editing first, so calling this changes the current goods unless a new one has
// already been started.
void TFrmGoodsDataEdit::setField(const QString& field, const QVariant& value) {
    if (!hasField(field)) return;
    if (!EditData->isEditing()) EditData->edit();
    EditData->setValue(field, value);
}

qint64 TFrmGoodsDataEdit::currentAutoId() const {
    // -1 is the value GoodsEditRules reads as "adding": every stored goods then counts in the
    // duplicate search.
    if (!EditData || EditData->state() == DataSet::Insert) return -1;
    const QVariant v = EditData->value(QStringLiteral("AutoId"));
    return v.isNull() ? -1 : v.toLongLong();
}

// --- record and editors ------------------------------------------------------

void TFrmGoodsDataEdit::loadEditors() {
    if (!EditData || !EditData->isActive()) return;
    for (const TextBinding& b : texts_) b.edit->setText(fieldText(b.field));
    // A missing column is shown like a null, as a blank edit.
    for (const NumberBinding& b : numbers_)
        b.edit->setText(numberText(hasField(b.field) ? EditData->value(b.field) : QVariant(), b.decimals));
    DBEdit6->setText(numberText(hasField(QStringLiteral("QtyRate")) ? EditData->value(QStringLiteral("QtyRate")) : QVariant(), 8));
    DBCheckBox1->setChecked(hasField(QStringLiteral("IsStop")) && EditData->value(QStringLiteral("IsStop")).toBool());
    const QString kind = fieldText(QStringLiteral("GsProp"));
    // An empty or unknown kind falls back to the stock entry.
    Cbxprop->setCurrentIndex(kind == kGoodsKindService ? 1 : 0);
    EditRemarks->setPlainText(fieldText(QStringLiteral("Remarks")));
}

void TFrmGoodsDataEdit::storeEditors() {
    if (!EditData || !EditData->isActive()) return;
    // An emptied editor stores null, not an empty text.
    auto textValue = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    for (const TextBinding& b : texts_) setField(b.field, textValue(b.edit->text()));
    // SaveData has refused every number that is no figure.
    for (const NumberBinding& b : numbers_) setField(b.field, ParseFigure(b.edit->text()).value_or(0.0));
    // A blank or unreadable ratio becomes null, whereas the numbers above fall back to 0.
    const auto rate = ParseFigure(DBEdit6->text());
    setField(QStringLiteral("QtyRate"), rate ? QVariant(*rate) : QVariant());
    setField(QStringLiteral("IsStop"), DBCheckBox1->isChecked() ? 1 : 0);
    setField(QStringLiteral("GsProp"), Cbxprop->currentText());
    setField(QStringLiteral("Remarks"), textValue(EditRemarks->toPlainText()));
}

// The tool tip is the store for the key, not mere decoration: BeforePostData reads SortCode from
// it. Key and name must therefore be set together.
void TFrmGoodsDataEdit::showCategory(const QString& key, const QString& name) {
    EditSort->setToolTip(key);
    EditSort->setText(name);
}

// Looks the name up by code. A code without a partner leaves the text empty but keeps the code in
// the tool tip.
void TFrmGoodsDataEdit::showSupplier(const QString& code) {
    EditSupplier->setToolTip(code);
    EditSupplier->setText(code.isEmpty() ? QString() : rules().partnerName(code));
}

void TFrmGoodsDataEdit::setKindEditable(bool editable) { Cbxprop->setEnabled(editable); }

void TFrmGoodsDataEdit::startNewGoods() {
    // Without an old code, BeforePostData does not treat the new goods as a rename.
    OldCode.clear();
    for (const QString& f : zeroedNumbers()) setField(f, 0.0);
    setField(QStringLiteral("IsStop"), 0);
    setField(QStringLiteral("SortCode"), DefaultSortCode.isEmpty() ? QVariant() : QVariant(DefaultSortCode));
    setField(QStringLiteral("SortName"), DefaultSortName.isEmpty() ? QVariant() : QVariant(DefaultSortName));
    // loadEditors does not fill category and supplier, so they are shown separately.
    showCategory(DefaultSortCode, DefaultSortName);
    showSupplier(QString());
    setField(QStringLiteral("GsProp"), kGoodsKindStock);
    if (session().AutoCodeGoods) {
        const QString proposed = rules().proposedCode();
        // An empty proposal is not written, which leaves Id as the new record has it.
        if (!proposed.isEmpty()) setField(QStringLiteral("Id"), proposed);
    }
    // Comes after the fields are set, because it copies them into the editors.
    loadEditors();
    setKindEditable(true);
    EditCode->setFocus();
}

void TFrmGoodsDataEdit::startEditingGoods() {
    // Remembers the stored code. The duplicate checks, the folding in SaveData and the rename in
    // BeforePostData compare against it.
    OldCode = fieldText(QStringLiteral("Id"));
    const QVariant sortCode = hasField(QStringLiteral("SortCode")) ? EditData->value(QStringLiteral("SortCode")) : QVariant();
    // Without a key the stored name is not shown either.
    if (sortCode.isNull())
        showCategory(QString(), QString());
    else
        showCategory(sortCode.toString(), fieldText(QStringLiteral("SortName")));
    showSupplier(fieldText(QStringLiteral("Supplier")));
    loadEditors();
    // The kind can be chosen for a new goods but is locked for an existing one.
    setKindEditable(false);
    EditCode->setFocus();
}

void TFrmGoodsDataEdit::afterNavigatorMove() { startEditingGoods(); }

void TFrmGoodsDataEdit::showEvent(QShowEvent* event) {
    TFrmBaseDataEdit::showEvent(event);
    // A show event comes again when the window is restored or shown anew. Starting over then would
    // replace what the user has typed, so the start runs once, and not before a data set is there.
    if (started_ || event->spontaneous() || !EditData) return;
    started_ = true;
    if (EditMode == 1)
        startNewGoods();
    else
        startEditingGoods();
}

// --- hooks -------------------------------------------------------------------

bool TFrmGoodsDataEdit::ValidateData() {
    const bool adding = EditData && EditData->state() == DataSet::Insert;
    // Uses the text in the editors. When editing, the goods' own row is left out and OldCode lets
    // an unchanged code pass as it is stored.
    const GoodsCheck check =
        rules().check(EditCode->text(), EditName->text(), adding ? -1 : currentAutoId(), adding ? QString() : OldCode);
    if (check == GoodsCheck::Ok) return true;
    showGoodsRefusal(check);
    if (check == GoodsCheck::DuplicateCode) {
        if (!adding) EditCode->clear();
        EditCode->setFocus();
    }
    return false;
}

bool TFrmGoodsDataEdit::SaveData() {
    // Cleared first, so that each early return below leaves it false for save-and-add and the
    // navigator.
    lastSaveOk_ = false;
    if (!EditData || !DSEdit) return false;
    // Must come before storeEditors, which would quietly store 0 for a number it cannot read.
    if (!NumbersAccepted()) return false;
    storeEditors();
    // A barcode typed through a Chinese input method is the digits it stands
    // for, as a scanner sends them; the edit shows what is stored.
    HalfWidthCodes(*EditData);
    // The goods code as typed is kept folded (FoldCode); a code the goods
    // already had stays as stored, since documents name it.
    if (EditData->isEditing()) {
        const QString code = fieldText(QStringLiteral("Id"));
        const bool adding = EditData->state() == DataSet::Insert;
        if ((adding || code != OldCode) && FoldCode(code) != code) setField(QStringLiteral("Id"), FoldCode(code));
    }
    // Brings the editors in line with the fields changed above, as ValidateData reads the editors
    // and not the record. Equal texts are not set again, which leaves their cursors alone.
    for (const TextBinding& b : texts_)
        if (const QString stored = fieldText(b.field); b.edit->text() != stored) b.edit->setText(stored);
    if (!TFrmBaseDataEdit::SaveData()) return false;
    // Remembered now, because save-and-add moves on to a new record, whose fields no longer tell
    // which goods was saved.
    LastAutoId = fieldText(QStringLiteral("AutoId"));
    LastCode = fieldText(QStringLiteral("Id"));
    lastSaveOk_ = true;
    return true;
}

// Completes the record with the values that storeEditors does not write: category, supplier,
// search letters and the first last price.
void TFrmGoodsDataEdit::BeforePostData() {
    // Taken from the record, so the rename uses the folded code that will be stored.
    const QString code = fieldText(QStringLiteral("Id"));
    // A changed code is rewritten wherever goods are referred to, in the
    // same transaction as the goods row itself.
    if (!OldCode.isEmpty() && OldCode != code) rules().renameCode(OldCode, code);

    const QString sortKey = EditSort->toolTip();
    setField(QStringLiteral("SortCode"), sortKey.isEmpty() ? QVariant() : QVariant(sortKey));
    setField(QStringLiteral("SortName"), EditSort->text().isEmpty() ? QVariant() : QVariant(EditSort->text()));
    const QString supplier = EditSupplier->toolTip();
    setField(QStringLiteral("Supplier"), supplier.isEmpty() ? QVariant() : QVariant(supplier));
    setField(QStringLiteral("SupplierName"), EditSupplier->text().isEmpty() ? QVariant() : QVariant(EditSupplier->text()));

    // Derived again at each post, so a changed name does not keep the letters of the old one.
    const GoodsSearchLetters letters = GoodsEditRules::searchLetters(fieldText(QStringLiteral("Name")));
    setField(QStringLiteral("PY"), letters.PY);
    setField(QStringLiteral("WBH"), letters.WBH);
    setField(QStringLiteral("WB"), letters.WB);

    // A new goods starts with its purchase price as the last one: 12.5 is stored in both. Raising
    // InPrice to 13 later leaves LastInPrice alone here.
    if (EditData->state() == DataSet::Insert)
        setField(QStringLiteral("LastInPrice"), EditData->value(QStringLiteral("InPrice")));
}

// --- handlers ----------------------------------------------------------------

void TFrmGoodsDataEdit::BtSaveAddClick() {
    TFrmBaseDataEdit::BtSaveAddClick();
    // After a refused save the record still holds the refused goods, and the start values below
    // would overwrite it.
    if (!lastSaveOk_ || !EditData) return;

    // Matters when the goods just saved was an existing one. After editing SP01 and adding SP02, a
    // leftover OldCode of SP01 would make BeforePostData rewrite the references to SP01 as SP02.
    OldCode.clear();
    const bool copy = ChkCopy->isChecked();
    // The record gets its category and supplier from these two edits in BeforePostData. With the
    // copy on, they keep showing the previous goods.
    if (!copy) {
        showCategory(DefaultSortCode, DefaultSortName);
        showSupplier(QString());
    }
    // Set before the copy, which then replaces the prices and limits with those of the previous
    // goods, nulls included.
    for (const QString& f : zeroedNumbers()) setField(f, 0.0);
    setField(QStringLiteral("IsStop"), 0);
    setField(QStringLiteral("GsProp"), kGoodsKindStock);
    // The proposal continues from the code just saved.
    setField(QStringLiteral("Id"), session().AutoCodeGoods ? NextCode(LastCode) : QString());

    if (copy) {
        // Read from the table by the remembered AutoId, since the data set already stands on the
        // new goods. Id is not among the copied columns, so the proposed code stays.
        const Row previous = rules().copySource(LastAutoId.toLongLong());
        if (!previous.isEmpty()) {
            for (auto it = previous.cbegin(); it != previous.cend(); ++it) setField(it.key(), it.value());
            setField(QStringLiteral("IsStop"), 0);
            const QVariant sortCode = previous.value(QStringLiteral("SortCode"));
            if (!sortCode.isNull()) showCategory(sortCode.toString(), previous.value(QStringLiteral("SortName")).toString());
            const QVariant supplier = previous.value(QStringLiteral("Supplier"));
            if (!supplier.isNull()) showSupplier(supplier.toString());
        }
    }
    loadEditors();
    setKindEditable(true);
    EditCode->setFocus();
}

// Warns about a duplicate as soon as the code edit is left, before a save is tried. An empty code
// passes here; ValidateData refuses it later.
void TFrmGoodsDataEdit::EditCodeExit() {
    const QString code = EditCode->text();
    if (code.isEmpty() || !EditData) return;
    const bool adding = EditData->state() == DataSet::Insert;
    // An existing goods that keeps its code is compared as stored. A typed code is folded first,
    // the form in which SaveData would store it.
    const bool own = !adding && code == OldCode;
    if (!rules().codeTaken(own ? code : FoldCode(code), adding ? -1 : currentAutoId(), own)) return;
    ShowInfoMsg(kGoodsDuplicateCodeText);
    if (adding) {
        EditCode->clear();
    } else {
        // Goes back to the code the goods had, in the record as well as in the edit. Changing SP01
        // to a taken SP02 thus shows SP01 again.
        EditCode->setText(OldCode);
        setField(QStringLiteral("Id"), OldCode);
    }
}

void TFrmGoodsDataEdit::SpeedButton1Click() {
    if (!chooseCategory) return;
    // Without a choice the present category stays; this handler cannot clear it.
    if (const auto chosen = chooseCategory(this); chosen && !chosen->code.isEmpty())
        showCategory(chosen->code, chosen->name);
}

void TFrmGoodsDataEdit::SpeedButton2Click() {
    if (!chooseSupplier) return;
    if (const auto chosen = chooseSupplier(this, EditSupplier->toolTip()); chosen && !chosen->code.isEmpty()) {
        // The picker has already supplied the name, so showSupplier and its database lookup are
        // not needed.
        EditSupplier->setToolTip(chosen->code);
        EditSupplier->setText(chosen->name);
    }
    // The focus returns to the edit whether or not a supplier was chosen.
    EditSupplier->setFocus();
}

void TFrmGoodsDataEdit::EditRemarksDblClick() {
    if (!editMemo) return;
    if (const auto text = editMemo(this, EditRemarks->toPlainText())) EditRemarks->setPlainText(*text);
}

// Opens the category or supplier picker from the keyboard when its edit has the key; other keys
// and editors go to the base.
bool TFrmGoodsDataEdit::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (isPickerKey(event) && (source == EditSort || source == EditSupplier)) {
        // The key must not type into the edit while its picker opens.
        auto* edit = static_cast<QLineEdit*>(source);
        edit->setReadOnly(true);
        if (source == EditSort)
            SpeedButton1Click();
        else
            SpeedButton2Click();
        edit->setReadOnly(false);
        return true;
    }
    return TFrmBaseDataEdit::FormKeyDown(source, event);
}

}  // namespace qv
