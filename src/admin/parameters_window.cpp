/*
 * Shows the account set's parameters on tabs, lets the user change them and writes them back as
 * one row. The constructor enters the editor of each column except Billfmt in controls_, so that
 * load() and values() can run one loop over them and choose the conversion by widget class. The
 * warehouse, the audit box, the decimals and the number format need steps of their own after such
 * a loop. Edits stay in the widgets until BtSaveClick() collects them through values(). The code
 * generator and the upgrade start from their own buttons and do not use that row.
 */
#include "admin/parameters_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/acct_parameters.h"
#include "admin/data_upgrade_window.h"
#include "foundation/common.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/spell_codes.h"
#include "masterdata/picker_storage_dialog.h"
#include "shell/startup.h"

namespace qv {

namespace {
// The text of the item is what gets stored, not its position: load() looks it up with findText()
// and values() returns currentText(). Rewording an item means that rows holding the old wording no
// longer match, while reordering the list does not touch the stored data.
QStringList salesPrices() {
    return {QStringLiteral("上次销售价"), QStringLiteral("零售参考价"), QStringLiteral("批发参考价"),
            QStringLiteral("销售参考价1"), QStringLiteral("销售参考价2"), QStringLiteral("进货参考价"), QString()};
}
// Differs from the sales list in its first item and in having no empty one. The text is what is
// stored here too.
QStringList purchasePrices() {
    return {QStringLiteral("上次进货价"), QStringLiteral("零售参考价"), QStringLiteral("批发参考价"),
            QStringLiteral("销售参考价1"), QStringLiteral("销售参考价2"), QStringLiteral("进货参考价")};
}
// Returns the wrapping box and not the control, so a caller that needs the control later must keep
// its own pointer or find it through controls_. The layout makes the control a child of the box,
// and the stretch at the end keeps the row to the left.
QWidget* withSuffix(QWidget* parent, QWidget* control, const QString& suffix, const QString& prefix = {}) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix, box));
    row->addWidget(control);
    row->addWidget(new QLabel(suffix, box));
    row->addStretch(1);
    return box;
}
}  // namespace

