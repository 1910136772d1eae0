#include "queries/stock/cost_repair.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

const CostTarget& targetOf(QByteArrayView opType) {
    // The column compares without regard to case; these names have no
    // letters that have a case, so their stored bytes are the only match.
    static const std::unordered_map<std::string_view, const CostTarget*> byType = [] {
        std::unordered_map<std::string_view, const CostTarget*> h;
        for (const TargetEntry& e : kTargets) h.emplace(e.opType, &e.target);
        return h;
    }();
    static const CostTarget unknown{Kind::DocumentCost, nullptr, nullptr, nullptr};
    const auto it = byType.find(std::string_view(opType.data(), size_t(opType.size())));
    return it != byType.end() ? *it->second : unknown;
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

// The update of a document line, found by its id, in its own sign: a
// return line holds a positive quantity where its ledger row holds a
// negated one. With ?5 set the line is written only when it holds another
// cost price (its ledger row already held its cost).
QString lineUpdateOf(const CostTarget& t) {
    return QStringLiteral("UPDATE %1 SET %2 = CASE WHEN Quantity <> 0 AND ((Quantity < 0) <> (?1 < 0)) THEN -?2 ELSE ?2 END, "
                          "%3 = ?3 WHERE Id = ?4 AND (?5 = 0 OR abs(%3 - ?3) >= %4)")
        .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.sumColumn), QString::fromLatin1(t.priceColumn),
             QString::number(kZero));
}

// The columns of both walk statements, in this order.
const char* const kRowColumns = "Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, OutCostSum";
enum Column { Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, OutCostSum, LineId };

}  // namespace

// What the walk reads of one ledger row; a row read before its turn waits
// as this.
struct CostRepair::LedgerRow {
    qint64 id = 0;
    const CostTarget* target = nullptr;
    double inQty = 0, inPrice = 0, inCostSum = 0, outQty = 0, outPrice = 0, outCostSum = 0;
    qint64 lineId = 0;
    bool hasLine = false;  // a current-cost row with the document line it was written from
    QString billNo;        // of a sales return line only

    explicit LedgerRow(const SqliteStatement& s)
        : id(s.integer(Id)),
          target(&targetOf(s.utf8(OpType))),
          inQty(s.real(InQty)),
          inPrice(s.real(InPrice)),
          inCostSum(s.real(InCostSum)),
          outQty(s.real(OutQty)),
          outPrice(s.real(OutPrice)),
          outCostSum(s.real(OutCostSum)),
          hasLine(!s.isNull(LineId)) {
        if (!hasLine) return;
        lineId = s.integer(LineId);
        if (returnLine(*target)) billNo = s.text(BillNo);
    }
};

// What one pair's walk holds: the quantity, cost price and cost amount so
// far, and, in the read of the whole ledger, where it stands.
struct CostRepair::PairWalk {
    QString goodsId, storageNo;
    double q = 0, p = 0, sum = 0;
    qsizetype rows = 0;  // its ledger rows
    qsizetype next = 0;  // the rows visited, in the order they happened
    bool byGoods = false;  // dropped from the read; walked on goods by goods

    // Rows read before their turn: slot waiting[head + i] holds row
    // `next + i` once it has been read.
    std::vector<std::optional<LedgerRow>> waiting;
    size_t head = 0;

