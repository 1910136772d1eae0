#include "queries/stock/cost_repair.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/return_marks.h"
#include "foundation/session.h"
#include "foundation/sqlite_statement.h"

namespace qv {

namespace {

enum class Kind {
    DocumentCost,  // moves Q and S by its own figures
    CurrentCost,   // valued at the running cost price
};

// The document line a current-cost row was written from, and the columns
// that receive its cost.
struct CostTarget {
    Kind kind;
    const char* table;       // null: no line is written
    const char* sumColumn;
    const char* priceColumn;
};

struct TargetEntry {
    const char* opType;
    CostTarget target;
};
const TargetEntry kTargets[] = {
    {"进货入仓", {Kind::DocumentCost, nullptr, nullptr, nullptr}},
    {"进货退货", {Kind::DocumentCost, nullptr, nullptr, nullptr}},
    {"产品入仓", {Kind::DocumentCost, nullptr, nullptr, nullptr}},
    {"调拨入仓", {Kind::DocumentCost, nullptr, nullptr, nullptr}},
    {"成本调价", {Kind::DocumentCost, nullptr, nullptr, nullptr}},
    {"组拆入仓", {Kind::DocumentCost, nullptr, nullptr, nullptr}},
    {"销售出仓", {Kind::CurrentCost, "DetailGsO", "CostSum", "CostPrice"}},
    {"销售退货", {Kind::CurrentCost, "DetailGsOutT", "CostSum", "CostPrice"}},
    {"调拨出仓", {Kind::CurrentCost, "DetailGsM", "CostSum", "CostPrice"}},
    {"领料出仓", {Kind::CurrentCost, "DetailMatOut", "CostSum", "CostPrice"}},
    {"退料入仓", {Kind::CurrentCost, "DetailMatIn", "CostSum", "CostPrice"}},
    {"其他出仓", {Kind::CurrentCost, "DetailOtherOut", "CostSum", "CostPrice"}},
    {"借货出仓", {Kind::CurrentCost, "DetailBorrOut", "CostSum", "CostPrice"}},
    {"组拆出仓", {Kind::CurrentCost, "DetailComb1", "CostSum", "CostPrice"}},
    {"其他入仓", {Kind::CurrentCost, "DetailOtherIn", "CostSum", "CostPrice"}},
    {"借货入仓", {Kind::CurrentCost, "DetailBorrIn", "CostSum", "CostPrice"}},
    {"调整库存", {Kind::CurrentCost, "DetailGsC", "Sums", "Price"}},
};

CostTarget targetOf(QByteArrayView opType) {
    // The column compares without regard to case; these names have no
    // letters that have a case, so their stored bytes are the only match.
    static const std::unordered_map<std::string_view, CostTarget> byType = [] {
        std::unordered_map<std::string_view, CostTarget> h;
        for (const TargetEntry& e : kTargets) h.emplace(e.opType, e.target);
        return h;
    }();
    const auto it = byType.find(std::string_view(opType.data(), size_t(opType.size())));
    return it != byType.end() ? it->second : CostTarget{Kind::DocumentCost, nullptr, nullptr, nullptr};
}

// A sales return line: its cost is also the returned cost on the bill it
// names.
bool returnLine(const CostTarget& t) {
    return t.table && std::string_view(t.table) == salesReturnMarks().returnLines;
}

// Quantities within this of zero count as zero: sums of stored decimals
// leave residues far below the smallest quantity a document holds.
constexpr double kZero = 1e-9;
bool isZero(double v) { return std::fabs(v) < kZero; }
bool same(double a, double b) { return std::fabs(a - b) < kZero; }

// The update of the document lines of one table, in their own sign: a
// return line holds a positive quantity where its ledger row holds a
// negated one. The line is found by its bill and line index: without
// statistics SQLite would take the goods index, and visit every line of the
// goods for each line written ("+" keeps the goods out of the index choice;
// the comparison stays without regard to case).
QString lineUpdateOf(const CostTarget& t) {
    return QStringLiteral("UPDATE %1 SET %2 = CASE WHEN Quantity <> 0 AND ((Quantity < 0) <> (?1 < 0)) THEN -?2 ELSE ?2 END, "
                          "%3 = ?3 WHERE +GoodsId = ?4 AND ItemIndex = ?5 AND BillNo = ?6")
        .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.sumColumn), QString::fromLatin1(t.priceColumn));
}

}  // namespace

