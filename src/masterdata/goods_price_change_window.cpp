/*
 * Shows goods with their five prices and opens the dialogs that change them. The search fields
 * take effect when BitBtn4Click turns them into Cond; from then on reload lists by Cond and the
 * batch dialog updates by it. Text typed after the last search therefore changes neither the list
 * nor the goods a batch covers. Both dialogs write to the database themselves, and the list is
 * read again after they close.
 */
#include "masterdata/goods_price_change_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/grid/dbgrid_widget.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "shell/find_data_dialog.h"
#include "masterdata/goods_price_batch_dialog.h"
#include "masterdata/goods_price_change.h"
#include "masterdata/goods_price_single_dialog.h"
#include "shell/window_colours_ui.h"

namespace qv {

TFrmChangePrice::TFrmChangePrice(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmChangePrice"));
    setWindowTitle(QStringLiteral("商品调价"));
    resize(760, 480);
    ADOQuery1.setReadOnly(true);
    auto* outer = new QVBoxLayout(this);

    auto* criteria = new QHBoxLayout;
    const auto edit = [this, criteria](const QString& caption, const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        auto* label = new QLabel(caption, this);
        label->setBuddy(e);
        criteria->addWidget(label);
        criteria->addWidget(e);
        bindFormKeys(e);
        return e;
    };
    // Qt's tab order follows the order in which widgets are created, so the fields, the search
    // button, the grid and the lower buttons are created in the order the focus should travel.
    EditCode = edit(QStringLiteral("商品编码:"), "EditCode");
    EditName = edit(QStringLiteral("商品名称:"), "EditName");
    EditSort = edit(QStringLiteral("商品类别:"), "EditSort");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    criteria->addWidget(SpeedButton1);
    BitBtn4 = new QPushButton(QStringLiteral("查询"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    criteria->addWidget(BitBtn4);
    outer->addLayout(criteria);

    DBGrid1 = new TWZDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetReadOnly(true);
    // Whole rows are selected and cell editing is off, since prices are changed through the
    // dialogs and not in the grid.
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect) & ~TWZDBGridOptions(dgEditing));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    DBGrid1->setDataSet(&ADOQuery1);
    // The field names here must be among the columns that listStatement selects; Goods.* supplies
    // them.
    DBGrid1->setColumns({{QStringLiteral("Id"), QStringLiteral("商品编码"), 90, true, true},
                         {QStringLiteral("Name"), QStringLiteral("商品名称及规格"), 180, true, true},
                         {QStringLiteral("InPrice"), QStringLiteral("进货参考价"), 80, true, true},
                         {QStringLiteral("SinglePrice"), QStringLiteral("零售参考价"), 80, true, true},
                         {QStringLiteral("BatchPrice"), QStringLiteral("批发参考价"), 80, true, true},
                         {QStringLiteral("SalePrice1"), QStringLiteral("销售参考价1"), 80, true, true},
                         {QStringLiteral("SalePrice2"), QStringLiteral("销售参考价2"), 80, true, true}});
    bindFormKeys(DBGrid1);
    outer->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("个别调整"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("批量调整"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn4, BitBtn1, BitBtn2, BitBtn3}) {
        // Push buttons in a QDialog are auto-default, so Enter in an edit could click one of them.
        // Here Enter moves the focus instead, see FormKeyDown.
        b->setAutoDefault(false);
        bindFormKeys(b);
    }
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    outer->addLayout(buttons);

    // At most one criterion is filled: typing into one empties the others.
    connect(EditCode, &QLineEdit::textEdited, this, [this] {
        // textEdited is emitted for the user's typing but not for clear or setText, so these
        // handlers don't set each other off.
        EditName->clear();
        EditSort->clear();
        SortKey.clear();
        EditSort->setToolTip(QString());
    });
    connect(EditName, &QLineEdit::textEdited, this, [this] {
        EditCode->clear();
        EditSort->clear();
        SortKey.clear();
        EditSort->setToolTip(QString());
    });
    connect(EditSort, &QLineEdit::textEdited, this, [this] {
        EditCode->clear();
        EditName->clear();
        // A key from an earlier pick no longer belongs to the text being typed, so it is dropped.
        // The search then runs with an empty key, and the typed category name itself is not looked
        // up.
        SortKey.clear();
        EditSort->setToolTip(QString());
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmChangePrice::SpeedButton1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmChangePrice::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChangePrice::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmChangePrice::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmChangePrice::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("商品调价"));
    fillBackground(this, kPanelColour);
    // Starts from the empty condition, so the first list holds all goods and a batch run before
    // any search covers them all.
    Cond = Condition();
    reload();
}

void TFrmChangePrice::reload() {
    try {
        // The statement holds placeholders from Cond, so its parameters must always be passed from
        // the same Cond.
        ADOQuery1.open(db(), GoodsPriceChange::listStatement(Cond), Cond.params);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmChangePrice::SpeedButton1Click() {
    const std::optional<PickedCategory> picked = pickCategory(QStringLiteral("Goods"), this);
    // Cancelling the choice leaves the fields and the earlier key as they were.
    if (!picked) return;
    EditCode->clear();
    EditName->clear();
    // setText does not emit textEdited, so the handler that clears SortKey stays quiet and the key
    // set next is kept.
    EditSort->setText(picked->name);
    SortKey = picked->key;
    EditSort->setToolTip(SortKey);
}

void TFrmChangePrice::BitBtn4Click() {
    // Code goes before name and name before category, should more than one be filled. With all
    // three empty the condition is empty and the list shows all goods.
    Cond = GoodsPriceChange::listCondition(EditCode->text(), EditName->text(), EditSort->text(), SortKey);
    reload();
}

void TFrmChangePrice::BitBtn1Click() {
    if (ADOQuery1.isActive() && !ADOQuery1.isEmpty()) {
        // A negative current row means none is selected; the first row is taken then, which exists
        // because the list is not empty.
        const int row = ADOQuery1.currentRow() < 0 ? 0 : ADOQuery1.currentRow();
        TFrmChangeSingle dialog(ADOQuery1.valueAt(row, QStringLiteral("Id")).toString(), this);
        dialog.exec();
    }
    // Runs after a cancelled dialog and with an empty list too, so the list also picks up changes
    // made elsewhere.
    reload();
}

void TFrmChangePrice::BitBtn2Click() {
    {
        // The dialog keeps its own copy of Cond. The inner block destroys the dialog before the
        // list is read again.
        TFrmChangeBatch dialog(Cond, this);
        dialog.exec();
    }
    reload();
}

bool TFrmChangePrice::FormKeyDown(QWidget* source, QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on a push button moves on as well and does not press it. Enter in the grid is left to
    // the base class.
    if (enter && (source == EditCode || source == EditName || source == EditSort || qobject_cast<QPushButton*>(source))) {
        focusNextChild();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

}  // namespace qv
