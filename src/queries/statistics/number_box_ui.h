#pragma once

#include <optional>

class QSpinBox;
class QWidget;

namespace qv {

// A box for a year or month number: only digits can be typed, from `low`
// to `high`; one step below `low` it shows empty, meaning "not given".
QSpinBox* optionalNumberBox(QWidget* parent, const char* name, int low, int high);
// The number in the box, none when it is empty.
std::optional<int> optionalNumber(const QSpinBox* box);

}  // namespace qv
