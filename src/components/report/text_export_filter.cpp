#include "components/report/text_export_filter.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <set>

#include "components/report/library_functions.h"
#include "foundation/acct_file_copies.h"

namespace qv::report {

namespace {

const QByteArray kCrLf("\r\n");

QByteArray box(const char* utf8) { return gbkBytes(QString::fromUtf8(utf8)); }

// The byte at line r, position c; 0 outside the lines.
char at(const QList<QByteArray>& lines, int r, int c) {
    if (r < 0 || r >= lines.size() || c < 0 || c >= lines[r].size()) return 0;
    return lines[r].at(c);
}

// Inserts a blank at the nearest blank at or left of j (the line start when
// there is none).
void insertSpaceLeftOf(QByteArray& line, int j) {
    int k = std::min(j, int(line.size()) - 1);
    while (k >= 0 && line.at(k) != ' ') --k;
    line.insert(std::max(k, 0), ' ');
}

void insertAt(QByteArray& line, int j, char c) {
    if (line.size() < j) line.append(QByteArray(j - line.size(), ' '));
    line.insert(j, c);
}

}  // namespace

QString FrameTextBlock(const QString& line, double labelWidth, double xWidth, const FrameSides& frame,
                       BlockAlign align, bool autoSize, bool expressionLabel, int maxCount, int cellCount) {
    // Leading and trailing blanks and control characters go.
    int b = 0, e = line.size();
    while (b < e && line.at(b).unicode() <= 32) ++b;
    while (e > b && line.at(e - 1).unicode() <= 32) --e;
    QString text = line.mid(b, e - b);
    if (text.isEmpty()) text = QStringLiteral(" ");
    if (text.contains(QStringLiteral("￥"))) text += QStringLiteral("   ");
    int count = xWidth > 0 ? int(std::lround(labelWidth / std::lround(xWidth))) : 0;
    if (expressionLabel) count += text == QStringLiteral(" ") ? 3 : 1;
    if (autoSize) count = int(gbkBytes(text).size());
    if (maxCount >= 0) count = std::min(count, maxCount);
    if (cellCount >= 0) count = cellCount;
    QString out;
    const QString dashes(std::max(0, count + 1), QLatin1Char('-'));
    if (frame.top) out += dashes + QStringLiteral("\r\n");
    if (frame.left) out += QLatin1Char('|');
    const int room = count - (frame.left ? 1 : 0) - (frame.right ? 1 : 0);
    // Cut by whole characters, never half of a Chinese one.
    while (!text.isEmpty() && gbkBytes(text).size() > std::max(room, 0)) text.chop(1);
    const int len = int(gbkBytes(text).size());
    if (align == BlockAlign::Right) {
        text = QString(std::max(0, room - len), QLatin1Char(' ')) + text;
    } else if (align == BlockAlign::Center) {
        text = QString(std::max(0, (room - len) / 2 - 1), QLatin1Char(' ')) + text;
        text += QString(std::max(0, room - int(gbkBytes(text).size())), QLatin1Char(' '));
    } else {
        text += QString(std::max(0, room - len), QLatin1Char(' '));
    }
    out += text;
    if (frame.right) out += QLatin1Char('|');
    if (frame.bottom) out += QStringLiteral("\r\n") + dashes;
    return out;
}

namespace {

// The text without its blanks and control characters at either end.
QStringView trimmedText(const QString& line) {
    int b = 0, e = int(line.size());
    while (b < e && line.at(b).unicode() <= 32) ++b;
    while (e > b && line.at(e - 1).unicode() <= 32) --e;
    return QStringView(line).mid(b, e - b);
}

}  // namespace

bool IsNumberText(const QString& line) {
    static const QRegularExpression number(QStringLiteral(
        "^[+-]?[￥¥$]?[+-]?(?:[0-9][0-9,]*(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?%?$"));
    const QStringView text = trimmedText(line);
    return !text.isEmpty() && number.match(text).hasMatch();
}

bool IsWholeText(const QString& line) {
    if (IsNumberText(line)) return true;
    // A date, a date and time, a time; a code: letters and digits (a digit
    // among them), joined by "-", "_", "." or "/", without blanks.
    static const QRegularExpression whole(QStringLiteral(
        "^(?:[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?: [0-9]{1,2}:[0-9]{2}(?::[0-9]{2})?)?"
        "|[0-9]{1,2}:[0-9]{2}(?::[0-9]{2})?"
        "|(?=[A-Za-z_./-]*[0-9])[A-Za-z0-9][A-Za-z0-9_./-]*)$"));
    const QStringView text = trimmedText(line);
    return !text.isEmpty() && whole.match(text).hasMatch();
}

long TextColumns::Shift(long column) const {
    long shift = 0;
    for (auto it = added_.cbegin(); it != added_.cend() && it.key() <= column; ++it) shift += it.value();
    return shift;
}

TextColumns TextColumns::Widened(const QList<TextCell>& cells) {
    TextColumns columns;
    std::set<long> bounds;
    for (const TextCell& c : cells) {
        bounds.insert(c.from);
        bounds.insert(c.to);
    }
    auto inner = [&](const TextCell& c) {
        return long(std::distance(bounds.upper_bound(c.from), bounds.lower_bound(c.to)));
    };
    auto room = [&](const TextCell& c) { return c.room() + columns.Shift(c.to) - columns.Shift(c.from); };
    auto add = [&](long at, long count) {
        if (count > 0) columns.added_[at] += count;
    };
    // Cells between two neighbouring bounds first: what they add serves the
    // cells over several columns (a total over two) as well.
    QList<const TextCell*> single, spanning;
    for (const TextCell& c : cells) {
        if (c.to <= c.from) continue;
        (inner(c) == 0 ? single : spanning) << &c;
    }
    // The blank that ends a cell without a right frame at the next one
    // comes in addition to its room.
    std::set<long> blank;
    for (const TextCell* c : single)
        if (c->toNext && !c->frame.right && blank.insert(c->to).second) add(c->to, 1);
    for (const TextCell* c : single) add(c->to, c->need - room(*c));
    // A rule runs between the side frames of a cell over its room; the
    // frame marks turn into box characters two columns wide, so an odd room
    // would leave one "-" of the frame behind.
    std::set<long> even;
    for (const TextCell* c : single) {
        if (!c->frame.left || !c->frame.right) continue;
        even.insert(c->to);
        if (room(*c) >= 0 && room(*c) % 2 != 0) add(c->to, 1);
    }
    // A cell over several columns takes what it still needs in its last
    // column, by twos when that column's room must stay even.
    std::stable_sort(spanning.begin(), spanning.end(),
                     [&](const TextCell* a, const TextCell* b) { return inner(*a) < inner(*b); });
    for (const TextCell* c : spanning) {
        long missing = c->need - room(*c);
        if (missing > 0 && even.count(c->to) && missing % 2 != 0) ++missing;
        add(c->to, missing);
    }
    // Its rules run over its room, and over one column more for each frame
    // between its columns that closes right above it: the filter widens the
    // lines under such a crossing (through any cells above that span the
    // column too) as the crossing is wide. When that comes to an odd count,
    // a column of it that no other cell keeps even takes one more.
    QMap<qint64, QList<const TextCell*>> lines;
    for (const TextCell& c : cells) lines[c.line] << &c;
    auto closesAbove = [&](const TextCell& cell, long column) {
        for (auto it = lines.constFind(cell.line); it != lines.constBegin();) {
            --it;
            bool spanned = false;
            for (const TextCell* c : it.value()) {
                const long right = c->toNext ? c->to : c->to - 1;
                if ((c->frame.left && c->from == column) || (c->frame.right && right == column)) return true;
                spanned = spanned || (c->from < column && column < c->to);
            }
            if (!spanned) return false;
        }
        return false;
    };
    for (const TextCell* c : spanning) {
        if (!c->frame.left || !c->frame.right || room(*c) < 0) continue;
        long run = room(*c);
        for (auto b = bounds.upper_bound(c->from); b != bounds.end() && *b < c->to; ++b)
            if (closesAbove(*c, *b)) ++run;
        if (run % 2 == 0) continue;
        for (auto b = bounds.upper_bound(c->from); b != bounds.end() && *b <= c->to; ++b)
            if (!even.count(*b)) {
                add(*b, 1);
                break;
            }
    }
    // Without side frames a line's rule is one run from its first cell's
    // start through its last cell's end.
    QMap<qint64, std::pair<long, long>> runs;
    QSet<qint64> sideFramed;
    for (const TextCell& c : cells) {
        if (c.frame.left || c.frame.right) sideFramed.insert(c.line);
        if (!c.frame.top && !c.frame.bottom) continue;
        auto it = runs.find(c.line);
        if (it == runs.end()) runs.insert(c.line, {c.from, c.to});
        else it.value() = {std::min(it->first, c.from), std::max(it->second, c.to)};
    }
    for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
        if (sideFramed.contains(it.key())) continue;
        const auto [from, to] = it.value();
        if ((columns(to) - columns(from) + 1) % 2 != 0) add(to, 1);
    }
    return columns;
}

