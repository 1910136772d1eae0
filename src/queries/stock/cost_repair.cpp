#include "queries/stock/cost_repair.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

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

CostTarget targetOf(const QString& opType) {
    struct Entry {
        const char* opType;
        CostTarget target;
    };
    static const Entry entries[] = {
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
    // Operation types compare without regard to case, as the column does.
    static const QHash<QString, CostTarget> byType = [] {
        QHash<QString, CostTarget> h;
        for (const Entry& e : entries) h.insert(QString::fromUtf8(e.opType).toCaseFolded(), e.target);
        return h;
    }();
    return byType.value(opType.toCaseFolded(), CostTarget{Kind::DocumentCost, nullptr, nullptr, nullptr});
}

// Quantities within this of zero count as zero: sums of stored decimals
// leave residues far below the smallest quantity a document holds.
constexpr double kZero = 1e-9;
bool isZero(double v) { return std::fabs(v) < kZero; }
bool same(double a, double b) { return std::fabs(a - b) < kZero; }

double num(const Row& r, const char* field) { return r.value(QString::fromLatin1(field)).toDouble(); }

}  // namespace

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

void CostRepair::repair(const QString& goodsId, const QString& storageNo) {
    const Session& s = session();
    const int priceDecimals = s.PriceDecimals;
    const int amountDecimals = s.AmountDecimals;
    const Params key{{QStringLiteral("g"), goodsId}, {QStringLiteral("w"), storageNo}};

    // The opening stock (every opening row of the pair counts, as the stock
    // check counts them).
    const Row first = db_.row(QStringLiteral("SELECT SUM(Quantity) AS Quantity, SUM(Sums) AS Sums, "
                                             "(SELECT Price FROM FirstStock WHERE GoodsId = :g AND StorageNo = :w "
                                             "ORDER BY Id LIMIT 1) AS Price "
                                             "FROM FirstStock WHERE GoodsId = :g AND StorageNo = :w"),
                              key);
    double q = num(first, "Quantity");
    double p = num(first, "Price");
    double sum = num(first, "Sums");

    // Read by position: the walk may pass a great many rows.
    QSqlQuery ledger = db_.exec(
        QStringLiteral("SELECT Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, OutCostSum "
                       "FROM GsInOutDlt WHERE GoodsId = :g AND StorageNo = :w ORDER BY Dates, Id"),
        key);
    enum { Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, OutCostSum };
    while (ledger.next()) {
        const double inQty = ledger.value(InQty).toDouble(), outQty = ledger.value(OutQty).toDouble();
        const CostTarget target = targetOf(ledger.value(OpType).toString());
        if (target.kind == Kind::DocumentCost) {
            q += inQty - outQty;
            sum += ledger.value(InCostSum).toDouble() - ledger.value(OutCostSum).toDouble();
            if (!isZero(q))
                p = RoundTo(priceDecimals, sum / q);
            else
                p = (!isZero(inQty) ? ledger.value(InPrice) : ledger.value(OutPrice)).toDouble();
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
        // A row that holds its cost already is left, and so is its line,
        // which the posting wrote with it.
        const double heldCost = ledger.value(out ? OutCostSum : InCostSum).toDouble();
        const double heldPrice = ledger.value(out ? OutPrice : InPrice).toDouble();
        if (same(heldCost, cost) && same(heldPrice, p)) continue;
        db_.execute(out ? QStringLiteral("UPDATE GsInOutDlt SET OutCostSum = :c, OutPrice = :p WHERE Id = :id")
                        : QStringLiteral("UPDATE GsInOutDlt SET InCostSum = :c, InPrice = :p WHERE Id = :id"),
                    {{QStringLiteral("c"), cost}, {QStringLiteral("p"), p}, {QStringLiteral("id"), ledger.value(Id)}});
        // The document line, in its own sign: a return line holds a
        // positive quantity where its ledger row holds a negated one.
        db_.execute(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN Quantity <> 0 AND ((Quantity < 0) <> (:lq < 0)) "
                                   "THEN -:c ELSE :c END, %3 = :p WHERE GoodsId = :g AND ItemIndex = :i AND BillNo = :b")
                        .arg(QString::fromLatin1(target.table), QString::fromLatin1(target.sumColumn),
                             QString::fromLatin1(target.priceColumn)),
                    {{QStringLiteral("lq"), ledgerQty},
                     {QStringLiteral("c"), cost},
                     {QStringLiteral("p"), p},
                     {QStringLiteral("g"), goodsId},
                     {QStringLiteral("i"), ledger.value(ItemIndex)},
                     {QStringLiteral("b"), ledger.value(BillNo)}});
    }

    const Row stock = db_.row(QStringLiteral("SELECT Id, Quantity, CostPrice, CostSum, LastInPrice FROM GoodsStock "
                                             "WHERE GoodsId = :g AND StorageNo = :w"),
                              key);
    if (stock.isEmpty()) return;
    const double costPrice = isZero(q) ? num(stock, "LastInPrice") : sum / q;
    if (same(num(stock, "Quantity"), q) && same(num(stock, "CostSum"), sum) && same(num(stock, "CostPrice"), costPrice))
        return;
    db_.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = :q, CostPrice = :p, CostSum = :s WHERE Id = :id"),
                {{QStringLiteral("q"), isZero(q) ? 0.0 : q},
                 {QStringLiteral("p"), costPrice},
                 {QStringLiteral("s"), sum},
                 {QStringLiteral("id"), stock.value(QStringLiteral("Id"))}});
}

}  // namespace qv
