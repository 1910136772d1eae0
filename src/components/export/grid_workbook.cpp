/*
 * Turns a grid into an .xlsx workbook through libxlsxwriter. The export checks the grid and the
 * target, then fills one worksheet strictly from top to bottom: title, captions, records, footer.
 * One writer object hands out shared cell formats and keeps the first error any cell reports, so
 * failure is judged once, after the workbook is closed. Each value is written as its own kind
 * where it converts and as text otherwise. The workbook is built in a temporary folder and takes
 * the target's name only when it closed without error.
 */
#include "components/export/grid_workbook.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <string>
#include <xlsxwriter.h>

#include "foundation/acct_file_copies.h"
#include "foundation/common.h"

namespace qv {

namespace {
constexpr int kMaxColumns = 16384;
}

// Column letters have no zero digit, so one is taken off before each division by 26. For 53 the
// first pass gives remainder 0, "A", and leaves 2; the second gives remainder 1, "B", and leaves
// 0: "BA".
QString ColumnLetters(int column) {
    if (column < 1 || column > kMaxColumns) return QString();
    QString letters;
    int n = column;
    while (n > 0) {
        const int rem = (n - 1) % 26;
        letters.prepend(QChar(QLatin1Char('A').unicode() + rem));
        n = (n - 1) / 26;
    }
    return letters;
}

// Only the exact ending counts, in either case: "a.XLSX" stays as it is, while "a.xls" becomes
// "a.xls.xlsx".
QString workbookFileName(const QString& fileName) {
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) return fileName;
    return fileName + QStringLiteral(".xlsx");
}

namespace {

// Everything that tells one cell's look from another's.
struct CellStyle {
    QString numFormat;
    bool bold = false;
    unsigned fill = 0;       // 0: none
    unsigned fontColor = 0;  // 0: automatic
    bool border = false;
    double fontSize = 0;     // 0: the sheet's default
    bool centre = false;
    bool bottom = false;
    bool wrap = false;

    // Serves as the cache key in Writer::format, so a new field must be added here too; otherwise
    // two styles differing only in that field would share one format.
    QString key() const {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
            .arg(numFormat)
            .arg(bold)
            .arg(fill)
            .arg(fontColor)
            .arg(border)
            .arg(fontSize)
            .arg(centre)
            .arg(bottom)
            .arg(wrap);
    }
};

// Wraps the workbook while its single sheet is filled. The workbook, sheet and formats belong to
// the library and are freed by workbook_close; after that only error() may still be used.
class Writer {
public:
    explicit Writer(lxw_workbook* wb) : wb_(wb), ws_(workbook_add_worksheet(wb, nullptr)) {}

    lxw_worksheet* sheet() const { return ws_; }

    // Equal styles share one format object, so the workbook's style table grows with the number of
    // different looks and not with the number of cells.
    lxw_format* format(const CellStyle& s) {
        const QString k = s.key();
        auto it = formats_.find(k);
        if (it != formats_.end()) return it.value();
        lxw_format* f = workbook_add_format(wb_);
        if (!s.numFormat.isEmpty()) format_set_num_format(f, s.numFormat.toUtf8().constData());
        if (s.bold) format_set_bold(f);
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, s.fill);
        }
        if (s.fontColor) format_set_font_color(f, s.fontColor);
        if (s.border) format_set_border(f, LXW_BORDER_THIN);
        if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
        if (s.centre) format_set_align(f, LXW_ALIGN_CENTER);
        if (s.bottom) format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        if (s.wrap) format_set_text_wrap(f);
        formats_.insert(k, f);
        return f;
    }

    // The first failure is kept; later calls still run so the sheet fills up.
    void check(lxw_error e) {
        if (e != LXW_NO_ERROR && error_.isEmpty()) error_ = QString::fromUtf8(lxw_strerror(e));
    }
    const QString& error() const { return error_; }

private:
    lxw_workbook* wb_;
    lxw_worksheet* ws_;
    QHash<QString, lxw_format*> formats_;
    QString error_;
};

lxw_datetime toLxw(const QDateTime& dt) {
    lxw_datetime v{};
    v.year = dt.date().year();
    v.month = dt.date().month();
    v.day = dt.date().day();
    v.hour = dt.time().hour();
    v.min = dt.time().minute();
    v.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return v;
}

// The long form is tried first, then the day alone, which becomes the start of that day. Any other
// text gives an invalid value, which callers must test for.
QDateTime dateTimeOf(const QString& text) {
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = d.startOfDay();
    }
    return dt;
}

// CR LF is folded before a lone CR, or each Windows line end would count twice: "a\r\nb" gives 2,
// not 3. Empty text counts as one line.
int lineCount(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return static_cast<int>(t.split(QLatin1Char('\n')).size());
}

}  // namespace