    // The slots held from row `next` on, filled or not.
    qsizetype waitingCount() const { return qsizetype(waiting.size() - head); }
    // Keeps row `pos` (after `next`) until its turn; the slots added.
    qsizetype keep(qsizetype pos, const SqliteStatement& row) {
        const size_t at = size_t(pos - next);
        qsizetype added = 0;
        if (head + at >= waiting.size()) {
            // The slots passed are given back before the slots grow.
            if (head > 0 && head * 2 >= waiting.size()) {
                waiting.erase(waiting.begin(), waiting.begin() + qsizetype(head));
                head = 0;
            }
            added = qsizetype(head + at + 1 - waiting.size());
            waiting.resize(head + at + 1);
        }
        waiting[head + at].emplace(row);
        return added;
    }
    // Row `next` when it has been read and waits for its turn.
    const LedgerRow* ready() const { return head < waiting.size() && waiting[head] ? &*waiting[head] : nullptr; }
    // Row `next` has been visited: moves past it; the slots given back.
    qsizetype passed() {
        ++next;
        if (head == waiting.size()) return 0;
        if (++head == waiting.size()) drop();
        return 1;
    }
    void drop() {
        waiting = {};
        head = 0;
    }
};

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

    // The cost price a document line holds, found by its id.
    SqliteStatement& linePrice(const CostTarget& t) {
        return kept(prices[t.table], [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE Id = ?1").arg(QLatin1String(t.priceColumn), QLatin1String(t.table));
        });
    }
    SqliteStatement& lineUpdate(const CostTarget& t) {
        return kept(lines[t.table], [&] { return lineUpdateOf(t); });
    }
    SqliteStatement& wholeLedger() { return kept(all, &CostRepair::ledgerStatement); }
    SqliteStatement& rowOrder() { return kept(order, &CostRepair::rowOrderStatement); }

    SqliteStatement first, ledger, outRow, inRow, stock, stockUpdate;
    std::unique_ptr<SqliteStatement> all, order;
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> lines, prices;

    // What the walks found to write, kept until written in file order.
    struct LedgerWrite {
        qint64 id;
        bool out;
        double cost, price;
    };
    struct LineWrite {
        CostTarget target;
        qint64 lineId;
        double ledgerQty, cost, price;
        bool ifPriceDiffers;  // the ledger row held its cost already
        int returnBill;       // a sales return line: its bill in returnBills
    };
    std::vector<LedgerWrite> ledgerWrites;
    std::vector<LineWrite> lineWrites;
    std::vector<QString> returnBills;
    // The lines those writes go to.
    struct LineHash {
        size_t operator()(const std::pair<const char*, qint64>& l) const {
            return std::hash<const void*>()(l.first) ^ std::hash<qint64>()(l.second);
        }
    };
    std::unordered_set<std::pair<const char*, qint64>, LineHash> pendingLines;
    // Sales returns whose cost the walks rewrote: the bills they name show
    // what they took back at cost.
    QSet<QString> touchedReturns;

    void clear() {
        ledgerWrites.clear();
        lineWrites.clear();
        returnBills.clear();
        pendingLines.clear();
        touchedReturns.clear();
    }

private:
    // The statement kept in `s`, prepared from `sql()` on first use.
    template <typename Sql>
    SqliteStatement& kept(std::unique_ptr<SqliteStatement>& s, Sql sql) {
        if (!s) s = std::make_unique<SqliteStatement>(db_, sql());
        return *s;
    }

    Database& db_;
};

CostRepair::CostRepair(Database& db) : db_(db) {}

// Found by bill and line index: without statistics SQLite would take the
// goods index, and visit every line of the goods for each line ("+" keeps
// the goods out of the index choice; the comparison stays without regard
// to case). The first line when a bill names one twice.
QString CostRepair::lineColumn() {
    QString cases;
    for (const TargetEntry& e : kTargets) {
        if (e.target.kind != Kind::CurrentCost) continue;
        cases += QStringLiteral(" WHEN '%1' THEN (SELECT l.Id FROM %2 l WHERE l.BillNo = GsInOutDlt.BillNo AND "
                                "l.ItemIndex = GsInOutDlt.ItemIndex AND +l.GoodsId = GsInOutDlt.GoodsId LIMIT 1)")
                     .arg(QString::fromUtf8(e.opType), QLatin1String(e.target.table));
    }
    return QStringLiteral("CASE OpType") + cases + QStringLiteral(" END");
}

QString CostRepair::lineUpdateStatement(const QString& opType) {
    const QByteArray type = opType.toUtf8();
    const CostTarget t = targetOf(type);
    return t.table ? lineUpdateOf(t) : QString();
}

QString CostRepair::walkStatement() {
    return QStringLiteral("SELECT %1, %2 FROM GsInOutDlt WHERE GoodsId = ?1 AND StorageNo = ?2 ORDER BY Dates, Id")
        .arg(QLatin1String(kRowColumns), lineColumn());
}

QString CostRepair::ledgerStatement() {
    return QStringLiteral("SELECT %1, %2 FROM GsInOutDlt ORDER BY Id").arg(QLatin1String(kRowColumns), lineColumn());
}

