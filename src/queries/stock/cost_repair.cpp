#include "queries/stock/cost_repair.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Where a row's operation type stands in kTargets; kUnknownType for a type
// the repair does not know.
constexpr quint8 kUnknownType = quint8(std::size(kTargets));
quint8 targetIndexOf(QByteArrayView opType) {
    // The column compares without regard to case; these names have no
    // letters that have a case, so their stored bytes are the only match.
    static const std::unordered_map<std::string_view, quint8> byType = [] {
        std::unordered_map<std::string_view, quint8> h;
        for (quint8 i = 0; i < kUnknownType; ++i) h.emplace(kTargets[i].opType, i);
        return h;
    }();
    const auto it = byType.find(std::string_view(opType.data(), size_t(opType.size())));
    return it != byType.end() ? it->second : kUnknownType;
}
const CostTarget& targetAt(quint8 index) {
    static const CostTarget unknown{Kind::DocumentCost, nullptr, nullptr, nullptr};
    return index < kUnknownType ? kTargets[index].target : unknown;
}
const CostTarget& targetOf(QByteArrayView opType) { return targetAt(targetIndexOf(opType)); }

// A sales return line: its cost is also the returned cost on the bill it
// names.
bool returnLine(const CostTarget& t) {
    return t.table && std::string_view(t.table) == salesReturnMarks().returnLines;
}

// What the gathered writes of the walk of many pairs may hold: 128 MiB, at
// most 40 bytes a write.
constexpr qsizetype kGatheredWrites = (qsizetype(128) << 20) / 40;

// A stored quantity this close to 0 is none (which side of a ledger row
// holds its quantity); the walk's own quantity is kept by the quantity rule.
constexpr double kZero = 1e-9;
bool isZero(double v) { return std::fabs(v) < kZero; }
// Whether a row or line holds what the walk would write: exactly, so that
// a row passed over holds the very figures the walk computed. A cost price
// one binary digit apart still rounds a later cost at a half the other way.
bool same(double a, double b) { return a == b; }

// The update of a document line, found by its id, in its own sign: a
// return line holds a positive quantity where its ledger row holds a
// negated one. With ?5 set the line is written only when it holds another
// cost price (its ledger row already held its cost).
QString lineUpdateOf(const CostTarget& t) {
    return QStringLiteral("UPDATE %1 SET %2 = CASE WHEN Quantity <> 0 AND ((Quantity < 0) <> (?1 < 0)) THEN -?2 ELSE ?2 END, "
                          "%3 = ?3 WHERE Id = ?4 AND (?5 = 0 OR %3 IS NOT ?3)")
        .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.sumColumn), QString::fromLatin1(t.priceColumn));
}

// `count` rows of `width` values each, in a list named v: (?1, ?2, ...),
// (?width+1, ...), ...; v.column1 is the id of the row to write.
QString valuesList(int count, int width) {
    QString rows;
    for (int r = 0; r < count; ++r) {
        rows += r ? QStringLiteral(", (") : QStringLiteral("(");
        for (int c = 1; c <= width; ++c)
            rows += (c > 1 ? QStringLiteral(", ?") : QStringLiteral("?")) + QString::number(r * width + c);
        rows += QLatin1Char(')');
    }
    return QStringLiteral("(VALUES %1) AS v").arg(rows);
}

// The update of a ledger row's cost on the side its quantity stands on,
// for `count` rows at once: (id, cost, price).
QString ledgerUpdateOf(bool out, int count) {
    return QStringLiteral("UPDATE GsInOutDlt SET %1 = v.column2, %2 = v.column3 FROM %3 WHERE GsInOutDlt.Id = v.column1")
        .arg(out ? QStringLiteral("OutCostSum") : QStringLiteral("InCostSum"),
             out ? QStringLiteral("OutPrice") : QStringLiteral("InPrice"), valuesList(count, 3));
}

// The update of document lines as lineUpdateOf, for `count` lines at once,
// each named once: (id, ledger quantity, cost, price, whether only another
// price is written).
QString linesUpdateOf(const CostTarget& t, int count) {
    return QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %1.Quantity <> 0 AND ((%1.Quantity < 0) <> (v.column2 < 0)) "
                          "THEN -v.column3 ELSE v.column3 END, %3 = v.column4 FROM %4 WHERE %1.Id = v.column1 AND "
                          "(v.column5 = 0 OR %1.%3 IS NOT v.column4)")
        .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.sumColumn), QString::fromLatin1(t.priceColumn),
             valuesList(count, 5));
}

