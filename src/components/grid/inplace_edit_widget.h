#pragma once

// TWZInplaceEdit: the floating cell editor of the in-house grids. The grid
// creates it on first use, loads it with the current cell, lays it over the
// cell and writes its text back when it closes or moves on; see
// TWZCustomGrid. Keys that belong to the grid (row moves, Esc, Tab) are
// passed to the grid's KeyDown; "+" never reaches a cell.

#include <QLineEdit>

namespace qv {

class TWZCustomGrid;

class TWZInplaceEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TWZInplaceEdit(TWZCustomGrid* grid);

    TWZCustomGrid* Grid() const { return grid_; }
    // Loads the grid's current cell: mask, text and length limit.
    virtual void UpdateContents();
    // Keeps the text 2 pixels in from the left and top edges.
    virtual void BoundsChanged();
    // Shows the editor on a rectangle of the grid's viewport and repaints it;
    // an empty rectangle hides it.
    void Move(const QRect& r);
    // The same without forcing a repaint.
    void UpdateLoc(const QRect& r);
    // Hides the editor and gives the focus back to the grid when it had it.
    void Hide();
    // Puts the caret after the last character.
    void Deselect();
    bool Visible() const { return isVisible(); }
    // Whether the grid lets the cell be changed.
    bool EditCanModify() const;
    // The limit the grid gave: 0 for none, -1 for a read-only cell.
    int EditLimit() const { return limit_; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool CaretAtLeft() const;
    bool CaretAtRight() const;
    void SendToGrid(int key, Qt::KeyboardModifiers shift);

    TWZCustomGrid* grid_;
    int limit_ = 0;
    // The selection when the focus went away, given back when it returns.
    struct Kept {
        QString text;
        int start = -1;
        int length = 0;
        bool caretAtStart = false;
    } kept_;
};

}  // namespace qv
