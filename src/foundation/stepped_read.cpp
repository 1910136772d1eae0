#include "foundation/stepped_read.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "foundation/sqlite_statement.h"
#include "foundation/statement_rows.h"

#include <algorithm>

namespace qv {

namespace {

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

SteppedRead::SteppedRead(Database& db) : db_(db) {}

bool SteppedRead::takes(const QString& select, const QString& order) {
    const QList<OrderTerm> terms = orderTerms(order);
    return !terms.isEmpty() && documentKey(terms.first().name) && rowPerRow(select);
}

bool SteppedRead::prepare(const QString& select, const QString& order, const Params& params,
                          const QStringList& columns) {
    if (!takes(select, order)) return false;
    const QList<OrderTerm> terms = orderTerms(order);
    // The statement's own result columns, without reading a row.
    const QStringList names = resultColumnNames(db_, select, params);
    auto has = [&](const QString& n) { return names.contains(n, Qt::CaseInsensitive); };
    const QString numberColumn = !documentNamed_.isEmpty() ? documentNamed_ : documentNumberColumn(names);
    const QString document = numberColumn.isEmpty() ? QStringLiteral("BillNo") : numberColumn;
    for (const OrderTerm& t : terms)
        if (!has(t.name)) return false;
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
        keep(document);
    }
    QString list;
    for (const QString& k : kept) list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + quotedSqlName(k);
    if (list.isEmpty()) list = QStringLiteral("*");
    const OrderTerm& key = terms.first();
    // How a document is known between steps (document_identity.h). Steps
    // that break where the document's own number changes need no key: a
    // document known by its number cannot be met in two of them.
    const DocumentIdentity identity = DocumentIdentity::ofStatement(db_, select, numberColumn);
    const bool keyed = !identity.numberColumn().isEmpty() &&
                       (identity.byMaster() || identity.numberColumn().compare(key.name, Qt::CaseInsensitive) != 0);
    // A document known by its master row has its key looked up once for
    // each run of its rows while the step reads them (the rows of a document
    // mostly come together), not by a lookup in the statement for every row,
    // which cost about a third of the stepping.
    const bool byLookup = keyed && identity.byMaster() && sqliteConnectionOf(db_) != nullptr;
    const QString docKey = !keyed ? QString()
                           : byLookup ? QStringLiteral(", qvStep.") + quotedSqlName(identity.numberColumn()) +
                                            QStringLiteral(" AS ") + kDocKey
                                      : QStringLiteral(", ") + identity.keyOf(QStringLiteral("qvStep")) +
                                            QStringLiteral(" AS ") + kDocKey;
    const QString from = QStringLiteral("SELECT ") + (list == QLatin1String("*") ? QStringLiteral("qvStep.*") : list) +
                         docKey + QStringLiteral(" FROM (") + select + QStringLiteral(") qvStep ");
    const QString outerOrder = QStringLiteral(" ") + order.trimmed();