// The columns of both walk statements, in this order.
const char* const kRowColumns = "Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, OutCostSum";
enum Column { Id, BillNo, ItemIndex, OpType, InQty, InPrice, InCostSum, OutQty, OutPrice, OutCostSum, LineId };

}  // namespace

// What the walk needs of one ledger row, and what a row read before its
// turn waits as: kept small, since a ledger written out of order can hold
// most of its rows waiting at once.
struct CostRepair::LedgerRow {
    qint64 id = 0;
    qint64 lineId = 0;
    // At document cost: the In less the Out quantity and amount, and the
    // price taken when the quantity reaches 0 (the In price with an In
    // quantity, else the Out price). At the current cost: the quantity on
    // the side it stands on, and the cost amount and price of that side.
    double qty = 0, cost = 0, price = 0;
    quint8 type = kUnread;  // in kTargets
    bool out = false;       // at the current cost: in the Out columns
    bool hasLine = false;   // a current-cost row with the document line it was written from

    static constexpr quint8 kUnread = 0xff;  // a slot whose row has not been read

    LedgerRow() = default;
    explicit LedgerRow(const SqliteStatement& s) : id(s.integer(Id)), type(targetIndexOf(s.utf8(OpType))) {
        const double inQty = s.real(InQty), outQty = s.real(OutQty);
        if (target().kind == Kind::DocumentCost) {
            qty = inQty - outQty;
            cost = s.real(InCostSum) - s.real(OutCostSum);
            price = !isZero(inQty) ? s.real(InPrice) : s.real(OutPrice);
            return;
        }
        out = !isZero(outQty) || isZero(inQty);
        qty = out ? outQty : inQty;
        cost = s.real(out ? OutCostSum : InCostSum);
        price = s.real(out ? OutPrice : InPrice);
        hasLine = !s.isNull(LineId);
        if (hasLine) lineId = s.integer(LineId);
    }
    const CostTarget& target() const { return targetAt(type); }
    bool read() const { return type != kUnread; }
};

// What one pair's walk holds: the quantity, cost price and cost amount so
// far, and, in the reads of the whole ledger, where it stands.
struct CostRepair::PairWalk {
    QString goodsId, storageNo;
    double q = 0, p = 0, sum = 0;
    // A ledger row was visited. A pair without any leaves its stock row as
    // it stands: the price given for a goods new to a warehouse, or kept
    // when its only document went, is what the next issue is costed at.
    bool moved = false;
    qsizetype rows = 0;  // its ledger rows
    qsizetype next = 0;  // the rows visited, in the order they happened
    // Keeps the rows read before their turn; off when the rows waiting
    // outgrew their budget, until the next read of the file.
    bool keeping = true;

    // Rows read before their turn: slot (*waiting)[i] holds row `next + i`
    // once it has been read. In blocks, so that slots given back at the
    // front are freed and the slots added at the back cost no copy; none
    // while no row waits (most walks of a large stock hold none at a time).
    std::unique_ptr<std::deque<LedgerRow>> waiting;
    // What holding any rows costs beside them, in rows: a deque's first
    // block and its map (about 600 bytes).
    static constexpr qsizetype kHoldingSlots = 12;

