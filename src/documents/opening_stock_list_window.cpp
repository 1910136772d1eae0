/*
 * Lists the stored opening rows with a cost total, and lets the user change one in a small dialog,
 * delete one, filter them, or add more through the entry window. Changes and deletions go through
 * OpeningStockList, which keeps the opening row and its stock row in step; the code here gathers
 * the values, checks rights and refreshes. After such a step reload reads the list again and
 * brings the record count and the total up to date. Editing and deleting are switched off while
 * session().HasClosedMonths is set, which is looked at on start and whenever the window becomes
 * active.
 */
#include "documents/opening_stock_list_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "components/controls/number_edit_widget.h"
#include "documents/opening_stock.h"
#include "documents/opening_stock_cond_dialog.h"
#include "documents/opening_stock_window.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/list_base.h"

namespace qv {

namespace {

const QString kId = QStringLiteral("Id");

QLineEdit* namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

// --- the row dialog ------------------------------------------------------------------

TFrmFirstStockEdit::TFrmFirstStockEdit(QWidget* parent) : TFrmBaseDataEdit(parent) {
    setObjectName(QStringLiteral("FrmFirstStockEdit"));
    setWindowTitle(QStringLiteral("期初库存"));
    // The dialog works on the one row given to showRow, so adding another or stepping through
    // records has no place in it.
    BtSaveAdd->hide();
    DBNavigator1->hide();
    EditGoods = namedEdit(Panel1, "EditGoods");
    EditStorage = namedEdit(Panel1, "EditStorage");
    // The pair stays what it is: changing it would move the opening values
    // away from the stock row that holds them.
    for (QLineEdit* e : {EditGoods, EditStorage}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    EditQuantity = new TNumberEdit(Panel1, session().QuantityDecimals);
    EditQuantity->setObjectName(QStringLiteral("EditQuantity"));
    // Price and amount have a fixed 4 decimals, while the quantity follows the session's setting.
    EditPrice = new TNumberEdit(Panel1, 4);
    EditPrice->setObjectName(QStringLiteral("EditPrice"));
    EditSum = new TNumberEdit(Panel1, 4);
    EditSum->setObjectName(QStringLiteral("EditSum"));
    EditRemarks = namedEdit(Panel1, "EditRemarks");
    EditRemarks->setMaxLength(200);
    auto* form = new QFormLayout(Panel1);
    form->addRow(QStringLiteral("商品编码:"), EditGoods);
    form->addRow(QStringLiteral("仓库编码:"), EditStorage);
    form->addRow(QStringLiteral("数量:"), EditQuantity);
    form->addRow(QStringLiteral("成本价:"), EditPrice);
    form->addRow(QStringLiteral("金额:"), EditSum);
    form->addRow(QStringLiteral("备注:"), EditRemarks);
    // The amount box is left out on purpose of the calculation: an amount typed by hand stands
    // until editing of quantity or price finishes again, which overwrites it.
    for (TNumberEdit* e : {EditQuantity, EditPrice})
        connect(e, &QLineEdit::editingFinished, this, &TFrmFirstStockEdit::amountFromBoxes);
}

void TFrmFirstStockEdit::showRow(qint64 id, const QString& goods, const QString& storage, const QVariant& quantity,
                                 const QVariant& price, const QVariant& sums, const QString& remark) {
    // SaveData writes to this Id, so showRow has to run before the dialog is opened.
    id_ = id;
    EditGoods->setText(goods);
    EditStorage->setText(storage);
    EditQuantity->setText(formatNumber(quantity.toDouble()));
    EditPrice->setValue(price);
    EditSum->setValue(sums);
    EditRemarks->setText(remark);
}

void TFrmFirstStockEdit::showEvent(QShowEvent* event) {
    TFrmBaseDataEdit::showEvent(event);
    // Goods and warehouse take no focus, so input starts at the first box that can be changed.
    EditQuantity->setFocus();
}

void TFrmFirstStockEdit::amountFromBoxes() {
    // Both boxes are filled, not just the one being left, because the product needs two numbers.
    // Blanks alone count as empty.
    for (TNumberEdit* e : {EditQuantity, EditPrice})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    const auto q = EditQuantity->number();
    const auto p = EditPrice->number();
    if (!q || !p) return;  // refused when saved
    // With 2 amount decimals, quantity 3 at price 1.234 gives 3.702, shown as 3.70.
    EditSum->setValue(RoundTo(session().AmountDecimals, *q * *p));
}

bool TFrmFirstStockEdit::SaveData() {
    if (!NumbersAccepted() || !ValidateData()) return false;
    const double q = EditQuantity->number().value_or(0);
    const double p = EditPrice->number().value_or(0);
    // Taken as it stands and not worked out again from q and p, so an amount corrected by hand is
    // what gets stored.
    const double s = EditSum->number().value_or(0);
    // SaveRow has already told the user why when it returns false, so the result is passed on
    // without another message.
    return OpeningStockList(qv::db()).SaveRow(id_, q, p, s, EditRemarks->text());
}

// --- the list ------------------------------------------------------------------------

TFrmFirstStock::TFrmFirstStock(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmFirstStock"));
    setWindowTitle(QStringLiteral("期初库存"));
    ReportFile = QStringLiteral("FirstStock.rmf");
    HelpFile = QStringLiteral("qckc.htm");
    ChkAdd->hide();
    Label1 = new QLabel(QStringLiteral("成本金额 ："), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditSum = namedEdit(Panel3, "EditSum");
    EditSum->setReadOnly(true);
    EditSum->setFocusPolicy(Qt::NoFocus);
    // The total goes in after the first item of the footer; this works only while Panel3 is laid
    // out by a QHBoxLayout.
    if (auto* bottom = qobject_cast<QHBoxLayout*>(Panel3->layout())) {
        bottom->insertWidget(1, Label1);
        bottom->insertWidget(2, EditSum);
    }
}

void TFrmFirstStock::InitForm() {
    TMDIBaseData::InitForm();
    // The total reads the list's data set, so the base class has to set the list up first.
    DBSumList1SumListChanged();
    showFrozen();
}

void TFrmFirstStock::showFrozen() {
    // Opening stock is frozen while a month is closed.
    BtEdit->setEnabled(!session().HasClosedMonths);
    BtDelete->setEnabled(!session().HasClosedMonths);
}

void TFrmFirstStock::changeEvent(QEvent* event) {
    TMDIBaseData::changeEvent(event);
    // Qt sends ActivationChange on losing the activation as well as on gaining it; only the gain
    // matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) showFrozen();
}

QString TFrmFirstStock::DataStatement() { return OpeningStockList::ListStatement(qv::db()); }

void TFrmFirstStock::DBSumList1SumListChanged() {
    // Rounding to 4 decimals removes the tail that adding doubles leaves: 0.1 + 0.2 adds up to
    // 0.30000000000000004 and is shown as 0.3.
    EditSum->setText(formatNumber(RoundTo(4, OpeningStockList::CostSum(ADOqData()))));
}

void TFrmFirstStock::reload(const QVariant& id) {
    SqlDataSet& ds = ADOqData();
    try {
        // With a filter in force, its stored condition is run again; plainly reopening the data
        // would bring back the rows it hides.
        if (list().findApplied())
            list().applyFind(list().FindCondition);
        else
            openData();
        // A row that was deleted or no longer meets the filter cannot be found, and the list goes
        // to its first row. An invalid id asks for no particular row and skips the search.
        if (id.isValid() && !ds.isEmpty() && !ds.locate(kId, id)) ds.first();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    // Outside the try, so the count and the total are also renewed after a failed read and match
    // what the list then holds.
    RefreshCount();
    DBSumList1SumListChanged();
}

void TFrmFirstStock::execEntry(TFrmBillFirstStock& entry) { entry.exec(); }
void TFrmFirstStock::execRowDialog(TFrmFirstStockEdit& dialog) { dialog.exec(); }
bool TFrmFirstStock::execFilter(TFrmStockFirstCond1& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TFrmFirstStock::BtAddClick() {
    if (!list().checkRight(QStringLiteral("Radd"))) return false;
    const SqlDataSet& ds = ADOqData();
    // Remembered before the entry runs, because reload reads the rows anew. The list returns to
    // this row and not to those just added; an empty or closed list gives an invalid id.
    const QVariant current = ds.isActive() && !ds.isEmpty() ? ds.value(kId) : QVariant();
    {
        TFrmBillFirstStock entry(this);
        // A document window frees itself when closed; this one lives on the
        // stack for the length of its modal run.
        entry.setAttribute(Qt::WA_DeleteOnClose, false);
        entry.setWindowModality(Qt::ApplicationModal);
        execEntry(entry);
    }
    // Done whatever happened in the entry: it reports no result and can save several times before
    // it is closed.
    reload(current);
    return true;
}

bool TFrmFirstStock::BtEditClick() {
    // A double click reaches a disabled edit button no more than a click.
    if (!BtEdit->isEnabled()) return false;
    if (!list().checkRight(QStringLiteral("Redit"))) return false;
    SqlDataSet& ds = ADOqData();
    if (!ds.isActive() || ds.isEmpty()) return false;
    const QVariant id = ds.value(kId);
    {
        TFrmFirstStockEdit dialog(this);
        dialog.showRow(id.toLongLong(), ds.value(QStringLiteral("GoodsId")).toString(),
                       ds.value(QStringLiteral("StorageNo")).toString(), ds.value(QStringLiteral("Quantity")),
                       ds.value(QStringLiteral("Price")), ds.value(QStringLiteral("Sums")),
                       ds.value(QStringLiteral("Remark")).toString());
        // The outcome is not looked at, so the list is read again after a cancel too, and true
        // below means the dialog was shown, not that the row was saved.
        execRowDialog(dialog);
    }
    // The list shows what was stored.
    reload(id);
    return true;
}

void TFrmFirstStock::BtDeleteClick() {
    // The same guard as in BtEditClick, so a frozen opening row stays whichever way this call
    // arrives.
    if (!BtDelete->isEnabled()) return;
    if (!list().checkRight(QStringLiteral("RDelete"))) return;
    SqlDataSet& ds = ADOqData();
    if (!ds.isActive() || ds.isEmpty()) return;
    if (messages().show(QStringLiteral("是否删除此记录？"), QStringLiteral("询问"), Messages::Icon::Question,
                        {Messages::Button::Ok, Messages::Button::Cancel}, Messages::Button::Ok) != Messages::Button::Ok)
        return;
    // False stands for a failed write as well as for a refusal over negative stock. The user has
    // been told and nothing was written, so the list keeps its rows and position.
    if (!OpeningStockList(qv::db()).DeleteRow(ds.value(kId).toLongLong())) return;
    // The row is gone, so there is no id to return to; the next line picks the first row, if the
    // deletion left one.
    reload(QVariant());
    if (!ds.isEmpty()) ds.first();
}

void TFrmFirstStock::BtFindClick() {
    if (!list().checkRight(QStringLiteral("RBrow"))) return;
    // Made on first use and then kept, so each later search uses the same dialog; the window owns
    // it as its parent.
    if (!filter_) filter_ = new TFrmStockFirstCond1(this);
    // Cancelling leaves the rows and the filter in force as they were.
    if (!execFilter(*filter_)) return;
    try {
        list().applyFind(filter_->condition());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    // The total covers only the rows shown, so a new filter changes it along with the count.
    RefreshCount();
    DBSumList1SumListChanged();
}

}  // namespace qv