// Builds and connects the widgets without reading a column. They hold their initial state, and
// storageCode_ is empty, until InitForm() calls load().
TFrmParameter::TFrmParameter(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // Records the column in two spellings: the key in controls_ is lower-cased for lookup, while
    // the object name keeps the spelling that values() saves under. An editor that is renamed
    // afterwards needs its own handling in values(), as EditStorage and ChkCheck have.
    const auto keep = [this](const QString& column, QWidget* w) {
        w->setObjectName(column);
        controls_.insert(column.toLower(), w);
        return w;
    };
    const auto text = [this, keep](QWidget* page, const QString& column) {
        return static_cast<QLineEdit*>(keep(column, new QLineEdit(page)));
    };
    // The items are the numbers from 0 to most, so text and index agree: a stored 2 is found as
    // "2" at index 2. The box is what comes back; the drop-down itself is reached through
    // controls_.
    const auto digits = [keep](QWidget* page, const QString& column, int most) {
        auto* c = new QComboBox(page);
        for (int i = 0; i <= most; ++i) c->addItem(QString::number(i));
        return withSuffix(page, keep(column, c), QStringLiteral("位"));
    };
    const auto check = [keep](QWidget* page, const QString& column, const QString& caption) {
        return static_cast<QCheckBox*>(keep(column, new QCheckBox(caption, page)));
    };
    // The spin box clamps to its range when load() sets it, so a stored -5 would show as 0.
    const auto whole = [keep](QWidget* page, const QString& column) {
        auto* s = new QSpinBox(page);
        s->setRange(0, 999999);
        return static_cast<QSpinBox*>(keep(column, s));
    };

    // 基本设置
    auto* basic = new QWidget(PageControl1);
    auto* basicForm = new QFormLayout(basic);
    const QList<std::pair<QString, QString>> basics{
        {QStringLiteral("CorpName"), QStringLiteral("公司名称")}, {QStringLiteral("LawMan"), QStringLiteral("法人代表")},
        {QStringLiteral("Bank"), QStringLiteral("开户行")},      {QStringLiteral("BankNo"), QStringLiteral("银行帐号")},
        {QStringLiteral("TaxNo"), QStringLiteral("税号")},       {QStringLiteral("Tel"), QStringLiteral("电话")},
        {QStringLiteral("PostCode"), QStringLiteral("邮编")},    {QStringLiteral("Addr"), QStringLiteral("地址")}};
    for (const auto& [column, caption] : basics) basicForm->addRow(caption, text(basic, column));
    PageControl1->addTab(basic, QStringLiteral("基本设置"));

    // 其他设置
    auto* other = new QWidget(PageControl1);
    auto* otherForm = new QFormLayout(other);
    // Registered under the column SelStorage and renamed on the next line, so the key in controls_
    // still is the column but the object name is not. The field is read-only because it shows the
    // warehouse's name; the code that belongs to it is kept in storageCode_.
    EditStorage = text(other, QStringLiteral("SelStorage"));
    EditStorage->setObjectName(QStringLiteral("EditStorage"));
    EditStorage->setReadOnly(true);
    SpeedButton3 = new QToolButton(other);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("..."));
    SpeedButton3->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    auto* storageRow = new QWidget(other);
    auto* storageLayout = new QHBoxLayout(storageRow);
    storageLayout->setContentsMargins(0, 0, 0, 0);
    storageLayout->addWidget(EditStorage);
    storageLayout->addWidget(SpeedButton3);
    otherForm->addRow(QStringLiteral("开单默认仓库:"), storageRow);
    otherForm->addRow(QStringLiteral("数量小数"), digits(other, QStringLiteral("QuantDeci"), 6));
    otherForm->addRow(QStringLiteral("单价小数"), digits(other, QStringLiteral("PriceDeci"), 8));
    otherForm->addRow(QStringLiteral("金额小数"), digits(other, QStringLiteral("SumDeci"), 4));
    // The number is a percentage, so 17 means 17 % and not 0.17. Four decimals are kept.
    auto* tax = new QDoubleSpinBox(other);
    tax->setDecimals(4);
    tax->setRange(0, 1000);
    otherForm->addRow(QStringLiteral("税率"), withSuffix(other, keep(QStringLiteral("TaxRate"), tax), QStringLiteral("%")));
    otherForm->addRow(check(other, QStringLiteral("IsOtherUnit"), QStringLiteral("开单时使用辅助单位")));
    otherForm->addRow(check(other, QStringLiteral("IfExcess"), QStringLiteral("允许负库存")));
    otherForm->addRow(check(other, QStringLiteral("IsNoHint"), QStringLiteral("开单时成本价小于或等于零不提示调价")));
    otherForm->addRow(check(other, QStringLiteral("IfBackup"), QStringLiteral("退出时提示备份数据")));
    otherForm->addRow(check(other, QStringLiteral("IfTaxPrice"), QStringLiteral("单价默认为含税价")));
    otherForm->addRow(check(other, QStringLiteral("IfAlert"), QStringLiteral("开始进入时启动报警")));
    ChkCheck = check(other, QStringLiteral("Ischeck"), QStringLiteral("单据审核后商品才能出入库(开单后不要改动了!)"));
    ChkCheck->setObjectName(QStringLiteral("ChkCheck"));
    // Hidden and not added to the form, yet registered in controls_: load() still fills the box,
    // and values() hands its state back, so saving the other parameters does not lose this one.
    ChkCheck->hide();
    // Out of sight as well, but its object name still is the column, so the loops in load() and
    // values() carry it without a special case.
    check(other, QStringLiteral("IsBrow"), QStringLiteral("操作员不能看其他人开的单"))->hide();
    otherForm->addRow(QStringLiteral("报表标题"), text(other, QStringLiteral("ReportTitle")));
    otherForm->addRow(QStringLiteral("单据长度"), withSuffix(other, whole(other, QStringLiteral("BillLen")), QStringLiteral("行")));
    otherForm->addRow(QStringLiteral("商品每次显示条数"), whole(other, QStringLiteral("GoodsQty")));
    otherForm->addRow(new QLabel(QStringLiteral("成本计算方法：  加权移动平均法"), other));
    PageControl1->addTab(other, QStringLiteral("其他设置"));

    // 数据升级 (its tab is hidden)
    auto* upgrade = new QWidget(PageControl1);
    auto* upgradeLayout = new QVBoxLayout(upgrade);
    auto* pathRow = new QHBoxLayout;
    EdtPath = new QLineEdit(upgrade);
    EdtPath->setObjectName(QStringLiteral("EdtPath"));
    EdtPath->setReadOnly(true);
    SpeedButton2 = new QToolButton(upgrade);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    pathRow->addWidget(new QLabel(QStringLiteral("请输入要升级的原数据库路径:"), upgrade));
    pathRow->addWidget(EdtPath);
    pathRow->addWidget(SpeedButton2);
    upgradeLayout->addLayout(pathRow);
    Pb2 = new QProgressBar(upgrade);
    Pb2->setObjectName(QStringLiteral("Pb2"));
    Pb2->hide();
    upgradeLayout->addWidget(Pb2);
    BitBtn1 = new QPushButton(QStringLiteral("数据升级"), upgrade);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // A button with auto-default would take over Enter while it has the focus. Switching it off
    // here, on Button1 and on BtClose leaves Enter to BtSave, the default button.
    BitBtn1->setAutoDefault(false);
    upgradeLayout->addWidget(BitBtn1);
    upgradeLayout->addStretch(1);
    // The index comes from addTab(), so hiding the page does not depend on how many tabs stand
    // before it. The widgets of the page exist all the same, and their signals are connected
    // below.
    const int upgradeTab = PageControl1->addTab(upgrade, QStringLiteral("数据升级"));
    PageControl1->setTabVisible(upgradeTab, false);

    // 价格设置
    auto* prices = new QWidget(PageControl1);
    auto* pricesLayout = new QVBoxLayout(prices);
    auto* group = new QGroupBox(QStringLiteral("价格设置(开单时新增商品默认价格)"), prices);
    auto* groupForm = new QFormLayout(group);
    // Each row edits two columns: a price, saved as the text of the drop-down, and a whole
    // percentage to multiply it by. 零售参考价 with 90 reads as the retail price * 90 %.
    const auto priceRow = [&](const QString& caption, const QString& column, const QStringList& items,
                              const QString& percentColumn) {
        auto* combo = new QComboBox(group);
        combo->addItems(items);
        keep(column, combo);
        auto* percent = whole(group, percentColumn);
        auto* row = new QWidget(group);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(combo);
        h->addWidget(withSuffix(row, percent, QStringLiteral("%"), QStringLiteral("*")));
        groupForm->addRow(caption, row);
    };
    priceRow(QStringLiteral("销售出仓单:"), QStringLiteral("SelPrice"), salesPrices(), QStringLiteral("OutPricexs"));
    priceRow(QStringLiteral("进货入仓单:"), QStringLiteral("SelInPrice"), purchasePrices(), QStringLiteral("InPricexs"));
    pricesLayout->addWidget(group);
    pricesLayout->addStretch(1);
    PageControl1->addTab(prices, QStringLiteral("价格设置"));

    // 单据格式
    auto* format = new QWidget(PageControl1);
    auto* formatLayout = new QVBoxLayout(format);
    // Not entered in controls_, because Billfmt holds the position of the item and not its text.
    // The order of the items is therefore part of the stored data: 2 stands for prefix, year and
    // serial number. A new format belongs at the end.
    CmbBillfmt = new QComboBox(format);
    CmbBillfmt->setObjectName(QStringLiteral("CmbBillfmt"));
    CmbBillfmt->addItems({QStringLiteral("前缀+年+月+日+流水号"), QStringLiteral("前缀+年+月+流水号"),
                          QStringLiteral("前缀+年+流水号"), QStringLiteral("前缀+流水号")});
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("单据格式:"), format));
    formatRow->addWidget(CmbBillfmt);
    formatRow->addStretch(1);
    formatLayout->addLayout(formatRow);
    // The samples have eleven digits after the prefix XS, so the serial number widens as parts of
    // the date drop out: 070325 leaves five digits, 0703 seven, 07 nine, and no date all eleven.
    for (const QString& example : {QStringLiteral("例如:"), QStringLiteral("样式一:XS07032500001"),
                                   QStringLiteral("样式二:XS07030000001"), QStringLiteral("样式三:XS07000000001"),
                                   QStringLiteral("样式四:XS00000000001")})
        formatLayout->addWidget(new QLabel(example, format));
    formatLayout->addStretch(1);
    PageControl1->addTab(format, QStringLiteral("单据格式"));

    // 拼音五笔
    auto* codes = new QWidget(PageControl1);
    auto* codesLayout = new QVBoxLayout(codes);
    ChkGoods = new QCheckBox(QStringLiteral("商品资料"), codes);
    ChkGoods->setObjectName(QStringLiteral("ChkGoods"));
    ChkClient = new QCheckBox(QStringLiteral("客户资料"), codes);
    ChkClient->setObjectName(QStringLiteral("ChkClient"));
    ChkSupplier = new QCheckBox(QStringLiteral("供应商资料"), codes);
    ChkSupplier->setObjectName(QStringLiteral("ChkSupplier"));
    Button1 = new QPushButton(QStringLiteral("生成拼音五笔码"), codes);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Pb1 = new QProgressBar(codes);
    Pb1->setObjectName(QStringLiteral("Pb1"));
    for (QWidget* w : {static_cast<QWidget*>(ChkGoods), static_cast<QWidget*>(ChkClient),
                       static_cast<QWidget*>(ChkSupplier), static_cast<QWidget*>(Button1), static_cast<QWidget*>(Pb1)})
        codesLayout->addWidget(w);
    codesLayout->addStretch(1);
    PageControl1->addTab(codes, QStringLiteral("拼音五笔"));

    auto* bottom = new QHBoxLayout;
    Lbdate = new QLabel(this);
    Lbdate->setObjectName(QStringLiteral("Lbdate"));
    bottom->addWidget(Lbdate);
    bottom->addStretch(1);
    BtSave = new QPushButton(QStringLiteral("保存退出"), this);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtSave->setDefault(true);
    BtClose = new QPushButton(QStringLiteral("直接退出"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    BtClose->setAutoDefault(false);
    SpeedButton3->setAutoRaise(true);
    bottom->addWidget(BtSave);
    bottom->addWidget(BtClose);
    layout->addLayout(bottom);

    // The result of exec() is not used. SpeedButton3Click() goes by the returned code alone and
    // takes an empty one as no choice.
    pickStorage = [this]() -> std::pair<QString, QString> {
        TFrmFindStorage picker(this);
        picker.exec();
        return {picker.FindCode, picker.FindName};
    };
    // A cancelled dialog gives an empty string, on which SpeedButton2Click() leaves the earlier
    // choice alone.
    chooseFile = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("打开")); };
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmParameter::SpeedButton3Click);
    connect(BtSave, &QPushButton::clicked, this, &TFrmParameter::BtSaveClick);
    connect(BtClose, &QPushButton::clicked, this, &TFrmParameter::reject);
    connect(Button1, &QPushButton::clicked, this, &TFrmParameter::Button1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmParameter::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmParameter::BitBtn1Click);
}