    params_ = params;
    statementColumns_ = names;
    keyName_ = key.name;
    docLookup_ = byLookup ? identity.keyByNumber() : QString();
    firstSql_ = from + outerOrder;
    // A later step begins where the one before ended. The statement's own
    // condition may bound the same column: SQLite seeks by one bound only,
    // and told that this one leaves few rows it seeks by it, instead of
    // passing over every row read before at each step.
    const auto nextSql = [&](const char* op) {
        return from + QStringLiteral("WHERE likelihood(") + quotedSqlName(key.name) + QLatin1String(op) + kStepFrom +
               QStringLiteral(", 0.001)") + outerOrder;
    };
    nextSql_ = nextSql(key.descending ? " <= :" : " >= :");
    rows_ = firstRows_;
    limited_ = sortsAllRows(db_, nextSql_, params);
    // Rows that come in the order's groups are read to the end of the group
    // a step's last row is in: the next step begins after it.
    if (!limited_) nextSql_ = nextSql(key.descending ? " < :" : " > :");
    reading_ = true;
    first_ = true;
    return true;
}

SteppedRead::Step SteppedRead::readStep() {
    Step out;
    if (!reading_) {
        out.last = true;
        return out;
    }
    Params params = params_;
    if (!first_) params.insert(kStepFrom, from_);
    const QString& sql = first_ ? firstSql_ : nextSql_;
    qsizetype limit = rows_;
    PackedRows read;
    // The document key of each row read, when the statement reads one.
    QVariantList& documents = documents_;
    qsizetype keep = 0;
    bool end = false;
    for (;;) {
        const QString text = limited_ ? sql + QStringLiteral(" LIMIT ") + QString::number(limit) : sql;
        {
            // The statement is stepped to its end and let go before anything
            // else happens: the file is held only while this step reads.
            QSqlQuery q = db_.exec(text, params);
            const QSqlRecord rec = q.record();
            if (first_ && layout_.source.isEmpty()) {
                layout_ = resultLayout(rec, declared_);
                // The document key is read beside the fields, not as one.
                docKey_ = rec.indexOf(kDocKey);
                for (int i = 0; i < layout_.defs.size(); ++i) {
                    if (layout_.defs.at(i).name.compare(kDocKey, Qt::CaseInsensitive) != 0) continue;
                    layout_.defs.removeAt(i);
                    layout_.source.removeAt(i);
                    QList<int> byRows;
                    for (int b : std::as_const(layout_.byRows))
                        if (b != i) byRows << (b > i ? b - 1 : b);
                    layout_.byRows = byRows;
                    break;
                }
                readColumns_ = layout_.source;
                key_ = -1;
                for (int i = 0; i < layout_.defs.size(); ++i)
                    if (layout_.defs.at(i).name.compare(keyName_, Qt::CaseInsensitive) == 0) key_ = i;
            }
            documents.clear();
            const int keyColumn = limited_ || key_ < 0 ? -1 : readColumns_.value(key_, -1);
            bool more = false;
            read = readQueryPacked(q, readColumns_, readTypes(layout_.defs, layout_.byRows), text, docKey_, &documents,
                                   limit, keyColumn, &more, docLookup_);
            q.finish();
            if (keyColumn >= 0) {
                // Read to the end of the last row's group of the key.
                end = !more;
                keep = read.size();
                if (!end) from_ = PackedRows::value(read.row(keep - 1), key_);
                break;
            }
        }
        end = read.size() < limit;
        keep = read.size();
        if (end) break;
        // The rows of the last key read may go on past the limit: they are
        // left to the next step, which begins at that key.
        const QVariant last = PackedRows::value(read.row(keep - 1), key_);
        while (keep > 0 && sameKey(PackedRows::value(read.row(keep - 1), key_), last)) --keep;
        if (keep > 0 && !last.isNull()) {
            from_ = last;
            break;
        }
        // One key holds more rows than a step reads (or the nulls that come
        // first do): read more at once.
        limit *= 2;
    }
    if (first_) {
        // The first step decides the fields, as a whole read would.
        for (int i : layout_.byRows) typeFromRows(layout_.defs[i], read, i);
        // The later steps read into the fields as they are now.
        layout_.byRows.clear();
    }
    // A document whose key changed while it was read counts once: as the
    // step that read it first found it. A row without a document's key
    // stands alone.
    if (docKey_ >= 0) {
        DocumentKeys billsHere;
        for (qsizetype r = 0; r < keep; ++r) {
            const QVariant& doc = documents.at(r);
            if (doc.isNull()) continue;
            if (!first_ && bills_.contains(doc)) out.passOver << r;
            billsHere.insert(doc);
        }
        bills_.unite(billsHere);
    }
    out.layout = layout_;
    out.rows = std::move(read);
    out.kept = keep;
    out.first = first_;
    out.last = end;
    first_ = false;
    reading_ = !end;
    if (end) {
        bills_.clear();
        documents = QVariantList();
    }
    return out;
}

void SteppedRead::stepTook(qint64 ms) {
    const qint64 took = std::max<qint64>(1, ms);
    const double scale = std::clamp(double(stepMs_) / double(took), 0.5, 4.0);
    rows_ = std::clamp<qsizetype>(qsizetype(double(rows_) * scale), firstRows_, kLargestStep);
}

}  // namespace qv