namespace {

// The number format of a record cell by its field's kind.
enum NumKind { kNumNone, kNumFloat, kNumText, kNumDate, kNumTime, kNumKinds };

// Kinds not listed, Boolean among them, get no number format and are shown in the sheet's general
// style.
NumKind numKindOf(FieldType t) {
    switch (t) {
    case FieldType::Float: return kNumFloat;
    case FieldType::String:
    case FieldType::WideString: return kNumText;
    case FieldType::DateTime:
    case FieldType::Date: return kNumDate;
    case FieldType::Time: return kNumTime;
    default: return kNumNone;
    }
}

const char* numFormatOf(NumKind k) {
    switch (k) {
    case kNumFloat: return "#,##0.00_ ";
    case kNumText: return "@";
    // Date-time fields use this format too: the cell shows the day alone, although its value also
    // carries the time of day.
    case kNumDate: return "yyyy-mm-dd";
    case kNumTime: return "hh:mm:ss";
    default: return "";
    }
}

// Returns -1 at the first character that is not 0 to 9, so no sign or space passes. Callers read
// at most four digits, which cannot overflow.
int digits(const QChar* s, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss", the forms the data layer keeps
// dates in, read without the cost of a general date parser; false for any
// other text (the general path then decides).
bool quickDateTime(const QString& s, bool withTime, lxw_datetime* out) {
    const int n = int(s.size());
    // The two lengths are those of the accepted forms, and they make the fixed positions read
    // below valid.
    if (n != 10 && n != 19) return false;
    const QChar* p = s.constData();
    if (p[4] != u'-' || p[7] != u'-') return false;
    const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d)) return false;
    *out = lxw_datetime{};
    out->year = y;
    out->month = mo;
    out->day = d;
    if (n == 19) {
        // The day is already in the output here, so a false result can leave it partly filled; use
        // it only after true.
        if (p[10] != u' ' || p[13] != u':' || p[16] != u':') return false;
        const int h = digits(p + 11, 2), mi = digits(p + 14, 2), sec = digits(p + 17, 2);
        if (h < 0 || mi < 0 || sec < 0 || !QTime::isValid(h, mi, sec)) return false;
        // A time that is not wanted is still checked above, then dropped, leaving midnight.
        if (withTime) {
            out->hour = h;
            out->min = mi;
            out->sec = sec;
        }
    }
    return true;
}

}  // namespace

