/*
 * Reads and writes the account set's parameter row in AcctInfo and fills in missing search codes
 * for goods, clients and suppliers. A save first asks whether the posting moment may change, then
 * folds the codes, updates the columns it was given and reloads the session from the stored row,
 * so the running program and the database agree. Code generation is separate: it lists the rows
 * lacking a code, looks each name up in the dictionary file and writes the results in batches,
 * each batch in its own transaction.
 */
#include "admin/acct_parameters.h"

#include <vector>

#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/spell_codes.h"
#include "foundation/sqlite_statement.h"
#include "shell/startup_session.h"

namespace qv {

namespace {
// Compares keys without regard to letter case. An invalid QVariant means the column is absent,
// which save() relies on to leave that column alone.
QVariant valueOf(const Row& row, const QString& column) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}
// Text counts as true only as "true", "1" or "-1", after trimming and lowering; other types count
// as true when their integer value is not 0. An absent column reads as false.
bool flagOf(const Row& row, const QString& column) {
    const QVariant v = valueOf(row, column);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QStringLiteral("true") || s == QStringLiteral("1") || s == QStringLiteral("-1");
    }
    return v.toInt() != 0;
}
}  // namespace

// These names go straight into the UPDATE text, both as column and as parameter name, so each must
// be a plain identifier that exists in AcctInfo.
const QStringList& AcctParameters::editedColumns() {
    static const QStringList c{
        QStringLiteral("CorpName"),   QStringLiteral("LawMan"),     QStringLiteral("Bank"),
        QStringLiteral("BankNo"),     QStringLiteral("TaxNo"),      QStringLiteral("Tel"),
        QStringLiteral("PostCode"),   QStringLiteral("Addr"),       QStringLiteral("SelStorage"),
        QStringLiteral("QuantDeci"),  QStringLiteral("PriceDeci"),  QStringLiteral("SumDeci"),
        QStringLiteral("TaxRate"),    QStringLiteral("IsOtherUnit"), QStringLiteral("IfExcess"),
        QStringLiteral("IsNoHint"),   QStringLiteral("IfBackup"),   QStringLiteral("IfTaxPrice"),
        QStringLiteral("IfAlert"),    QStringLiteral("Ischeck"),    QStringLiteral("IsBrow"),
        QStringLiteral("ReportTitle"), QStringLiteral("BillLen"),   QStringLiteral("GoodsQty"),
        QStringLiteral("SelPrice"),   QStringLiteral("OutPricexs"), QStringLiteral("SelInPrice"),
        QStringLiteral("InPricexs"),  QStringLiteral("Billfmt")};
    return c;
}

Row AcctParameters::load() { return db_.row(QStringLiteral("SELECT * FROM AcctInfo ORDER BY rowid LIMIT 1")); }

// Only turning posting on audit off needs a check; switching it on or leaving it off passes at
// once. The first table with an unposted document shows its message and ends the search.
bool AcctParameters::mayChangePostingMoment(bool newIsCheck) {
    if (newIsCheck || !session().PostOnAudit) return true;
    static const QList<std::pair<QString, QString>> tables{
        {QStringLiteral("GoodsIn"), QStringLiteral("进货单还有没入库的,先审核入库后才能改设置!")},
        {QStringLiteral("GoodsOut"), QStringLiteral("销售单还有没出库的,先审核出库后才能改设置!")},
        {QStringLiteral("GoodsInT"), QStringLiteral("进货退货单还有没出库的,先审核出库后才能改设置!")},
        {QStringLiteral("GoodsOutT"), QStringLiteral("销售退货单还有没入库的,先审核入库后才能改设置!")},
        {QStringLiteral("GoodsCheck"), QStringLiteral("盘点单还有没入库的,先审核入库后才能改设置!")},
        {QStringLiteral("GoodsMatIn"), QStringLiteral("退料单还有没入库的,先审核入库后才能改设置!")},
        {QStringLiteral("GoodsMatOut"), QStringLiteral("领料单还有没出库的,先审核出库后才能改设置!")},
        {QStringLiteral("GoodsMove"), QStringLiteral("调拨单还有没出入库的,先审核出入库后才能改设置!")},
        {QStringLiteral("GoodsOtherIn"), QStringLiteral("其他入库单还有没入库的,先审核入库后才能改设置!")},
        {QStringLiteral("GoodsOtherOut"), QStringLiteral("其他出库单还有没出库的,先审核出库后才能改设置!")},
        {QStringLiteral("GoodsProdIn"), QStringLiteral("产品入库单还有没入库的,先审核入库后才能改设置!")},
    };
    for (const auto& [table, message] : tables) {
        // A null mark is as unposted as a stored 0.
        if (db_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE COALESCE(isRk, 0) = 0 LIMIT 1").arg(table))) {
            ShowInfoMsg(message);
            return false;
        }
    }
    return true;
}

