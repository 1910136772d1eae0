#pragma once

// Plain types shared by the in-house grids: colours and fonts as callers give
// them, the grid options, draw states and the grid's own exceptions. No widget
// code here, so column settings and title trees can be built and tested
// without a screen.

#include <QFlags>
#include <QString>
#include <stdexcept>

namespace qv {

// A colour as 0xRRGGBB. The desktop colours the grids use by name are fixed
// at the values of the classic Windows scheme the program was designed on, so
// a grid looks the same on every machine.
using TColor = quint32;

namespace colors {
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = 0xFFFFFF;
constexpr TColor clWindowText = 0x000000;
constexpr TColor clBtnFace = 0xF0F0F0;
constexpr TColor clBtnHighlight = 0xFFFFFF;
constexpr TColor clBtnShadow = 0xA0A0A0;
constexpr TColor cl3DLight = 0xE3E3E3;
constexpr TColor clInfoBk = 0xFFFFE1;
constexpr TColor clHighlight = 0x0078D7;
constexpr TColor clHighlightText = 0xFFFFFF;
constexpr TColor clGrayText = 0x6D6D6D;
constexpr TColor clSilver = 0xC0C0C0;
// RGB(r, g, b) as the window code writes colours.
constexpr TColor RGB(int r, int g, int b) {
    return (TColor(r & 0xFF) << 16) | (TColor(g & 0xFF) << 8) | TColor(b & 0xFF);
}
}  // namespace colors

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A font as plain data; an empty name means the application's default face.
struct TFontDesc {
    QString name;
    int size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color = colors::clWindowText;

    bool operator==(const TFontDesc&) const = default;
};

// The general error of the grid components (title tree operations); carries
// the message text only.
class EGridError : public std::runtime_error {
public:
    explicit EGridError(const QString& text);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Raised by the grid base for a cell or count outside the grid.
class EInvalidGridOperation : public EGridError {
public:
    using EGridError::EGridError;
};

// The exact texts of EInvalidGridOperation.
namespace gridtexts {
inline const char* const IndexOutOfRange = "Grid index out of range";
inline const char* const FixedColsTooMany = "Fixed column count must be less than column count";
}  // namespace gridtexts

enum TPXGridOption : quint16 {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goRowMoving = 1 << 8,
    goColMoving = 1 << 9,
    goEditing = 1 << 10,
    goTabs = 1 << 11,
    goRowSelect = 1 << 12,
    goAlwaysShowEditor = 1 << 13,
    goThumbTracking = 1 << 14,
    // No effect in the base; the data grids give it their receipt look.
    goReceiptMode = 1 << 15,
};
Q_DECLARE_FLAGS(TPXGridOptions, TPXGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPXGridOptions)

constexpr TPXGridOptions defaultGridOptions() {
    return TPXGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
}

enum TPXGridDrawStateFlag : quint8 {
    gdSelected = 1 << 0,
    gdFocused = 1 << 1,
    gdFixed = 1 << 2,
};
Q_DECLARE_FLAGS(TPXGridDrawState, TPXGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPXGridDrawState)

// A cell of a grid, column then row; -1, -1 for no cell.
struct TGridCoord {
    int X = -1;
    int Y = -1;
    bool operator==(const TGridCoord&) const = default;
};

// A rectangle of cells, corners included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = -1;
    int Bottom = -1;
    bool operator==(const TGridRect&) const = default;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
};

enum class TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

}  // namespace qv