QString writeGridWorkbook(const ExportSource& grid, const QString& fileName, const GridWorkbookLayout& layout,
                          const WorkbookProgress& progress) {
    if (!grid.isActive()) return QStringLiteral("Dataset is not active");
    if (const QString refusal = writeTargetRefusal(fileName); !refusal.isEmpty()) return refusal;
    // All records must be loaded before they are counted, since the size check, the frame and the
    // loop rely on this count.
    grid.fetchAll();
    const QList<ExportColumn> cols = grid.visibleColumns();
    const int n = grid.rowCount();
    if (cols.size() > kMaxColumns) return QStringLiteral("列数超过工作表的上限");
    // The three extra rows are the title, the captions and the footer, reserved even when the
    // layout leaves some out.
    if (n + 3 > LXW_ROW_MAX) return QStringLiteral("记录数超过工作表的上限");
    // This is -1 when no column is visible; the column loops then do nothing and the merges are
    // skipped.
    const int lastCol = static_cast<int>(cols.size()) - 1;

    // Built beside the target and moved over it when complete.
    const QFileInfo target(fileName);
    // Lying in the target's own folder keeps the final rename on one file system. The folder is
    // deleted with its contents when this object goes, so every early return cleans up after
    // itself.
    QTemporaryDir work(target.absoluteDir().filePath(QStringLiteral(".qvxlsx-XXXXXX")));
    if (!work.isValid()) return work.errorString();
    const QString tmpName = work.filePath(QStringLiteral("export.xlsx"));

    // Rows go to the file as they are written (the library keeps one row in
    // memory), so the memory an export takes does not grow with its rows;
    // its spill files stay in the work folder beside the target.
    QByteArray tmpDir = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one is begun and cannot be written again, so the
    // order of the steps below matters.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir.data();
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(tmpName).constData(), &options);
    if (!wb) return QStringLiteral("无法创建工作簿");
    Writer w(wb);
    lxw_worksheet* ws = w.sheet();

    const bool hasTitle = !layout.title.isEmpty();
    int r = 0;
    // Rows are written top to bottom: the title first, across the width of
    // the table.
    if (hasTitle) {
        CellStyle s;
        s.centre = true;
        // The library refuses to merge a single cell, and that error would fail the whole export.
        // A table of fewer than two columns therefore gets its title unmerged, in column B.
        if (lastCol >= 1) {
            s.bottom = true;
            s.bold = true;
            s.fontSize = 18;
            w.check(worksheet_merge_range(ws, 0, 0, 0, lastCol, layout.title.toUtf8().constData(), w.format(s)));
        } else {
            w.check(worksheet_write_string(ws, r, 1, layout.title.toUtf8().constData(), w.format(s)));
        }
        ++r;
    }

    // Caption row.
    const int captionRow = r;
    const int frameTop = captionRow;
    const int frameBottom = captionRow + n;
    // Passes a style through, adding a border inside the frame. With a title and 10 records the
    // frame covers rows 1 to 11, counted from 0. The first caption cell also gets size 12, but
    // only when there is a frame.
    auto framed = [&](CellStyle s, int row, int col) {
        if (layout.frame && lastCol >= 0 && row >= frameTop && row <= frameBottom && col <= lastCol) {
            s.border = true;
            if (row == frameTop && col == 0) s.fontSize = 12;
        }
        return s;
    };
    for (int c = 0; c <= lastCol; ++c) {
        CellStyle s;
        s.bold = true;
        s.centre = true;
        s.fill = kCaptionFill;
        // Worksheet widths are measured in characters, so the grid's width is scaled down: 120
        // becomes 20.
        w.check(worksheet_set_column(ws, c, c, cols[c].width / 6, nullptr));
        w.check(worksheet_write_string(ws, r, c, cols[c].title.toUtf8().constData(),
                                       w.format(framed(s, r, c))));
    }
    ++r;

    // Records. The look of a record cell depends only on its number format,
    // its mark and the frame: those few formats are made once.
    lxw_format* recordFormats[kNumKinds][3] = {};
    auto recordFormat = [&](NumKind k, int mark) {
        // A reference to the table's slot, so the format made on first use is stored there for the
        // following cells.
        lxw_format*& f = recordFormats[k][mark];
        if (!f) {
            CellStyle s;
            s.numFormat = QString::fromLatin1(numFormatOf(k));
            if (mark >= 1) s.bold = true;
            if (mark == 2) {
                s.fill = kMarkFill;
                s.fontColor = kMarkFont;
            }
            s.border = layout.frame;
            f = w.format(s);
        }
        return f;
    };
    // Looked up among all the grid's columns, not the visible ones, so the marks do not depend on
    // the field being shown.
    const int markField = grid.fieldIndex(QStringLiteral("KorvaleID"));
    QList<ExportSource::ColumnReader> readers;
    for (const ExportColumn& col : cols) readers << grid.reader(col);
    QByteArray utf8;
    // A text column's texts the dataset holds as UTF-8 go to the sheet as
    // they are: no text made of each only to be turned back into UTF-8.
    QList<bool> textColumn;
    for (const ExportColumn& col : cols)
        textColumn << (col.type == FieldType::String || col.type == FieldType::WideString);
    std::string held;
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < n; ++row, ++r) {
        // Now and then the caller may let its window paint; a grid gone
        // meanwhile ends the export.
        if ((row & 255) == 0 && row > 0 && progress) {
            // The callback may run the event loop, in which the grid can be closed, so its state
            // is read again after the call. Closing the workbook frees it; the unfinished file
            // goes with the work folder and the target stays untouched.
            if (!progress(row, n) || !grid.isActive()) {
                workbook_close(wb);
                return QStringLiteral("Dataset is not active");
            }
        }
        int mark = 0;
        if (markField >= 0) {
            const int level = static_cast<int>(grid.asDouble(row, grid.columns()[markField]));
            // Level 3 gives mark 2 (bold, filled, coloured font), a higher level gives mark 1
            // (bold only), and a lower one gives no mark.
            mark = level == 3 ? 2 : level > 3 ? 1 : 0;
        }
        for (int c = 0; c <= lastCol; ++c) {
            const ExportColumn& col = cols[c];
            if (textColumn[c]) {
                const char* bytes = nullptr;
                int size = 0;
                if (readers[c].utf8(row, &bytes, &size) && size > 0) {
                    // The reader gives a pointer and a length, while the library expects text
                    // ended by a zero byte; the copy adds it and reuses its buffer from cell to
                    // cell.
                    held.assign(bytes, size_t(size));
                    w.check(worksheet_write_string(ws, r, c, held.c_str(), recordFormat(numKindOf(col.type), mark)));
                    continue;
                }
            }
            const QVariant v = readers[c].value(row);
            // The type is settled for each value and may differ from the column's declared type;
            // it picks both the format and the branch below. A branch that cannot convert the
            // value falls through to the text at the end.
            const FieldType t = ExportSource::effectiveTypeOf(v, col);
            lxw_format* f = recordFormat(numKindOf(t), mark);

            if (ExportSource::isNullValue(v, col)) {
                // A blank is still written so that the cell keeps its border and mark.
                w.check(worksheet_write_blank(ws, r, c, f));
                continue;
            }
            if (isNumericType(t)) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok) {
                    w.check(worksheet_write_number(ws, r, c, d, f));
                    continue;
                }
            } else if (t == FieldType::Boolean) {
                w.check(worksheet_write_boolean(ws, r, c, ExportSource::booleanOf(v, col), f));
                continue;
            } else if (t == FieldType::Date || t == FieldType::DateTime) {
                lxw_datetime dv{};
                bool done = false;
                if (v.typeId() == QMetaType::QString) {
                    done = quickDateTime(v.toString(), t == FieldType::DateTime, &dv);
                } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                    // A date as it is (its day alone: a date and time made of
                    // it would look its time zone up for every cell); a time
                    // of day only for a date-time field, to the second as its
                    // text carries it.
                    const bool day = v.typeId() == QMetaType::QDate;
                    const QDateTime at = day ? QDateTime() : v.toDateTime();
                    const QDate d = day ? v.toDate() : at.date();
                    if (d.isValid()) {
                        d.getDate(&dv.year, &dv.month, &dv.day);
                        if (t == FieldType::DateTime && !day) {
                            dv.hour = at.time().hour();
                            dv.min = at.time().minute();
                            dv.sec = at.time().second();
                        }
                        done = true;
                    }
                }
                // Reached by texts the quick reader refused and by values of other types, which
                // are parsed from their display text.
                if (!done) {
                    const QDateTime dt = dateTimeOf(ExportSource::textOf(v, col));
                    if (dt.isValid()) {
                        dv = toLxw(dt);
                        done = true;
                    }
                }
                if (done) {
                    w.check(worksheet_write_datetime(ws, r, c, &dv, f));
                    continue;
                }
            } else if (t == FieldType::Time) {
                const QTime tm = QTime::fromString(ExportSource::textOf(v, col), QStringLiteral("HH:mm:ss"));
                if (tm.isValid()) {
                    // With the date fields left at zero the library stores a bare fraction of a
                    // day: 06:00:00 becomes 0.25.
                    lxw_datetime tv{};
                    tv.hour = tm.hour();
                    tv.min = tm.minute();
                    tv.sec = tm.second();
                    w.check(worksheet_write_datetime(ws, r, c, &tv, f));
                    continue;
                }
            }
            const QString text = ExportSource::textOf(v, col);
            if (text.isEmpty()) {
                w.check(worksheet_write_blank(ws, r, c, f));
            } else {
                utf8 = text.toUtf8();
                w.check(worksheet_write_string(ws, r, c, utf8.constData(), f));
            }
        }
    }
    // The loop reports only at multiples of 256, so 1000 records end at 768 without this call. The
    // grid is not read any more, so the answer is not needed.
    if (progress) progress(n, n);

    // Footer in column B of the row after the data; the active cell ends there.
    int selFirstCol = 1, selLastCol = 1;
    if (layout.footerCell && !layout.footer.isEmpty()) {
        CellStyle s;
        s.wrap = true;
        // Row heights are in points: a footer of three lines gets 42.
        w.check(worksheet_set_row(ws, r, 14.0 * lineCount(layout.footer), nullptr));
        if (lastCol >= 1) {
            w.check(worksheet_merge_range(ws, r, 0, r, lastCol, layout.footer.toUtf8().constData(), w.format(s)));
            selFirstCol = 0;
            selLastCol = lastCol;
        } else {
            w.check(worksheet_write_string(ws, r, 1, layout.footer.toUtf8().constData(), w.format(s)));
        }
    }
    // The selection must span the whole merged footer; without a merge it is the single cell in
    // column B.
    worksheet_set_selection(ws, r, selFirstCol, r, selLastCol);

    const lxw_error closed = workbook_close(wb);
    // A cell error is reported ahead of a closing error, and either one returns before the target
    // is touched.
    if (!w.error().isEmpty()) return w.error();
    if (closed != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(closed));

    // QFile::rename does not overwrite, so an existing file has to be removed first.
    if (QFile::exists(fileName) && !QFile::remove(fileName)) return QStringLiteral("文件正在使用");
    if (!QFile::rename(tmpName, fileName)) return QStringLiteral("无法写入文件");
    return QString();
}

}  // namespace qv
