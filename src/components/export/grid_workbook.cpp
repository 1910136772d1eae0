#include "components/export/grid_workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include "foundation/acct_file_copies.h"
#include "foundation/common.h"

namespace qv {

namespace {
constexpr int kMaxColumns = 16384;
}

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

class Writer {
public:
    explicit Writer(lxw_workbook* wb) : wb_(wb), ws_(workbook_add_worksheet(wb, nullptr)) {}

    lxw_worksheet* sheet() const { return ws_; }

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

QDateTime dateTimeOf(const QString& text) {
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = d.startOfDay();
    }
    return dt;
}

int lineCount(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return static_cast<int>(t.split(QLatin1Char('\n')).size());
}

}  // namespace

QString writeGridWorkbook(const ExportSource& grid, const QString& fileName, const GridWorkbookLayout& layout) {
    if (!grid.isActive()) return QStringLiteral("Dataset is not active");
    if (const QString refusal = writeTargetRefusal(fileName); !refusal.isEmpty()) return refusal;
    grid.fetchAll();
    const QList<ExportColumn> cols = grid.visibleColumns();
    const int n = grid.rowCount();
    if (cols.size() > kMaxColumns) return QStringLiteral("列数超过工作表的上限");
    if (n + 3 > LXW_ROW_MAX) return QStringLiteral("记录数超过工作表的上限");
    const int lastCol = static_cast<int>(cols.size()) - 1;

    // Built beside the target and moved over it when complete.
    const QFileInfo target(fileName);
    QTemporaryDir work(target.absoluteDir().filePath(QStringLiteral(".qvxlsx-XXXXXX")));
    if (!work.isValid()) return work.errorString();
    const QString tmpName = work.filePath(QStringLiteral("export.xlsx"));

    lxw_workbook* wb = workbook_new(QFile::encodeName(tmpName).constData());
    if (!wb) return QStringLiteral("无法创建工作簿");
    Writer w(wb);
    lxw_worksheet* ws = w.sheet();

    const bool hasTitle = !layout.title.isEmpty();
    int r = 0;
    if (hasTitle) {
        CellStyle s;
        s.centre = true;
        w.check(worksheet_write_string(ws, r, 1, layout.title.toUtf8().constData(), w.format(s)));
        ++r;
    }

    // Caption row.
    const int captionRow = r;
    const int frameTop = captionRow;
    const int frameBottom = captionRow + n;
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
        w.check(worksheet_set_column(ws, c, c, cols[c].width / 6, nullptr));
        w.check(worksheet_write_string(ws, r, c, cols[c].title.toUtf8().constData(),
                                       w.format(framed(s, r, c))));
    }
    ++r;

    // Records.
    const int markField = grid.fieldIndex(QStringLiteral("KorvaleID"));
    for (int row = 0; row < n; ++row, ++r) {
        int mark = 0;
        if (markField >= 0) mark = static_cast<int>(grid.asDouble(row, grid.columns()[markField]));
        for (int c = 0; c <= lastCol; ++c) {
            const ExportColumn& col = cols[c];
            const FieldType t = grid.effectiveType(row, col);
            CellStyle s;
            switch (t) {
            case FieldType::Float: s.numFormat = QStringLiteral("#,##0.00_ "); break;
            case FieldType::String:
            case FieldType::WideString: s.numFormat = QStringLiteral("@"); break;
            case FieldType::DateTime:
            case FieldType::Date: s.numFormat = QStringLiteral("yyyy-mm-dd"); break;
            case FieldType::Time: s.numFormat = QStringLiteral("hh:mm:ss"); break;
            default: break;
            }
            if (mark >= 3) s.bold = true;
            if (mark == 3) {
                s.fill = kMarkFill;
                s.fontColor = kMarkFont;
            }
            lxw_format* f = w.format(framed(s, r, c));

            if (grid.isNull(row, col)) {
                w.check(worksheet_write_blank(ws, r, c, f));
                continue;
            }
            const QString text = grid.asString(row, col);
            if (isNumericType(t)) {
                bool ok = false;
                const double d = grid.value(row, col).toDouble(&ok);
                if (ok) {
                    w.check(worksheet_write_number(ws, r, c, d, f));
                    continue;
                }
            } else if (t == FieldType::Boolean) {
                w.check(worksheet_write_boolean(ws, r, c, grid.asBoolean(row, col), f));
                continue;
            } else if (t == FieldType::Date || t == FieldType::DateTime) {
                const QDateTime dt = dateTimeOf(text);
                if (dt.isValid()) {
                    lxw_datetime v = toLxw(dt);
                    w.check(worksheet_write_datetime(ws, r, c, &v, f));
                    continue;
                }
            } else if (t == FieldType::Time) {
                const QTime tm = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
                if (tm.isValid()) {
                    lxw_datetime v{};
                    v.hour = tm.hour();
                    v.min = tm.minute();
                    v.sec = tm.second();
                    w.check(worksheet_write_datetime(ws, r, c, &v, f));
                    continue;
                }
            }
            if (text.isEmpty())
                w.check(worksheet_write_blank(ws, r, c, f));
            else
                w.check(worksheet_write_string(ws, r, c, text.toUtf8().constData(), f));
        }
    }

    // Title across the width of the table.
    if (hasTitle && lastCol >= 1) {
        CellStyle s;
        s.bottom = true;
        s.centre = true;
        s.bold = true;
        s.fontSize = 18;
        w.check(worksheet_merge_range(ws, 0, 0, 0, lastCol, layout.title.toUtf8().constData(), w.format(s)));
    }

    // Footer in column B of the row after the data; the active cell ends there.
    int selFirstCol = 1, selLastCol = 1;
    if (layout.footerCell && !layout.footer.isEmpty()) {
        CellStyle s;
        s.wrap = true;
        if (lastCol >= 1) {
            w.check(worksheet_merge_range(ws, r, 0, r, lastCol, layout.footer.toUtf8().constData(), w.format(s)));
            selFirstCol = 0;
            selLastCol = lastCol;
        } else {
            w.check(worksheet_write_string(ws, r, 1, layout.footer.toUtf8().constData(), w.format(s)));
        }
        w.check(worksheet_set_row(ws, r, 14.0 * lineCount(layout.footer), nullptr));
    }
    worksheet_set_selection(ws, r, selFirstCol, r, selLastCol);

    const lxw_error closed = workbook_close(wb);
    if (!w.error().isEmpty()) return w.error();
    if (closed != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(closed));

    if (QFile::exists(fileName) && !QFile::remove(fileName)) return QStringLiteral("文件正在使用");
    if (!QFile::rename(tmpName, fileName)) return QStringLiteral("无法写入文件");
    return QString();
}

}  // namespace qv
