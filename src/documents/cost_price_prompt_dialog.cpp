/*
 * Asks for the unit cost of goods that have none in stock and accepts only a figure above zero.
 * The button and the Enter key both end in BtOkClick, which stores the price, sets Confirmed and
 * closes the dialog. InitForm clears Confirmed, so closing in another way leaves it false and
 * tells the caller that no price was given.
 */
#include "documents/cost_price_prompt_dialog.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "shell/startup.h"

namespace qv {

TFrmInputCostPrice::TFrmInputCostPrice(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmInputCostPrice"));
    setWindowTitle(QStringLiteral("输入库存成本价"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("此商品没有库存成本价,请输入:"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* g = new QGridLayout;
    // Adds one labelled edit per grid row. The read-only ones take no focus, so the price is the
    // only edit the keyboard reaches.
    const auto edit = [&](const char* name, const QString& label, int row, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        if (readOnly) e->setFocusPolicy(Qt::NoFocus);
        g->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        g->addWidget(e, row, 1);
        return e;
    };
    EditGoods = edit("EditGoods", QStringLiteral("商品:"), 0, true);
    EditStorage = edit("EditStorage", QStringLiteral("仓库:"), 1, true);
    EditPrice = edit("EditPrice", QStringLiteral("成本价:"), 2, false);
    EditPrice->setMaxLength(20);
    layout->addLayout(g);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    BtOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setDefault(true);
    bar->addWidget(BtOk);
    layout->addLayout(bar);
    bindFormKeys(EditPrice);
    connect(BtOk, &QPushButton::clicked, this, &TFrmInputCostPrice::BtOkClick);
}

void TFrmInputCostPrice::InitForm() {
    TFrmBaseD::InitForm();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(p);
    // CostPrice is not reset here, so it means something only while Confirmed is true.
    Confirmed = false;
    EditPrice->setFocus();
}

bool TFrmInputCostPrice::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Covers the main and the keypad Enter. Returning true marks the key as handled, so the base
    // class does not act on it as well.
    if (source == EditPrice && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        BtOkClick();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmInputCostPrice::BtOkClick() {
    const QString text = EditPrice->text();
    const auto v = typedNumber(text);
    // The dialog stays open with the text in place, so the user can correct it.
    if (!v) {
        ShowInfoMsg(NotANumberText(text.trimmed()));
        return;
    }
    // The edit keeps 6 decimals.
    const double price = v->isValid() ? RoundTo(6, v->toDouble()) : 0.0;
    // Blank text counts as 0 and is refused here. Rounding comes first, so 0.0000004 becomes 0 and
    // is refused too, rather than being passed on as a zero cost.
    if (!(price > 0)) {
        showPlainMessage(QStringLiteral("成本价必须大于零！"));
        return;
    }
    // Both fields are set before accept, which ends the dialog and lets the caller read them.
    CostPrice = price;
    Confirmed = true;
    accept();
}

}  // namespace qv