void TFrmParameter::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("系统设置"));
    load();
}

// Fills the widgets in two passes: a loop that converts by widget class, then the columns whose
// display differs from the stored value. A column that the row lacks yields an invalid QVariant,
// which shows as empty text, an unchecked box or zero.
void TFrmParameter::load() {
    const Row row = AcctParameters(db_).load();
    // Cleared first, so that no value of an earlier load is left for values() to hand back. The
    // keys are lower-cased to match those of controls_, whatever the spelling in the row.
    loaded_.clear();
    for (auto it = row.cbegin(); it != row.cend(); ++it) loaded_.insert(it.key().toLower(), it.value());
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        const QVariant v = loaded_.value(it.key());
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) {
            e->setText(v.toString());
        } else if (auto* c = qobject_cast<QComboBox*>(it.value())) {
            // The items stay the fixed list; a value older sets stored
            // outside it ("无" for no default price) shows as no choice.
            c->setCurrentIndex(c->findText(v.toString()));
        } else if (auto* b = qobject_cast<QCheckBox*>(it.value())) {
            // Any number other than 0 counts as checked; values() writes 1 or 0.
            b->setChecked(v.toInt() != 0);
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(it.value())) {
            d->setValue(v.toDouble());
        } else if (auto* s = qobject_cast<QSpinBox*>(it.value())) {
            s->setValue(v.toInt());
        }
    }
    // Has to follow the loop, which has just put the raw code into EditStorage. The code goes to
    // storageCode_ and the field gets the name in its place. Without a code the query is skipped
    // and the field is blank.
    storageCode_ = loaded_.value(QStringLiteral("selstorage")).toString();
    EditStorage->setText(
        storageCode_.isEmpty()
            ? QString()
            : db_.scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = :c"), {{QStringLiteral("c"), storageCode_}})
                  .toString());
    Lbdate->setText(QStringLiteral("建帐日期:") + dateText(parseDate(loaded_.value(QStringLiteral("startdate")))));
    // The stored number is used as the index as it is. A null gives 0, the first format, with
    // year, month and day.
    CmbBillfmt->setCurrentIndex(loaded_.value(QStringLiteral("billfmt")).toInt());
}

