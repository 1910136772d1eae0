#pragma once

#include <QColor>
#include <QFlags>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace qv {

// Sides on which the flat controls draw a frame line.
enum TFrameSide { fsTop = 0x1, fsBottom = 0x2, fsLeft = 0x4, fsRight = 0x8 };
Q_DECLARE_FLAGS(TFrameStyle, TFrameSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFrameStyle)

// Where a panel sits in its parent (the side its splitter edge faces away from).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Moves the focus from `from` to the next (or previous) control of its window
// that takes the focus by Tab, as the window's next-dialog-control message does.
void SelectNextControl(QWidget* from, bool forward);

// Frame lines on the sides of `style` along `r` (right and bottom taken as
// right - 1 and bottom - 1 of the rectangle's outer edge); each line leaves
// out its end point, as a move-to / line-to pair draws it.
void DrawFrameLines(QPainter& p, const QRect& r, TFrameStyle style, const QColor& color);

// The system colours the flat controls paint with, from the widget's palette.
QColor clBtnFace(const QWidget* w);
QColor clBtnHighlight(const QWidget* w);
QColor clBtnShadow(const QWidget* w);
QColor clGrayText(const QWidget* w);
QColor clInfoBk(const QWidget* w);

// A control's view of the program-wide CaptionLanguage: it remembers the last
// value it saw and, when it sees a new value 2, gives the caption in
// traditional characters; otherwise the caption as it is.
class CaptionLanguageWatch {
public:
    QString apply(const QString& caption);

private:
    int last_ = 0;
};

}  // namespace qv
