/*
 * Holds rows against a CSV file of expected ones and reports the outcome as a googletest
 * assertion. Both overloads read the file, turn the actual values into text in the order of its
 * header, and leave the verdict to `compare`, which goes by position, so row order matters. The
 * data set form can pass over columns that were not asked for; the row list form takes a missing
 * column as empty.
 */
#include "support/golden_rows.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <cmath>

#include "foundation/dataset.h"
#include "foundation/sql_dataset.h"

namespace qvtest {

namespace {

// Reads character by character, with `quoted` telling whether a comma separates or belongs to the
// cell. The line "a,""b""",c gives the two cells a,"b" and c.
QStringList splitCsvLine(const QString& line) {
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                // Steps over the second quote of a pair, which would otherwise end the quoted
                // part.
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no comma after it; a line ending in a comma thus gets an empty last cell.
    cells << cell;
    return cells;
}

// Null becomes empty text, so the file cannot tell a null from an empty string.
QString cellText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is written as a bare date, so a day matches whether it comes as a date or as a
        // date with time.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// Texts that differ still match when both are numbers less than 0.000001 apart, so 12.50 equals
// 12.5. Empty text is no number and does not match 0.
bool sameCell(const QString& expected, const QString& actual) {
    if (expected == actual) return true;
    bool e = false, a = false;
    const double x = expected.toDouble(&e);
    const double y = actual.toDouble(&a);
    return e && a && std::fabs(x - y) < 1e-6;
}

::testing::AssertionResult compare(const QStringList& header, const QList<QStringList>& actual,
                                   const QList<QStringList>& expected, const QString& csvName) {
    bool ok = actual.size() == expected.size();
    QStringList report;
    // Runs to the longer of the two lists, so missing and surplus rows show up in the report as
    // "(none)" on one side.
    const int n = std::max(actual.size(), expected.size());
    for (int i = 0; i < n; ++i) {
        const QStringList e = expected.value(i);
        const QStringList a = actual.value(i);
        bool same = i < expected.size() && i < actual.size();
        // The header sets how many cells are compared; a cell missing from a short row counts as
        // empty.
        for (int c = 0; same && c < header.size(); ++c) same = sameCell(e.value(c), a.value(c));
        ok = ok && same;
        // All three texts go into one `arg` call, so a "%2" inside a cell is not taken for a
        // placeholder.
        report << QStringLiteral("%1 expected: %2\n  actual:   %3")
                      .arg(same ? QStringLiteral(" ") : QStringLiteral("*"),
                           i < expected.size() ? e.join(QLatin1Char(',')) : QStringLiteral("(none)"),
                           i < actual.size() ? a.join(QLatin1Char(',')) : QStringLiteral("(none)"));
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << csvName.toStdString() << " differs ("
                                         << header.join(QLatin1Char(',')).toStdString() << "):\n"
                                         << report.join(QLatin1Char('\n')).toStdString();
}

// `header` must come in empty, since the first line that is not blank fills it. Lines are cut
// before quotes are read, so a quoted cell cannot contain a line break.
bool readCsv(const QString& path, QStringList& header, QList<QStringList>& rows, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read ") + f.fileName();
        return false;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        if (line.isEmpty()) continue;
        if (header.isEmpty())
            header = splitCsvLine(line);
        else
            rows << splitCsvLine(line);
    }
    return true;
}

// Searches key by key because field names are matched without regard to case. An absent field
// gives an invalid value, which `cellText` writes as empty.
QVariant rowValue(const qv::Row& row, const QString& field) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

}  // namespace

::testing::AssertionResult rowsMatchCsvFile(const qv::DataSet& ds, const QString& csvName) {
    QStringList header;
    QList<QStringList> expected;
    QString error;
    if (!readCsv(csvName, header, expected, error)) return ::testing::AssertionFailure() << error.toStdString();
    // Rows read with only the columns their window uses are held against
    // the file's columns they have: a column the statement has but the rows
    // were not asked for is passed over (in the header and in every row).
    const auto* sql = dynamic_cast<const qv::SqlDataSet*>(&ds);
    // Any other kind of data set gives an empty list, so there each missing column is a failure.
    const QStringList pruned = sql ? sql->statementColumns() : QStringList{};
    QList<int> fields;
    // Runs parallel to `fields`: the column's place in the file here, its place in the rows there.
    // With columns A, B, C and B passed over, it holds 0 and 2.
    QList<int> kept;
    for (int c = 0; c < header.size(); ++c) {
        const QString& h = header.at(c);
        const int f = ds.fieldIndex(h);
        if (f < 0 && pruned.contains(h, Qt::CaseInsensitive)) continue;
        if (f < 0) return ::testing::AssertionFailure() << "no field " << h.toStdString() << " in the rows";
        fields << f;
        kept << c;
    }
    // With no columns left, `compare` would look at nothing but the number of rows.
    if (fields.isEmpty()) return ::testing::AssertionFailure() << "no column of the file in the rows";
    if (kept.size() < header.size()) {
        QStringList h;
        for (int c : kept) h << header.at(c);
        // Expected rows shrink to the kept columns too, so that cell positions agree with the
        // actual rows again.
        for (QStringList& row : expected) {
            QStringList cells;
            for (int c : kept) cells << row.value(c);
            row = cells;
        }
        header = h;
    }
    QList<QStringList> actual;
    // A closed data set counts as having no rows and matches a file holding only a header.
    if (ds.isActive())
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            for (int f : fields) cells << cellText(ds.valueAt(r, f));
            actual << cells;
        }
    return compare(header, actual, expected, csvName);
}

::testing::AssertionResult rowsMatchCsvFile(const QList<qv::Row>& rows, const QString& csvName) {
    QStringList header;
    QList<QStringList> expected;
    QString error;
    if (!readCsv(csvName, header, expected, error)) return ::testing::AssertionFailure() << error.toStdString();
    QList<QStringList> actual;
    for (const qv::Row& row : rows) {
        QStringList cells;
        for (const QString& h : header) cells << cellText(rowValue(row, h));
        actual << cells;
    }
    return compare(header, actual, expected, csvName);
}

}  // namespace qvtest