// The walk's statements, prepared on first use and kept for every goods the
// object repairs.
struct CostRepair::Statements {
    explicit Statements(Database& db)
        : first(db, QStringLiteral("SELECT SUM(Quantity), SUM(Sums), (SELECT Price FROM FirstStock WHERE GoodsId = ?1 "
                                   "AND StorageNo = ?2 ORDER BY Id LIMIT 1) "
                                   "FROM FirstStock WHERE GoodsId = ?1 AND StorageNo = ?2")),
          ledger(db, walkStatement()),
          outRow(db, QStringLiteral("UPDATE GsInOutDlt SET OutCostSum = ?1, OutPrice = ?2 WHERE Id = ?3")),
          inRow(db, QStringLiteral("UPDATE GsInOutDlt SET InCostSum = ?1, InPrice = ?2 WHERE Id = ?3")),
          stock(db, QStringLiteral("SELECT Id, Quantity, CostPrice, CostSum, LastInPrice FROM GoodsStock "
                                   "WHERE GoodsId = ?1 AND StorageNo = ?2")),
          stockUpdate(db, QStringLiteral("UPDATE GoodsStock SET Quantity = ?1, CostPrice = ?2, CostSum = ?3 WHERE Id = ?4")),
          db_(db) {}

    SqliteStatement& lineUpdate(const CostTarget& t) {
        std::unique_ptr<SqliteStatement>& s = lines[t.table];
        if (!s) s = std::make_unique<SqliteStatement>(db_, lineUpdateOf(t));
        return *s;
    }

    SqliteStatement first, ledger, outRow, inRow, stock, stockUpdate;
    std::unordered_map<std::string_view, std::unique_ptr<SqliteStatement>> lines;

    // What the walks found to write, kept until written in file order.
    struct LedgerWrite {
        qint64 id;
        bool out;
        double cost, price;
    };
    struct LineWrite {
        CostTarget target;
        QString goodsId;
        SqliteValue itemIndex, billNo;
        double ledgerQty, cost, price;
    };
    std::vector<LedgerWrite> ledgerWrites;
    std::vector<LineWrite> lineWrites;
    // The pending write of each line (table, goods, line index and bill),
    // so that a later row naming the same line sees what it will hold.
    QHash<QByteArray, size_t> lineWriteOf;
    QSet<QByteArray> pendingGoods;  // the goods of those writes
    // Sales returns whose cost the walks rewrote: the bills they name show
    // what they took back at cost.
    QSet<QString> touchedReturns;

private:
    Database& db_;
};

CostRepair::CostRepair(Database& db) : db_(db) {}

// With price decimals above amount decimals a line can hold a stale price
// while its ledger row's figures are right. Found by bill and line index,
// as the line update finds it.
QString CostRepair::linePriceColumn() {
    QString cases;
    for (const TargetEntry& e : kTargets) {
        if (e.target.kind != Kind::CurrentCost) continue;
        cases += QStringLiteral(" WHEN '%1' THEN (SELECT l.%3 FROM %2 l WHERE l.BillNo = GsInOutDlt.BillNo AND "
                                "l.ItemIndex = GsInOutDlt.ItemIndex AND +l.GoodsId = GsInOutDlt.GoodsId LIMIT 1)")
                     .arg(QString::fromUtf8(e.opType), QLatin1String(e.target.table),
                          QLatin1String(e.target.priceColumn));
    }
    return QStringLiteral("CASE OpType") + cases + QStringLiteral(" END");
}

QString CostRepair::lineUpdateStatement(const QString& opType) {
    const QByteArray type = opType.toUtf8();
    const CostTarget t = targetOf(type);
    return t.table ? lineUpdateOf(t) : QString();
}

QString CostRepair::walkStatement() {
    return QStringLiteral("SELECT Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, "
                          "OutCostSum, %1 FROM GsInOutDlt WHERE GoodsId = ?1 AND StorageNo = ?2 ORDER BY Dates, Id")
        .arg(linePriceColumn());
}
CostRepair::~CostRepair() = default;

bool CostRepair::names(const QString& table, const QString& code, const QString& text) {
    return db_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE Id = :c AND (Id = :t OR Name = :t)").arg(table),
                      {{QStringLiteral("c"), code}, {QStringLiteral("t"), text}});
}