// The reverse of load(): a loop reads each editor by its class, then single entries are replaced
// where the widget's content is not what the column stores. These replacements must stay behind
// the loop, which would otherwise overwrite them.
Row TFrmParameter::values() const {
    Row row;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        // EditStorage has an object name of its own, so its column is spelled out here.
        const QString column = it.value() == EditStorage ? QStringLiteral("SelStorage") : it.value()->objectName();
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            row.insert(column, e->text());
        else if (auto* c = qobject_cast<QComboBox*>(it.value()))
            row.insert(column, c->currentIndex() < 0 ? loaded_.value(it.key()) : QVariant(c->currentText()));
        else if (auto* b = qobject_cast<QCheckBox*>(it.value()))
            row.insert(column, b->isChecked() ? 1 : 0);
        else if (auto* d = qobject_cast<QDoubleSpinBox*>(it.value()))
            row.insert(column, d->value());
        else if (auto* s = qobject_cast<QSpinBox*>(it.value()))
            row.insert(column, s->value());
    }
    // The object name of ChkCheck is not its column, so the loop does not supply Ischeck and it is
    // entered here.
    row.insert(QStringLiteral("Ischeck"), ChkCheck->isChecked() ? 1 : 0);
    // The loop entered the text of the drop-downs, and this turns "2" into the number 2. Text that
    // is no number, or a missing value, becomes 0.
    for (const QString& digits : {QStringLiteral("QuantDeci"), QStringLiteral("PriceDeci"), QStringLiteral("SumDeci")})
        row.insert(digits, row.value(digits).toInt());
    // The loop entered the displayed name under SelStorage. The code must replace it before the
    // row is saved.
    row.insert(QStringLiteral("SelStorage"), storageCode_);
    row.insert(QStringLiteral("Billfmt"), CmbBillfmt->currentIndex());
    return row;
}