QString CostRepair::rowOrderStatement() {
    return QStringLiteral("SELECT Id FROM GsInOutDlt WHERE GoodsId = ?1 AND StorageNo = ?2 ORDER BY Dates, Id");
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
void appendFolded(std::string& out, QByteArrayView text) {
    for (const char c : text) out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// A goods and warehouse as the ledger's columns compare them.
void pairKey(std::string& key, QByteArrayView goods, QByteArrayView storage) {
    key.clear();
    appendFolded(key, goods);
    key += '\x1f';
    appendFolded(key, storage);
}

}  // namespace

void CostRepair::repair(const QList<StockPair>& pairs, qsizetype pendingWrites, qsizetype waitingRows) {
    if (!statements_) statements_ = std::make_unique<Statements>(db_);
    Statements& st = *statements_;
    try {
        // A few pairs are read goods by goods through the goods index; for
        // a good part of the stock one read of the whole ledger is cheaper.
        const bool many = pairs.size() > 1 &&
                          pairs.size() * 4 >= db_.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")).toLongLong();
        if (many) {
            walkAll(pairs, pendingWrites, waitingRows);
            return;
        }
        for (const StockPair& pair : pairs) {
            PairWalk walk = opening(pair.goodsId, pair.storageNo);
            walkByGoods(walk);
            writeStock(walk);
            writePendingBeyond(pendingWrites);
        }
        writePending();
    } catch (...) {
        st.clear();
        throw;
    }
}

// One pair's rows through the goods index, in the order they happened.
void CostRepair::walkByGoods(PairWalk& walk, qsizetype skip) {
    SqliteStatement& rows = statements_->ledger;
    rows.bind(1, walk.goodsId).bind(2, walk.storageNo);
    try {
        for (qsizetype n = 0; rows.next(); ++n)
            if (n >= skip) visit(walk, LedgerRow(rows));
    } catch (...) {
        rows.reset();
        throw;
    }
}

void CostRepair::walkAll(const QList<StockPair>& pairs, qsizetype pendingWrites, qsizetype waitingRows) {
    Statements& st = *statements_;
    std::vector<PairWalk> walks;
    std::unordered_map<std::string, size_t> walkOf;
    std::string key;
    for (const StockPair& pair : pairs) {
        pairKey(key, pair.goodsId.toUtf8(), pair.storageNo.toUtf8());
        // A pair named twice is walked once: a second walk finds the same.
        if (walkOf.emplace(key, walks.size()).second) walks.push_back(opening(pair.goodsId, pair.storageNo));
    }

    // Where each row of those pairs stands in its pair's walk: the goods
    // index holds each pair's rows in the order they happened, the order
    // its walk by goods reads them in.
    struct Place {
        qint64 id;
        quint32 walk;
        quint32 pos;
    };
    std::vector<Place> places;
    {
        SqliteStatement& order = st.rowOrder();
        for (size_t i = 0; i < walks.size(); ++i) {
            PairWalk& walk = walks[i];
            order.bind(1, walk.goodsId).bind(2, walk.storageNo);
            try {
                while (order.next()) places.push_back({order.integer(0), quint32(i), quint32(walk.rows++)});
            } catch (...) {
                order.reset();
                throw;
            }
        }
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.id < b.id; });

    // The ledger in the order of the file, which visits every page once
    // however the rows were written. A row whose turn has come is visited,
    // and after it the rows of its pair that waited for it; a row read
    // early waits.
    qsizetype waiting = 0;  // slots of waiting rows over all walks
    // Too many rows waiting: the walks holding most of them leave the read
    // (their rows are read again through the goods index afterwards).
    const auto shed = [&] {
        std::vector<size_t> holding;
        for (size_t i = 0; i < walks.size(); ++i)
            if (walks[i].waitingCount() > 0) holding.push_back(i);
        std::sort(holding.begin(), holding.end(),
                  [&](size_t a, size_t b) { return walks[a].waitingCount() > walks[b].waitingCount(); });
        for (const size_t i : holding) {
            if (waiting <= waitingRows / 2) break;
            waiting -= walks[i].waitingCount();
            walks[i].drop();
            walks[i].byGoods = true;
        }
    };
    SqliteStatement& ledger = st.wholeLedger();
    try {
        auto place = places.cbegin();
        while (place != places.cend() && ledger.next()) {
            const qint64 id = ledger.integer(Id);
            while (place != places.cend() && place->id < id) ++place;
            if (place == places.cend() || place->id != id) continue;
            PairWalk& walk = walks[place->walk];
            const qsizetype pos = place->pos;
            ++place;
            if (walk.byGoods || pos < walk.next) continue;
            if (pos == walk.next) {
                visit(walk, LedgerRow(ledger));
                waiting -= walk.passed();
                while (const LedgerRow* row = walk.ready()) {
                    visit(walk, *row);
                    waiting -= walk.passed();
                }
            } else {
                waiting += walk.keep(pos, ledger);
                if (waiting > waitingRows) shed();
            }
            // Rows already read are written while the read goes on: the
            // costs are in no index, and the read goes by id.
            writePendingBeyond(pendingWrites);
        }
    } catch (...) {
        ledger.reset();
        throw;
    }
    ledger.reset();
    // The walks that left the read, and any row the read did not reach.
    for (PairWalk& walk : walks) {
        if (walk.next == walk.rows) continue;
        walk.drop();
        walkByGoods(walk, walk.next);
        writePendingBeyond(pendingWrites);
    }
    writePending();
    for (const PairWalk& walk : walks) writeStock(walk);
}

// The gathered writes, once there are more than `pendingWrites`.
void CostRepair::writePendingBeyond(qsizetype pendingWrites) {
    const Statements& st = *statements_;
    if (qsizetype(st.ledgerWrites.size() + st.lineWrites.size()) > pendingWrites) writePending();
}

