#pragma once

#include <QLineEdit>
#include <QVariant>
#include <optional>

namespace qv {

// The edit of a quantity, price, rate or amount. It takes the text as typed,
// letters and all, so nothing is dropped on the way; the text is read whole
// (ParseFigure) when the owner asks for the number. A text that is no number,
// or a number no figure may hold, is refused with "'…'不是有效的数值" and the
// cursor stays in the edit. Owners check every number edit before writing a
// record (the edit-dialog base does) and on Enter before moving on.
class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr, int decimals = 2);

    int decimals() const { return decimals_; }
    void setDecimals(int decimals) { decimals_ = decimals; }

    // Shows a value at the edit's decimals; a null value shows nothing.
    void setValue(const QVariant& value);
    // The number typed; nothing for an empty text or one that is refused.
    std::optional<double> number() const;
    bool isBlank() const;

    // True for a number that fits (or an empty text). Otherwise shows the
    // refusal, puts the cursor back into the edit with its text selected,
    // and returns false.
    bool accept();

private:
    int decimals_;
};

}  // namespace qv
