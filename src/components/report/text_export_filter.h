#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <stdexcept>

namespace qv::report {

// A report export that cannot write its file; text() is the message shown.
class ReportExportError : public std::runtime_error {
public:
    explicit ReportExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

enum class BlockAlign { Left, Right, Center };

struct FrameSides {
    bool top = false, bottom = false, left = false, right = false;
};

// The text block a label hands to the text export for one printed line:
// the line trimmed (a blank line becomes one space, "￥" gets three blanks
// after it), fitted into the label's width in characters (its width over the
// width of "X"; an expression label one more, three more for a blank line;
// with auto-size the text's own length) less one for each side frame, cut by
// whole characters when longer, padded by its alignment, with "|" for side
// frames and runs of "-" one longer than the width above and below. Lines
// are separated by CR LF; lengths count bytes of the Chinese code page.
// A width in characters of at least 0 in `maxCount` caps the label's width
// (the room up to the next label of its line); one in `cellCount` is the
// block's width as the page fixes it (a framed cell, as wide as its column
// whatever it holds), in place of the label's own count with an expression
// label's extra characters.
QString FrameTextBlock(const QString& line, double labelWidth, double xWidth, const FrameSides& frame,
                       BlockAlign align, bool autoSize, bool expressionLabel, int maxCount = -1,
                       int cellCount = -1);

// Whether a printed text (its blanks and control characters aside) is a
// number as a page prints one: digits with an optional sign, thousands
// commas, decimals, exponent, a leading money sign or a trailing "%"
// ("1007", "-12,345.67", "￥5.00", "12.5%", "1e+15"). The text export gives
// such a text the room it needs instead of cutting it.
bool IsNumberText(const QString& text);

// Whether the text export keeps a printed text whole, as the page shows it:
// a number (IsNumberText), a date ("2027-01-05"), a date with its time
// ("2027-01-05 08:30:00"), a time ("08:30:00"), or a code: letters and
// digits with a digit among them, joined by "-", "_", "." or "/", without
// blanks ("G001", "XS24030100001", "M8-1.5"). Other texts are cut to their
// column.
bool IsWholeText(const QString& text);

// A cell of a text page, in page columns: it begins at `from` (its left
// frame) and reaches to `to`, either where the next cell of its line begins
// (`toNext`) or where its box ends. At the next cell its right frame stands
// on that cell's left one; without a right frame its last column stays
// blank, so that what it holds never runs into what the next one holds. At
// the end of its box its right frame is the last column before `to`.
// `need` is the width in characters of the widest text it prints whole
// (IsWholeText), 0 when it prints none; `line` tells the lines of the page
// apart.
struct TextCell {
    long from = 0, to = 0;
    bool toNext = false;
    FrameSides frame;
    int need = 0;
    qint64 line = 0;
    // The width of its text blocks, and the characters between its frames.
    long count() const { return to - from + (toNext ? (frame.right ? 1 : -1) : 0); }
    long room() const { return count() - (frame.left ? 1 : 0) - (frame.right ? 1 : 0); }
};

// Where the columns of a text page go when the page is widened for its
// cells: every cell gets the room for the widest number, date, time or code
// it prints (those are never cut; other texts are), and every run of a rule
// between two crossings holds an even number of columns, so that rules
// come out in box characters alone (a box character is two columns wide).
// Columns are only ever added, at the right end of a cell, so the cells of
// one column still line up with each other and with their rules.
class TextColumns {
public:
    static TextColumns Widened(const QList<TextCell>& cells);
    // The column on the widened page.
    long operator()(long column) const { return column + Shift(column); }
    // How many columns were added at or left of `column`.
    long Shift(long column) const;

private:
    QMap<long, long> added_;  // columns added in front of each column
};

// The plain-text export of a report ("文本文件", ".TXT"): the printed blocks
// are laid out on a character page (one character as wide and high as the
// font size x 254/72 report units), their "-" and "|" frame marks turned into
// box-drawing characters, and each page written as lines ending in CR LF in
// the Chinese code page, two blank lines after every page that wrote one.
class TextExportFilter {
public:
    static QString Description() { return QStringLiteral("文本输出过滤"); }
    static QString Extension() { return QStringLiteral("TXT"); }
    static QString FilterName() { return QStringLiteral("文本文件"); }

    explicit TextExportFilter(const QString& fileName);
    ~TextExportFilter();

    // Creates the file, or empties an existing one ("生成文件:…出错！" /
    // "打开文件:…出错！" as ReportExportError when it cannot; the reason of
    // writeTargetRefusal, before anything is opened, when it may not).
    void Start(double paperWidth, double paperHeight, double fontSize);
    void NewPage();
    // x, y in report units (0.1 mm).
    void TextOut(double x, double y, BlockAlign align, const QString& text);
    void EndPage();
    void Finish();

    double CharWidth() const { return charWidth_; }
    int PageRows() const { return pageRows_; }
    // The page's lines as EndPage would write them (for the printer's
    // tests and previews).
    QList<QByteArray> PageLines() const;

private:
    QString fileName_;
    QFile file_;
    double charWidth_ = 0;
    double charHeight_ = 0;
    int pageRows_ = 0;
    QMap<int, QByteArray> rows_;
};

}  // namespace qv::report
