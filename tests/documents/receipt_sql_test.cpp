/*
 * Checks that ReceiptSql stores and returns the same values whether or not one of its Batch
 * objects is alive. The first test writes each sample value once per path, under the Path keys qt
 * and batch, and compares the two rows; the second gives a batch figures and value lists it has to
 * reject; the third posts the same stock movements as bill A alone and as bill B in a batch. Scope
 * alone switches the path, so where both are compared the Batch sits in a block of its own and the
 * stored rows are read through db() after it closes.
 */
#include <QDate>
#include <cmath>
#include <limits>

#include "doc_fixture.h"
#include "documents/purchase_receipt_sql.h"
#include "documents/stock_posting.h"
#include "foundation/common.h"

using qv::Row;

namespace {

// Inside a batch the receipt statements run on SQLite directly, outside it
// through Qt's driver. Both must write every value with the same storage
// class and hand the same variants back, or a save would store different
// figures depending on the path.
class ReceiptSqlTest : public qvtest::DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // No declared type: a value keeps the storage class it was bound with.
        db().exec(QStringLiteral("CREATE TABLE qv_bound (Path TEXT, Name TEXT, V)"));
    }

    // Keeps SQLite's own name of the storage class beside the value, because variants of 3 and 3.0
    // compare equal although they are stored differently.
    struct Stored {
        QString type;
        QVariant value;
    };
    // Reads through db() for both paths, so a difference between two results comes from the write
    // and not from the reader.
    Stored stored(const QString& path, const QString& name) {
        const Row r = db().row(QStringLiteral("SELECT typeof(V) AS t, V FROM qv_bound WHERE Path = :p AND Name = :n"),
                               {{QStringLiteral("p"), path}, {QStringLiteral("n"), name}});
        return {r.value(QStringLiteral("t")).toString(), r.value(QStringLiteral("V"))};
    }
};

TEST_F(ReceiptSqlTest, ABatchBindsAndReadsValuesAsTheDriverDoes) {
    // The values sit where a binding could slip: an empty QString against a null one, 1 << 40 =
    // 1099511627776 and 4000000000, which both overflow a signed 32-bit integer, and 3.0, which
    // could be folded into an integer.
    const struct {
        const char* name;
        QVariant value;
    } cases[] = {
        {"text", QStringLiteral("甲a")},
        {"empty text", QString("")},
        {"null text", QString()},
        {"null", QVariant()},
        {"int", 7},
        {"bool", true},
        {"false", false},
        {"int64", qint64(1) << 40},
        {"uint", 4000000000u},
        {"real", 1.25},
        {"whole real", 3.0},
        {"date", QDate(2026, 3, 4)},
    };
    const QString insert = QStringLiteral("INSERT INTO qv_bound (Path, Name, V) VALUES (?, ?, ?)");
    const QString select = QStringLiteral("SELECT V AS Val FROM qv_bound WHERE Path = ? AND Name = ?");
    qv::ReceiptSql sql(db());
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(sql.execute(insert, {QStringLiteral("qt"), name, c.value}), 1) << c.name;
        Row viaQt = sql.row(select, {QStringLiteral("qt"), name});
        Row viaBatch;
        {
            // Until the closing brace the same sql object works on the batch path.
            qv::ReceiptSql::Batch batch(sql);
            EXPECT_EQ(sql.execute(insert, {QStringLiteral("batch"), name, c.value}), 1) << c.name;
            viaBatch = sql.row(select, {QStringLiteral("batch"), name});
            // Read again through the kept statement: nothing of the last run stays.
            EXPECT_EQ(sql.scalar(select, {QStringLiteral("batch"), name}), viaBatch.value(QStringLiteral("Val")))
                << c.name;
            // The statement has just returned a row for this name; if its old Path binding
            // survived, this lookup would find that row again.
            EXPECT_TRUE(sql.row(select, {QStringLiteral("none"), name}).isEmpty()) << c.name;
        }
        const Stored a = stored(QStringLiteral("qt"), name), b = stored(QStringLiteral("batch"), name);
        EXPECT_EQ(a.type, b.type) << c.name;
        EXPECT_EQ(a.value, b.value) << c.name;
        // The alias has to come back under the same key, or the lookups of Val that follow would
        // compare a missing column. A failure here ends the whole test, not just this value.
        ASSERT_EQ(viaQt.keys(), viaBatch.keys()) << c.name;
        const QVariant q = viaQt.value(QStringLiteral("Val")), r = viaBatch.value(QStringLiteral("Val"));
        // Type and null state are compared on their own because QVariant equality converts between
        // numeric types and would let an int pass for a double.
        EXPECT_EQ(q.typeId(), r.typeId()) << c.name;
        EXPECT_EQ(q.isNull(), r.isNull()) << c.name;
        EXPECT_EQ(q, r) << c.name;
    }
    // Equal results could still be equally wrong, so three classes are pinned: true becomes an
    // integer, a null QString becomes NULL and not an empty text, and 3.0 stays real.
    EXPECT_EQ(stored(QStringLiteral("batch"), QStringLiteral("bool")).type, QStringLiteral("integer"));
    EXPECT_EQ(stored(QStringLiteral("batch"), QStringLiteral("null text")).type, QStringLiteral("null"));
    EXPECT_EQ(stored(QStringLiteral("batch"), QStringLiteral("whole real")).type, QStringLiteral("real"));
}

