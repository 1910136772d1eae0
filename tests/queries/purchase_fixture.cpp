/*
 * Writes purchase receipts and purchase returns into the tables, so that the query tests have
 * known rows to find. A receipt gets its lines first, through receiptLines(), whose total then
 * goes into the GoodsIn header. A return takes supplier, clerk and department from the receipt's
 * header, moves the goods out of stock, and is recorded in its own line, the stock ledger, the
 * receipt's line and the GoodsInT header. It therefore needs its receipt to be there already, and
 * SetUp() keeps to that order.
 */
#include "purchase_fixture.h"

#include "documents/stock_posting.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"

using namespace qv;

namespace qvtest {

void PurchaseFixture::SetUp() {
    QueryFixture::SetUp();
    db().execute(QStringLiteral("INSERT INTO Department (Id) VALUES ('采购部')"));
    receipt("JH24030100001", "2024-03-01 08:15:00", "S01", "E01", QVariant(), "FP-0100", {{"G004", "W01", 10, 2}});
    receipt("JH24030400001", "2024-03-04", "S01", "E02", QStringLiteral("采购部"), "FP-0088",
            {{"G001", "W01", 4, 1050, 610.26}});
    receipt("JH24030900001", "2024-03-09", "S02", "E02", QStringLiteral("采购部"), QVariant(),
            {{"G002", "W01", 2, 1800}, {"G005", "W02", 6, 7}});
    // Must follow its receipt. Items count from 1, so 2 is the G005 line, which gets 6 added to
    // BackQty and 6 x 7 = 42 to BackSum.
    purchaseReturn("JT24031100001", "2024-03-11", "JH24030900001", 2, {"G005", "W02", 6, 7});
    receipt("JH24031500001", "2024-03-15 17:30:00", "S01", "E01", QVariant(), QVariant(), {{"G003", "W02", 10, 5}});
}

void PurchaseFixture::receipt(const QString& billNo, const QString& dates, const QString& supplier,
                              const QString& clerk, const QVariant& dept, const QVariant& originalNo,
                              const QList<Line>& lines) {
    const double total = receiptLines(QStringLiteral("DetailGsIn"), QStringLiteral("进货入仓"), billNo, dates, supplier,
                                      lines);
    // Has to run in step with the ItemIndex of the stored lines: from 1, in list order.
    int item = 0;
    for (const Line& l : lines) {
        ++item;
        // A line without tax is left as receiptLines() stored it. The tax is contained in the
        // price: 4 x 1050 = 4200, and 4200 x 17 / 117 = 610.26.
        if (l.taxSums)
            db().execute(QStringLiteral("UPDATE DetailGsIn SET TaxRate = 17, TaxSums = :t WHERE BillNo = :b AND "
                                        "ItemIndex = :i"),
                         {{"t", l.taxSums}, {"b", billNo}, {"i", item}});
    }
    db().execute(QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Operator, Operationer, Department, OriginalNo, "
                                "Supplier, TotalSum, isRk) VALUES (:b, :d, 'admin', :o, :dp, :on, :s, :t, 1)"),
                 {{"b", billNo}, {"d", dates}, {"o", clerk}, {"dp", dept}, {"on", originalNo}, {"s", supplier},
                  {"t", total}});
}

void PurchaseFixture::purchaseReturn(const QString& billNo, const QString& dates, const QString& receiptNo,
                                     int receiptLine, const Line& l) {
    TQVExportStock stock(db());
    // first() needs a row, so the receipt number must exist.
    const Row line = db().rows(QStringLiteral("SELECT m.Supplier, m.Operationer, m.Department FROM GoodsIn m "
                                              "WHERE m.BillNo = :b"),
                               {{"b", receiptNo}})
                         .first();
    const double sums = RoundTo(2, l.qty * l.price);
    // The move comes before the inserts because the cost it returns goes into both CostSum and the
    // ledger. CostPrice is the return price itself.
    const double cost = stock.MoveStockAtCost(TQVExportStock::Out, l.goods, l.storage, l.qty, l.price);
    db().execute(QStringLiteral("INSERT INTO DetailGsInT (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
                                "Sums, CostPrice, CostSum, OldBillNo) VALUES (:b, 1, :g, :w, :q, :p, :s, :p, :c, :o)"),
                 {{"b", billNo}, {"g", QString::fromUtf8(l.goods)}, {"w", QString::fromUtf8(l.storage)},
                  {"q", l.qty}, {"p", l.price}, {"s", sums}, {"c", cost}, {"o", receiptNo}});
    stock.WriteStockLedger(TQVExportStock::Out, parseDate(dates), billNo, QStringLiteral("进货退货"),
                           QString::fromUtf8(l.goods), QString::fromUtf8(l.storage), l.qty, l.price, cost,
                           QStringLiteral("进货退货"), 1, sums, line.value("Supplier").toString(), QString());
    // Added rather than set, so that several part returns of one line sum up.
    db().execute(QStringLiteral("UPDATE DetailGsIn SET BackQty = BackQty + :q, BackSum = BackSum + :s "
                                "WHERE BillNo = :b AND ItemIndex = :i"),
                 {{"q", l.qty}, {"s", sums}, {"b", receiptNo}, {"i", receiptLine}});
    db().execute(QStringLiteral("INSERT INTO GoodsInT (BillNo, Dates, Operator, Operationer, Department, Supplier, "
                                "BillInno, TotalSum, isRk) VALUES (:b, :d, 'admin', :o, :dp, :s, :x, :t, 1)"),
                 {{"b", billNo}, {"d", dates}, {"o", line.value("Operationer")}, {"dp", line.value("Department")},
                  {"s", line.value("Supplier")}, {"x", receiptNo}, {"t", sums}});
}

}  // namespace qvtest
