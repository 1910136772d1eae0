/*
 * Joins a goods edit, its picker button and a radio group that decides what the edit holds. The
 * click handler and the typed lookup both ask choice() when they run, so a changed radio button
 * counts at once. The widgets are children of the given parent, and nothing here puts them into a
 * layout.
 */
#include "queries/conditions/goods_selector_ui.h"

#include <QRadioButton>
#include <QToolButton>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/radio_group_widget.h"

namespace qv {

TGoodsSelector::TGoodsSelector(QWidget* parent, bool twoChoices)
    : QObject(parent), owner_(parent), twoChoices_(twoChoices) {
    EditGoods = new TCodeEdit(parent);
    EditGoods->setObjectName(QStringLiteral("EditGoods"));
    SpeedButton2 = pickerButton(parent, QStringLiteral("SpeedButton2"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TGoodsSelector::SpeedButton2Click);
    // Goods typed by code or name are searched as typed, but must name goods.
    EditGoods->setTypedLookup(TypedRecord::Goods, true, [this] { return choice() != GoodsChoice::Category; });
    // Reads Rg when called, so it may be used only after Rg is created. It follows clicks by the
    // user, not a selection made in code, and the category button is not connected, so choosing it
    // keeps the text.
    const auto emptiesEdit = [this](int i) {
        connect(Rg->button(i), &QRadioButton::clicked, this, [this] { EditGoods->setPicked(QString(), QString()); });
    };
    if (twoChoices) {
        Rg = new TRadioGroup({QStringLiteral("按商品编码"), QStringLiteral("按商品类别")}, 2, parent);
        Rg->setObjectName(QStringLiteral("RgGoods"));
        Rg->button(0)->setObjectName(QStringLiteral("Radio1"));
        Rg->button(1)->setObjectName(QStringLiteral("Radio2"));
        emptiesEdit(0);
        return;
    }
    Rg = new TRadioGroup({QStringLiteral("按编码"), QStringLiteral("按名称"), QStringLiteral("按类别")}, 3, parent);
    Rg->setObjectName(QStringLiteral("RgGoods"));
    // The names do not follow the positions: Radio2 is the category button in both layouts, and
    // the name button takes Radio3.
    Rg->button(0)->setObjectName(QStringLiteral("Radio1"));
    Rg->button(1)->setObjectName(QStringLiteral("Radio3"));
    Rg->button(2)->setObjectName(QStringLiteral("Radio2"));
    emptiesEdit(0);
    emptiesEdit(1);
}

GoodsChoice TGoodsSelector::choice() const {
    // Index 1 means category with two buttons but name with three, so the layout must be tested
    // first.
    if (twoChoices_) return Rg->ItemIndex() == 1 ? GoodsChoice::Category : GoodsChoice::Code;
    switch (Rg->ItemIndex()) {
    case 1:
        return GoodsChoice::Name;
    case 2:
        return GoodsChoice::Category;
    default:
        return GoodsChoice::Code;
    }
}

CodeText TGoodsSelector::value() const { return EditGoods->value(); }

void TGoodsSelector::SpeedButton2Click() {
    if (choice() == GoodsChoice::Category) {
        // The three-button form opens the tree for choosing, the two-button form in its ordinary
        // mode.
        takeCategory(EditGoods, pickGoodsCategory(owner_, !twoChoices_));
    } else {
        const CondPick p = pickGoods(owner_);
        // The two-button form shows the name even under the code choice; the code is held in
        // either case.
        if (p.chosen && !p.code.isEmpty())
            EditGoods->setPicked(choice() == GoodsChoice::Name || twoChoices_ ? p.name : p.code, p.code);
    }
    EditGoods->setFocus();
}

}  // namespace qv