TEST_F(ReceiptSqlTest, ABatchRefusesFiguresThatDoNotFitAndWrongValueCounts) {
    const QString insert = QStringLiteral("INSERT INTO qv_bound (Path, Name, V) VALUES (?, ?, ?)");
    qv::ReceiptSql sql(db());
    qv::ReceiptSql::Batch batch(sql);
    // 1e308 is a finite double, so a test for NaN and infinity alone would let it through; a limit
    // on size has to refuse it.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e308})
        EXPECT_THROW(sql.execute(insert, {QStringLiteral("batch"), QStringLiteral("bad"), bad}), qv::FigureRefused);
    // Two values for three placeholders.
    EXPECT_THROW(sql.execute(insert, {QStringLiteral("batch"), QStringLiteral("short")}), qv::DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qv_bound")).toInt(), 0);
}

TEST_F(ReceiptSqlTest, PostingThroughABatchWritesWhatItWritesAlone) {
    addGoods("G1", 2);
    // The bill text doubles as the storage number, which keeps the stock rows of A and B apart
    // while every other input is identical.
    const auto post = [&](qv::TQVExportStock& stock, const QString& bill) {
        qv::StockLinePosting line;
        line.date = QDate(2026, 3, 4);
        line.billNo = bill;
        line.opType = QStringLiteral("进货");
        line.goodsId = QStringLiteral("G1");
        line.storageNo = bill;
        line.itemIndex = 1;
        line.quantity = 3;
        line.amount = 7.5;
        line.brief = QString();
        line.partnerCode = QStringLiteral("S1");
        stock.ReceiveLine(line, 7.5, 2.5);
        stock.ReceiveLine(line, 0.1, 0.0333, 2.6);
        stock.MoveLineAtCost(qv::TQVExportStock::Out, line, 0);
        stock.WriteStockLedger(qv::TQVExportStock::Out, line.date, bill, line.opType, line.goodsId, line.storageNo,
                               1, 2.5, 2.5, line.brief, 2, 3, QString(), QStringLiteral("名"));
    };
    qv::TQVExportStock alone(db());
    post(alone, QStringLiteral("A"));
    qv::ReceiptSql sql(db());
    qv::TQVExportStock batched(db());
    {
        qv::ReceiptSql::Batch batch(sql);
        // Declared after batch and therefore destroyed before it, so the link to sql ends while
        // the batch still exists.
        const qv::TQVExportStock::ThroughStatements through(batched, sql);
        post(batched, QStringLiteral("B"));
    }
    // Turns each row into text of the form column=type:value. The type name tells an int 1 from a
    // double 1, and NULL is told from an empty text. The key column and Id are left out since they
    // differ between A and B by design.
    const auto rows = [&](const QString& table, const QString& key, const QString& value) {
        QStringList out;
        const QString text = QStringLiteral("SELECT * FROM %1 WHERE %2 = :v ORDER BY rowid").arg(table, key);
        for (const Row& r : db().rows(text, {{QStringLiteral("v"), value}})) {
            QStringList cells;
            for (auto it = r.cbegin(); it != r.cend(); ++it) {
                if (it.key() == key || it.key().compare(QStringLiteral("Id"), Qt::CaseInsensitive) == 0) continue;
                cells << it.key() + '=' + QString::fromLatin1(it.value().metaType().name()) + ':' +
                             (it.value().isNull() ? QStringLiteral("NULL") : it.value().toString());
            }
            out << cells.join(',');
        }
        return out;
    };
    const QStringList stockA = rows(QStringLiteral("GoodsStock"), QStringLiteral("StorageNo"), QStringLiteral("A"));
    // Two empty lists would compare equal, so there must be something to compare first.
    ASSERT_FALSE(stockA.isEmpty());
    EXPECT_EQ(stockA, rows(QStringLiteral("GoodsStock"), QStringLiteral("StorageNo"), QStringLiteral("B")));
    const QStringList ledgerA = rows(QStringLiteral("GsInOutDlt"), QStringLiteral("StorageNo"), QStringLiteral("A"));
    ASSERT_EQ(ledgerA.size(), 3);
    QStringList ledgerB = rows(QStringLiteral("GsInOutDlt"), QStringLiteral("StorageNo"), QStringLiteral("B"));
    // Only the key column was left out, so the ledger's BillNo still says B and is rewritten
    // before the comparison.
    for (QString& r : ledgerB) r.replace(QStringLiteral("BillNo=QString:B"), QStringLiteral("BillNo=QString:A"));
    EXPECT_EQ(ledgerA, ledgerB);
}

}  // namespace
