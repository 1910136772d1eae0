#include "components/report/text_export_filter.h"

#include <QFileInfo>
#include <cmath>

#include "components/report/library_functions.h"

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

TextExportFilter::TextExportFilter(const QString& fileName) : fileName_(fileName) {}

TextExportFilter::~TextExportFilter() { Finish(); }

void TextExportFilter::Start(double paperWidth, double paperHeight, double fontSize) {
    Q_UNUSED(paperWidth);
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
                // A frame closing just above another: the rule below it moves
                // one place on with the wider crossing.
                if (at(lines, i + 2, j) == '-' && i + 1 < lines.size()) {
                    insertSpaceLeftOf(lines[i + 1], j);
                    if (at(lines, i + 3, j) != '|') insertAt(lines[i + 2], j, '-');
                    if (at(lines, i + 4, j) == '-' && at(lines, i + 3, j) != '|' && i + 4 < lines.size()) {
                        insertSpaceLeftOf(lines[i + 3], j);
                        insertAt(lines[i + 4], j, '-');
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
