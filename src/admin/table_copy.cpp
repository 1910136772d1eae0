#include "admin/table_copy.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <QUrl>

namespace qv {

namespace {

bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0x7f) return false;
    return true;
}

// The letter-case fold SQLite itself applies to identifiers (ASCII only).
QString fold(const QString& s) { return s.toLower(); }

bool containsName(const QStringList& list, const QString& name) {
    for (const QString& n : list)
        if (fold(n) == fold(name)) return true;
    return false;
}

}  // namespace

bool TableCopy::isSavedQuery(const QString& name) {
    const QString upper = name.toUpper();
    return upper.startsWith(QStringLiteral("QUERY")) || upper.startsWith(QStringLiteral("STK"));
}

QString TableCopy::quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList TableCopy::names(const QString& schema, const QString& types) {
    QStringList out;
    // The schema name is the program's own; the types a fixed text.
    for (const Row& r : db_.rows(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN (%2) "
                                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                                     .arg(quoted(schema), types)))
        out << r.value(QStringLiteral("name")).toString();
    return out;
}

QStringList TableCopy::columns(const QString& schema, const QString& table) {
    QStringList out;
    for (const Row& r : db_.rows(QStringLiteral("SELECT name FROM pragma_table_info(:t, :s) ORDER BY cid"),
                                 {{QStringLiteral("t"), table}, {QStringLiteral("s"), schema}}))
        out << r.value(QStringLiteral("name")).toString();
    return out;
}

QList<TableCopy::Match> TableCopy::matches(const CopyRules& rules) {
    QHash<QString, QString> targetTables;
    for (const QString& t : names(target_, QStringLiteral("'table'"))) targetTables.insert(fold(t), t);
    QList<Match> out;
    const QStringList sourceNames = names(source_, QStringLiteral("'table', 'view'"));
    for (int i = 0; i < sourceNames.size(); ++i) {
        const QString& name = sourceNames.at(i);
        // Only names SQLite matches the same way reach the target lookup.
        if (!isAscii(name) || isSavedQuery(name)) continue;
        const QString table = targetTables.value(fold(name));
        if (table.isEmpty() || !rules.takes || !rules.takes(table)) continue;
        out.append({table, i, sourceNames.size()});
    }
    return out;
}

QStringList TableCopy::dropped(const CopyRules& rules) {
    QStringList out;
    for (const Match& m : matches(rules)) {
        const QStringList targetColumns = columns(target_, m.table);
        for (const QString& c : columns(source_, m.table))
            if (!containsName(targetColumns, c) && !containsName(rules.skippedColumns, c))
                out << m.table + QLatin1Char('.') + c;
    }
    return out;
}

// The rows go in the order of the source's rows, a range of them at a
// time: each step is a statement of its own, so the source (a set other
// computers share) is held for one step at most, never for a whole table.
// A view standing where the target has a table goes at once.
void TableCopy::copyRows(const QString& table, const QString& target, const QString& list) {
    const QString source = quoted(source_) + QLatin1Char('.') + quoted(table);
    const bool isTable = db_.exists(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE")
                                        .arg(quoted(source_)),
                                    {{QStringLiteral("t"), table}});
    if (!isTable) {
        db_.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(target, list, source));
        return;
    }
    const Row span = db_.row(QStringLiteral("SELECT min(rowid) AS lo, max(rowid) AS hi FROM %1").arg(source));
    if (span.value(QStringLiteral("lo")).isNull()) return;
    const qint64 last = span.value(QStringLiteral("hi")).toLongLong();
    const QString step = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid > :a AND rowid <= :b "
                                        "ORDER BY rowid")
                             .arg(target, list, source);
    qint64 rows = kFirstStepRows;
    for (qint64 from = span.value(QStringLiteral("lo")).toLongLong() - 1; from < last;) {
        const qint64 to = from + std::min(rows, last - from);
        QElapsedTimer took;
        took.start();
        db_.execute(step, {{QStringLiteral("a"), from}, {QStringLiteral("b"), to}});
        from = to;
        // About kStepMs a step, whatever the rows' width.
        const qint64 ms = std::max<qint64>(1, took.elapsed());
        rows = std::clamp<qint64>(rows * kStepMs / ms, kFirstStepRows / 10, kFirstStepRows * 20);
    }
}

QStringList TableCopy::run(const CopyRules& rules, const Progress& progress) {
    QStringList copied;
    for (const Match& m : matches(rules)) {
        if (progress) progress(m.position * 100 / qMax(1, m.of));
        const QString& table = m.table;
        const QStringList sourceColumns = columns(source_, table);
        const bool idCopied = containsName(rules.idTables, table);
        QStringList taken;
        for (const QString& c : columns(target_, table)) {
            if (!containsName(sourceColumns, c)) continue;
            if (!idCopied && fold(c) == QStringLiteral("id")) continue;
            if (containsName(rules.skippedColumns, c)) continue;
            taken << quoted(c);
        }
        const QString target = quoted(target_) + QLatin1Char('.') + quoted(table);
        db_.execute(QStringLiteral("DELETE FROM %1").arg(target));
        // A row with no column to set is not added.
        if (!taken.isEmpty()) copyRows(table, target, taken.join(QStringLiteral(", ")));
        copied << table;
    }
    if (progress) progress(100);
    return copied;
}

AttachedFile::AttachedFile(Database& connection, const QString& fileName, const QString& schema, bool readOnly)
    : db_(connection), schema_(schema) {
    QString name = fileName;
    if (readOnly) {
        // A URI names the file unambiguously whatever characters its path
        // holds, and carries the read-only mode.
        name = QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    }
    db_.execute(QStringLiteral("ATTACH DATABASE :f AS %1").arg(TableCopy::quoted(schema)),
                {{QStringLiteral("f"), name}});
}

AttachedFile::~AttachedFile() {
    try {
        db_.execute(QStringLiteral("DETACH DATABASE %1").arg(TableCopy::quoted(schema_)));
    } catch (const DbError&) {
        // The connection closes with the file attached; nothing is lost.
    }
}

}  // namespace qv
