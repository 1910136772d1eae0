// The grid printer's RTF document: one bordered table per span page, with
// the page's titles and expression lines around it as they stand.
#include <QFile>
#include <QHash>
#include <QTextCodec>
#include <QTextEncoder>
#include <memory>
#include <QMap>
#include <algorithm>
#include <cmath>

#include "components/report/grid_printer.h"
#include "components/report/library_functions.h"
#include "components/report/report_labels.h"
#include "components/report/text_export_filter.h"
#include "foundation/acct_file_copies.h"

namespace qv::report {

namespace {

// The colour table, class-library values ($BBGGRR): black, maroon, green,
// olive, navy, purple, teal, grey, silver, red, lime, yellow, blue, fuchsia,
// aqua, silver, grey, white.
const int kColors[18] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
                         0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x808080, 0xFFFFFF};
const char* const kFamilyWords[8] = {"\\fnil", "\\froman", "\\fswiss", "\\fmodern",
                                     "\\fscript", "\\fdecor", "\\ftech", "\\fbidi"};

int bgr(int rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// Texts go into the document with RTF's own characters escaped.
QString escaped(const QString& text) {
    bool plain = true;
    for (QChar c : text)
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            plain = false;
            break;
        }
    if (plain) return text;
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The document goes out in GBK through one encoder (its converter opened
// once, not once a text) and in large blocks.
class GbkWriter {
public:
    explicit GbkWriter(QFile& file) : file_(file) {
        if (QTextCodec* codec = QTextCodec::codecForName("GBK")) encoder_.reset(codec->makeEncoder());
        buffer_.reserve(kBlock + 4096);
    }
    void line(const QString& text) {
        buffer_ += encode(text);
        buffer_ += "\r\n";
        if (buffer_.size() >= kBlock) flush();
    }
    void raw(const char* bytes) { buffer_ += bytes; }
    bool flush() {
        if (!buffer_.isEmpty()) {
            ok_ = ok_ && file_.write(buffer_) == buffer_.size();
            buffer_.clear();
        }
        return ok_;
    }
    // The bytes a text takes in the document: one a Latin character, two a
    // common Chinese one, the others as the encoder writes them.
    int length(const QString& text) {
        int n = 0;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80) {
                ++n;
            } else if (u >= 0x4E00 && u <= 0x9FA5) {
                n += 2;
            } else if (c.isSurrogate()) {
                return int(encode(text).size());
            } else {
                auto it = other_.find(u);
                if (it == other_.end()) it = other_.insert(u, int(encode(QString(c)).size()));
                n += it.value();
            }
        }
        return n;
    }

private:
    static constexpr qsizetype kBlock = 1 << 20;
    QByteArray encode(const QString& text) { return encoder_ ? encoder_->fromUnicode(text) : text.toLocal8Bit(); }

    QFile& file_;
    std::unique_ptr<QTextEncoder> encoder_;
    QByteArray buffer_;
    QHash<char16_t, int> other_;
    bool ok_ = true;
};

}  // namespace

