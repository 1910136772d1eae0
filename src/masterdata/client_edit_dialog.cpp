/*
 * Lays out the partner dialog and ties its editors to columns of the record. The constructor does
 * nearly all the work in a fixed order: it creates the widgets, places them in three group boxes,
 * then binds them by column name. Code, panel and binding helpers come from the base class, while
 * the record logic sits in core_. The remarks can also be edited in a separate memo window, which
 * works on a copy of the text.
 */
#include "masterdata/client_edit_dialog.h"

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
#include <QToolButton>
#include <QVBoxLayout>

#include "masterdata/double_click_ui.h"
#include "masterdata/partner_memo_dialog.h"
#include "masterdata/picker_button_ui.h"
#include "foundation/data_modules.h"

namespace qv {

// The base receives a reference to core_ before core_ itself is constructed, because bases come
// first. The base constructor may therefore keep the reference but must not use the object. The
// calls in the body below run after core_ is complete and may read its fields.
TFrmClientDataEdit::TFrmClientDataEdit(QWidget* parent)
    : TFrmPartnerDataEdit(core_, QStringLiteral("Client"), parent), core_(db()) {
    setObjectName(QStringLiteral("FrmClientDataEdit"));
    setWindowTitle(QStringLiteral("客户"));
    setFixedWidth(620);

    // 基本信息
    EditName = named(new QLineEdit(GroupBox1), "EditName");
    ChkClient = named(new QCheckBox(QStringLiteral("客  户"), GroupBox1), "ChkClient");
    ChkSupplier = named(new QCheckBox(QStringLiteral("供应商"), GroupBox1), "ChkSupplier");
    // A category closed unchosen keeps the one shown.
    QWidget* sortBox = makeSortEdit(core_.SortKey, core_.SortText, false);
    EditContact = named(new QLineEdit(GroupBox1), "EditContact");
    EditTel = named(new QLineEdit(GroupBox1), "EditTel");
    EditFax = named(new QLineEdit(GroupBox1), "EditFax");
    DBEdit1 = named(new QLineEdit(GroupBox1), "DBEdit1");
    DBEdit2 = named(new QLineEdit(GroupBox1), "DBEdit2");
    EditPostCode = named(new QLineEdit(GroupBox1), "EditPostCode");
    EditAddr = named(new QLineEdit(GroupBox1), "EditAddr");
    QGridLayout* g = formGrid();
    // place puts the label in the given column and the editor in the next one. A pair at column 0
    // fills 0 and 1, which leaves columns 2 and 3 of this row for the two check boxes.
    place(g, 0, 0, QStringLiteral("单位编码:"), EditCode);
    g->addWidget(ChkClient, 0, 2);
    g->addWidget(ChkSupplier, 0, 3);
    place(g, 1, 0, QStringLiteral("单位名称:"), EditName, 3);
    place(g, 2, 0, QStringLiteral("类别:"), sortBox);
    place(g, 2, 2, QStringLiteral("联系人:"), EditContact);
    place(g, 3, 0, QStringLiteral("电话:"), EditTel);
    place(g, 3, 2, QStringLiteral("传真:"), EditFax);
    place(g, 4, 0, QStringLiteral("QQ:"), DBEdit1);
    place(g, 4, 2, QStringLiteral("手机:"), DBEdit2);
    place(g, 5, 0, QStringLiteral("邮编:"), EditPostCode);
    place(g, 6, 0, QStringLiteral("地址:"), EditAddr, 3);

    // 其他信息
    GroupBox2 = named(new QGroupBox(QStringLiteral("其他信息"), Panel1), "GroupBox2");
    auto* g2 = new QGridLayout(GroupBox2);
    EditBankNo = named(new QLineEdit(GroupBox2), "EditBankNo");
    EditBank = named(new QLineEdit(GroupBox2), "EditBank");
    EditTaxNo = named(new QLineEdit(GroupBox2), "EditTaxNo");
    EditItlAdd = named(new QLineEdit(GroupBox2), "EditItlAdd");
    EditE_Mail = named(new QLineEdit(GroupBox2), "EditE_Mail");
    // The 4 given here has to match the one in bindNumber for BeliveSum below.
    EditBeliveSum = named(newNumberEdit(GroupBox2, 4), "EditBeliveSum");
    EditRemarks = named(new QPlainTextEdit(GroupBox2), "EditRemarks");
    EditRemarks->setToolTip(QStringLiteral("双击打开备注内容"));
    EditRemarks->setFixedHeight(60);
    DBCheckBox1 = named(new QCheckBox(QStringLiteral("停用"), GroupBox2), "DBCheckBox1");
    place(g2, 0, 0, QStringLiteral("银行帐号:"), EditBankNo);
    place(g2, 0, 2, QStringLiteral("开户行:"), EditBank);
    place(g2, 1, 0, QStringLiteral("税号:"), EditTaxNo);
    place(g2, 1, 2, QStringLiteral("网址:"), EditItlAdd);
    place(g2, 2, 0, QStringLiteral("EMail:"), EditE_Mail);
    place(g2, 2, 2, QStringLiteral("信誉额度:"), EditBeliveSum);
    // place creates the label itself, so it is fetched back from the cell it was put in. Moving
    // the pair to another cell means changing this position too, or the wrong label is hidden.
    LbBeliveSum = qobject_cast<QLabel*>(g2->itemAtPosition(2, 2)->widget());
    // The field is hidden but still bound to its column below. Editor and label are public
    // members, so the code that opens the dialog can show them.
    EditBeliveSum->hide();
    if (LbBeliveSum) LbBeliveSum->hide();
    place(g2, 3, 0, QStringLiteral("备注:"), EditRemarks, 3);
    g2->addWidget(new QLabel(QStringLiteral("注:双击可打开备注内容!"), GroupBox2), 4, 1);
    g2->addWidget(DBCheckBox1, 4, 3);
    // The group boxes are stacked in the order they are added, so this call has to stay before the
    // one for GroupBox3.
    Panel1->layout()->addWidget(GroupBox2);

    // 价格设置
    GroupBox3 = named(new QGroupBox(QStringLiteral("价格设置(开单时新增商品默认价格,如这里不设置，就按帐套参数里的设置)"),
                                    Panel1),
                      "GroupBox3");
    auto* g3 = new QGridLayout(GroupBox3);
    DBComboBox4 = named(new QComboBox(GroupBox3), "DBComboBox4");
    DBComboBox4->addItems(ClientEditor::salesPriceKinds());
    DBNumberEditEh4 = named(newNumberEdit(GroupBox3, 0), "DBNumberEditEh4");
    DBComboBox5 = named(new QComboBox(GroupBox3), "DBComboBox5");
    DBComboBox5->addItems(ClientEditor::purchasePriceKinds());
    DBNumberEditEh5 = named(newNumberEdit(GroupBox3, 0), "DBNumberEditEh5");
    place(g3, 0, 0, QStringLiteral("销售出仓单:"), DBComboBox4);
    // The row reads as price kind * number %, so ninety percent is entered as 90 and not as 0.9.
    place(g3, 0, 2, QStringLiteral("*"), DBNumberEditEh4);
    g3->addWidget(new QLabel(QStringLiteral("%"), GroupBox3), 0, 4);
    place(g3, 1, 0, QStringLiteral("进货入仓单:"), DBComboBox5);
    place(g3, 1, 2, QStringLiteral("*"), DBNumberEditEh5);
    g3->addWidget(new QLabel(QStringLiteral("%"), GroupBox3), 1, 4);
    Panel1->layout()->addWidget(GroupBox3);

    makeCopyCheck(core_.CopyPrevious);

    // Binding comes last because the widget pointers have no value until the code above has set
    // them. The category has no binding here; its editor was given core_.SortKey and
    // core_.SortText when it was made.
    bindText(EditCode, QStringLiteral("Id"));
    bindText(EditName, QStringLiteral("Name"), 50);
    bindCheck(ChkClient, QStringLiteral("IsClient"));
    bindCheck(ChkSupplier, QStringLiteral("IsSupplier"));
    bindText(EditContact, QStringLiteral("Contact"));
    bindText(EditTel, QStringLiteral("Tel"));
    bindText(EditFax, QStringLiteral("Fax"));
    bindText(DBEdit1, QStringLiteral("QQ"));
    bindText(DBEdit2, QStringLiteral("HTel"));
    bindText(EditPostCode, QStringLiteral("PostCode"));
    bindText(EditAddr, QStringLiteral("Addr"));
    bindText(EditBankNo, QStringLiteral("BankNo"));
    bindText(EditBank, QStringLiteral("Bank"));
    bindText(EditTaxNo, QStringLiteral("TaxNo"));
    bindText(EditItlAdd, QStringLiteral("ItlAdd"));
    bindText(EditE_Mail, QStringLiteral("Email"));
    bindNumber(EditBeliveSum, QStringLiteral("BeliveSum"), 4);
    bindMemo(EditRemarks, QStringLiteral("Remarks"));
    bindCheck(DBCheckBox1, QStringLiteral("IsStop"));
    // The price kinds and factors go in pairs: SelPrice with OutPricexs for sales, SelInPrice with
    // InPricexs for purchases.
    bindCombo(DBComboBox4, QStringLiteral("SelPrice"));
    bindNumber(DBNumberEditEh4, QStringLiteral("OutPricexs"), 0);
    bindCombo(DBComboBox5, QStringLiteral("SelInPrice"));
    bindNumber(DBNumberEditEh5, QStringLiteral("InPricexs"), 0);

    // A text edit receives its mouse events on the viewport, so watching EditRemarks itself would
    // miss the double click.
    onDoubleClick(EditRemarks->viewport(), [this] { EditRemarksDblClick(); });
}

// The memo window gets a copy of the text, and the editor is written only when editRemarks returns
// true. Text typed here but not yet saved is carried along, since the copy comes from the editor
// and not from the record.
void TFrmClientDataEdit::EditRemarksDblClick() {
    TFrmClientMemo memo(this);
    QString text = EditRemarks->toPlainText();
    if (TFrmPartnerMemo::editRemarks(memo, text)) EditRemarks->setPlainText(text);
}

}  // namespace qv
