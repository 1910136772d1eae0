#include "foundation/sql_dataset.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include "foundation/column_metadata.h"
#include "foundation/common.h"
#include "foundation/database_wait.h"
#include "foundation/document_identity.h"
#include "foundation/staged_read.h"
#include "foundation/sqlite_statement.h"
#include "foundation/statement_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace qv {

namespace {

int sqlType(const QSqlField& f) {
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QMetaType::LongLong;
    case QMetaType::Double:
    case QMetaType::Float:
        return QMetaType::Double;
    case QMetaType::Bool:
        return QMetaType::Bool;
    case QMetaType::QByteArray:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

// The field of a result column nobody declared: its SQL type, and for a
// text column of one of the program's tables that holds dates, a date (or
// date and time) field, so every dataset loads dates as dates without a
// window declaring them. (Widths are left to the edits: a dataset never cuts
// what a store or a caller hands it.)
FieldDef typeFromResult(const QSqlField& f) {
    FieldDef def;
    def.name = f.name();
    def.type = sqlType(f);
    if (def.type != QMetaType::QString || f.tableName().isEmpty()) return def;
    const ColumnMeta meta = columnMeta(f.tableName(), f.name());
    if (meta.isDate()) def.type = meta.type;
    return def;
}

// A date column whose stored text also holds a time of day (the books' date
// type carries one) is shown as stored: loading never drops what is there.
bool keepsTimeOfDay(const FieldDef& def, const QVariant& v) {
    if (def.type != QMetaType::QDate || v.typeId() != QMetaType::QString) return false;
    const QString s = v.toString().trimmed();
    if (s.size() <= 10) return false;
    const QTime t = QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss"));
    return !t.isValid() || t != QTime(0, 0);
}

// A result column that is an expression (no table behind it) has no
// declared type: the driver types it by the value of the first row, or not
// at all when that value is null. A 0 written as an integer in a first row
// would then round every amount after it, and a null would make numbers
// text. Such a column takes the kind its rows hold: a number with
// fractions when any holds one, a whole number when all numbers are whole,
// and text as soon as one holds text.
bool typedByFirstRow(const QSqlField& f, const FieldDef& def) {
    if (!f.tableName().isEmpty()) return false;
    return !f.metaType().isValid() || def.type == QMetaType::LongLong;
}

void typeFromRows(FieldDef& def, const PackedRows& rows, int column) {
    bool fractions = false, whole = false;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        switch (PackedRows::tag(rows.row(r), column)) {
        case PackedRows::Fraction:
            fractions = true;
            break;
        case PackedRows::Whole:
            whole = true;
            break;
        case PackedRows::Invalid:
        case PackedRows::NullText:
            break;  // a null counts for nothing
        default:
            return;  // text (or bytes) decides at once
        }
    }
    if (fractions) def.type = QMetaType::Double;
    else if (whole) def.type = QMetaType::LongLong;
}

// The kinds of the fields a statement's values go to, for its reader: none
// yet for a field whose kind its rows decide.
QList<int> readTypes(const QList<FieldDef>& defs, const QList<int>& byRows) {
    QList<int> out;
    out.reserve(defs.size());
    for (int i = 0; i < defs.size(); ++i) out << (byRows.contains(i) ? 0 : defs.at(i).type);
    return out;
}

// Two values held alike: the same kind, null alike, equal.
bool heldAlike(const QVariant& a, const QVariant& b) {
    return a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
}

// The order of a statement read in steps: its terms as written after
// "ORDER BY", each a result column's name with an optional direction;
// empty when the order is of another shape (an expression, a qualified
// name, a collation), which is then read in one pass.
struct OrderTerm {
    QString name;
    bool descending = false;
};

QList<OrderTerm> orderTerms(const QString& order) {
    static const QRegularExpression head(QStringLiteral("^\\s*order\\s+by\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(order);
    if (!m.hasMatch()) return {};
    static const QRegularExpression term(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)(\\s+(asc|desc))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<OrderTerm> out;
    for (const QString& part : order.mid(m.capturedLength()).split(QLatin1Char(','))) {
        const QRegularExpressionMatch t = term.match(part);
        if (!t.hasMatch()) return {};
        out << OrderTerm{t.captured(1), t.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0};
    }
    return out;
}

// The statement's own level: quoted texts and names blanked, and what
// stands inside the parentheses of an expression left out (a sub-select
// there gives one value to each row; its grouping or aggregate does not
// group the statement's rows). A table made by a sub-select in the FROM
// clause is kept whole: its grouping is the rows the statement reads.
QString outerLevel(const QString& select) {
    static const QStringList endsFrom = {QStringLiteral("where"), QStringLiteral("group"), QStringLiteral("order"),
                                         QStringLiteral("having"), QStringLiteral("limit"), QStringLiteral("window"),
                                         QStringLiteral("union"), QStringLiteral("intersect"), QStringLiteral("except"),
                                         QStringLiteral("on"), QStringLiteral("using"), QStringLiteral("select")};
    QString out;
    out.reserve(select.size());
    int depth = 0;
    bool keeping = false;    // inside a table made by a sub-select
    bool inFrom = false;     // in the statement's FROM clause
    QChar quote;
    QString word, lastWord;  // at the statement's own level, in lower case
    QChar last;              // the last character there, not a blank
    const auto endWord = [&] {
        if (word.isEmpty()) return;
        lastWord = word.toLower();
        if (lastWord == QLatin1String("from") || lastWord == QLatin1String("join")) inFrom = true;
        else if (endsFrom.contains(lastWord)) inFrom = false;
        word.clear();
    };
    for (const QChar ch : select) {
        const bool seen = depth == 0 || keeping;
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            quote = ch == QLatin1Char('[') ? QChar(QLatin1Char(']')) : ch;
            if (seen) out += QLatin1Char(' ');
            if (depth == 0) {
                endWord();
                last = QLatin1Char('x');
            }
            continue;
        }
        if (ch == QLatin1Char('(')) {
            if (depth == 0) {
                endWord();
                // A table made by a sub-select follows FROM, JOIN or a comma
                // of the FROM clause.
                const bool afterWord = last.isLetterOrNumber() || last == QLatin1Char('_');
                keeping = inFrom && ((afterWord && (lastWord == QLatin1String("from") || lastWord == QLatin1String("join"))) ||
                                     last == QLatin1Char(','));
                last = ch;
                out += ch;
            } else if (keeping) {
                out += ch;
            }
            ++depth;
            continue;
        }
        if (ch == QLatin1Char(')')) {
            if (depth > 0) --depth;
            if (depth == 0 || keeping) out += ch;
            if (depth == 0) {
                keeping = false;
                last = ch;
            }
            continue;
        }
        if (depth == 0) {
            if (ch.isLetterOrNumber() || ch == QLatin1Char('_')) {
                word += ch;
                last = ch;
            } else {
                endWord();
                if (!ch.isSpace()) last = ch;
            }
        }
        if (seen) out += ch;
    }
    return out;
}

// Whether a SELECT gives one row per row of its tables, so that the rows
// of a range of its order's first column are the same whether read alone
// or with the others: no grouping, aggregates, DISTINCT, compound parts or
// limits of its own.
bool rowPerRow(const QString& select) {
    static const QRegularExpression whole(
        QStringLiteral("\\b(group\\s+by|having|distinct|union|intersect|except|limit|window)\\b|"
                       "\\b(sum|count|min|max|avg|total|group_concat)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    return !whole.match(outerLevel(select)).hasMatch();
}

// The columns a step key can be: each document has one value of them, so
// steps that end where the key changes never split a document.
bool documentKey(const QString& name) {
    return name.compare(QLatin1String("Dates"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("BillNo"), Qt::CaseInsensitive) == 0;
}

bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

const QString kStepFrom = QStringLiteral("qvStepFrom");
const QString kDocKey = QStringLiteral("qvDocKey");

// Whether a statement's order makes SQLite sort all its rows before the
// first comes (no index gives the order's first column). A step that ends
// after some rows then says so in a LIMIT, which keeps only that many
// rows in the sort; one whose rows come in order (each group of the first
// column sorted as it is read) is stopped instead: a LIMIT would have SQLite
// keep its rows in a tree, which costs a read of many rows a seventh more.
bool sortsAllRows(Database& db, const QString& sql, Params params) {
    params.insert(kStepFrom, QVariant());
    try {
        for (const Row& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
            if (r.value(QStringLiteral("detail")).toString().contains(QLatin1String("B-TREE FOR ORDER BY"))) return true;
    } catch (const DbError&) {
        return true;
    }
    return false;
}

}  // namespace

SqlDataSet::SqlDataSet(QObject* parent) : DataSet(parent) {}

SqlDataSet::~SqlDataSet() = default;

SqlDataSet::ResultLayout SqlDataSet::layoutOf(const QSqlRecord& rec) const {
    ResultLayout out;
    QList<FieldDef>& defs = out.defs;
    for (int c = 0; c < rec.count(); ++c) {
        const QSqlField sf = rec.field(c);
        bool dup = false;
        for (const FieldDef& d : defs)
            if (d.name.compare(sf.name(), Qt::CaseInsensitive) == 0) dup = true;
        if (dup) continue;  // a repeated name (SELECT a.*, b.*) keeps its first column
        FieldDef def;
        bool declared = false;
        for (const FieldDef& d : declared_)
            if (!d.calculated && d.name.compare(sf.name(), Qt::CaseInsensitive) == 0) {
                def = d;
                declared = true;
            }
        if (!declared) {
            def = typeFromResult(sf);
            if (typedByFirstRow(sf, def)) out.byRows << defs.size();
        }
        defs << def;
        out.source << c;
    }
    for (const FieldDef& d : declared_) {
        bool found = false;
        for (const FieldDef& f : defs)
            if (f.name.compare(d.name, Qt::CaseInsensitive) == 0) found = true;
        if (found) continue;
        if (!d.calculated) throw DataSetError(QStringLiteral("Field '%1' not found").arg(d.name));
        defs << d;
        out.source << -1;
    }
    return out;
}

void SqlDataSet::giveFieldKinds(PackedRows& rows, const QList<int>& source) const {
    // The kinds each field takes as read, by tag: everything else is made
    // the field's kind as a value written to it would be.
    const int n = fieldCount();
    std::vector<quint32> taken(size_t(n), 0);
    const auto bit = [](int tag) { return quint32(1) << tag; };
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = fieldDef(i);
        if (source.value(i, -1) < 0) {
            taken[size_t(i)] = ~quint32(0);
            continue;
        }
        quint32& t = taken[size_t(i)];
        t = bit(PackedRows::Invalid);
        switch (f.type) {
        case QMetaType::QString:
            // (A text longer than its field holds is cut: every text goes
            // through the field then.)
            if (f.size <= 0) {
                t = bit(PackedRows::NullText) | bit(PackedRows::Text);
                for (int size = 0; size <= 8; ++size) t |= bit(PackedRows::ShortText + size);
            }
            break;
        case QMetaType::LongLong: t |= bit(PackedRows::Whole); break;
        case QMetaType::Int: t |= bit(PackedRows::Int); break;
        case QMetaType::Double: t |= bit(PackedRows::Fraction); break;
        case QMetaType::QDate: t |= bit(PackedRows::Date); break;
        case QMetaType::Bool: t |= bit(PackedRows::Truth); break;
        default: break;
        }
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const uchar* row = rows.row(r);
        for (int i = 0; i < n; ++i) {
            if (taken[size_t(i)] & bit(PackedRows::tag(row, i))) continue;
            const QVariant v = PackedRows::value(row, i);
            if (keepsTimeOfDay(fieldDef(i), v)) continue;
            try {
                const QVariant to = convertValue(i, v);
                if (!heldAlike(to, v)) rows.replace(r, i, to);
            } catch (const DataSetError&) {
                // A stored value of another kind than the column's (SQLite
                // allows that) is shown as stored and written only if edited.
            }
        }
    }
}

QList<RecordId> SqlDataSet::addReadRows(PackedRows read, qsizetype count, const QList<int>& source,
                                        const std::function<bool(qsizetype row, const uchar* values)>& skip) {
    if (count < read.size()) read.dropLast(read.size() - count);
    giveFieldKinds(read, source);
    QList<RecordId> ids;
    ids.reserve(read.size());
    reserveRecords(read.size());
    loading_ = true;
    bool calculated = false;
    for (const FieldDef& f : fieldDefs()) calculated = calculated || f.calculated;
    if (calculated) {
        // Calculated fields are held beside the others: each record has
        // values of its own.
        for (qsizetype r = 0; r < read.size(); ++r)
            if (!skip || !skip(r, read.row(r))) ids << addRecord(PackedRows::values(read.row(r)));
    } else {
        // The records are the rows themselves, kept as they were read.
        PackedRows& kept = keepPackedRows(std::move(read));
        for (qsizetype r = 0; r < kept.size(); ++r)
            if (!skip || !skip(r, kept.row(r))) ids << addPackedRecord(kept.row(r));
        kept.releaseIndex();
    }
    loading_ = false;
    return ids;
}

void SqlDataSet::open(Database& db, const QString& sql, const Params& params) {
    QSqlQuery q = db.exec(sql, params);
    ResultLayout layout = layoutOf(q.record());
    // The rows are read whole before the dataset lets go of what it holds,
    // so a statement failing halfway leaves it as it was. Each is read
    // straight into the packed row its record keeps (calculated fields left
    // empty).
    PackedRows read = readQueryPacked(q, layout.source, readTypes(layout.defs, layout.byRows), sql);
    q = QSqlQuery();
    for (int i : layout.byRows) typeFromRows(layout.defs[i], read, i);
    close();
    steps_ = Steps{};
    setFieldDefs(layout.defs);
    const qsizetype count = read.size();
    addReadRows(std::move(read), count, layout.source);
    db_ = &db;
    sql_ = sql;
    params_ = params;
    stepSelect_.clear();
    stepOrder_.clear();
    stepColumns_.clear();
    statementColumns_.clear();
    stagedSource_ = StagedSource{};
    showLoaded();
}

// The rows just read are the loaded ones: nothing pending, the natural
// order theirs, the dataset open on its first row.
void SqlDataSet::showLoaded() {
    changes_.clear();
    deleted_.clear();
    inserted_ = 0;
    insertedFrom_ = nextRecordId_;
    loadedOrder_ = naturalOrder();
    activate();
    afterOpen();
    notifyCurrent();
}

void SqlDataSet::refresh() {
    if (!db_) throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!stagedSource_.isEmpty()) {
        const StagedSource source = stagedSource_;
        const Params params = params_;
        if (source.make)
            openStepwise(*db_, source.make);
        else if (source.table.isEmpty())
            openStaged(*db_, source.select, source.where, source.tail, params);
        else
            openStagedTable(*db_, source.table, source.where, source.select, params);
        readAll();
        return;
    }
    if (!stepSelect_.isEmpty()) {
        openInSteps(*db_, stepSelect_, stepOrder_, params_, stepColumns_);
        readAll();
        return;
    }
    open(*db_, sql_, params_);
}

// --- reading in steps --------------------------------------------------------------

void SqlDataSet::openInSteps(Database& db, const QString& select, const QString& order, const Params& params,
                             const QStringList& columns) {
    const QList<OrderTerm> terms = orderTerms(order);
    if (terms.isEmpty() || !documentKey(terms.first().name) || !rowPerRow(select)) {
        open(db, select + order, params);
        return;
    }
    // The statement's own result columns, without reading a row.
    const QStringList names = resultColumnNames(db, select, params);
    auto has = [&](const QString& n) { return names.contains(n, Qt::CaseInsensitive); };
    stepDocument_ = !stepDocumentNamed_.isEmpty() ? stepDocumentNamed_ : documentNumberColumn(names);
    if (stepDocument_.isEmpty()) stepDocument_ = QStringLiteral("BillNo");
    for (const OrderTerm& t : terms)
        if (!has(t.name)) {
            open(db, select + order, params);
            return;
        }
    // Only the columns asked for (those the statement has), the key and the
    // bill number always among them.
    QStringList kept;
    if (!columns.isEmpty()) {
        auto keep = [&](const QString& n) {
            for (const QString& name : names)
                if (name.compare(n, Qt::CaseInsensitive) == 0 && !kept.contains(name, Qt::CaseInsensitive)) kept << name;
        };
        for (const QString& c : columns) keep(c);
        keep(terms.first().name);
        keep(QStringLiteral("BillNo"));
        keep(stepDocument_);
    }
    QString list;
    for (const QString& k : kept) list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + quotedSqlName(k);
    if (list.isEmpty()) list = QStringLiteral("*");
    const OrderTerm& key = terms.first();
    // How a document is known between steps (document_identity.h). Steps
    // that break where the document's own number changes need no key: a
    // document known by its number cannot be met in two of them.
    const DocumentIdentity identity = DocumentIdentity::ofStatement(
        db, select, !stepDocumentNamed_.isEmpty() ? stepDocumentNamed_ : documentNumberColumn(names));
    const bool keyed = !identity.numberColumn().isEmpty() &&
                       (identity.byMaster() || identity.numberColumn().compare(key.name, Qt::CaseInsensitive) != 0);
    // A document known by its master row has its key looked up once for
    // each run of its rows while the step reads them (the rows of a document
    // mostly come together), not by a lookup in the statement for every row,
    // which cost about a third of the stepping.
    const bool byLookup = keyed && identity.byMaster() && sqliteConnectionOf(db) != nullptr;
    const QString docKey = !keyed ? QString()
                           : byLookup ? QStringLiteral(", qvStep.") + quotedSqlName(identity.numberColumn()) +
                                            QStringLiteral(" AS ") + kDocKey
                                      : QStringLiteral(", ") + identity.keyOf(QStringLiteral("qvStep")) +
                                            QStringLiteral(" AS ") + kDocKey;
    const QString from = QStringLiteral("SELECT ") + (list == QLatin1String("*") ? QStringLiteral("qvStep.*") : list) +
                         docKey + QStringLiteral(" FROM (") + select + QStringLiteral(") qvStep ");
    const QString outerOrder = QStringLiteral(" ") + order.trimmed();

    // What the dataset holds stays until the first step has read its rows.
    steps_ = Steps{};
    steps_.docLookup = byLookup ? identity.keyByNumber() : QString();
    staged_.reset();
    stagedSource_ = StagedSource{};
    db_ = &db;
    sql_ = select + order;
    params_ = params;
    stepSelect_ = select;
    stepOrder_ = order;
    stepColumns_ = columns;
    statementColumns_ = names;
    steps_.firstSql = from + outerOrder;
    // A later step begins where the one before ended. The statement's own
    // condition may bound the same column: SQLite seeks by one bound only,
    // and told that this one leaves few rows it seeks by it, instead of
    // passing over every row read before at each step.
    const auto nextSql = [&](const char* op) {
        return from + QStringLiteral("WHERE likelihood(") + quotedSqlName(key.name) + QLatin1String(op) + kStepFrom +
               QStringLiteral(", 0.001)") + outerOrder;
    };
    steps_.nextSql = nextSql(key.descending ? " <= :" : " >= :");
    steps_.rows = firstStepRows_;
    steps_.limited = sortsAllRows(db, steps_.nextSql, params);
    // Rows that come in the order's groups are read to the end of the group
    // a step's last row is in: the next step begins after it.
    if (!steps_.limited) steps_.nextSql = nextSql(key.descending ? " < :" : " > :");
    steps_.reading = true;
    steps_.first = true;
    try {
        readStep();
    } catch (...) {
        steps_ = Steps{};
        throw;
    }
}

bool SqlDataSet::readStep() {
    if (staged_ || (steps_.reading && !stagedSource_.isEmpty())) return readStagedStep();
    if (!steps_.reading || !db_) return false;
    QElapsedTimer clock;
    clock.start();
    Params params = params_;
    if (!steps_.first) params.insert(kStepFrom, steps_.from);
    const QString& sql = steps_.first ? steps_.firstSql : steps_.nextSql;
    qsizetype limit = steps_.rows;
    PackedRows read;
    // The document key of each row read, when the statement reads one.
    QVariantList& documents = steps_.documents;
    QSqlRecord rec;
    qsizetype keep = 0;
    bool end = false;
    for (;;) {
        const QString text = steps_.limited ? sql + QStringLiteral(" LIMIT ") + QString::number(limit) : sql;
        {
            // The statement is stepped to its end and let go before anything
            // else happens: the file is held only while this step reads.
            QSqlQuery q = db_->exec(text, params);
            rec = q.record();
            if (steps_.first && steps_.source.isEmpty()) {
                steps_.layout = layoutOf(rec);
                // The document key is read beside the fields, not as one.
                steps_.docKey = rec.indexOf(kDocKey);
                for (int i = 0; i < steps_.layout.defs.size(); ++i) {
                    if (steps_.layout.defs.at(i).name.compare(kDocKey, Qt::CaseInsensitive) != 0) continue;
                    steps_.layout.defs.removeAt(i);
                    steps_.layout.source.removeAt(i);
                    QList<int> byRows;
                    for (int b : std::as_const(steps_.layout.byRows))
                        if (b != i) byRows << (b > i ? b - 1 : b);
                    steps_.layout.byRows = byRows;
                    break;
                }
                steps_.source = steps_.layout.source;
                steps_.readColumns = steps_.source;
                steps_.key = -1;
                for (int i = 0; i < steps_.layout.defs.size(); ++i)
                    if (steps_.layout.defs.at(i).name.compare(stepOrderKey(), Qt::CaseInsensitive) == 0) steps_.key = i;
            }
            documents.clear();
            const int keyColumn = steps_.limited || steps_.key < 0 ? -1 : steps_.readColumns.value(steps_.key, -1);
            bool more = false;
            read = readQueryPacked(q, steps_.readColumns, readTypes(steps_.layout.defs, steps_.layout.byRows), text,
                                   steps_.docKey, &documents, limit, keyColumn, &more, steps_.docLookup);
            q.finish();
            if (keyColumn >= 0) {
                // Read to the end of the last row's group of the key.
                end = !more;
                keep = read.size();
                if (!end) steps_.from = PackedRows::value(read.row(keep - 1), steps_.key);
                break;
            }
        }
        end = read.size() < limit;
        keep = read.size();
        if (end) break;
        // The rows of the last key read may go on past the limit: they are
        // left to the next step, which begins at that key.
        const QVariant last = PackedRows::value(read.row(keep - 1), steps_.key);
        while (keep > 0 && sameKey(PackedRows::value(read.row(keep - 1), steps_.key), last)) --keep;
        if (keep > 0 && !last.isNull()) {
            steps_.from = last;
            break;
        }
        // One key holds more rows than a step reads (or the nulls that come
        // first do): read more at once.
        limit *= 2;
    }
    if (steps_.first) {
        // The first step decides the fields, as a whole read would.
        for (int i : steps_.layout.byRows) typeFromRows(steps_.layout.defs[i], read, i);
        // The later steps read into the fields as they are now.
        steps_.layout.byRows.clear();
        close();
        setFieldDefs(steps_.layout.defs);
    }
    // A document whose key changed while it was read counts once: as the
    // step that read it first found it. A row without a document's key
    // stands alone.
    const bool dedupe = steps_.docKey >= 0;
    DocumentKeys billsHere;
    std::function<bool(qsizetype, const uchar*)> skip;
    if (dedupe && !steps_.first)
        skip = [&](qsizetype r, const uchar*) {
            const QVariant& doc = documents.at(r);
            return !doc.isNull() && steps_.bills.contains(doc);
        };
    if (dedupe)
        for (qsizetype r = 0; r < keep; ++r)
            if (!documents.at(r).isNull()) billsHere.insert(documents.at(r));
    const QList<RecordId> ids = addReadRows(std::move(read), keep, steps_.source, skip);
    if (dedupe) steps_.bills.unite(billsHere);
    const bool first = steps_.first;
    steps_.first = false;
    steps_.reading = !end;
    steps_.rowsRead += ids.size();
    if (first) {
        showLoaded();
    } else {
        insertedFrom_ = nextRecordId_;
        // The step's rows follow those loaded before (a copy of the whole
        // order at each step would make the next step's rows copy it again).
        loadedOrder_.append(ids);
        showAddedRecords(ids);
    }
    // The next step reads about as long as the one wanted.
    const qint64 took = std::max<qint64>(1, clock.elapsed());
    const double scale = std::clamp(double(stepMs_) / double(took), 0.5, 4.0);
    steps_.rows = std::clamp<qsizetype>(qsizetype(double(steps_.rows) * scale), firstStepRows_, kLargestStep);
    if (end) {
        steps_.bills.clear();
        documents = QVariantList();
    }
    emit stepRead();
    if (end) emit readingFinished();
    return steps_.reading;
}

// --- staged statements ------------------------------------------------------------

namespace {

// A statement staged by StagedRead, as the steps of a read.
class StagedSteps final : public StepwiseSource {
public:
    explicit StagedSteps(std::unique_ptr<StagedRead> read) : read_(std::move(read)) {}
    bool readStep() override { return read_->readStep(); }
    bool isReading() const override { return read_->isReading(); }
    qsizetype rowsRead() const override { return read_->rowsRead(); }
    QString statement(KeepPainting* painting) override { return read_->statement(painting); }
    Params params() const override { return read_->params(); }
    void drop(KeepPainting* painting) override { read_->drop(painting); }

private:
    std::unique_ptr<StagedRead> read_;
};

}  // namespace

void SqlDataSet::openStatement(Database& db, const QString& select, const QString& where, const QString& tail,
                               const Params& params, const QStringList& columns) {
    const QList<OrderTerm> terms = orderTerms(tail);
    if (!terms.isEmpty() && documentKey(terms.first().name) && rowPerRow(select + where)) {
        openInSteps(db, select + where, tail, params, columns);
        return;
    }
    openStaged(db, select, where, tail, params);
}

bool SqlDataSet::openWithinStep(Database& db, const QString& sql, const Params& params) {
    // Steps asked for shorter than this leave no time a statement of any
    // size would finish in: a try would only add its time.
    constexpr int kShortestTry = 20;
    if (stepMs_ < kShortestTry || !sqliteConnectionOf(db)) return false;
    // No longer than a step of a staged read would hold the file.
    return readWithin(db, std::chrono::milliseconds(stepMs_), [&] { open(db, sql, params); });
}

namespace {

// A staged read of a statement in three parts, or of a statement over a
// staged table; false when it cannot be staged.
bool prepareStaged(StagedRead& staged, const QString& table, const QString& select, const QString& where,
                   const QString& tail, const Params& params) {
    return table.isEmpty() ? staged.prepare(select, where, tail, params) : staged.prepareTable(table, where, select, params);
}

}  // namespace

void SqlDataSet::openStaged(Database& db, const QString& select, const QString& where, const QString& tail,
                            const Params& params) {
    // A statement whose rows come within a step's time is read at once (a
    // month's sales by goods): it holds the file no longer than a step, and
    // costs no copies. Any other is staged.
    if (openWithinStep(db, select + where + tail, params)) {
        stagedSource_ = StagedSource{QString(), select, where, tail};
        return;
    }
    auto staged = std::make_unique<StagedRead>(db);
    staged->setStepMs(stepMs_);
    if (!staged->prepare(select, where, tail, params)) {
        open(db, select + where + tail, params);
        return;
    }
    startStaged(db, std::make_unique<StagedSteps>(std::move(staged)), params);
    sql_ = select + where + tail;
    stagedSource_ = StagedSource{QString(), select, where, tail};
}

void SqlDataSet::openStagedTable(Database& db, const QString& table, const QString& where, const QString& statement,
                                 const Params& params) {
    if (openWithinStep(db, statement, params)) {
        stagedSource_ = StagedSource{table, statement, where, QString()};
        return;
    }
    auto staged = std::make_unique<StagedRead>(db);
    staged->setStepMs(stepMs_);
    if (!staged->prepareTable(table, where, statement, params)) {
        open(db, statement, params);
        return;
    }
    startStaged(db, std::make_unique<StagedSteps>(std::move(staged)), params);
    sql_ = statement;
    stagedSource_ = StagedSource{table, statement, where, QString()};
}

void SqlDataSet::openStepwise(Database& db, std::function<std::unique_ptr<StepwiseSource>()> make) {
    std::unique_ptr<StepwiseSource> source = make();
    const Params params = source->params();
    startStaged(db, std::move(source), params);
    sql_ = QString();
    stagedSource_ = StagedSource{};
    stagedSource_.make = std::move(make);
}

void SqlDataSet::startStaged(Database& db, std::unique_ptr<StepwiseSource> staged, const Params& params) {
    // The first call stages for about as long as a step is meant to take
    // (each step still a read of its own): a small result comes at once.
    QElapsedTimer clock;
    clock.start();
    while (staged->readStep() && clock.elapsed() < stepMs_ && staged->rowsRead() < firstStepRows_) {
    }
    if (!staged->isReading()) {
        // Staged within the first call: the rows at once.
        open(db, staged->statement(nullptr), staged->params());
        steps_.rowsRead = staged->rowsRead();
    } else {
        // The dataset stands open with the statement's fields and no rows
        // until the last step is read.
        open(db, QStringLiteral("SELECT * FROM (") + staged->statement(nullptr) + QStringLiteral(") LIMIT 0"),
             staged->params());
        steps_.reading = true;
        steps_.rowsRead = staged->rowsRead();
        staged_ = std::move(staged);
    }
    params_ = params;
}

bool SqlDataSet::readStagedStep() {
    if (!staged_) {
        // A step failed before: the copies went with it, and the read begins
        // again (the dataset still stands without rows).
        const StagedSource& s = stagedSource_;
        if (s.make) {
            staged_ = s.make();
        } else {
            auto staged = std::make_unique<StagedRead>(*db_);
            staged->setStepMs(stepMs_);
            if (!prepareStaged(*staged, s.table, s.select, s.where, s.tail, params_)) {
                const StagedSource source = stagedSource_;
                open(*db_, sql_, params_);
                stagedSource_ = source;
                emit stepRead();
                emit readingFinished();
                return false;
            }
            staged_ = std::make_unique<StagedSteps>(std::move(staged));
        }
    }
    try {
        staged_->readStep();
    } catch (...) {
        // What was copied may lack the step that failed: it goes, and the
        // next step reads again from the first (the rows are still to come).
        staged_.reset();
        throw;
    }
    steps_.rowsRead = staged_->rowsRead();
    if (staged_->isReading()) {
        emit stepRead();
        return true;
    }
    // The last step: the statement over the copies, which are then dropped
    // (with the rows read, open() lets go of what the dataset held).
    const StagedSource source = stagedSource_;
    const QString sql = sql_;
    const Params params = params_;
    const qsizetype read = staged_->rowsRead();
    // The statement over the copies holds no lock on the shared file, but
    // over a whole ledger it takes seconds, and so does dropping the
    // copies: the windows keep painting, the program's wait window showing.
    KeepPainting painting(*db_, JobWindow::Wait);
    // Taken out of the dataset, which open() would let go of it in the
    // middle of replacing its rows: it is dropped once they are in.
    std::unique_ptr<StepwiseSource> staged = std::move(staged_);
    try {
        open(*db_, staged->statement(&painting), staged->params());
    } catch (...) {
        // The copies stay for the statement to be run again: the read is
        // not over.
        staged_ = std::move(staged);
        throw;
    }
    staged->drop(&painting);
    sql_ = sql;
    params_ = params;
    stagedSource_ = source;
    steps_.rowsRead = read;
    emit stepRead();
    emit readingFinished();
    return false;
}

void SqlDataSet::readAll() {
    while (readStep()) {
    }
}

QString SqlDataSet::stepOrderKey() const {
    const QList<OrderTerm> terms = orderTerms(stepOrder_);
    return terms.isEmpty() ? QString() : terms.first().name;
}

}  // namespace qv