QStringList PanelToLines(const GridPanel& panel, int startY, int endY, int unit) {
    QStringList lines;
    if (startY > endY) return lines;
    unit = std::max(1, unit);
    struct Entry {
        int top, left, height;
        QString text;
    };
    QList<Entry> entries;
    for (const PanelItem& it : panel.items) {
        if (it.kind != PanelItem::Kind::Text || it.text.isEmpty()) continue;
        if (!(startY == 0 && endY == 0) && (it.top < startY || it.top > endY)) continue;
        entries << Entry{it.top, it.left, it.height, it.text};
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    while (!entries.isEmpty()) {
        const int t = entries.first().top, g = entries.first().height;
        QList<Entry> row;
        while (!entries.isEmpty() && entries.first().top < t + g) row << entries.takeFirst();
        std::stable_sort(row.begin(), row.end(), [unit](const Entry& a, const Entry& b) { return a.left / unit < b.left / unit; });
        QString line;
        for (const Entry& e : row) {
            const int c = e.left / unit;
            const int length = int(gbkBytes(line).size());
            if (c <= length) {
                line += QLatin1Char(' ') + e.text;
            } else {
                line += QString(c + 1 - length, QLatin1Char(' '));
                line += e.text;
            }
        }
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

void TWZPrintGrid::GridHeadPanelToExpr() {
    if (GridHeadPanel)
        GridHeadExpr = PanelToLines(*GridHeadPanel, GridHeadPanelStartY, GridHeadPanelEndY,
                                    Measure.textHeight(GridHeadPanel->font));
}

void TWZPrintGrid::GridFootPanelToExpr() {
    if (GridFootPanel)
        GridFootExpr = PanelToLines(*GridFootPanel, GridFootPanelStartY, GridFootPanelEndY,
                                    Measure.textHeight(GridFootPanel->font));
}

void TWZPrintGrid::ExportToRTF(const QString& fileName, const ReportDataset& data,
                               const QList<GridPrintColumn>& columns) {
    // The RTF writer needs the grid's columns; a dataset alone gives none.
    if (columns.isEmpty()) return;
    if (columns.size() < FixedCols) FixedCols = 0;
    const int ppi = Measure.pixelsPerInch;
    auto px = [ppi](double mm) { return int(std::lround(mm / 25.4 * ppi)); };
    auto twips = [](double mm) { return qlonglong(std::lround(mm / 25.4 * 1440)); };
    auto h = [this](const FontSpec& f) { return Measure.textHeight(f); };

    // The paper in portrait; a size without a name uses the page's own.
    double paperW = Page.Width(), paperL = Page.Length();
    if (!PaperSizeOf(Page.PaperSize(), &paperW, &paperL)) {
        paperW = std::min(Page.Width(), Page.Length());
        paperL = std::max(Page.Width(), Page.Length());
    }
    auto r125 = [&](const FontSpec& f) { return int(std::lround(h(f) * 1.25)); };
    auto r15 = [&](const FontSpec& f) { return int(std::lround(h(f) * 1.5)); };
    const int T = int(PageHeadExpr.size()) * r125(PageHeadFont) + int(PageFootExpr.size()) * r125(PageFootFont) +
                  (PageTitle1.trimmed().isEmpty() ? 0 : r125(PageTitle1Font)) +
                  (PageTitle2.trimmed().isEmpty() ? 0 : r125(PageTitle2Font)) +
                  int(GridHeadExpr.size()) * r15(GridHeadExprFont) + int(GridFootExpr.size()) * r15(GridFootExprFont) +
                  r15(GridHeadFont) + px(Page.TopMargin) + px(Page.BottomMargin);
    // Rows per page: never below one, however tall the titles are.
    const int N = std::max(1, (px(paperL) - T) / std::max(1, int(std::lround(h(DataFont) * 1.8))));
    const int U = px(paperW) - (px(Page.LeftMargin + 1) + px(Page.RightMargin + 1));

    QStringList fonts;
    for (const auto& f : Measure.fontFamilies)
        if (!fonts.contains(f.first)) fonts << f.first;
    // Every font the document names stands in its font table, also when the
    // printer was set up in code without the screen's font list.
    for (const FontSpec* f : {&PageHeadFont, &PageFootFont, &PageTitle1Font, &PageTitle2Font, &GridHeadExprFont,
                              &GridFootExprFont, &GridHeadFont, &DataFont})
        if (!fonts.contains(f->family)) fonts << f->family;
    std::sort(fonts.begin(), fonts.end());
    QMap<QString, int> familyClass;
    for (const auto& f : Measure.fontFamilies) familyClass.insert(f.first, f.second);

    auto fontCodes = [&](const FontSpec& f) {
        QString s = QStringLiteral("\\f%1\\fs%2").arg(fonts.indexOf(f.family)).arg(qlonglong(std::lround(f.pointSize * 2)));
        if (f.bold) s += QStringLiteral("\\b");
        if (f.italic) s += QStringLiteral("\\i");
        if (f.underline) s += QStringLiteral("\\ul");
        const int colour = bgr(f.color);
        for (int i = 1; i < 18; ++i)
            if (colour != 0 && kColors[i] == colour) {
                s += QStringLiteral("\\cf%1 ").arg(i);
                break;
            }
        return s;
    };
    auto paragraph = [&](const QString& text, const FontSpec& f) -> QString {
        if (text.isEmpty()) return {};
        return QStringLiteral("\\pard\\nowidctlpar\\cf0\\i0\\b0\\ul0\\strike0") + fontCodes(f) + QLatin1Char(' ') +
               escaped(text) + QStringLiteral("\\f0\\par");
    };
    auto exprLines = [&](const QStringList& list, const FontSpec& f) -> QString {
        if (list.isEmpty()) return {};
        QString s = QStringLiteral("\\pard\\nowidctlpar\\cf0\\i0\\b0\\ul0\\strike0") + fontCodes(f);
        for (const QString& line : list) s += QLatin1Char(' ') + escaped(line) + QStringLiteral("\\par\r");
        return s;
    };

    // Span pages: their columns and row definitions.
    struct Span {
        QList<int> columns;
        QString rowDef;
    };
    QList<Span> spans;
    const int fixed = FixedCols;
    auto widthOf = [&](int i) { return columns.at(i).width; };
    // The scale from column `from` on, with `base` pixels already taken by
    // the fixed columns; 1.0 when all fit or nothing scalable came first.
    auto scaleFrom = [&](int from, double base, double fixedWidth) {
        double sum = base, scalable = 0;
        for (int j = from; j < columns.size(); ++j) {
            if (sum + widthOf(j) > U) return scalable > 0 ? (U - fixedWidth) / scalable : 1.0;
            sum += widthOf(j);
            if (j < fixed && from == 0) continue;
            scalable += widthOf(j);
        }
        return 1.0;
    };
    double fixedWidth = 0;
    for (int j = 0; j < std::min<int>(fixed, int(columns.size())); ++j) fixedWidth += widthOf(j);
    double scale = [&] {
        double sum = 0, F = 0, S = 0;
        for (int j = 0; j < columns.size(); ++j) {
            if (sum + widthOf(j) > U) return S > 0 ? (U - F) / S : 1.0;
            sum += widthOf(j);
            (j < fixed ? F : S) += widthOf(j);
        }
        return 1.0;
    }();
    Span current;
    qlonglong x = 0;
    auto addCell = [&](int i) {
        current.columns << i;
        current.rowDef += QStringLiteral(
                              "\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs"
                              "\\clbrdrr\\brdrw15\\brdrs\\cellx%1")
                              .arg(qlonglong(std::lround(double(x) / ppi * 1440)));
    };
    auto close = [&] {
        if (current.columns.isEmpty()) return;
        current.rowDef = QStringLiteral("\\trowd\\trgaph108\\trleft-108\r") + current.rowDef;
        spans << current;
        current = Span();
    };
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].visible) continue;
        if (x + widthOf(i) > U && !current.columns.isEmpty()) {
            close();
            scale = scaleFrom(i, fixedWidth, fixedWidth);
            x = 0;
            for (int f = 0; f < fixed; ++f) {
                x += widthOf(f);
                addCell(f);
            }
            x += std::lround(widthOf(i) * scale - 0.49);
            addCell(i);
            continue;
        }
        x += i < fixed ? widthOf(i) : std::lround(widthOf(i) * scale - 0.49);
        addCell(i);
    }
    close();

    // Opening the file empties it: never one the program may not write.
    if (const QString refusal = writeTargetRefusal(fileName); !refusal.isEmpty()) throw ReportExportError(refusal);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportExportError(QStringLiteral("生成文件:") + fileName + QStringLiteral("出错！"));
    GbkWriter out(file);
    auto write = [&](const QString& line) { out.line(line); };

    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052\\deftab720");
    if (paperL > 0)
        head += QStringLiteral("\\paperh%1\\paperw%2\\psz%3").arg(twips(paperL)).arg(twips(paperW)).arg(
            PaperSizeOrdinal(Page.PaperSize()));
    head += QStringLiteral("\\margl%1\\margr%2\\margt%3\\margb%4")
                .arg(twips(Page.LeftMargin))
                .arg(twips(Page.RightMargin))
                .arg(twips(Page.TopMargin))
                .arg(twips(Page.BottomMargin));
    if (Page.orientation() == TPGPage::poLandscape) head += QStringLiteral("\\landscape");
    head += QStringLiteral("{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        head += QStringLiteral("{\\f%1%2 %3;}")
                    .arg(i)
                    .arg(QLatin1String(kFamilyWords[std::clamp(familyClass.value(fonts[i]), 0, 7)]), fonts[i]);
    head += QLatin1Char('}');
    write(head);
    QString colours = QStringLiteral("{\\colortbl");
    for (int c : kColors)
        colours += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
    write(colours + QLatin1Char('}'));
    write(QStringLiteral("\\deflang2052"));
    write(QStringLiteral("\\viewkind4\\uc1"));

    GridHeadPanelToExpr();
    GridFootPanelToExpr();
    // A cell's text padded to the right or centre of its column, appended
    // to the row.
    auto padInto = [&](QString& row, const QString& text, int width, HAlign align, const FontSpec& f) {
        const int c = width / (Measure.xWidth(f) + 1);
        int lead = 0;
        if (align != HAlign::Left) {
            const int len = out.length(text);
            if (c > len) lead = align == HAlign::Right ? std::max(0, c - len - 1) : (c - len) / 2;
        }
        if (text.trimmed().isEmpty()) {
            row += QStringLiteral("\\cell");
            return;
        }
        row += QLatin1Char(' ');
        if (lead > 0) row.resize(row.size() + lead, QLatin1Char(' '));
        row += escaped(text);
        row += QStringLiteral("\\cell");
    };
    auto pad = [&](const QString& text, int width, HAlign align, const FontSpec& f) {
        QString cell;
        padInto(cell, text, width, align, f);
        return cell;
    };
    auto writeIf = [&](const QString& s) {
        if (!s.isEmpty()) write(s);
    };
    for (const Span& span : spans) {
        auto top = [&](bool first) {
            for (const QString& l : PageHeadExpr) writeIf(paragraph(l, PageHeadFont));
            writeIf(paragraph(PageTitle1, PageTitle1Font));
            writeIf(paragraph(PageTitle2, PageTitle2Font));
            writeIf(exprLines(GridHeadExpr, GridHeadExprFont));
            write(span.rowDef);
            QString titles = first ? QStringLiteral("\\pard\\nowidctlpar\\cf0\\lang2052\\i0\\b0\\ul0\\strike0")
                                   : QStringLiteral("\\pard\\nowidctlpar\\cf0\\lang2052");
            titles += fontCodes(GridHeadFont) + QStringLiteral("\\intbl");
            for (int c : span.columns) titles += pad(columns[c].title, columns[c].width, columns[c].titleAlign, GridHeadFont);
            write(titles + QStringLiteral("\\row"));
            write(QStringLiteral("\\i0\\b0\\ul0\\strike0") + fontCodes(DataFont));
        };
        top(true);
        QList<int> fields;
        for (int c : span.columns) fields << data.columnIndex(columns[c].field);
        QString row;
        for (int r = 0; r < data.rowCount(); ++r) {
            row = QStringLiteral("\\intbl");
            for (int i = 0; i < span.columns.size(); ++i) {
                const GridPrintColumn& c = columns[span.columns[i]];
                padInto(row, FieldDisplayText(data.value(r, fields[i])), c.width, c.align, DataFont);
            }
            row += QStringLiteral("\\row");
            write(row);
            if ((r + 1) % N == 0) {
                writeIf(exprLines(GridFootExpr, GridFootExprFont));
                for (const QString& l : PageFootExpr) writeIf(paragraph(l, PageFootFont));
                write(QStringLiteral("{\\page}"));
                top(false);
            }
        }
        writeIf(exprLines(GridFootExpr, GridFootExprFont));
        write(QStringLiteral("{\\page}"));
    }
    out.raw("}");
    if (!out.flush() || !file.flush()) {
        // A file cut short is not left behind.
        file.close();
        file.remove();
        throw ReportExportError(QStringLiteral("生成文件:") + fileName + QStringLiteral("出错！"));
    }
    file.close();
}

}  // namespace qv::report
