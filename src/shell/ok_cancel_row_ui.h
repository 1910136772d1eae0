#pragma once

#include <utility>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace qv {

// "确定" and "取消" side by side at the right of a row of their own at the
// end of a dialog's layout, named BitBtn1 and BitBtn2:
//
//   std::tie(BitBtn1, BitBtn2) = addOkCancelRow(layout, this);
std::pair<QPushButton*, QPushButton*> addOkCancelRow(QBoxLayout* layout, QWidget* dialog);

}  // namespace qv
