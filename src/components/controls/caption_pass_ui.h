#pragma once

#include <QColor>
#include <optional>

class QWidget;

namespace qv {

// A control of a library above this one (grids, labelled edits, the wizard
// tree and the out bar) whose caption rule takes its own place among the
// caption pass's class tests.
class TCaptionPassClient {
public:
    enum Rank { WizardTree = 2, LabelComboBox = 5, LabelEdit = 10, DBGrid = 12, OutBar = 13, DBVGrid = 14 };
    virtual ~TCaptionPassClient() = default;
    virtual int captionPassRank() const = 0;
    // Converts the control's captions through TranslateText and applies the
    // library's colours.
    virtual void translateCaptions() = 0;
};

// The library's label and line colours, while the library context has them.
std::optional<QColor> libraryFontColor();
std::optional<QColor> libraryLineColor();
// The marker colour of a label or title that takes the library's label colour.
inline const QColor clGreen = QColor(0x00, 0x80, 0x00);

// Passes the window's caption and the captions of its controls (in creation
// order, each by the first class test it meets: labels, menu items, check
// boxes, panels, flat buttons, push buttons, page tabs, and the rules of the
// higher controls) through TranslateText, and gives green-marked labels the
// library's label colour.
void TranslateFormCaptions(QWidget* form);

}  // namespace qv
