#include "foundation/staged_read.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "foundation/database_wait.h"
#include "foundation/document_identity.h"
#include "foundation/sqlite_statement.h"

namespace qv {

using namespace readsource;

namespace {

constexpr auto CI = QRegularExpression::CaseInsensitiveOption;

std::atomic<int> g_nextStage{1};

const QString kFrom = QStringLiteral("qvStageFrom");
const QString kTo = QStringLiteral("qvStageTo");

bool hasName(const QStringList& names, const QString& n) { return names.contains(n, Qt::CaseInsensitive); }

// The names a text uses, in lower case.
QSet<QString> wordsOf(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QSet<QString> out;
    for (auto it = word.globalMatch(text); it.hasNext();) out.insert(it.next().captured(0).toLower());
    return out;
}

bool selectsAll(const QString& text) {
    static const QRegularExpression star(QStringLiteral("(^|[\\s,.])\\*"));
    return star.match(text).hasMatch();
}

// The tables with a Dates column that `name` reads, through views of views.
void datedTables(Database& db, const QString& name, QStringList& out, int depth = 0) {
    if (depth > 6 || hasName(out, name)) return;
    const Object o = objectOf(db, name);
    if (o.type == QLatin1String("table")) {
        if (hasName(columnsOf(db, name), QStringLiteral("Dates"))) out << name;
        return;
    }
    if (o.type != QLatin1String("view")) return;
    static const QRegularExpression source(QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)"), CI);
    for (auto it = source.globalMatch(viewSelect(o.sql)); it.hasNext();) datedTables(db, it.next().captured(1), out, depth + 1);
}

// A column's declared type and collation, as the table behind it declares
// them (an expression has none: no affinity, compared as binary).
QString columnDeclaration(sqlite3* conn, sqlite3_stmt* s, int c) {
    const char* dbName = sqlite3_column_database_name(s, c);
    const char* table = sqlite3_column_table_name(s, c);
    const char* origin = sqlite3_column_origin_name(s, c);
    QString out;
    if (dbName && table && origin) {
        const char* type = nullptr;
        const char* coll = nullptr;
        if (sqlite3_table_column_metadata(conn, dbName, table, origin, &type, &coll, nullptr, nullptr, nullptr) ==
            SQLITE_OK) {
            if (type && *type) out += QLatin1Char(' ') + QString::fromUtf8(type);
            if (coll && *coll) out += QStringLiteral(" COLLATE ") + QString::fromUtf8(coll);
        }
    }
    return out;
}

bool exec(sqlite3* conn, const char* sql) { return sqlite3_exec(conn, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

StagedRead::StagedRead(Database& db) : db_(db) {}

StagedRead::~StagedRead() { drop(); }

bool StagedRead::prepare(const QString& select, const QString& where, const QString& tail, const Params& params) {
    drop();
    static const QRegularExpression lastSource(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*$"), CI);
    const QString sel = select.trimmed();
    const QRegularExpressionMatch m = lastSource.match(sel);
    if (!m.hasMatch() || sourceCount(sel) != 1) return false;
    const QString name = m.captured(1);
    const Object object = objectOf(db_, name);
    if (object.type.isEmpty()) return false;
    static const QRegularExpression whereHead(QStringLiteral("^\\s*where\\b"), CI);
    QString wanted = where;
    wanted.remove(whereHead);
    wanted = wanted.trimmed();

    QString source, alias, definition, usedText;
    QStringList columns = columnsOf(db_, name);
    if (documentRows(columns)) {
        source = name;
        usedText = select + where + tail;
    } else if (object.type == QLatin1String("view")) {
        // A view over one source of document rows: its definition over the
        // copies of that source's rows.
        definition = viewSelect(object.sql);
        static const QRegularExpression shape(
            QStringLiteral("^select\\b.*\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:as\\s+)?(?!where\\b)([A-Za-z_][A-Za-z0-9_]*))?"
                           "\\s*(?:\\bwhere\\b(.*?))?;?\\s*$"),
            CI | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression grouped(
            QStringLiteral("\\b(group\\s+by|having|distinct|union|intersect|except|limit|order\\s+by)\\b"), CI);
        const QRegularExpressionMatch d = shape.match(definition);
        if (!d.hasMatch() || sourceCount(definition) != 1 || grouped.match(definition).hasMatch()) return false;
        source = d.captured(1);
        alias = d.captured(2);
        columns = columnsOf(db_, source);
        if (!documentRows(columns)) return false;
        wanted = d.captured(3).trimmed();
        usedText = definition;
    } else {
        return false;
    }

    // The columns used (all of them for a "*"), the date and number always.
    const bool all = selectsAll(definition.isEmpty() ? select : definition);
    if (!makeCopy(source, alias, usedColumns(columns, wordsOf(usedText), all), wanted)) return false;

    // The statement over the copies: they take the source's name, so the
    // statement reads as it did.
    QString over = QStringLiteral("temp.") + quotedSqlName(table_);
    if (!definition.isEmpty()) {
        view_ = QStringLiteral("qv_stagev_%1").arg(stage_);
        static const QRegularExpression src(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"), CI);
        const QRegularExpressionMatch d = src.match(definition);
        QString def = definition;
        if (def.endsWith(QLatin1Char(';'))) def.chop(1);
        def = def.left(d.capturedStart(1)) + over + (alias.isEmpty() ? QStringLiteral(" AS ") + quotedSqlName(source) : QString()) +
              def.mid(d.capturedEnd(1));
        try {
            db_.execute(QStringLiteral("CREATE TEMP VIEW ") + quotedSqlName(view_) + QStringLiteral(" AS ") + def);
        } catch (...) {
            drop();
            throw;
        }
        over = QStringLiteral("temp.") + quotedSqlName(view_);
    }
    final_ = sel.left(m.capturedStart(1)) + over + QStringLiteral(" AS ") + quotedSqlName(name) + where + tail;
    beginReading(params);
    return true;
}

bool StagedRead::prepareTable(const QString& table, const QString& where, const QString& statement,
                              const Params& params) {
    drop();
    const Object object = objectOf(db_, table);
    if (object.type != QLatin1String("table")) return false;
    const QStringList columns = columnsOf(db_, table);
    if (!documentRows(columns)) return false;
    static const QRegularExpression whereHead(QStringLiteral("^\\s*where\\b"), CI);
    QString wanted = where;
    wanted.remove(whereHead);
    wanted = wanted.trimmed();

    const QSet<QString> words = wordsOf(statement + QLatin1Char(' ') + wanted);
    const bool all = selectsAll(statement);
    if (!makeCopy(table, QString(), usedColumns(columns, words, all), wanted)) return false;
    QHash<QString, QString> copies;  // source table (lower case) -> its copy
    copies.insert(table.toLower(), table_);
    try {
        // The other tables the statement reads are small (goods, warehouses,
        // opening stock): each is copied whole by one short read, so that
        // the statement over the copies never touches the shared file.
        static const QRegularExpression named(QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)\\b(?!\\s*\\.)"), CI);
        for (auto it = named.globalMatch(statement); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (copies.contains(name.toLower()) || objectOf(db_, name).type != QLatin1String("table")) continue;
            const QString copy = QStringLiteral("qv_stage_%1_%2").arg(stage_).arg(copies.size());
            const QStringList kept = usedColumns(columnsOf(db_, name), words, all);
            QString list;
            for (const QString& c : kept) list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + quotedSqlName(c);
            db_.execute(QStringLiteral("CREATE TEMP TABLE ") + quotedSqlName(copy) + QStringLiteral(" (") +
                        declaredColumns(quotedSqlName(name), quotedSqlName(name), kept) + QLatin1Char(')'));
            extraTables_ << copy;
            db_.execute(QStringLiteral("INSERT INTO temp.") + quotedSqlName(copy) + QStringLiteral(" (") + list +
                        QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM main.") + quotedSqlName(name));
            copies.insert(name.toLower(), copy);
        }
        planIndexes(statement, params, copies);
    } catch (...) {
        drop();
        throw;
    }
    final_ = overCopies(statement, copies);
    beginReading(params);
    return true;
}

QStringList StagedRead::usedColumns(const QStringList& columns, const QSet<QString>& words, bool all) {
    QStringList kept;
    const QString number = documentNumberColumn(columns);
    for (const QString& c : columns)
        if (all || words.contains(c.toLower()) || c.compare(QLatin1String("Dates"), Qt::CaseInsensitive) == 0 ||
            (!number.isEmpty() && c.compare(number, Qt::CaseInsensitive) == 0))
            kept << c;
    return kept;
}

QString StagedRead::declaredColumns(const QString& from, const QString& ref, const QStringList& columns) {
    sqlite3* conn = sqliteConnectionOf(db_);
    QString create;
    // Each column as the table behind it declares it, so the copies group,
    // order and compare as the source's rows do.
    for (const QString& column : columns) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text =
            (QStringLiteral("SELECT ") + ref + QLatin1Char('.') + quotedSqlName(column) + QStringLiteral(" FROM ") + from +
             QStringLiteral(" LIMIT 0"))
                .toUtf8();
        QString decl;
        if (conn && sqlite3_prepare_v2(conn, text.constData(), int(text.size()), &st, nullptr) == SQLITE_OK)
            decl = columnDeclaration(conn, st, 0);
        sqlite3_finalize(st);
        create += (create.isEmpty() ? QString() : QStringLiteral(", ")) + quotedSqlName(column) + decl;
    }
    return create;
}

bool StagedRead::makeCopy(const QString& source, const QString& alias, const QStringList& kept, const QString& where) {
    sqlite3* conn = sqliteConnectionOf(db_);
    if (!conn) return false;
    ref_ = alias.isEmpty() ? quotedSqlName(source) : alias;
    from_ = quotedSqlName(source) + (alias.isEmpty() ? QString() : QLatin1Char(' ') + alias);
    where_ = where;
    QString list;
    for (const QString& c : kept) list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + ref_ + QLatin1Char('.') + quotedSqlName(c);
    // How a document is known between steps (document_identity.h); a row
    // standing alone has no key and is never taken for a document read
    // before (see stepRows).
    const DocumentIdentity identity = DocumentIdentity::ofSource(db_, source);
    number_ = quotedSqlName(identity.numberColumn());
    byMaster_ = identity.byMaster();
    const QString key = identity.keyOf(ref_);
    list_ = list;
    key_ = key;
    width_ = int(kept.size());

    stage_ = g_nextStage.fetch_add(1);
    const QString create = declaredColumns(from_, ref_, kept);
    // The next date is looked up in the tables the dates come from, when
    // the source's date is one of theirs.
    dateTables_.clear();
    {
        QStringList dated;
        datedTables(db_, source, dated);
        sqlite3_stmt* st = nullptr;
        const QByteArray text =
            (QStringLiteral("SELECT ") + ref_ + QStringLiteral(".\"Dates\" FROM ") + from_ + QStringLiteral(" LIMIT 0")).toUtf8();
        if (sqlite3_prepare_v2(conn, text.constData(), int(text.size()), &st, nullptr) == SQLITE_OK) {
            const char* table = sqlite3_column_table_name(st, 0);
            const char* origin = sqlite3_column_origin_name(st, 0);
            if (table && origin && hasName(dated, QString::fromUtf8(table)) &&
                QString::fromUtf8(origin).compare(QLatin1String("Dates"), Qt::CaseInsensitive) == 0)
                dateTables_ = dated;
        }
        sqlite3_finalize(st);
    }
    const QString name = QStringLiteral("qv_stage_%1").arg(stage_);
    db_.execute(QStringLiteral("CREATE TEMP TABLE ") + quotedSqlName(name) + QStringLiteral(" (") + create +
                QStringLiteral(")"));
    table_ = name;
    return true;
}

void StagedRead::planIndexes(const QString& statement, const Params& params, const QHash<QString, QString>& copies) {
    // The indexes the statement's plan reads the sources by: the copies get
    // them too, so the statement reads the copies in the same order (sums of
    // fractions come out to the last bit as over the sources) and as fast.
    static const QRegularExpression used(QStringLiteral("\\bUSING\\s+(?:COVERING\\s+)?INDEX\\s+([^\\s(]+)"), CI);
    QStringList names;
    for (const Row& step : db_.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, params)) {
        const QRegularExpressionMatch m = used.match(step.value(QStringLiteral("detail")).toString());
        if (m.hasMatch() && !names.contains(m.captured(1))) names << m.captured(1);
    }
    for (const QString& index : std::as_const(names)) {
        const Row r = db_.row(QStringLiteral("SELECT tbl_name, sql FROM main.sqlite_master WHERE type = 'index' AND name = :n"),
                              {{QStringLiteral("n"), index}});
        const QString copy = copies.value(r.value(QStringLiteral("tbl_name")).toString().toLower());
        static const QRegularExpression partial(QStringLiteral("\\bwhere\\b"), CI);
        if (copy.isEmpty() || partial.match(r.value(QStringLiteral("sql")).toString()).hasMatch()) continue;
        QStringList copied;
        for (const Row& c : db_.rows(QStringLiteral("PRAGMA temp.table_info(") + quotedSqlName(copy) + QLatin1Char(')')))
            copied << c.value(QStringLiteral("name")).toString();
        QString keys;
        bool whole = true;
        for (const Row& c : db_.rows(QStringLiteral("PRAGMA main.index_xinfo(") + quotedSqlName(index) + QLatin1Char(')'))) {
            if (c.value(QStringLiteral("key")).toInt() == 0) continue;
            const QString column = c.value(QStringLiteral("name")).toString();
            if (c.value(QStringLiteral("cid")).toInt() == -2) {
                // An index over an expression: its terms as its definition
                // writes them, when every column they read is copied.
                static const QRegularExpression terms(
                    QStringLiteral("\\bon\\s+\"?[A-Za-z_][A-Za-z0-9_]*\"?\\s*\\((.*)\\)\\s*;?\\s*$"),
                    CI | QRegularExpression::DotMatchesEverythingOption);
                const QRegularExpressionMatch t = terms.match(r.value(QStringLiteral("sql")).toString());
                keys = t.hasMatch() ? t.captured(1) : QString();
                const QStringList own = columnsOf(db_, r.value(QStringLiteral("tbl_name")).toString());
                for (const QString& word : wordsOf(keys))
                    if (hasName(own, word) && !hasName(copied, word)) whole = false;
                break;
            }
            if (c.value(QStringLiteral("cid")).toInt() < 0 || !hasName(copied, column)) {
                whole = false;
                break;
            }
            keys += (keys.isEmpty() ? QString() : QStringLiteral(", ")) + quotedSqlName(column) + QStringLiteral(" COLLATE ") +
                    c.value(QStringLiteral("coll")).toString() +
                    (c.value(QStringLiteral("desc")).toInt() != 0 ? QStringLiteral(" DESC") : QString());
        }
        if (whole && !keys.isEmpty())
            indexes_ << QStringLiteral("CREATE INDEX temp.") + quotedSqlName(copy + QStringLiteral("_i%1").arg(indexes_.size())) +
                            QStringLiteral(" ON ") + quotedSqlName(copy) + QStringLiteral(" (") + keys + QLatin1Char(')');
    }
}

QString StagedRead::overCopies(const QString& statement, const QHash<QString, QString>& copies) {
    // Each copy stands where its table was named, under the table's name
    // unless the statement names it by an alias of its own.
    static const QRegularExpression named(
        QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)\\b(?!\\s*\\.)(\\s+(?:as\\b|[A-Za-z_][A-Za-z0-9_]*))?"), CI);
    static const QStringList notAlias{
        QStringLiteral("where"),  QStringLiteral("group"),     QStringLiteral("order"),  QStringLiteral("left"),
        QStringLiteral("right"),  QStringLiteral("inner"),     QStringLiteral("outer"),  QStringLiteral("cross"),
        QStringLiteral("full"),   QStringLiteral("natural"),   QStringLiteral("join"),   QStringLiteral("on"),
        QStringLiteral("using"),  QStringLiteral("union"),     QStringLiteral("intersect"), QStringLiteral("except"),
        QStringLiteral("limit"),  QStringLiteral("having"),    QStringLiteral("window"), QStringLiteral("indexed"),
        QStringLiteral("not")};
    QString out;
    qsizetype at = 0;
    for (auto it = named.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString copy = copies.value(m.captured(1).toLower());
        if (copy.isEmpty()) continue;
        const QString next = m.captured(2).trimmed().toLower();
        const bool aliased = !next.isEmpty() && !notAlias.contains(next);
        out += statement.mid(at, m.capturedStart(1) - at) + QStringLiteral("temp.") + quotedSqlName(copy) +
               (aliased ? QString() : QStringLiteral(" AS ") + quotedSqlName(m.captured(1)));
        at = m.capturedEnd(1);
    }
    return out + statement.mid(at);
}

void StagedRead::beginReading(const Params& params) {
    params_ = params;
    reading_ = true;
    nullsRead_ = false;
    next_ = QVariant();
    strictly_ = false;
    last_ = QVariant();
    lastIncluded_ = false;
    // Rows wanted only from a date on, or up to one (the condition all of a
    // piece, bounds of the date among its parts): the steps begin at that
    // date and end after the other, rather than stepping over the whole
    // history, whose empty steps would also make the first full one long.
    static const QRegularExpression either(QStringLiteral("\\b(or|not|select)\\b"), CI);
    if (!where_.isEmpty() && !either.match(where_).hasMatch()) {
        static const QRegularExpression bound(
            QStringLiteral("(?<![\\w.])(?:[A-Za-z_][A-Za-z0-9_]*\\.)?\"?Dates\"?\\s*(>=|>|<=|<|=)\\s*(:[A-Za-z_][A-Za-z0-9_]*|'[^']*')"),
            CI);
        for (auto it = bound.globalMatch(where_); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString term = m.captured(2);
            QVariant value;
            if (term.startsWith(QLatin1Char(':'))) {
                value = params_.value(term.mid(1), params_.value(term));
                if (value.typeId() != QMetaType::QString) continue;
            } else {
                value = term.mid(1, term.size() - 2);
            }
            const QString op = m.captured(1), text = value.toString();
            if (op.startsWith(QLatin1Char('>')) || op == QLatin1String("=")) {
                const bool strictly = op == QLatin1String(">");
                if (!next_.isValid() || text > next_.toString() || (text == next_.toString() && strictly)) {
                    next_ = text;
                    strictly_ = strictly;
                }
            }
            if (op.startsWith(QLatin1Char('<')) || op == QLatin1String("=")) {
                const bool included = op != QLatin1String("<");
                if (!last_.isValid() || text < last_.toString() || (text == last_.toString() && !included)) {
                    last_ = text;
                    lastIncluded_ = included;
                }
            }
        }
    }
    days_ = 1;
    bestRate_ = 0;
    rows_ = 0;
}

QString StagedRead::statement(KeepPainting* painting) {
    if (!reading_ && !indexes_.isEmpty()) {
        // Made once every row is copied: a sort of the whole copy at once
        // costs less than keeping an index through every step's inserts,
        // and it reads only the temporary copies.
        const QStringList pending = std::exchange(indexes_, {});
        if (!painting) {
            for (const QString& sql : pending) db_.execute(sql);
            return final_;
        }
        // The sort of a whole copy is one step of SQLite's, which calls
        // back no progress: it is made on another thread.
        painting->runOffThread([&pending](sqlite3* conn) {
            for (const QString& sql : pending)
                if (!exec(conn, sql.toUtf8().constData()))
                    throw DbError(QStringLiteral("执行失败"), sql, QString::fromUtf8(sqlite3_errmsg(conn)));
        });
    }
    return final_;
}

// The source's rows of a step are copied by one statement inside SQLite;
// the documents read are kept beside the copies in a table of their keys,
// so a document read by an earlier step and moved into this one since is
// passed over. A document known by its number is passed over as the rows
// are read. One known by its master row (a new number does not change it)
// is looked up once for all its lines, after the copy, in the same read:
// looking it up for every row would cost more than the copy itself.
void StagedRead::stepRows(const QString& condition, const Params& extra) {
    ++step_;
    // The copied columns and the document key, as prepare() lists them.
    const QString& list = list_;
    const QString& key = key_;
    const bool byMaster = byMaster_;
    const QString staged = QStringLiteral("temp.") + quotedSqlName(table_);
    const QString docs = QStringLiteral("temp.") + quotedSqlName(documentsTable());
    const QString asSource = staged + QStringLiteral(" AS ") + ref_;
    const auto bindAll = [&](SqliteStatement& st) {
        for (int i = 1; i <= st.parameterCount(); ++i) {
            const QString n = st.parameterName(i);
            const QString bare = n.mid(1);
            if (extra.contains(bare)) st.bind(i, extra.value(bare));
            else if (params_.contains(bare)) st.bind(i, params_.value(bare));
            else if (params_.contains(n)) st.bind(i, params_.value(n));
        }
    };

    const QString last = db_.scalar(QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM ") + staged).toString();
    const QString added = QLatin1Char(' ') + ref_ + QStringLiteral(".rowid > ") + last;
    QString sql = QStringLiteral("INSERT INTO ") + staged + QStringLiteral(" SELECT ") + list + QStringLiteral(" FROM ") +
                  from_ + QStringLiteral(" WHERE ");
    if (!where_.isEmpty()) sql += QLatin1Char('(') + where_ + QStringLiteral(") AND ");
    sql += condition;
    if (!byMaster && rows_ > 0)
        sql += QStringLiteral(" AND (") + key + QStringLiteral(" IS NULL OR ") + key + QStringLiteral(" NOT IN (SELECT doc FROM ") +
               docs + QStringLiteral("))");
    qsizetype copied = 0;
    {
        SqliteStatement insert(db_, sql);
        bindAll(insert);
        copied = insert.run();
    }
    if (copied == 0) return;
    if (!byMaster) {
        SqliteStatement keep(db_, QStringLiteral("INSERT OR IGNORE INTO ") + docs + QStringLiteral(" (doc) SELECT doc FROM (SELECT ") +
                                      key + QStringLiteral(" AS doc FROM ") + asSource + QStringLiteral(" WHERE") + added +
                                      QStringLiteral(") WHERE doc IS NOT NULL GROUP BY doc COLLATE BINARY"));
        keep.run();
    } else {
        // Each document of the copies once: kept with the step that read it
        // first; one an earlier step read comes back with that step's number
        // and its copies here go again.
        SqliteStatement keep(db_, QStringLiteral("INSERT INTO ") + docs + QStringLiteral(" (doc, step, bill) SELECT doc, ?1, bill "
                                                                         "FROM (SELECT ") +
                                      key + QStringLiteral(" AS doc, ") + number_ + QStringLiteral(" AS bill FROM (SELECT DISTINCT ") +
                                      ref_ + QLatin1Char('.') + number_ + QStringLiteral(" FROM ") + asSource +
                                      QStringLiteral(" WHERE") + added + QStringLiteral(") AS ") + ref_ +
                                      QStringLiteral(") WHERE doc IS NOT NULL ON CONFLICT (doc) DO UPDATE SET bill = excluded.bill "
                                                     "RETURNING step, bill"));
        keep.bind(1, qint64(step_));
        QVariantList moved;
        while (keep.next())
            if (keep.integer(0) < step_) moved << keep.value(1);
        if (!moved.isEmpty()) {
            SqliteStatement gone(db_, QStringLiteral("DELETE FROM ") + staged + QStringLiteral(" WHERE rowid > ") + last +
                                          QStringLiteral(" AND ") + number_ + QStringLiteral(" = ?1"));
            for (const QVariant& bill : std::as_const(moved)) copied -= gone.bind(1, bill).run();
        }
    }
    rows_ += copied;
    stepRows_ += copied;
}

QString StagedRead::documentsTable() const { return QStringLiteral("qv_read_") + table_; }

// The first step of a read: no documents read yet.
void StagedRead::beginDocuments() {
    db_.execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + quotedSqlName(documentsTable()));
    db_.execute(QStringLiteral("CREATE TEMP TABLE ") + quotedSqlName(documentsTable()) +
                QStringLiteral(" (doc PRIMARY KEY, step INTEGER, bill) WITHOUT ROWID"));
    step_ = 0;
}

QVariant StagedRead::nextDate(const QVariant& from, bool strictly) {
    const QVariant next = firstDateFrom(from, strictly);
    // Past the last date the condition wants: the read is over.
    if (next.isValid() && !next.isNull() && last_.isValid() &&
        (next.toString() > last_.toString() || (next.toString() == last_.toString() && !lastIncluded_)))
        return QVariant();
    return next;
}

QVariant StagedRead::firstDateFrom(const QVariant& from, bool strictly) {
    if (!dateTables_.isEmpty()) {
        // The first of the next dates of the tables, each found by its index.
        QVariant first;
        for (const QString& t : std::as_const(dateTables_)) {
            QString sql = QStringLiteral("SELECT \"Dates\" FROM main.") + quotedSqlName(t) + QStringLiteral(" WHERE \"Dates\" ");
            sql += from.isValid() ? (strictly ? QStringLiteral("> ?1") : QStringLiteral(">= ?1")) : QStringLiteral("IS NOT NULL");
            sql += QStringLiteral(" ORDER BY \"Dates\" LIMIT 1");
            SqliteStatement q(db_, sql);
            if (from.isValid()) q.bind(1, from);
            if (!q.next()) continue;
            const QVariant v = q.value(0);
            q.reset();
            if (!first.isValid() || v.toString() < first.toString()) first = v;
        }
        return first;
    }
    QString sql = QStringLiteral("SELECT ") + ref_ + QStringLiteral(".\"Dates\" FROM ") + from_ + QStringLiteral(" WHERE ") +
                  ref_ + QStringLiteral(".\"Dates\" ");
    sql += from.isValid() ? (strictly ? QStringLiteral("> :") : QStringLiteral(">= :")) + kFrom : QStringLiteral("IS NOT NULL");
    sql += QStringLiteral(" ORDER BY ") + ref_ + QStringLiteral(".\"Dates\" LIMIT 1");
    SqliteStatement q(db_, sql);
    if (from.isValid()) q.bind(1, from);
    if (!q.next()) return QVariant();
    const QVariant v = q.value(0);
    q.reset();
    return v;
}

bool StagedRead::readStep() {
    if (!reading_) return false;
    QElapsedTimer clock;
    clock.start();
    sqlite3* conn = sqliteConnectionOf(db_);
    // One short transaction a step: what it reads is read as it stood at
    // one moment, and the file is let go when it ends.
    const bool own = conn && sqlite3_get_autocommit(conn) != 0;
    stepRows_ = 0;
    if (own) exec(conn, "BEGIN");
    try {
        if (!nullsRead_) {
            beginDocuments();
            stepRows(ref_ + QStringLiteral(".\"Dates\" IS NULL"), {});
            nullsRead_ = true;
        }
        const QVariant at = nextDate(next_, strictly_);
        if (!at.isValid() || at.isNull()) {
            reading_ = false;
        } else {
            const QString text = at.toString();
            const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
            if (day.isValid()) {
                const QString to = day.addDays(qint64(days_)).toString(Qt::ISODate);
                stepRows(ref_ + QStringLiteral(".\"Dates\" >= :") + kFrom + QStringLiteral(" AND ") + ref_ +
                             QStringLiteral(".\"Dates\" < :") + kTo,
                         {{kFrom, at}, {kTo, to}});
                next_ = to;
                strictly_ = false;
            } else {
                // A date of another form: its rows alone.
                stepRows(ref_ + QStringLiteral(".\"Dates\" = :") + kFrom, {{kFrom, at}});
                next_ = at;
                strictly_ = true;
            }
        }
        if (own && !exec(conn, "COMMIT")) throw DbError(QStringLiteral("执行失败"), QStringLiteral("COMMIT"), QString::fromUtf8(sqlite3_errmsg(conn)));
    } catch (...) {
        if (own) exec(conn, "ROLLBACK");
        reading_ = false;
        dropDocuments();
        throw;
    }
    // The next step spans about as many days as read in the time wanted; a
    // source whose every step costs a read of its own (a grouped part of a
    // view) takes longer ranges while its steps stay short.
    // The rate is the best one seen: a step that waited for another
    // workstation's save does not make the next ones shorter.
    const double took = double(std::max<qint64>(1, clock.elapsed()));
    bestRate_ = std::max(bestRate_, double(stepRows_) / took);
    double scale = stepRows_ > 0 ? std::clamp(bestRate_ * stepMs_ / double(stepRows_), 0.5, 4.0) : 2.0;
    if (stepRows_ < 2000 && took < 4.0 * stepMs_) scale = std::max(scale, 2.0);
    days_ = std::clamp(days_ * scale, 1.0, 36600.0);
    if (!reading_) dropDocuments();
    return reading_;
}

void StagedRead::readAll() {
    while (readStep()) {
    }
}

void StagedRead::drop(KeepPainting* painting) {
    reading_ = false;
    if (table_.isEmpty() && view_.isEmpty() && extraTables_.isEmpty()) return;
    QStringList drops;
    if (!view_.isEmpty()) drops << QStringLiteral("DROP VIEW IF EXISTS temp.") + quotedSqlName(view_);
    if (!table_.isEmpty()) drops << QStringLiteral("DROP TABLE IF EXISTS temp.") + quotedSqlName(table_);
    for (const QString& t : std::as_const(extraTables_))
        drops << QStringLiteral("DROP TABLE IF EXISTS temp.") + quotedSqlName(t);
    // Dropping a large copy is one step of SQLite's too.
    const auto dropAll = [&drops](sqlite3* conn) {
        for (const QString& sql : std::as_const(drops)) exec(conn, sql.toUtf8().constData());
    };
    if (painting) {
        try {
            painting->runOffThread(dropAll);
        } catch (...) {
            // Nothing of the drops throws.
        }
    } else if (sqlite3* conn = sqliteConnectionOf(db_)) {
        dropAll(conn);
    }
    dropDocuments();
    view_.clear();
    table_.clear();
    extraTables_.clear();
    indexes_.clear();
}

void StagedRead::dropDocuments() {
    if (table_.isEmpty()) return;
    if (sqlite3* conn = sqliteConnectionOf(db_))
        exec(conn, (QStringLiteral("DROP TABLE IF EXISTS temp.") + quotedSqlName(documentsTable())).toUtf8().constData());
}

namespace {

// The rows of a prepared staged read, read to its end (`betweenSteps` called
// between two steps, when nothing holds the file).
QList<Row> readToEnd(StagedRead& staged, Database& db, const std::function<void()>& betweenSteps) {
    while (staged.readStep())
        if (betweenSteps) betweenSteps();
    // Over the copies nothing holds the shared file, but a grouping of a
    // whole ledger takes seconds: the windows keep painting.
    KeepPainting painting(db, JobWindow::Wait);
    QList<Row> rows = db.rows(staged.statement(&painting), staged.params());
    staged.drop(&painting);
    return rows;
}

}  // namespace

QList<Row> stagedTableRows(Database& db, const QString& table, const QString& where, const QString& statement,
                           const Params& params, const std::function<void()>& betweenSteps) {
    StagedRead staged(db);
    if (!staged.prepareTable(table, where, statement, params)) return db.rows(statement, params);
    return readToEnd(staged, db, betweenSteps);
}

QList<Row> stagedRows(Database& db, const QString& select, const QString& where, const QString& tail,
                      const Params& params, const std::function<void()>& betweenSteps) {
    StagedRead staged(db);
    if (!staged.prepare(select, where, tail, params)) return db.rows(select + where + tail, params);
    return readToEnd(staged, db, betweenSteps);
}

}  // namespace qv