// Name and code change together or not at all, so that the warehouse shown is the one that gets
// saved.
void TFrmParameter::SpeedButton3Click() {
    const auto [code, name] = pickStorage();
    if (code.isEmpty()) return;
    EditStorage->setText(name);
    storageCode_ = code;
}

// The error text is shown before the window goes. DbError is the one exception handled here;
// another kind would leave the method before accept().
void TFrmParameter::BtSaveClick() {
    try {
        AcctParameters(db_).save(values());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    // The OK button ends the window whatever the save did.
    accept();
}

// The three boxes are arguments for this run. They are not in controls_, so neither load() nor
// values() touches them, and the window stays open afterwards.
void TFrmParameter::Button1Click() {
    AcctParameters::CodeLists lists{ChkGoods->isChecked(), ChkClient->isChecked(), ChkSupplier->isChecked()};
    // Takes the bar back to the start when the button is pressed again.
    Pb1->setValue(0);
    try {
        AcctParameters(db_).generateSearchCodes(lists, spellDictionaryFile(),
                                                [this](int position, int count) {
                                                    // The maximum is set before the value because a
                                                    // progress bar ignores a value above its maximum:
                                                    // with the initial 100 still in place, position 180
                                                    // of 250 would not show. At least 1 is used, since a
                                                    // range from 0 to 0 turns the bar into a busy
                                                    // indicator.
                                                    Pb1->setMaximum(std::max(1, count));
                                                    Pb1->setValue(position);
                                                });
    } catch (const DbError& e) {
        // Returning after the error keeps the success message from following it. The bar stays
        // where it stopped.
        messages().error(e.fullText());
        return;
    }
    showPlainMessage(QStringLiteral("生成成功!"));
}

// Keeps two things in step: EdtPath, which the user sees, and upgradeFile_, which the upgrade is
// given. Cancelling changes neither, while choosing a file that is refused empties both, even if
// an accepted one was there before.
void TFrmParameter::SpeedButton2Click() {
    const QString chosen = chooseFile();
    if (chosen.isEmpty()) return;
    EdtPath->setText(chosen);
    upgradeFile_ = DataUpgrade(db_).accepts(chosen) ? chosen : QString();
    // A refused file is not the one the upgrade would read.
    if (upgradeFile_.isEmpty()) EdtPath->clear();
}

void TFrmParameter::BitBtn1Click() {
    // On success the window closes through accept() without a call of values(), so parameters
    // edited on the other pages are not written over the row after the upgrade. Otherwise it stays
    // open.
    if (confirmAndUpgrade(db_, upgradeFile_, DataUpgrade::Mode::Everything, Pb2)) accept();
}

}  // namespace qv
