#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qv {

class Database;

// How a read in steps knows a document between its steps, for both readers
// (SteppedRead and StagedRead). Each step reads whole documents as they
// stand then; a document a save moved from a range read before into one read
// later must not count twice, and a document saved meanwhile must not be
// taken for one read before.
//
// - Where the rows' source has a master table (a view of lines joined to
//   their master, or a master itself), a row's number finds its master row,
//   and the document is known by the key its table's insert trigger gave
//   that row (kDocKeyColumn; a document stored before keys were given, by
//   its row's number, which no key ever is). A document renumbered or moved
//   to another date keeps its key; a new document saved into the place of
//   one deleted meanwhile has another.
// - Where it has none (a compound of several documents' rows), the number
//   is the document.
// - A row without a number, or with one that names no document (the rows
//   of the opening debts, "期初欠收" and "期初欠付", one for each partner
//   under one text; a number no master row holds), stands alone: its key is
//   NULL, and it is never taken for a document read before.
class DocumentIdentity {
public:
    // The documents of the rows of `select` (a statement over one source,
    // "SELECT ... FROM Source ..."), whose column `number` holds a row's
    // document number (empty: none, every row stands alone). Where that is
    // not the source's own number column (a view whose BillNo is the bill a
    // receipt settles names FundBillNo), the number is the document.
    static DocumentIdentity ofStatement(Database& db, const QString& select, const QString& number);
    // The documents of the rows of the table or view `source`.
    static DocumentIdentity ofSource(Database& db, const QString& source);

    // The column holding a row's document number (empty: none).
    const QString& numberColumn() const { return number_; }
    // Whether a document is known by its master row.
    bool byMaster() const { return !master_.isEmpty(); }
    // The SQL expression of the key of the document of the row that `ref`
    // names (the source's alias in the statement), NULL for a row that
    // stands alone: an integer where documents are known by their master
    // row, else a text. Keys compare as binary values.
    QString keyOf(const QString& ref) const;
    // Where documents are known by their master row: a statement whose one
    // parameter takes a row's document number and whose first column is the
    // key keyOf() gives for it (no row: NULL). Empty otherwise.
    QString keyByNumber() const;

private:
    // The statement giving the key of the document numbered `number` (an
    // SQL expression).
    QString masterKeyOf(const QString& number) const;

    QString number_;
    QString master_, masterNumber_;
    bool masterKeyed_ = false;  // the master has the document key column
};

// The keys of the documents a read has met (DocumentIdentity::keyOf's
// values): integers kept as such, texts as texts.
class DocumentKeys {
public:
    bool contains(const QVariant& key) const;
    void insert(const QVariant& key);
    void unite(const DocumentKeys& other);
    void clear();

private:
    QSet<qint64> numbers_;
    QSet<QString> texts_;
};

// A save that writes a document anew (its master row deleted and inserted
// again, as a payment's or a voucher's edit does) keeps what the document is
// known by (its key, or the row number of one stored before keys): taken
// before the row goes, given back to the row inserted, in the transaction.
class KeptDocumentKey {
public:
    KeptDocumentKey(Database& db, const QString& table, const QString& numberColumn, const QString& number);
    // Gives the key back to the row stored now under the number.
    void giveBack();

private:
    Database& db_;
    QString table_, numberColumn_, number_;
    QVariant key_;
};

// The column of `columns` that holds a row's own document number: BillNo,
// else FundBillNo (a voucher's); empty when there is none.
QString documentNumberColumn(const QStringList& columns);

// What the readers ask of the tables and views they read.
namespace readsource {
QStringList columnsOf(Database& db, const QString& name);
// Whether columns hold document rows: a date and a document number.
bool documentRows(const QStringList& columns);
struct Object {
    QString type, sql;  // as sqlite_master has them ("table", "view")
};
Object objectOf(Database& db, const QString& name);
// The SELECT of a view's definition.
QString viewSelect(const QString& createSql);
// The FROM and JOIN sources a text names.
int sourceCount(const QString& text);
}  // namespace readsource

}  // namespace qv