TextExportFilter::TextExportFilter(const QString& fileName) : fileName_(fileName) {}

TextExportFilter::~TextExportFilter() { Finish(); }

void TextExportFilter::Start(double paperWidth, double paperHeight, double fontSize) {
    Q_UNUSED(paperWidth);
    // Opening the file empties it: never one the program may not write.
    if (const QString refusal = writeTargetRefusal(fileName_); !refusal.isEmpty()) throw ReportExportError(refusal);
    const bool existed = QFileInfo::exists(fileName_);
    file_.setFileName(fileName_);
    // An existing file is written over whole: no tail of it is left behind.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportExportError((existed ? QStringLiteral("打开文件:") : QStringLiteral("生成文件:")) + fileName_ +
                                QStringLiteral("出错！"));
    charWidth_ = charHeight_ = fontSize * 254.0 / 72.0;
    pageRows_ = charHeight_ > 0 ? int(std::lround(paperHeight / charHeight_)) : 0;
}

void TextExportFilter::NewPage() { rows_.clear(); }

void TextExportFilter::TextOut(double x, double y, BlockAlign align, const QString& text) {
    const QByteArray block = gbkBytes(text);
    double column = charWidth_ > 0 ? x / charWidth_ * 1.7 : 0;
    const double row = charHeight_ > 0 ? y / charHeight_ : 0;
    if (align == BlockAlign::Right) column -= block.size();
    const int pos = int(std::lround(column));
    const int slot = int(std::lround(row));
    const QList<QByteArray> oldLines = rows_.contains(slot) ? rows_.value(slot).split('\n') : QList<QByteArray>();
    const QList<QByteArray> newLines = block.split('\n');
    QList<QByteArray> merged;
    for (int i = 0; i < std::max(oldLines.size(), newLines.size()); ++i) {
        QByteArray o = i < oldLines.size() ? oldLines[i] : QByteArray();
        QByteArray n = i < newLines.size() ? newLines[i] : QByteArray();
        if (o.endsWith('\r')) o.chop(1);
        if (n.endsWith('\r')) n.chop(1);
        if (i >= newLines.size()) {
            merged << o;
            continue;
        }
        if (pos <= 0) {
            // Before the first column: in front of what the row holds.
            merged << n + o;
            continue;
        }
        if (o.size() < pos - 1) o.append(QByteArray(pos - 1 - o.size(), ' '));
        o.replace(pos - 1, std::min<qsizetype>(n.size(), o.size() - (pos - 1)), n);
        merged << o;
    }
    rows_[slot] = merged.join(kCrLf);
}