bool AcctParameters::save(const Row& values) {
    if (!mayChangePostingMoment(flagOf(values, QStringLiteral("Ischeck")))) return false;
    // The company telephone, bank account, tax number and postcode are codes
    // like every other one.
    Row folded = values;
    HalfWidthCodes(folded);
    QStringList sets;
    Params p;
    for (const QString& c : editedColumns()) {
        const QVariant v = valueOf(folded, c);
        // A column not supplied stays out of the UPDATE and keeps its stored value.
        if (!v.isValid()) continue;
        sets << QStringLiteral("%1 = :%1").arg(c);
        p.insert(c, v);
    }
    if (!sets.isEmpty()) {
        // On an empty table the UPDATE would match no row and the values would be lost, so a
        // default row is put there first.
        if (!db_.exists(QStringLiteral("SELECT 1 FROM AcctInfo")))
            db_.execute(QStringLiteral("INSERT INTO AcctInfo DEFAULT VALUES"));
        // Picks the lowest rowid, the same row load() reads.
        db_.execute(QStringLiteral("UPDATE AcctInfo SET %1 WHERE rowid = (SELECT rowid FROM AcctInfo ORDER BY rowid "
                                   "LIMIT 1)")
                        .arg(sets.join(QStringLiteral(", "))),
                    p);
    }
    SessionOpening::reloadParameters(load(), session());
    return true;
}

// Returns the number of rows written over the chosen lists.
int AcctParameters::generateSearchCodes(const CodeLists& lists, const QString& dictFile, const Progress& progress,
                                        int batchSize) {
    QStringList tables;
    if (lists.goods) tables << QStringLiteral("Goods");
    if (lists.clients) tables << QStringLiteral("Client");
    if (lists.suppliers) tables << QStringLiteral("Supplier");
    if (tables.isEmpty()) return 0;
    const SpellDictionary dict(dictFile);
    // With a size of 0 or less, `end` would never pass `pos` and the loop below would not finish.
    batchSize = std::max(1, batchSize);
    int written = 0;
    for (const QString& table : tables) {
        // Rows without a name, and rows whose PY is filled, keep their codes.
        // Each row is written by its row id: the list runs to tens of
        // thousands of rows, and one prepared statement stepped per row costs
        // a fraction of a statement built and bound by name each time.
        std::vector<std::pair<qint64, QString>> rows;
        {
            // The list is read to its end and this statement closed before the first update
            // changes the PY column it filters on.
            SqliteStatement q(db_, QStringLiteral("SELECT rowid, Name FROM %1 WHERE COALESCE(Name, '') <> '' AND "
                                                  "COALESCE(PY, '') = '' ORDER BY Id")
                                       .arg(table));
            while (q.next()) rows.emplace_back(q.integer(0), q.text(1));
        }
        SqliteStatement update(db_, QStringLiteral("UPDATE %1 SET PY = ?1, WBH = ?2, WB = ?3 WHERE rowid = ?4").arg(table));
        const int count = int(rows.size());
        int pos = 0;
        while (pos < count) {
            // With 1200 rows and a batch size of 500, commits fall after rows 500, 1000 and 1200.
            Transaction t(db_);
            const int end = std::min(count, pos + batchSize);
            for (; pos < end; ++pos) {
                QString py, wbh, wb;
                dict.codes(rows[size_t(pos)].second, py, wbh, wb);
                // Bound as the connection's own statements bind them (a null
                // text as NULL).
                update.bind(1, QVariant(py)).bind(2, QVariant(wbh)).bind(3, QVariant(wb));
                update.bind(4, rows[size_t(pos)].first).run();
                ++written;
            }
            t.commit();
            // Reported only after the commit, and counted per table, so the position starts again
            // with each list.
            if (progress) progress(pos, count);
        }
    }
    return written;
}

}  // namespace qv