// The walks' writes, in the order of the file: every ledger row by its id,
// the document lines by table and id, each line's writes in the order the
// walk made them. A page that many goods share is thus written once, not
// once per goods, however large the set.
void CostRepair::writePending() {
    Statements& st = *statements_;
    std::sort(st.ledgerWrites.begin(), st.ledgerWrites.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    for (const auto& w : st.ledgerWrites) (w.out ? st.outRow : st.inRow).bind(1, w.cost).bind(2, w.price).bind(3, w.id).run();

    std::stable_sort(st.lineWrites.begin(), st.lineWrites.end(), [](const auto& a, const auto& b) {
        if (a.target.table != b.target.table) return std::less<const char*>()(a.target.table, b.target.table);
        return a.lineId < b.lineId;
    });
    for (const auto& w : st.lineWrites) {
        const int written = st.lineUpdate(w.target)
                                .bind(1, w.ledgerQty)
                                .bind(2, w.cost)
                                .bind(3, w.price)
                                .bind(4, w.lineId)
                                .bind(5, qint64(w.ifPriceDiffers))
                                .run();
        if (written && w.returnBill >= 0) st.touchedReturns.insert(st.returnBills[size_t(w.returnBill)]);
    }
    const QSet<QString> returns = std::exchange(st.touchedReturns, {});
    st.clear();
    for (const QString& returnNo : returns) recomputeBillsNamedBy(db_, salesReturnMarks(), returnNo);
}

// The opening stock (every opening row of the pair counts, as the stock
// check counts them).
CostRepair::PairWalk CostRepair::opening(const QString& goodsId, const QString& storageNo) {
    Statements& st = *statements_;
    PairWalk walk;
    walk.goodsId = goodsId;
    walk.storageNo = storageNo;
    st.first.bind(1, goodsId).bind(2, storageNo);
    if (st.first.next()) {
        walk.q = st.first.real(0);
        walk.sum = money(st.first.real(1));
        walk.p = st.first.real(2);
        st.first.reset();
    }
    return walk;
}

void CostRepair::visit(PairWalk& walk, const LedgerRow& row) {
    Statements& st = *statements_;
    double& q = walk.q;
    double& p = walk.p;
    double& sum = walk.sum;
    const CostTarget& target = *row.target;
    if (target.kind == Kind::DocumentCost) {
        q += row.inQty - row.outQty;
        sum = money(sum + (row.inCostSum - row.outCostSum));
        if (!isZero(q))
            p = RoundTo(session().PriceDecimals, sum / q);
        else
            p = !isZero(row.inQty) ? row.inPrice : row.outPrice;
        return;
    }

    // At the current cost: valued where its quantity stands.
    const bool out = !isZero(row.outQty) || isZero(row.inQty);
    const double ledgerQty = out ? row.outQty : row.inQty;
    const int amountDecimals = session().AmountDecimals;
    double cost;
    if (out) {
        cost = same(row.outQty, q) ? sum : RoundTo(amountDecimals, row.outQty * p);
        q -= row.outQty;
        sum = money(sum - cost);
        if (isZero(q)) {
            q = 0;
            sum = 0;
        }
    } else {
        cost = RoundTo(amountDecimals, row.inQty * p);
        q += row.inQty;
        sum = money(sum + cost);
    }
    // A row that holds its cost already is left, and so is its line when
    // it holds the price too. A line with a write still to come is told by
    // its update, so that a later row naming it sees what an earlier one
    // wrote into it.
    const bool rowHeld = same(out ? row.outCostSum : row.inCostSum, cost) && same(out ? row.outPrice : row.inPrice, p);
    if (!rowHeld) st.ledgerWrites.push_back({row.id, out, cost, p});
    if (!row.hasLine) return;
    const std::pair<const char*, qint64> line{target.table, row.lineId};
    if (rowHeld && !st.pendingLines.contains(line)) {
        SqliteStatement& held = st.linePrice(target);
        held.bind(1, row.lineId);
        bool lineHeld = true;
        if (held.next()) {
            lineHeld = held.isNull(0) || same(held.real(0), p);
            held.reset();
        }
        if (lineHeld) return;
    }
    st.pendingLines.insert(line);
    int returnBill = -1;
    if (returnLine(target)) {
        returnBill = int(st.returnBills.size());
        st.returnBills.push_back(row.billNo);
    }
    st.lineWrites.push_back({target, row.lineId, ledgerQty, cost, p, rowHeld, returnBill});
}

void CostRepair::writeStock(const PairWalk& walk) {
    Statements& st = *statements_;
    // The walk keeps its cost sum as money after every move.
    const double q = walk.q, sum = walk.sum;
    st.stock.bind(1, walk.goodsId).bind(2, walk.storageNo);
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
