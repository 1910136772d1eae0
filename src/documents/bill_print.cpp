/*
 * Builds the SELECT that prints a document's lines and asks whether printing is allowed. The
 * layout rows of the line table become the column list with its captions, and the print view
 * decides which warehouse names follow. Only the bill number is bound as a value; the names taken
 * from the layout or the caller are checked or quoted before they enter the SQL text.
 */
#include "documents/bill_print.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "foundation/data_modules.h"
#include "shell/window_metadata.h"

namespace qv {

namespace {

bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// A caption written as a quoted name: any text, with its quotes doubled.
QString quotedCaption(const QString& caption) {
    // The caption 6" pipe becomes "6"" pipe", so a quote inside it does not end the name early.
    QString c = caption;
    c.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + c + QLatin1Char('"');
}

}  // namespace

PrintStatement linePrintStatement(Database& db, const QString& detailTable, const QString& printView,
                                  const QString& billNo) {
    // The view name follows FROM as plain text, so it is checked before any other work.
    if (!plainName(printView)) throw std::invalid_argument("print view name");
    WindowMetadata meta(db);
    QStringList columns;
    for (const ColumnDef& c : meta.columns(detailTable)) {
        if (!plainName(c.code)) continue;
        // A user who may not see cost prices does not get them on paper either.
        if (WindowMetadata::hiddenForSession(detailTable, c.code)) continue;
        // Without a print title the field is named after itself: Quantity AS "Quantity".
        const QString caption = c.printTitle.isEmpty() ? c.code : c.printTitle;
        columns << c.code + QStringLiteral(" AS ") + quotedCaption(caption);
    }
    // The branches exclude each other: with "*" no warehouse column is added by name, as the
    // view's own columns are all taken.
    if (columns.isEmpty()) {
        columns << QStringLiteral("*");
    } else if (printView == QLatin1String("QueryMove")) {
        columns << QStringLiteral("StorageName1 AS \"转出仓名称\"") << QStringLiteral("StorageName2 AS \"转入仓名称\"");
    } else if (printView != QLatin1String("QueryInOrder") && printView != QLatin1String("QueryOutOrder")) {
        columns << QStringLiteral("StorageName AS \"仓库名称\"");
    }
    PrintStatement s;
    s.sql = QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = :BillNo ORDER BY ItemIndex")
                .arg(columns.join(QStringLiteral(", ")), printView);
    s.params.insert(QStringLiteral("BillNo"), billNo);
    return s;
}

bool mayPrintBill(const QString& moduleCode) { return CheckRight(moduleCode, QStringLiteral("RPrint"), true); }

}  // namespace qv