    // The slots held from row `next` on, read or not, with what holding
    // them costs.
    qsizetype waitingCount() const { return waiting ? qsizetype(waiting->size()) + kHoldingSlots : 0; }
    // Keeps row `pos` (after `next`) until its turn; the slots added.
    qsizetype keep(qsizetype pos, const SqliteStatement& row) {
        const size_t at = size_t(pos - next);
        qsizetype added = 0;
        if (!waiting) {
            waiting = std::make_unique<std::deque<LedgerRow>>();
            added = kHoldingSlots;
        }
        if (at >= waiting->size()) {
            added += qsizetype(at + 1 - waiting->size());
            waiting->resize(at + 1);
        }
        (*waiting)[at] = LedgerRow(row);
        return added;
    }
    // Row `next` when it has been read and waits for its turn.
    const LedgerRow* ready() const { return waiting && waiting->front().read() ? &waiting->front() : nullptr; }
    // Row `next` has been visited: moves past it; the slots given back.
    qsizetype passed() {
        ++next;
        if (!waiting) return 0;
        waiting->pop_front();
        if (!waiting->empty()) return 1;
        waiting.reset();
        return 1 + kHoldingSlots;
    }
    // Stops keeping rows for the rest of this read; the slots given back.
    qsizetype drop() {
        const qsizetype held = waitingCount();
        waiting.reset();
        keeping = false;
        return held;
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

    SqliteStatement& lineUpdate(const CostTarget& t) {
        return kept(lines[t.table], [&] { return lineUpdateOf(t); });
    }
    // The updates of `count` rows or lines at once.
    SqliteStatement& ledgerUpdates(bool out, int count) {
        return kept(out ? outRows : inRows, [&] { return ledgerUpdateOf(out, count); });
    }
    SqliteStatement& lineUpdates(const CostTarget& t, int count) {
        return kept(manyLines[t.table], [&] { return linesUpdateOf(t, count); });
    }
    SqliteStatement& wholeLedger() { return kept(all, &CostRepair::ledgerStatement); }
    SqliteStatement& rowOrder() { return kept(order, &CostRepair::rowOrderStatement); }
    // The bill of a sales return line, found by its id.
    SqliteStatement& returnBill() {
        return kept(returnBillOf, [] {
            return QStringLiteral("SELECT BillNo FROM %1 WHERE Id = ?1").arg(QLatin1String(salesReturnMarks().returnLines));
        });
    }

    SqliteStatement first, ledger, outRow, inRow, stock, stockUpdate;
    std::unique_ptr<SqliteStatement> all, order, returnBillOf, outRows, inRows;
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> lines, manyLines;

    // What the walks found to write, kept until written in file order
    // (32 and 40 bytes).
    struct LedgerWrite {
        qint64 id;
        bool out;
        double cost, price;
    };
    struct LineWrite {
        qint64 lineId;
        double ledgerQty, cost, price;
        quint8 type;          // in kTargets
        bool ifPriceDiffers;  // the ledger row held its cost already
        const CostTarget& target() const { return targetAt(type); }
    };
    std::vector<LedgerWrite> ledgerWrites;
    std::vector<LineWrite> lineWrites;
    // Sales returns whose cost the walks rewrote: the bills they name show
    // what they took back at cost.
    QSet<QString> touchedReturns;

    void clear() {
        ledgerWrites.clear();
        lineWrites.clear();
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

CostRepair::CostRepair(Database& db, int writtenAtOnce) : db_(db), writtenAtOnce_(std::max(1, writtenAtOnce)) {}

// Found by bill and line index: without statistics SQLite would take the
// goods index, and visit every line of the goods for each line ("+" keeps
// the goods out of the index choice; the comparison stays without regard
// to case). The first line when a bill names one twice.
QString CostRepair::lineColumn() {
    // The types have no letters that have a case: compared as stored bytes
    // they match as the column's own comparison matches them, without its
    // folding. Purchase receipts, the commonest rows without a line, are
    // told apart first.
    QString cases = QStringLiteral(" WHEN '%1' THEN NULL").arg(QString::fromUtf8(kTargets[0].opType));
    for (const TargetEntry& e : kTargets) {
        if (e.target.kind != Kind::CurrentCost) continue;
        cases += QStringLiteral(" WHEN '%1' THEN (SELECT l.Id FROM %2 l WHERE l.BillNo = GsInOutDlt.BillNo AND "
                                "l.ItemIndex = GsInOutDlt.ItemIndex AND +l.GoodsId = GsInOutDlt.GoodsId LIMIT 1)")
                     .arg(QString::fromUtf8(e.opType), QLatin1String(e.target.table));
    }
    return QStringLiteral("CASE OpType COLLATE BINARY") + cases + QStringLiteral(" END");
}

QString CostRepair::lineUpdateStatement(const QString& opType) {
    const QByteArray type = opType.toUtf8();
    const CostTarget t = targetOf(type);
    return t.table ? lineUpdateOf(t) : QString();
}

QString CostRepair::ledgerUpdatesStatement(bool out, int count) { return ledgerUpdateOf(out, count); }

QString CostRepair::lineUpdatesStatement(const QString& opType, int count) {
    const QByteArray type = opType.toUtf8();
    const CostTarget t = targetOf(type);
    return t.table ? linesUpdateOf(t, count) : QString();
}

QString CostRepair::walkStatement() {
    return QStringLiteral("SELECT %1, %2 FROM GsInOutDlt WHERE GoodsId = ?1 AND StorageNo = ?2 ORDER BY Dates, Id")
        .arg(QLatin1String(kRowColumns), lineColumn());
}

QString CostRepair::ledgerStatement() {
    return QStringLiteral("SELECT %1, %2 FROM GsInOutDlt WHERE Id >= ?1 ORDER BY Id")
        .arg(QLatin1String(kRowColumns), lineColumn());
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

qsizetype CostRepair::waitingRowBytes() { return qsizetype(sizeof(LedgerRow)); }

void CostRepair::repair(const QList<StockPair>& pairs, qsizetype pendingWrites, qsizetype waitingBytes) {
    if (!statements_) statements_ = std::make_unique<Statements>(db_);
    Statements& st = *statements_;
    try {
        // A few pairs are read goods by goods through the goods index; for
        // a good part of the stock reading the whole ledger is cheaper.
        const bool many = pairs.size() > 1 &&
                          pairs.size() * 4 >= db_.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")).toLongLong();
        if (many) {
            walkAll(pairs, pendingWrites, waitingBytes);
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
void CostRepair::walkByGoods(PairWalk& walk) {
    SqliteStatement& rows = statements_->ledger;
    rows.bind(1, walk.goodsId).bind(2, walk.storageNo);
    try {
        while (rows.next()) visit(walk, LedgerRow(rows));
    } catch (...) {
        rows.reset();
        throw;
    }
}

void CostRepair::walkAll(const QList<StockPair>& pairs, qsizetype pendingWrites, qsizetype waitingBytes) {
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
    // early waits. When more rows wait than the budget holds, the walks
    // holding most of them stop keeping rows (down to half the budget, so
    // that this is seldom done): they go on with the rows that come in
    // their turn, and the next read of the file carries them on from
    // there. Every read visits at least the next row of every walk not yet
    // done (that row comes in its turn), so the reads come to an end; with
    // the rows that wait within the budget, one read does it all.
    const qsizetype waitingRows = std::max<qsizetype>(0, waitingBytes / waitingRowBytes());
    // The gathered writes are written once there are more than
    // `pendingWrites` and most of them go to rows among the last
    // `pendingWrites` read: their pages are still at hand. Writes spread
    // over the file (the rows that waited for late rows at its end) are
    // gathered on up to their budget, so that each page is written once,
    // not once for every few writes.
    qsizetype writeAt = pendingWrites;
    const auto writeBehind = [&](size_t read) {
        const qsizetype gathered = qsizetype(st.ledgerWrites.size() + st.lineWrites.size());
        if (gathered <= writeAt) return;
        const qint64 lately = places[read > size_t(pendingWrites) ? read - size_t(pendingWrites) : 0].id;
        const auto behind = std::count_if(st.ledgerWrites.cbegin(), st.ledgerWrites.cend(),
                                          [&](const auto& w) { return w.id >= lately; });
        if (gathered > kGatheredWrites || qsizetype(behind) * 2 >= qsizetype(st.ledgerWrites.size())) {
            writePending();
            writeAt = pendingWrites;
        } else {
            writeAt = std::min(gathered * 2, kGatheredWrites);
        }
    };
    SqliteStatement& ledger = st.wholeLedger();
    size_t first = 0;  // in places: every row before it has been visited
    for (;;) {
        while (first < places.size() && places[first].pos < walks[places[first].walk].next) ++first;
        if (first == places.size()) break;
        for (PairWalk& walk : walks) walk.keeping = true;
        qsizetype waiting = 0;  // slots of waiting rows over all walks
        const auto shed = [&] {
            std::vector<size_t> holding;
            for (size_t i = 0; i < walks.size(); ++i)
                if (walks[i].waitingCount() > 0) holding.push_back(i);
            std::sort(holding.begin(), holding.end(),
                      [&](size_t a, size_t b) { return walks[a].waitingCount() > walks[b].waitingCount(); });
            for (const size_t i : holding) {
                if (waiting <= waitingRows / 2) break;
                waiting -= walks[i].drop();
            }
        };
        qsizetype visited = 0;
        ledger.bind(1, places[first].id);
        try {
            auto place = places.cbegin() + qsizetype(first);
            while (place != places.cend() && ledger.next()) {
                const qint64 id = ledger.integer(Id);
                while (place != places.cend() && place->id < id) ++place;
                if (place == places.cend() || place->id != id) continue;
                PairWalk& walk = walks[place->walk];
                const qsizetype pos = place->pos;
                ++place;
                if (pos < walk.next) continue;
                if (pos == walk.next) {
                    visit(walk, LedgerRow(ledger));
                    waiting -= walk.passed();
                    ++visited;
                    while (const LedgerRow* row = walk.ready()) {
                        visit(walk, *row);
                        waiting -= walk.passed();
                        ++visited;
                    }
                } else if (walk.keeping) {
                    waiting += walk.keep(pos, ledger);
                    if (waiting > waitingRows) shed();
                }
                // Rows already read are written while the read goes on: the
                // costs are in no index, and the read goes by id.
                writeBehind(size_t(place - places.cbegin()));
            }
        } catch (...) {
            ledger.reset();
            throw;
        }
        ledger.reset();
        // A row the read did not come to was taken out of the ledger under
        // the repair: walking on without it would write wrong costs.
        if (visited == 0) throw DbError(QStringLiteral("修复中库存明细账被改动"), ledgerStatement());
    }
    writePending();
    for (const PairWalk& walk : walks) writeStock(walk);
}

// The gathered writes, once there are more than `pendingWrites`.
void CostRepair::writePendingBeyond(qsizetype pendingWrites) {
    const Statements& st = *statements_;
    if (qsizetype(st.ledgerWrites.size() + st.lineWrites.size()) > pendingWrites) writePending();
}

namespace {

// Rows to write, gathered into groups of `size` that one statement writes
// (`bindAt` binds a row as the group's `at`th); what is left at the end
// goes row by row (`one`). The rows come in the order of their ids, so
// a row named again follows itself: the group before it is written first,
// row by row, and the row's writes stay in order.
template <typename Write, typename BindAt, typename One>
class GroupedWrites {
public:
    GroupedWrites(SqliteStatement& many, int size, BindAt bindAt, One one)
        : many_(many), size_(size_t(size)), bindAt_(bindAt), one_(one) {}
    void add(const Write& w, qint64 id) {
        if (!group_.empty() && id == lastId_) flush();
        group_.push_back(w);
        lastId_ = id;
        if (group_.size() < size_) return;
        for (size_t i = 0; i < group_.size(); ++i) bindAt_(many_, int(i), group_[i]);
        many_.run();
        group_.clear();
    }
    void flush() {
        for (const Write& w : group_) one_(w);
        group_.clear();
    }

private:
    SqliteStatement& many_;
    size_t size_;
    BindAt bindAt_;
    One one_;
    std::vector<Write> group_;
    qint64 lastId_ = 0;
};
template <typename Write, typename BindAt, typename One>
GroupedWrites<Write, BindAt, One> groupedWrites(SqliteStatement& many, int size, BindAt bindAt, One one) {
    return GroupedWrites<Write, BindAt, One>(many, size, bindAt, one);
}

}  // namespace

// The walks' writes, in the order of the file: every ledger row by its id,
// the document lines by table and id, each line's writes in the order the
// walk made them. A page that many goods share is thus written once, not
// once per goods, however large the set.
void CostRepair::writePending() {
    Statements& st = *statements_;
    std::sort(st.ledgerWrites.begin(), st.ledgerWrites.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    {
        using LedgerWrite = Statements::LedgerWrite;
        const auto bindAt = [](SqliteStatement& s, int at, const LedgerWrite& w) {
            s.bind(at * 3 + 1, w.id).bind(at * 3 + 2, w.cost).bind(at * 3 + 3, w.price);
        };
        const auto one = [&](const LedgerWrite& w) {
            (w.out ? st.outRow : st.inRow).bind(1, w.cost).bind(2, w.price).bind(3, w.id).run();
        };
        auto out = groupedWrites<LedgerWrite>(st.ledgerUpdates(true, writtenAtOnce_), writtenAtOnce_, bindAt, one);
        auto in = groupedWrites<LedgerWrite>(st.ledgerUpdates(false, writtenAtOnce_), writtenAtOnce_, bindAt, one);
        for (const auto& w : st.ledgerWrites) (w.out ? out : in).add(w, w.id);
        out.flush();
        in.flush();
    }

    std::stable_sort(st.lineWrites.begin(), st.lineWrites.end(), [](const auto& a, const auto& b) {
        const char* const ta = a.target().table;
        const char* const tb = b.target().table;
        if (ta != tb) return std::less<const char*>()(ta, tb);
        return a.lineId < b.lineId;
    });
    using LineWrite = Statements::LineWrite;
    const auto bindLineAt = [](SqliteStatement& s, int at, const LineWrite& w) {
        s.bind(at * 5 + 1, w.lineId)
            .bind(at * 5 + 2, w.ledgerQty)
            .bind(at * 5 + 3, w.cost)
            .bind(at * 5 + 4, w.price)
            .bind(at * 5 + 5, qint64(w.ifPriceDiffers));
    };
    const auto writeLine = [&](const LineWrite& w) {
        return st.lineUpdate(w.target())
            .bind(1, w.ledgerQty)
            .bind(2, w.cost)
            .bind(3, w.price)
            .bind(4, w.lineId)
            .bind(5, qint64(w.ifPriceDiffers))
            .run();
    };
    // The lines of each table (but sales return lines, whose bills follow
    // what each write changed) in groups.
    for (auto from = st.lineWrites.cbegin(); from != st.lineWrites.cend();) {
        const CostTarget& target = from->target();
        const auto to = std::find_if(from, st.lineWrites.cend(),
                                     [&](const LineWrite& w) { return w.target().table != target.table; });
        if (!returnLine(target)) {
            auto lines = groupedWrites<LineWrite>(st.lineUpdates(target, writtenAtOnce_), writtenAtOnce_, bindLineAt,
                                                  writeLine);
            for (auto w = from; w != to; ++w) lines.add(*w, w->lineId);
            lines.flush();
            from = to;
            continue;
        }
        for (; from != to; ++from) {
            if (!writeLine(*from)) continue;
            SqliteStatement& bill = st.returnBill();
            bill.bind(1, from->lineId);
            if (bill.next()) {
                st.touchedReturns.insert(bill.text(0));
                bill.reset();
            }
        }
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
        walk.q = stockQty(st.first.real(0));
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
    walk.moved = true;
    const CostTarget& target = row.target();
    // The quantity is kept by the quantity rule after every move, as the
    // stock row keeps it: what a move leaves as nothing by it is nothing.
    if (target.kind == Kind::DocumentCost) {
        q = stockQty(q + row.qty);
        sum = money(sum + row.cost);
        if (q != 0)
            p = RoundTo(session().PriceDecimals, sum / q);
        else
            p = row.price;
        return;
    }

    // At the current cost: valued where its quantity stands.
    const bool out = row.out;
    const double ledgerQty = row.qty;
    const int amountDecimals = session().AmountDecimals;
    double cost;
    if (out) {
        q = stockQty(q - ledgerQty);
        cost = q == 0 ? sum : RoundTo(amountDecimals, ledgerQty * p);
        sum = q == 0 ? 0 : money(sum - cost);
    } else {
        cost = RoundTo(amountDecimals, ledgerQty * p);
        q = stockQty(q + ledgerQty);
        sum = money(sum + cost);
    }
    // A row that holds its cost already is left, and so is its line when
    // it holds the price too: the line's update then changes it only when
    // it holds another price, as it stands when its turn comes among the
    // writes (after what earlier rows naming it wrote into it).
    const bool rowHeld = same(row.cost, cost) && same(row.price, p);
    if (!rowHeld) st.ledgerWrites.push_back({row.id, out, cost, p});
    if (row.hasLine) st.lineWrites.push_back({row.lineId, ledgerQty, cost, p, row.type, rowHeld});
}

void CostRepair::writeStock(const PairWalk& walk) {
    if (!walk.moved) return;
    Statements& st = *statements_;
    // The walk keeps its cost sum as money after every move.
    const double q = walk.q, sum = walk.sum;
    st.stock.bind(1, walk.goodsId).bind(2, walk.storageNo);
    if (!st.stock.next()) return;
    const double costPrice = q == 0 ? st.stock.real(4) : sum / q;
    // Written unless it holds exactly what the walk gives: the cost price
    // S / Q unrounded, not the price the last posting rounded.
    const bool held = st.stock.real(1) == q && same(st.stock.real(3), sum) && same(st.stock.real(2), costPrice);
    try {
        if (!held) st.stockUpdate.bind(1, q).bind(2, costPrice).bind(3, sum).bindColumn(4, st.stock, 0).run();
    } catch (...) {
        st.stock.reset();
        throw;
    }
    st.stock.reset();
}

}  // namespace qv
