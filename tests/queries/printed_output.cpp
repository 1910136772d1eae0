/*
 * Drives a query window's export and print paths and reads the results back as maps, lists and
 * strings a test can compare. The sheet path triggers the window's export action, answers its save
 * dialog, then joins two readings of the same file: texts from the import reader and cell types
 * from the raw worksheet XML. The print paths prepare the report directly, with a fixed date and
 * time so that the clock cannot change the pages. A missing file or column is reported as a test
 * failure and an empty result is returned.
 */
#include "printed_output.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "components/data/sheet_reader.h"
#include "components/export/export_open_ui.h"
#include "components/export/grid_workbook.h"
#include "components/report/report_labels.h"
#include "shell/query_base_window.h"
#include "support/file_dialog_answers.h"
#include "support/zip_parts.h"

namespace qvtest {

namespace {

// The references of the cells the first worksheet holds as numbers: those
// without a type or of type "n" (the import reader gives text only).
QStringList numberCells(const QString& fileName) {
    QStringList out;
    QXmlStreamReader r(readZipPart(fileName, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!r.atEnd()) {
        r.readNext();
        // The reader also stops at end tags, which carry no attributes; without the start check
        // each would pass as an untyped cell.
        if (!r.isStartElement() || r.name() != QLatin1String("c")) continue;
        const QString type = r.attributes().value(QLatin1String("t")).toString();
        if (type.isEmpty() || type == QLatin1String("n")) out << r.attributes().value(QLatin1String("r")).toString();
    }
    return out;
}

}  // namespace

SheetCells exportedSheet(qv::TMDIBaseQuery* w, const QString& fileName) {
    // An opener that does nothing keeps the export from launching a program on the file; the empty
    // function set after the trigger takes it out again.
    qv::setExportedFileOpener([](const QString&) {});
    ModalDriver save;
    // Registered before the trigger, because the save dialog runs inside that call. A failed
    // assertion leaves only this handler, not the function.
    save.onNextModal([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(d, nullptr);
        qvtest::chooseFileName(*d, fileName);
    });
    w->N7->trigger();
    qv::setExportedFileOpener({});
    EXPECT_TRUE(save.ran());
    SheetCells cells;
    if (!QFile::exists(fileName)) {
        ADD_FAILURE() << "nothing exported to " << fileName.toStdString();
        return cells;
    }
    qv::readSheetCells(fileName, [&](int row, int col, const QString& text) { cells[{row, col}].text = text; });
    const QStringList numbers = numberCells(fileName);
    // Joins both readings by reference: key (3, 2) is row 3, column B, looked up as "B3".
    for (auto it = cells.begin(); it != cells.end(); ++it)
        it->number = numbers.contains(qv::ColumnLetters(it.key().second) + QString::number(it.key().first));
    return cells;
}

SheetColumn sheetColumn(const SheetCells& sheet, const QString& caption) {
    SheetColumn out;
    // Columns count from 1, so 0 means not found. With a repeated caption the rightmost column
    // wins, since the map is ordered by row, then column.
    int col = 0;
    for (auto it = sheet.cbegin(); it != sheet.cend(); ++it)
        if (it.key().first == 1 && it->text == caption) col = it.key().second;
    if (col == 0) {
        ADD_FAILURE() << "no column " << caption.toStdString();
        return out;
    }
    for (auto it = sheet.cbegin(); it != sheet.cend(); ++it)
        if (it.key().first > 1 && it.key().second == col && !it->text.isEmpty())
            (it->number ? out.numbers : out.texts) << it->text;
    return out;
}

QMap<QString, QString> printedTotals(const qv::TMDIBaseQuery* w) {
    using qv::report::PreparedElement;
    const qv::report::PreparedReport r = w->prepareGridReport(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    QMap<QString, QString> out;
    if (r.pages.isEmpty()) return out;
    const QList<PreparedElement>& elements = r.pages.last().elements;
    const PreparedElement* total = nullptr;
    for (const PreparedElement& e : elements)
        if (e.kind == PreparedElement::Kind::Text && e.text == QStringLiteral("合计:")) total = &e;
    if (!total) return out;
    // The column titles: the line of the first title of the page's table.
    const QList<qv::GridColumn>& columns = w->Columns;
    // Titles are looked up on the first page and totals on the last, so a column is matched by its
    // left edge alone. A column without a printed title gets no entry.
    for (const qv::GridColumn& c : columns) {
        const PreparedElement* title = nullptr;
        for (const PreparedElement& e : r.pages.first().elements)
            if (e.kind == PreparedElement::Kind::Text && e.text == c.title) title = &e;
        if (!title) continue;
        for (const PreparedElement& e : elements)
            if (e.kind == PreparedElement::Kind::Text && qAbs(e.rect.top() - total->rect.top()) < 0.01 &&
                qAbs(e.rect.left() - title->rect.left()) < 0.01)
                out[c.title] = e.text;
    }
    return out;
}

namespace {

qv::report::PreparedReport printed(const qv::TMDIBaseQuery* w) {
    return w->prepareGridReport(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
}

}  // namespace

QStringList printedTexts(const qv::TMDIBaseQuery* w) {
    QStringList out;
    for (const auto& page : printed(w).pages)
        for (const auto& e : page.elements) out << e.text;
    return out;
}

QString exportedText(const qv::TMDIBaseQuery* w) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.txt"));
    qv::report::ExportReportToText(printed(w), file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "nothing exported to " << file.toStdString();
        return {};
    }
    // The file is read before the temporary directory is removed on return.
    return QTextCodec::codecForName("GB18030")->toUnicode(f.readAll());
}

}  // namespace qvtest