CostRepair::Result CostRepair::run(const CostRepairInput& in) {
    if (db_.exists(QStringLiteral("SELECT 1 FROM Monstat"))) {
        ShowInfoMsg(QStringLiteral("已经月结了,请先全部反月结,否则不能进行!"));
        return Result::Refused;
    }
    if (!CheckRight(QStringLiteral("FrmBillChgPrice"), QStringLiteral("RAdd"), true)) return Result::Refused;
    if (in.goodsText.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请先选择商品,否则不能进行!"));
        return Result::Refused;
    }
    if (in.storageText.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请先选择仓库,否则不能进行!"));
        return Result::Refused;
    }
    // The codes the pickers left must name what the edits show, and exactly
    // one stock row must stand for them.
    const bool named = names(QStringLiteral("Goods"), in.goodsCode, in.goodsText) &&
                       names(QStringLiteral("Storage"), in.storageCode, in.storageText);
    const int rows = named ? db_.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = :g AND "
                                                       "StorageNo = :w"),
                                        {{QStringLiteral("g"), in.goodsCode}, {QStringLiteral("w"), in.storageCode}})
                                 .toInt()
                           : 0;
    if (rows != 1) {
        ShowInfoMsg(QStringLiteral("请重新选择商品和仓库,请选择一个商品,否则不能进行!"));
        return Result::Refused;
    }
    try {
        Transaction t(db_);
        repair(in.goodsCode, in.storageCode);
        t.commit();
    } catch (const DbError&) {
        ShowInfoMsg(QStringLiteral("修复失败!"));
        return Result::Failed;
    }
    return Result::Repaired;
}

void CostRepair::repair(const QString& goodsId, const QString& storageNo) { repair({{goodsId, storageNo}}); }

