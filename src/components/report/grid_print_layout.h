#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::report {

// The page settings of the grid printer, in millimetres: a named paper size
// takes its width and length (exchanged for landscape); Width and Length can
// be written only while the size is "Custom"; "Default" and "Custom" keep
// whatever size the page has.
class TPGPage {
public:
    enum Orientation { poPortrait, poLandscape };

    double TopMargin = 20;
    double BottomMargin = 20;
    double LeftMargin = 15;
    double RightMargin = 15;

    TPGPage() { setPaperSize(QStringLiteral("A4")); }

    QString PaperSize() const { return paperSize_; }
    void setPaperSize(const QString& name);
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o);
    double Width() const { return width_; }
    void setWidth(double w);
    double Length() const { return length_; }
    void setLength(double l);

private:
    QString paperSize_ = QStringLiteral("Custom");
    Orientation orientation_ = poPortrait;
    double width_ = 210;
    double length_ = 297;
};

// The portrait sizes the printer knows by name, in millimetres; false for
// another name.
bool PaperSizeOf(const QString& name, double* width, double* length);
// The position of a paper size in the list of sizes ("Default" 0, "Letter"
// 1, ... "Custom" 27); -1 for an unknown name.
int PaperSizeOrdinal(const QString& name);

// An expression line split by "<<" (left), "||" (centre) and ">>" (right)
// into three trimmed parts; text before any marker is the left part; a line
// with no part gives the left part "' '".
struct ExpressionLine {
    QString left, centre, right;
};
ExpressionLine SplitExpressionLine(const QString& line);

// Whether a text names PAGECOUNT: an occurrence (letter case ignored) that
// does not follow an "N", so SPANPAGECOUNT does not count.
bool NamesPageCount(const QString& text);

// One column of the grid printer's source.
struct PrintColumn {
    QString field;
    int width = 0;  // screen pixels
    bool visible = true;
};

struct PlacedCell {
    int column = -1;  // index in the source
    int left = 0;
    int width = 0;  // printed width (scaled, fixed columns unscaled)
    bool fixed = false;
};

struct SpanPage {
    double scale = 1.0;
    QList<PlacedCell> cells;
};

struct GridLayout {
    QList<SpanPage> spans;
    int fixedCols = 0;  // as used (0 when an overflow lay inside them)
};

// Lays the visible columns over span pages of width W: the columns that fit
// on a span page are stretched to fill it (or, alone wider than the page,
// shrunk to it), every further span page repeats the fixed columns unscaled
// at its left; with zoomToPageWidth columns that all fit are stretched too;
// without allowSpanPage the columns past the first page are dropped. Cell
// widths are width x scale - 0.49 rounded.
GridLayout LayoutGridColumns(const QList<PrintColumn>& columns, int pageWidth, int fixedCols, bool zoomToPageWidth,
                             bool allowSpanPage);

// Consecutive columns with the same group caption ("field,caption" lines,
// field names without letter case) share one upper title cell: the result
// lists, per placed cell of a span page, the caption and how many cells the
// group spans from it (0 for a cell inside a group, -1 for a cell without a
// group, whose title fills both rows).
struct TitleGroupCell {
    QString caption;
    int span = -1;
};
QList<TitleGroupCell> TitleGroups(const SpanPage& page, const QList<PrintColumn>& columns, const QStringList& lines);

}  // namespace qv::report
