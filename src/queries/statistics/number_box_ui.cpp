/*
 * Lets a spin box stand empty by reserving the value one below its range, which optionalNumber()
 * reads back as no value.
 */
#include "queries/statistics/number_box_ui.h"

#include <QSpinBox>

namespace qv {

QSpinBox* optionalNumberBox(QWidget* parent, const char* name, int low, int high) {
    auto* b = new QSpinBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    // For months 1 to 12 the range becomes 0 to 12, and 0 means empty.
    b->setRange(low - 1, high);
    // Qt shows this text at the minimum; an empty text would switch the feature off and show the
    // number, hence the space.
    b->setSpecialValueText(QStringLiteral(" "));
    b->setGroupSeparatorShown(false);
    return b;
}

std::optional<int> optionalNumber(const QSpinBox* box) {
    if (box->value() == box->minimum()) return std::nullopt;
    return box->value();
}

}  // namespace qv
