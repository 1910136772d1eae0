#include "trading_bench_support.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <stdexcept>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qvbench {

TradingSet* g_set = nullptr;

QString goodsCode(int i) { return QStringLiteral("SP%1").arg(i, 5, 10, QLatin1Char('0')); }
QString storageCode(int i) { return QStringLiteral("CK%1").arg(i, 2, 10, QLatin1Char('0')); }

void TradingSet::open() {
    QString programDir = qEnvironmentVariable("QV_PROGRAM_DIR");
    if (programDir.isEmpty()) programDir = QStringLiteral(QV_PROGRAM_DIR);
    const QString acct = QDir(dir.path()).filePath(QStringLiteral("Data/001"));
    QDir().mkpath(acct);
    file = QDir(acct).filePath(QStringLiteral("ZevodAvuzod.mdb"));
    if (!QFile::copy(QDir(programDir).filePath(QStringLiteral("ZevodAvuzod.mdb")), file))
        throw std::runtime_error("the account-set template is missing; build the program first");

    qv::setMessages(std::make_shared<qv::MessageRecorder>());
    auto& s = qv::session();
    s.WorkDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    s.WorkMonthOpen = true;
    s.QuantityDecimals = 2;
    s.PriceDecimals = 4;
    s.AmountDecimals = 2;
    s.DefaultTaxRate = 0.13;
    s.CurrentUserCode = s.CurrentUserName = QStringLiteral("admin");
    s.CurrentUserDuty = QStringLiteral("超级用户");
    qv::DMData().open(acct);

    qv::Database& db = qv::db();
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
        for (int k = 0; k < 1 + i % 2; ++k) {
            const qv::Params p{{QStringLiteral("g"), goodsCode(i)},
                               {QStringLiteral("s"), storageCode((i + k * 7) % kStorages)},
                               {QStringLiteral("q"), 100000},
                               {QStringLiteral("c"), 100000.0 * (1 + i % 50)}};
            db.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                      "VALUES (:g, :s, :q, :c / :q, :c)"),
                       p);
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
        const int k = std::uniform_int_distribution<int>(0, g % 2)(rng);
        out.push_back({g, (g + k * 7) % kStorages, qty(rng), std::uniform_int_distribution<int>(100, 5000)(rng) / 100.0});
    }
    return out;
}

void TradingSet::close() {
    qv::DMData().close();
    qv::setMessages(nullptr);
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::text(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::real(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
}

void Statement::run() {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db_));
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

sqlite3* openDirect(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // The settings the program's own connection runs with.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    sqlite3_busy_timeout(db, 15000);
    return db;
}

}  // namespace qvbench