QList<QByteArray> TextExportFilter::PageLines() const {
    QList<QByteArray> lines;
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        if (it.value().isEmpty()) continue;
        for (QByteArray l : it.value().split('\n')) {
            if (l.endsWith('\r')) l.chop(1);
            lines << l.replace("||", " |");
        }
    }
    static const QByteArray cross = box("┼"), down = box("┬"), up = box("┴");
    for (int i = 0; i < lines.size(); ++i) {
        for (int j = int(lines[i].size()) - 1; j >= 0; --j) {
            if (lines[i].at(j) != '-') continue;
            const bool above = at(lines, i - 1, j) == '|';
            const bool below = at(lines, i + 1, j) == '|';
            if (above && below) {
                lines[i].replace(j, 1, cross);
            } else if (below) {
                lines[i].replace(j, 1, down);
            } else if (above) {
                lines[i].replace(j, 1, up);
                // A frame closing above a cell that spans it (a sum over two
                // columns): the crossing is two columns wide, so every line
                // of that cell below it takes one column more, a blank in a
                // text line (at its nearest blank on the left) and a "-" in a
                // rule, its top rule too when it has one. This ends at a frame
                // of its own in that column (a bar, or a crossing with a bar
                // under it, which are two columns wide themselves) or at a text
                // line that no rule closes.
                for (int k = i + 1; k < lines.size(); ++k) {
                    const char c = at(lines, k, j);
                    if (c == '|') break;
                    if (c == '-') {
                        if (at(lines, k + 1, j) == '|') break;
                        insertAt(lines[k], j, '-');
                    } else {
                        if (at(lines, k + 1, j) != '-') break;
                        insertSpaceLeftOf(lines[k], j);
                    }
                }
            }
        }
    }
    static const QByteArray leftCross = box("├"), leftUp = box("└"), leftDown = box("┌");
    static const QByteArray rightCross = box("┤"), rightDown = box("┐"), rightUp = box("┘");
    static const QByteArray bar = box("│"), rule = box("─");
    for (QByteArray& l : lines) {
        if (l.startsWith(cross)) l.replace(0, cross.size(), leftCross);
        else if (l.startsWith(up)) l.replace(0, up.size(), leftUp);
        else if (l.startsWith(down)) l.replace(0, down.size(), leftDown);
        if (l.endsWith(cross + '-')) l.replace(l.size() - cross.size() - 1, cross.size() + 1, rightCross);
        else if (l.endsWith(down + '-')) l.replace(l.size() - down.size() - 1, down.size() + 1, rightDown);
        else if (l.endsWith(up + '-')) l.replace(l.size() - up.size() - 1, up.size() + 1, rightUp);
        for (int j = int(l.size()) - 1; j >= 0; --j) {
            if (l.at(j) == '|') {
                l.replace(j, 1, bar);
            } else if (l.at(j) == '-' && j > 0 && l.at(j - 1) == '-') {
                l.replace(j - 1, 2, rule);
                --j;
            }
        }
    }
    return lines;
}

void TextExportFilter::EndPage() {
    if (!file_.isOpen()) return;
    bool wrote = false;
    for (const QByteArray& l : PageLines()) {
        if (l.isEmpty()) continue;
        file_.write(l + kCrLf);
        wrote = true;
    }
    if (wrote) file_.write(" \r\n \r\n");
    rows_.clear();
}

void TextExportFilter::Finish() {
    if (file_.isOpen()) file_.close();
}

}  // namespace qv::report