namespace {

// Text as the NOCASE columns compare it: ASCII letters folded, nothing else.
QByteArray foldAscii(QByteArray text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// The key of a document line: its table, goods, line index and bill number,
// the texts compared as their columns compare them.
QByteArray lineKey(const CostTarget& t, const QByteArray& foldedGoods, const SqliteValue& item, const SqliteValue& bill) {
    QByteArray k;
    k.reserve(64);
    k += t.table;
    k += '\x1f';
    k += foldedGoods;
    k += '\x1f';
    k += QByteArray::number(int(item.type));
    k += item.type == SqliteValue::Type::Integer ? QByteArray::number(item.integer)
         : item.type == SqliteValue::Type::Real  ? QByteArray::number(item.real, 'g', 17)
                                                 : item.bytes;
    k += '\x1f';
    k += foldAscii(bill.bytes);
    return k;
}

}  // namespace

void CostRepair::repair(const QList<StockPair>& pairs, qsizetype pendingWrites) {
    if (!statements_) statements_ = std::make_unique<Statements>(db_);
    Statements& st = *statements_;
    try {
        for (const StockPair& pair : pairs) {
            walk(pair.goodsId, pair.storageNo);
            if (qsizetype(st.ledgerWrites.size() + st.lineWrites.size()) > pendingWrites) writePending();
        }
        writePending();
    } catch (...) {
        st.ledgerWrites.clear();
        st.lineWrites.clear();
        st.lineWriteOf.clear();
        st.pendingGoods.clear();
        st.touchedReturns.clear();
        throw;
    }
}

// The walks' writes, in the order of the file: every ledger row by its id,
// the document lines by table, bill and line index (the order of their
// index and, as bills are written, of their rows). A page that many goods
// share is thus written once, not once per goods, however large the set.
void CostRepair::writePending() {
    Statements& st = *statements_;
    std::sort(st.ledgerWrites.begin(), st.ledgerWrites.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    for (const auto& w : st.ledgerWrites) (w.out ? st.outRow : st.inRow).bind(1, w.cost).bind(2, w.price).bind(3, w.id).run();
    st.ledgerWrites.clear();

    std::sort(st.lineWrites.begin(), st.lineWrites.end(), [](const auto& a, const auto& b) {
        if (const int c = std::strcmp(a.target.table, b.target.table)) return c < 0;
        if (a.billNo.bytes != b.billNo.bytes) return a.billNo.bytes < b.billNo.bytes;
        return a.itemIndex.integer < b.itemIndex.integer;
    });
    for (const auto& w : st.lineWrites)
        st.lineUpdate(w.target)
            .bind(1, w.ledgerQty)
            .bind(2, w.cost)
            .bind(3, w.price)
            .bind(4, w.goodsId)
            .bind(5, w.itemIndex)
            .bind(6, w.billNo)
            .run();
    st.lineWrites.clear();
    st.lineWriteOf.clear();
    st.pendingGoods.clear();

    const QSet<QString> returns = std::exchange(st.touchedReturns, {});
    for (const QString& returnNo : returns) recomputeBillsNamedBy(db_, salesReturnMarks(), returnNo);
}

void CostRepair::walk(const QString& goodsId, const QString& storageNo) {
    const Session& s = session();
    const int priceDecimals = s.PriceDecimals;
    const int amountDecimals = s.AmountDecimals;
    Statements& st = *statements_;

    // The opening stock (every opening row of the pair counts, as the stock
    // check counts them).
    double q = 0, p = 0, sum = 0;
    st.first.bind(1, goodsId).bind(2, storageNo);
    if (st.first.next()) {
        q = st.first.real(0);
        sum = st.first.real(1);
        p = st.first.real(2);
        st.first.reset();
    }

    // One pass over the pair's rows in the order they happened; values are
    // read only where the row needs them.
    SqliteStatement& ledger = st.ledger;
    ledger.bind(1, goodsId).bind(2, storageNo);
    const QByteArray foldedGoods = foldAscii(goodsId.toUtf8());
    bool goodsPending = st.pendingGoods.contains(foldedGoods);
    enum { Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, OutCostSum, LinePrice };
    try {
        while (ledger.next()) {
            const double inQty = ledger.real(InQty), outQty = ledger.real(OutQty);
            const CostTarget target = targetOf(ledger.utf8(OpType));
            if (target.kind == Kind::DocumentCost) {
                q += inQty - outQty;
                sum += ledger.real(InCostSum) - ledger.real(OutCostSum);
                if (!isZero(q))
                    p = RoundTo(priceDecimals, sum / q);
                else
                    p = !isZero(inQty) ? ledger.real(InPrice) : ledger.real(OutPrice);
                continue;
            }

            // At the current cost: valued where its quantity stands.
            const bool out = !isZero(outQty) || isZero(inQty);
            const double ledgerQty = out ? outQty : inQty;
            double cost;
            if (out) {
                cost = same(outQty, q) ? sum : RoundTo(amountDecimals, outQty * p);
                q -= outQty;
                sum -= cost;
                if (isZero(q)) {
                    q = 0;
                    sum = 0;
                }
            } else {
                cost = RoundTo(amountDecimals, inQty * p);
                q += inQty;
                sum += cost;
            }
            // A row that holds its cost already is left, and so is its line
            // when it holds the price too (or will, by a write still to come).
            const double heldCost = ledger.real(out ? OutCostSum : InCostSum);
            const double heldPrice = ledger.real(out ? OutPrice : InPrice);
            const bool rowHeld = same(heldCost, cost) && same(heldPrice, p);
            // Only a goods with a line write still to come can have one for
            // this line; the others are told by what the row read.
            if (rowHeld && !goodsPending && (ledger.isNull(LinePrice) || same(ledger.real(LinePrice), p))) continue;
            Statements::LineWrite line{target, goodsId, ledger.value(ItemIndex), ledger.value(BillNo), ledgerQty, cost, p};
            const QByteArray key = lineKey(target, foldedGoods, line.itemIndex, line.billNo);
            const auto pending = st.lineWriteOf.constFind(key);
            if (rowHeld) {
                const bool lineHeld = pending != st.lineWriteOf.cend() ? same(st.lineWrites[*pending].price, p)
                                      : ledger.isNull(LinePrice)        ? true
                                                                        : same(ledger.real(LinePrice), p);
                if (lineHeld) continue;
            } else {
                st.ledgerWrites.push_back({ledger.integer(Id), out, cost, p});
            }
            if (returnLine(target)) st.touchedReturns.insert(ledger.text(BillNo));
            if (!goodsPending) {
                goodsPending = true;
                st.pendingGoods.insert(foldedGoods);
            }
            if (pending != st.lineWriteOf.cend()) {
                st.lineWrites[*pending] = std::move(line);
            } else {
                st.lineWriteOf.insert(key, st.lineWrites.size());
                st.lineWrites.push_back(std::move(line));
            }
        }
    } catch (...) {
        ledger.reset();
        throw;
    }

    st.stock.bind(1, goodsId).bind(2, storageNo);
    if (!st.stock.next()) return;
    const double costPrice = isZero(q) ? st.stock.real(4) : sum / q;
    const bool held = same(st.stock.real(1), q) && same(st.stock.real(3), sum) && same(st.stock.real(2), costPrice);
    try {
        if (!held) st.stockUpdate.bind(1, isZero(q) ? 0.0 : q).bind(2, costPrice).bind(3, sum).bindColumn(4, st.stock, 0).run();
    } catch (...) {
        st.stock.reset();
        throw;
    }
    st.stock.reset();
}

}  // namespace qv
