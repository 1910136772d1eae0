/*
 * Builds the form for one supplier and ties its inputs to the fields of the Supplier record. The
 * constructor creates the inputs, places them in a grid of label and field pairs, binds them and
 * last connects the handlers. The category, the copy option and the saving rules work on core_,
 * the editor shared with the base class. Remarks can also be edited in a separate memo dialog, and
 * an opening debt left empty is turned into zero before it is stored.
 */
#include "masterdata/supplier_edit_dialog.h"

#include <QCheckBox>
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
#include "foundation/common.h"
#include "foundation/data_modules.h"

namespace qv {

// The base constructor runs before core_ exists, so it may only keep the reference. The calls in
// the body below can use core_, which is complete by then.
TFrmSupplierDataEdit::TFrmSupplierDataEdit(QWidget* parent)
    : TFrmPartnerDataEdit(core_, QStringLiteral("Supplier"), parent), core_(db()) {
    setObjectName(QStringLiteral("FrmSupplierDataEdit"));
    setWindowTitle(QStringLiteral("供应商"));
    setFixedWidth(600);

    EditName = named(new QLineEdit(GroupBox1), "EditName");
    // A category closed unchosen empties the category.
    QWidget* sortBox = makeSortEdit(core_.SortKey, core_.SortText, true);
    EditContact = named(new QLineEdit(GroupBox1), "EditContact");
    EditTel = named(new QLineEdit(GroupBox1), "EditTel");
    EditFax = named(new QLineEdit(GroupBox1), "EditFax");
    EditPostCode = named(new QLineEdit(GroupBox1), "EditPostCode");
    EditAddr = named(new QLineEdit(GroupBox1), "EditAddr");
    EditBankNo = named(new QLineEdit(GroupBox1), "EditBankNo");
    EditBank = named(new QLineEdit(GroupBox1), "EditBank");
    EditTaxNo = named(new QLineEdit(GroupBox1), "EditTaxNo");
    EditItlAdd = named(new QLineEdit(GroupBox1), "EditItlAdd");
    EditE_Mail = named(new QLineEdit(GroupBox1), "EditE_Mail");
    // The 4 decimals here must agree with the binding of FirstOwe below and with the zero written
    // by EditFirstOweExit.
    EditFirstOwe = named(newNumberEdit(GroupBox1, 4), "EditFirstOwe");
    DBNumberEditEh1 = named(newNumberEdit(GroupBox1, 4), "DBNumberEditEh1");
    DBNumberEditEh1->setReadOnly(true);
    EditRemarks = named(new QPlainTextEdit(GroupBox1), "EditRemarks");
    EditRemarks->setToolTip(QStringLiteral("双击打开备注内容"));
    EditRemarks->setFixedHeight(60);
    DBCheckBox1 = named(new QCheckBox(QStringLiteral("停用"), GroupBox1), "DBCheckBox1");

    QGridLayout* g = formGrid();
    place(g, 0, 0, QStringLiteral("供应商编码:"), EditCode);
    g->addWidget(DBCheckBox1, 0, 3);
    // The name spans the remaining three columns, as the remarks do further down.
    place(g, 1, 0, QStringLiteral("供应商名称:"), EditName, 3);
    place(g, 2, 0, QStringLiteral("类别:"), sortBox);
    place(g, 2, 2, QStringLiteral("联系人:"), EditContact);
    place(g, 3, 0, QStringLiteral("电话:"), EditTel);
    place(g, 3, 2, QStringLiteral("传真:"), EditFax);
    place(g, 4, 0, QStringLiteral("邮编:"), EditPostCode);
    place(g, 4, 2, QStringLiteral("地址:"), EditAddr);
    place(g, 5, 0, QStringLiteral("银行帐号:"), EditBankNo);
    place(g, 5, 2, QStringLiteral("开户行:"), EditBank);
    place(g, 6, 0, QStringLiteral("税号:"), EditTaxNo);
    place(g, 6, 2, QStringLiteral("网址:"), EditItlAdd);
    place(g, 7, 0, QStringLiteral("EMail:"), EditE_Mail);
    place(g, 8, 0, QStringLiteral("期初欠付:"), EditFirstOwe);
    // The label is kept because it has to be hidden together with its field.
    LbBalance = place(g, 8, 2, QStringLiteral("期初预付:"), DBNumberEditEh1);
    // The balance takes part in the binding but is neither shown nor open to typing.
    DBNumberEditEh1->hide();
    LbBalance->hide();
    place(g, 9, 0, QStringLiteral("备  注:"), EditRemarks, 3);
    g->addWidget(new QLabel(QStringLiteral("注:双击可打开备注内容!"), GroupBox1), 10, 1);

    makeCopyCheck(core_.CopyPrevious);

    bindText(EditCode, QStringLiteral("Id"));
    bindText(EditName, QStringLiteral("Name"));
    bindText(EditContact, QStringLiteral("Contact"));
    bindText(EditTel, QStringLiteral("Tel"));
    bindText(EditFax, QStringLiteral("Fax"));
    bindText(EditPostCode, QStringLiteral("PostCode"));
    bindText(EditAddr, QStringLiteral("Addr"));
    bindText(EditBankNo, QStringLiteral("BankNo"));
    bindText(EditBank, QStringLiteral("Bank"));
    bindText(EditTaxNo, QStringLiteral("TaxNo"));
    bindText(EditItlAdd, QStringLiteral("ItlAdd"));
    bindText(EditE_Mail, QStringLiteral("Email"));
    bindNumber(EditFirstOwe, QStringLiteral("FirstOwe"), 4);
    bindNumber(DBNumberEditEh1, QStringLiteral("Balance"), 4);
    bindMemo(EditRemarks, QStringLiteral("Remarks"));
    bindCheck(DBCheckBox1, QStringLiteral("IsStop"));

    // The category text is limited as the column was: 20 bytes.
    connect(EditSort, &QLineEdit::textEdited, EditSort, [this](const QString& text) {
        // The limit counts bytes, not characters: where a Chinese character takes two bytes,
        // eleven of them make 22 and are cut to ten. setText does not emit textEdited, so the
        // correction does not call this handler again.
        if (codePageLength(text) > 20) EditSort->setText(cutToCodePageLength(text, 20));
    });
    // editingFinished comes when the field loses the focus or Enter is pressed, so the zero does
    // not appear while the user is still clearing and retyping the number.
    connect(EditFirstOwe, &QLineEdit::editingFinished, this, &TFrmSupplierDataEdit::EditFirstOweExit);
    // Mouse events of a scrolling text editor go to its viewport, so a handler on the editor
    // itself would not see the double click.
    onDoubleClick(EditRemarks->viewport(), [this] { EditRemarksDblClick(); });
}

void TFrmSupplierDataEdit::beforeStore() {
    // A save can start while the cursor is still in the field, before editingFinished has come, so
    // the empty amount is filled here as well. It must happen before the base class goes on with
    // the store.
    EditFirstOweExit();
    TFrmPartnerDataEdit::beforeStore();
}

void TFrmSupplierDataEdit::EditRemarksDblClick() {
    TFrmSupplierMemo memo(this);
    // The memo works on a copy; the field is replaced only when editRemarks returns true, and
    // otherwise keeps its text.
    QString text = EditRemarks->toPlainText();
    if (TFrmPartnerMemo::editRemarks(memo, text)) EditRemarks->setPlainText(text);
}

void TFrmSupplierDataEdit::EditFirstOweExit() {
    // Blanks alone count as empty. Any other text is left as it is, so an amount already typed is
    // never overwritten.
    if (EditFirstOwe->text().trimmed().isEmpty()) EditFirstOwe->setText(formatFixed(0, 4));
}

}  // namespace qv
