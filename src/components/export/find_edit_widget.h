#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>

namespace qv {

class ViewGrid;

// The incremental find box of a grid: opened over the current column's
// title, each change of its text moves the grid to the first record whose
// value in that column begins with the text (ignoring case). Enter keeps the
// record found, Esc returns to the record of the moment it opened; Up, Down,
// PgUp and PgDn move the grid's record while typing.
class TFindEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class CloseMode { None, Accept, Cancel };

    TFindEdit(ViewGrid* grid, QWidget* parent);

    ViewGrid* grid() const { return grid_; }
    CloseMode closeMode() const { return closeMode_; }

    // Places the box over the current column's title, remembers the current
    // record, clears, shows and focuses it.
    void open();
    // Moves the grid to the first record whose current-column value begins
    // with `text`; false for an empty text or when none does.
    bool FindText(const QString& text);

    // Whether a typed character fits the searched column's kind.
    bool acceptsChar(QChar ch) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void closeBox();

    ViewGrid* grid_;
    CloseMode closeMode_ = CloseMode::None;
    QPersistentModelIndex bookmark_;
    int position_ = -1;  // the column searched
    bool closing_ = false;
};

}  // namespace qv
