/*
 * Lays out a titled-box group of exclusive radio buttons in a grid and reports the chosen one by
 * its index.
 */
#include "queries/conditions/radio_group_widget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace qv {

TRadioGroup::TRadioGroup(const QStringList& items, int columns, QWidget* parent) : QGroupBox(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        // The id equals the list index, so the signal and ItemIndex() agree.
        group->addButton(b, i);
        // Three items in two columns put item 2 at row 1, column 0; qMax prevents division by
        // zero.
        layout->addWidget(b, i / qMax(1, columns), i % qMax(1, columns));
        buttons_.append(b);
    }
    // Checked before connecting, so the initial choice emits nothing.
    if (!buttons_.isEmpty()) buttons_.first()->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change toggles two buttons; only the newly checked one is reported.
        if (checked) emit itemIndexChanged(id);
    });
}

int TRadioGroup::ItemIndex() const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_.at(i)->isChecked()) return i;
    return -1;
}

void TRadioGroup::setItemIndex(int index) {
    // value() gives null for an index out of range, which then changes nothing.
    if (QRadioButton* b = buttons_.value(index)) b->setChecked(true);
}

}  // namespace qv
