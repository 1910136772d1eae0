#include "foundation/document_identity.h"

#include <QRegularExpression>
#include <QSet>

#include "foundation/database.h"
#include "foundation/schema.h"

namespace qv {

namespace {
constexpr auto CI = QRegularExpression::CaseInsensitiveOption;
}  // namespace

namespace readsource {

QStringList columnsOf(Database& db, const QString& name) {
    return resultColumnNames(db, QStringLiteral("SELECT * FROM ") + quotedSqlName(name));
}

bool documentRows(const QStringList& columns) {
    return columns.contains(QStringLiteral("Dates"), Qt::CaseInsensitive) && !documentNumberColumn(columns).isEmpty();
}

Object objectOf(Database& db, const QString& name) {
    const Row r = db.row(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = :n COLLATE NOCASE "
                                        "AND type IN ('table', 'view')"),
                         {{QStringLiteral("n"), name}});
    return {r.value(QStringLiteral("type")).toString(), r.value(QStringLiteral("sql")).toString()};
}

QString viewSelect(const QString& createSql) {
    static const QRegularExpression head(QStringLiteral("^\\s*create\\s+(temp\\s+|temporary\\s+)?view\\s+.*?\\bas\\b"),
                                         CI | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = head.match(createSql);
    return m.hasMatch() ? createSql.mid(m.capturedEnd()).trimmed() : QString();
}

int sourceCount(const QString& text) {
    static const QRegularExpression from(QStringLiteral("\\b(from|join)\\b"), CI);
    int n = 0;
    for (auto it = from.globalMatch(text); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace readsource

using namespace readsource;

namespace {

// Whether a table holds one row a document: its bill number alone is unique
// (a rowid table, whose row then is the document).
bool oneRowADocument(Database& db, const QString& table, const QString& createSql) {
    static const QRegularExpression withoutRowid(QStringLiteral("\\bwithout\\s+rowid\\b"), CI);
    const QStringList own = columnsOf(db, table);
    if (withoutRowid.match(createSql).hasMatch() || !documentRows(own)) return false;
    const QString number = documentNumberColumn(own);
    for (const Row& index : db.rows(QStringLiteral("PRAGMA index_list(") + quotedSqlName(table) + QLatin1Char(')'))) {
        if (index.value(QStringLiteral("unique")).toInt() == 0) continue;
        const QList<Row> columns = db.rows(QStringLiteral("PRAGMA index_info(") +
                                           quotedSqlName(index.value(QStringLiteral("name")).toString()) + QLatin1Char(')'));
        if (columns.size() == 1 &&
            columns.first().value(QStringLiteral("name")).toString().compare(number, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The table whose row stands for a document of `name`'s rows: the one the
// rows take their date from, through views of views. Empty when it cannot
// be told (a compound of several documents' rows, say).
QString masterOf(Database& db, const QString& name, int depth = 0) {
    if (depth > 4) return {};
    const Object o = objectOf(db, name);
    if (o.type == QLatin1String("table")) return oneRowADocument(db, name, o.sql) ? name : QString();
    const QString def = viewSelect(o.sql);
    static const QRegularExpression compound(QStringLiteral("\\b(union|intersect|except)\\b"), CI);
    if (def.isEmpty() || compound.match(def).hasMatch()) return {};
    static const QRegularExpression dated(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\.Dates\\b"), CI);
    QSet<QString> aliases;
    for (auto it = dated.globalMatch(def); it.hasNext();) aliases.insert(it.next().captured(1).toLower());
    if (aliases.size() == 1) {
        const QString alias = *aliases.cbegin();
        const QRegularExpression source(
            QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+(?:as\\s+)?%1\\b").arg(alias), CI);
        const QRegularExpressionMatch m = source.match(def);
        return m.hasMatch() ? masterOf(db, m.captured(1), depth + 1) : QString();
    }
    static const QRegularExpression single(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"), CI);
    if (aliases.isEmpty() && sourceCount(def) == 1) {
        const QRegularExpressionMatch m = single.match(def);
        if (m.hasMatch()) return masterOf(db, m.captured(1), depth + 1);
    }
    return {};
}

// The numbers that name no document: each partner's opening debt is a row
// of its own under one of these texts.
const char* const kOpeningDebts[] = {"期初欠收", "期初欠付"};

}  // namespace

QString documentNumberColumn(const QStringList& columns) {
    for (const char* name : {"BillNo", "FundBillNo"})
        for (const QString& c : columns)
            if (c.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return c;
    return {};
}

DocumentIdentity DocumentIdentity::ofSource(Database& db, const QString& source) {
    DocumentIdentity id;
    id.number_ = documentNumberColumn(columnsOf(db, source));
    if (id.number_.isEmpty()) return id;
    const QString master = masterOf(db, source);
    if (master.isEmpty()) return id;
    id.master_ = master;
    const QStringList own = columnsOf(db, master);
    id.masterNumber_ = documentNumberColumn(own);
    id.masterKeyed_ = own.contains(QString::fromLatin1(kDocKeyColumn), Qt::CaseInsensitive);
    return id;
}

DocumentIdentity DocumentIdentity::ofStatement(Database& db, const QString& select, const QString& number) {
    static const QRegularExpression single(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"), CI);
    DocumentIdentity id;
    if (number.isEmpty()) return id;
    const QRegularExpressionMatch m = single.match(select);
    if (readsource::sourceCount(select) == 1 && m.hasMatch()) id = ofSource(db, m.captured(1));
    // Not the source's own number (the bill a receipt settles): the number
    // is the document.
    if (id.number_.compare(number, Qt::CaseInsensitive) != 0) id.master_.clear();
    id.number_ = number;
    return id;
}

QString DocumentIdentity::masterKeyOf(const QString& number) const {
    // The document's key, or for one stored before documents had keys its
    // row's number (never a key's): a number no master row holds gives no
    // row.
    const QString key = masterKeyed_ ? QStringLiteral("IFNULL(qvDoc.%1, qvDoc.rowid)")
                                           .arg(quotedSqlName(QString::fromLatin1(kDocKeyColumn)))
                                     : QStringLiteral("qvDoc.rowid");
    return QStringLiteral("SELECT %1 FROM main.%2 qvDoc WHERE qvDoc.%3 = %4")
        .arg(key, quotedSqlName(master_), quotedSqlName(masterNumber_), number);
}

QString DocumentIdentity::keyByNumber() const {
    return master_.isEmpty() ? QString() : masterKeyOf(QStringLiteral("?1"));
}

QString DocumentIdentity::keyOf(const QString& ref) const {
    if (number_.isEmpty()) return QStringLiteral("NULL");
    const QString number = ref + QLatin1Char('.') + quotedSqlName(number_);
    if (!master_.isEmpty()) return QLatin1Char('(') + masterKeyOf(number) + QLatin1Char(')');
    QString alone = QStringLiteral("''");
    for (const char* text : kOpeningDebts) alone += QStringLiteral(", '") + QString::fromUtf8(text) + QLatin1Char('\'');
    return QStringLiteral("CASE WHEN IFNULL(%1, '') IN (%2) THEN NULL ELSE %1 END").arg(number, alone);
}

bool DocumentKeys::contains(const QVariant& key) const {
    if (key.typeId() == QMetaType::LongLong || key.typeId() == QMetaType::Int) return numbers_.contains(key.toLongLong());
    return texts_.contains(key.toString());
}

void DocumentKeys::insert(const QVariant& key) {
    if (key.typeId() == QMetaType::LongLong || key.typeId() == QMetaType::Int)
        numbers_.insert(key.toLongLong());
    else
        texts_.insert(key.toString());
}

void DocumentKeys::unite(const DocumentKeys& other) {
    numbers_.unite(other.numbers_);
    texts_.unite(other.texts_);
}

void DocumentKeys::clear() {
    numbers_ = {};
    texts_ = {};
}

KeptDocumentKey::KeptDocumentKey(Database& db, const QString& table, const QString& numberColumn, const QString& number)
    : db_(db), table_(table), numberColumn_(numberColumn), number_(number) {
    // A document stored before documents had keys is known by its row's
    // number (keyOf), which the insert changes: that number becomes its key,
    // one no other document holds (a key has bit 62 set, a row's number
    // never; a document saved after it into its row has a key of its own).
    if (db_.hasColumn(table_, QString::fromLatin1(kDocKeyColumn)))
        key_ = db_.scalar(QStringLiteral("SELECT IFNULL(%1, rowid) FROM %2 WHERE %3 = :n")
                              .arg(quotedSqlName(QString::fromLatin1(kDocKeyColumn)), quotedSqlName(table_),
                                   quotedSqlName(numberColumn_)),
                          {{QStringLiteral("n"), number_}});
}

void KeptDocumentKey::giveBack() {
    if (!key_.isValid() || key_.isNull()) return;
    db_.execute(QStringLiteral("UPDATE %1 SET %2 = :k WHERE %3 = :n")
                    .arg(quotedSqlName(table_), quotedSqlName(QString::fromLatin1(kDocKeyColumn)), quotedSqlName(numberColumn_)),
                {{QStringLiteral("k"), key_}, {QStringLiteral("n"), number_}});
}

}  // namespace qv
