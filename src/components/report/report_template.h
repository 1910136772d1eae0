#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace qv::report {

// Everything on a template is measured in millimetres from the top-left
// corner of its band (items) or of the paper (margins), so one template
// prints the same on paper, in a PDF and in the preview.

enum class BandKind {
    Title,         // once, at the top of the first page
    PageHeader,    // at the top of every page
    Master,        // once per row of the master dataset
    ColumnHeader,  // before the first detail row and again on every continued page
    Detail,        // once per row of the detail dataset
    Summary,       // once, after the last detail row
    PageFooter,    // at the bottom of every page
};

enum class ItemKind {
    Text,        // fixed text
    Field,       // one column of a dataset
    Expression,  // a computed value (fields, operators, functions, totals)
    Line,        // a straight line across the item's box
    Frame,       // a rectangle
    // Labels as the grid printer builds them. They print like Text,
    // Expression and Field; a text export receives each of their lines as a
    // framed text block (see ExportReportToText).
    Label,      // its text
    ExprLabel,  // an expression; number results, and texts of only digits,
                // blanks and commas, take `format` as their mask
    DBText,     // a field's display text; empty when the field cannot be read
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
// Which line of a line item: along the top of its box, down its left side,
// or corner to corner.
enum class LineDir { Horizontal, Vertical, Diagonal };

namespace Border {
enum : int { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
}

// Latin letters and digits come from `family`, Chinese characters from the
// CJK font behind it (a CJK font's own Latin glyphs lose their text in PDF
// files, so codes like "JH2603..." could not be searched or copied).
struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;  // 0xRRGGBB
    bool operator==(const FontSpec&) const = default;
};

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;         // x, y, width, height in mm within the band
    QString text;        // Text: the words; Expression: the expression
    QString dataset;     // Field: dataset name (empty: the band's own dataset)
    QString field;       // Field: column name
    QString format;      // number pattern ("#,##0.00") or date pattern ("yyyy-MM-dd")
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    int borders = Border::None;  // sides framed for Text, Field and Expression
    double lineWidth = 0.2;      // mm, for borders, lines and frames
    LineDir lineDir = LineDir::Horizontal;
    bool wordWrap = false;
    // Labels: as wide as their text in a text export (otherwise the box's
    // width counts).
    bool autoSize = false;
    int background = -1;  // 0xRRGGBB filled behind the item; -1 none
    bool operator==(const ReportItem&) const = default;
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    double height = 8;  // mm
    QList<ReportItem> items;
    // Page header only: also printed on the first page.
    bool printOnFirstPage = true;
    // Detail only: lay out one cell per column of the detail dataset when
    // the template does not name the columns itself (titles go into the
    // column header band). Used by templates that must print any column set.
    bool autoColumns = false;
    bool operator==(const ReportBand&) const = default;
};

struct PaperSize {
    QString name;  // "A4", "A5", ... or "Custom"
    double width;  // portrait, mm
    double height;
};
// The named sizes the page set-up offers, portrait.
const QList<PaperSize>& paperSizes();

struct PageSetup {
    QString paper = QStringLiteral("A4");
    double width = 210;   // mm as printed (landscape already swapped)
    double height = 297;
    bool landscape = false;
    double leftMargin = 15;
    double topMargin = 15;
    double rightMargin = 15;
    double bottomMargin = 15;

    double contentWidth() const { return width - leftMargin - rightMargin; }
    double contentHeight() const { return height - topMargin - bottomMargin; }
    // Sets the paper by name (keeping width and height for "Custom") and
    // swaps the sides for landscape.
    void setPaper(const QString& name, bool landscapeOrientation);
    bool operator==(const PageSetup&) const = default;
};

struct ReportTemplate {
    QString name;  // shown in the designer's caption
    PageSetup page;
    // The datasets the bands iterate; other datasets are read at their
    // current row.
    QString masterDataset = QStringLiteral("RPrintmst");
    QString detailDataset = QStringLiteral("Rprintdlt");
    QList<ReportBand> bands;  // at most one band of each kind

    ReportBand* band(BandKind kind);
    const ReportBand* band(BandKind kind) const;
    // Returns the band of that kind, adding it in its natural place first.
    ReportBand& ensureBand(BandKind kind);
    void removeBand(BandKind kind);
    // Bands in printing order.
    void sortBands();
    bool operator==(const ReportTemplate&) const = default;
};

// Stable names used in the file and shown in the designer.
QString bandKindName(BandKind kind);      // "title", "pageHeader", ...
QString bandKindCaption(BandKind kind);   // "报表标题", "页眉", ...
bool bandKindFromName(const QString& name, BandKind* out);
QString itemKindName(ItemKind kind);      // "text", "field", ...
QString itemKindCaption(ItemKind kind);   // "文本", "字段", ...
bool itemKindFromName(const QString& name, ItemKind* out);
QList<BandKind> allBandKinds();

// A template with the usual empty bands, for a format that has no file yet.
ReportTemplate blankTemplate(const QString& name = QString());

}  // namespace qv::report
