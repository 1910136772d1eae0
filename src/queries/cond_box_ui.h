#pragma once

#include <QString>
#include <functional>

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QToolButton;
class QWidget;

namespace qv {

class TCodeEdit;
class TMDIBaseQuery;

// Pieces of the condition boxes "查询条件" that query windows carry on the
// window itself (instead of a condition dialog).

// The box, named "GroupBox1", not yet placed.
QGroupBox* condBox(TMDIBaseQuery* window);
// Places the box above the grid in place of the caption line; the tool
// bar's find button goes (the box has its own "查询确定").
void placeCondBox(TMDIBaseQuery* window, QGroupBox* box);
// The box's grid with the period in its first row: "日期从：" DateFrom
// "到" DateTo (columns 0 to 3); `from` and `to` take the two date edits.
QGridLayout* periodGrid(QGroupBox* box, QDateEdit** from, QDateEdit** to);
// The goods or warehouse edit: it keeps the code picked last whatever is
// typed over it.
TCodeEdit* keptCodeEdit(QWidget* parent, const char* name);
// A button of the box; it never becomes the default button, so Enter does
// not press it.
QPushButton* boxButton(QWidget* parent, const char* name, const QString& text);
// The tool bar's look button "BtLook" (after the bar's own buttons); it and
// a double click on the grid run `look`, as the grid's tip tells.
QToolButton* addLookButton(TMDIBaseQuery* window, const QString& text, const std::function<void()>& look);
// The business month up to the business date.
void showBusinessMonth(QDateEdit* from, QDateEdit* to);

}  // namespace qv
