#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qv {
class TMDIBaseQuery;
}

namespace qvtest {

// What a query window's print menu hands out, read back as its user gets
// it.

// One cell of an exported sheet: its text as the sheet shows it, and
// whether the sheet holds it as a number (a text "300" reads the same).
struct SheetCell {
    QString text;
    bool number = false;
};
// Cells by 1-based row and column.
using SheetCells = QMap<QPair<int, int>, SheetCell>;

// 打印 › 导出Excel of the window, the file given in its save dialog, read
// back through the import reader.
SheetCells exportedSheet(qv::TMDIBaseQuery* w, const QString& fileName);

// The cells under a caption of the sheet's first row, split into those the
// sheet holds as numbers and those it holds as text (empty cells left out).
struct SheetColumn {
    QStringList numbers, texts;
};
SheetColumn sheetColumn(const SheetCells& sheet, const QString& caption);

// The printed page's totals line (the one that begins "合计:"): the text
// printed under each column title.
QMap<QString, QString> printedTotals(const qv::TMDIBaseQuery* w);

// Every text of the printed pages, page after page.
QStringList printedTexts(const qv::TMDIBaseQuery* w);
// The printed pages saved as a text file (the preview's 保存 as "文本文件"),
// read back from the Chinese code page.
QString exportedText(const qv::TMDIBaseQuery* w);

}  // namespace qvtest
