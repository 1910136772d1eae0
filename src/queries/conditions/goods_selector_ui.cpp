#include "queries/conditions/goods_selector_ui.h"

#include <QRadioButton>
#include <QToolButton>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/radio_group_widget.h"

namespace qv {

TGoodsSelector::TGoodsSelector(QWidget* parent) : QObject(parent), owner_(parent) {
    EditGoods = new TCodeEdit(parent);
    EditGoods->setObjectName(QStringLiteral("EditGoods"));
    SpeedButton2 = pickerButton(parent, QStringLiteral("SpeedButton2"));
    Rg = new TRadioGroup({QStringLiteral("按编码"), QStringLiteral("按名称"), QStringLiteral("按类别")}, 3, parent);
    Rg->setObjectName(QStringLiteral("RgGoods"));
    Rg->button(0)->setObjectName(QStringLiteral("Radio1"));
    Rg->button(1)->setObjectName(QStringLiteral("Radio3"));
    Rg->button(2)->setObjectName(QStringLiteral("Radio2"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TGoodsSelector::SpeedButton2Click);
    for (int i : {0, 1})
        connect(Rg->button(i), &QRadioButton::clicked, this, [this] { EditGoods->setPicked(QString(), QString()); });
}

GoodsChoice TGoodsSelector::choice() const {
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
        const CondPick p = pickGoodsCategory(owner_);
        EditGoods->setPicked(p.name, p.code);
    } else {
        const CondPick p = pickGoods(owner_);
        if (p.chosen && !p.code.isEmpty())
            EditGoods->setPicked(choice() == GoodsChoice::Name ? p.name : p.code, p.code);
    }
    EditGoods->setFocus();
}

}  // namespace qv
