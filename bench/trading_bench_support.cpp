/*
 * Fills a fresh account set with a supplier, a client, a clerk, warehouses and goods, then draws
 * random document lines from it. The codes, and the rule that places goods in warehouses, are
 * worked out from the index alone, so picks needs no query to name a warehouse that open stocked.
 * Successive draws continue one seeded generator.
 */
#include "trading_bench_support.h"

namespace qvbench {

// Null until a program sets it; typedLines and timeDirectDocuments dereference it unchecked.
TradingSet* g_set = nullptr;

QString goodsCode(int i) { return QStringLiteral("SP%1").arg(i, 5, 10, QLatin1Char('0')); }
QString storageCode(int i) { return QStringLiteral("CK%1").arg(i, 2, 10, QLatin1Char('0')); }

void TradingSet::open() {
    copyTemplate();
    // The day is the one timeWindowSaves puts on its documents, and 0.13 the factor LineFigures
    // uses.
    openSession(acct, documentSession(QDate(2026, 12, 14), 0.13));

    qv::Database& db = qv::db();
    // One transaction spans all the inserts, which SQLite would otherwise commit one by one.
    qv::Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO Client (Id, Name, IsSupplier, SelInPrice, InPricexs) "
                              "VALUES ('GYS', '供应商', 1, '上次进货价', 100)"));
    db.execute(QStringLiteral("INSERT INTO Client (Id, Name, IsClient, SelPrice, OutPricexs) "
                              "VALUES ('KH', '客户', 1, '上次销售价', 100)"));
    db.execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('E01', '业务员')"));
    for (int i = 0; i < kStorages; ++i)
        db.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (:i, :n)"),
                   {{QStringLiteral("i"), storageCode(i)}, {QStringLiteral("n"), QStringLiteral("仓库%1").arg(i)}});
    for (int i = 0; i < kGoods; ++i) {
        const qv::Params goods{{QStringLiteral("i"), goodsCode(i)},
                               {QStringLiteral("n"), QStringLiteral("商品%1").arg(i)},
                               {QStringLiteral("p"), 1 + i % 50}};
        db.execute(QStringLiteral("INSERT INTO Goods (Id, Name, Unit, InPrice, SinglePrice, GsProp) "
                                  "VALUES (:i, :n, '个', :p, :p * 1.5, '库存商品')"),
                   goods);
        // Even goods get one warehouse, odd goods two, seven apart: goods 13 lies in CK13 and
        // CK00.
        for (int k = 0; k < 1 + i % 2; ++k) {
            // The sum is bound as a double, so :c / :q gives the unit price: 1400000 / 100000 = 14
            // for goods 13.
            const qv::Params p{{QStringLiteral("g"), goodsCode(i)},
                               {QStringLiteral("s"), storageCode((i + k * 7) % kStorages)},
                               {QStringLiteral("q"), 100000},
                               {QStringLiteral("c"), 100000.0 * (1 + i % 50)}};
            db.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                      "VALUES (:g, :s, :q, :c / :q, :c)"),
                       p);
            // Opening stock equals current stock, as no movements are entered.
            db.execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) "
                                      "VALUES (:g, :s, :q, :c / :q, :c)"),
                       p);
        }
        db.execute(QStringLiteral("INSERT INTO SupplierPrice (Supplier, GoodsId, Price, InDate) "
                                  "VALUES ('GYS', :i, :p, '2026-11-01')"),
                   goods);
        db.execute(QStringLiteral("INSERT INTO ClientPrice (Client, GoodsId, Price, Rebate) VALUES ('KH', :i, :p * 1.5, 0)"),
                   goods);
    }
    t.commit();
}

std::vector<TradingSet::Pick> TradingSet::picks() {
    // Lines that lie in stock: a goods and one of the warehouses holding it.
    std::vector<Pick> out;
    std::uniform_int_distribution<int> goods(0, kGoods - 1), qty(1, 50);
    for (int i = 0; i < kLines; ++i) {
        const int g = goods(rng);
        // Must follow the warehouse rule in open, or a line could name a warehouse without stock.
        const int k = std::uniform_int_distribution<int>(0, g % 2)(rng);
        // Drawn in hundredths, so prices run from 1.00 to 50.00.
        out.push_back({g, (g + k * 7) % kStorages, qty(rng), std::uniform_int_distribution<int>(100, 5000)(rng) / 100.0});
    }
    return out;
}

}  // namespace qvbench
