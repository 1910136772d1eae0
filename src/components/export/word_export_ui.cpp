/*
 * Turns a grid into an OpenDocument text file in three stages: a QTextDocument is built, rendered
 * to bytes in memory, and written through QSaveFile. Each stage that fails leaves its explanation
 * in one string, so there is a single place that shows the error and returns false. The desktop is
 * asked to open the file only after the commit succeeded.
 */
#include "components/export/word_export_ui.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <memory>

#include "components/export/export_error.h"
#include "components/export/export_open_ui.h"
#include "foundation/acct_file_copies.h"
#include "foundation/messages.h"

namespace qv {

QString wordFileName(const QString& fileName) {
    if (fileName.endsWith(QStringLiteral(".odt"), Qt::CaseInsensitive)) return fileName;
    // Another extension is kept and added to: "list.doc" becomes "list.doc.odt".
    return fileName + QStringLiteral(".odt");
}

QTextDocument* buildWordDocument(const ExportSource& grid, const QString& title, const QString& footer) {
    auto* doc = new QTextDocument;
    QTextCursor cur(doc);
    if (!title.isEmpty()) {
        cur.insertText(title);
        cur.insertBlock();
    }
    // Must come before rowCount(), because the table is created with a fixed number of rows.
    grid.fetchAll();
    const QList<ExportColumn> cols = grid.visibleColumns();
    const int n = grid.rowCount();
    // A grid without visible columns gets no table. One without records still gets its caption
    // row, as n + 1 is then 1.
    if (!cols.isEmpty()) {
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setCellSpacing(0);
        tf.setCellPadding(2);
        tf.setBorderCollapse(true);
        QTextTable* table = cur.insertTable(n + 1, static_cast<int>(cols.size()), tf);
        for (int c = 0; c < cols.size(); ++c) table->cellAt(0, c).firstCursorPosition().insertText(cols[c].title);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < cols.size(); ++c) {
                const ExportColumn& col = cols[c];
                QString text;
                // The type is asked for each cell, not once per column, since effectiveType takes
                // the row as well.
                if (grid.effectiveType(r, col) == FieldType::Boolean)
                    text = grid.asBoolean(r, col) ? QStringLiteral("是") : QStringLiteral("否");
                else
                    text = grid.asString(r, col);
                table->cellAt(r + 1, c).firstCursorPosition().insertText(text);
            }
        }
        // insertTable leaves the cursor in the first cell. Without this move the next block and
        // the footer would go inside the table.
        cur.movePosition(QTextCursor::End);
    }
    // The empty paragraph after the table, then the footer.
    cur.insertBlock();
    if (!footer.isEmpty()) cur.insertText(footer);
    return doc;
}

bool ExportToWord(const ExportSource& grid, const QString& title, const QString& footer,
                  const QString& fileName) {
    const QString name = wordFileName(fileName);
    QString reason;
    // Both refusals are settled before the document is built, so a large grid is not read for
    // nothing.
    if (!grid.isActive()) {
        reason = inactiveDatasetText();
    } else if (const QString refusal = writeTargetRefusal(name); !refusal.isEmpty()) {
        reason = refusal;
    } else {
        std::unique_ptr<QTextDocument> doc(buildWordDocument(grid, title, footer));
        // The writer closes its device when done, so it writes to memory and
        // the file is replaced in one step afterwards.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        const bool built = writer.write(doc.get());
        const QByteArray bytes = buffer.data();
        // QSaveFile writes to a temporary file and replaces the target on commit(). If rendering
        // or writing fails, commit() is not reached and an existing file keeps its content.
        QSaveFile file(name);
        if (!built || bytes.isEmpty())
            reason = cannotWriteText(name, QString());
        else if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            reason = cannotWriteText(name, file.errorString());
    }
    if (!reason.isEmpty()) {
        messages().error(reason);
        return false;
    }
    openExportedFile(name);
    return true;
}

}  // namespace qv
