#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "foundation/database.h"

namespace qv {

class SqliteStatement;

// What the stock ledger window's edits hold: the text shown and the code
// the picker put into the edit's hint.
struct CostRepairInput {
    QString goodsText;
    QString goodsCode;
    QString storageText;
    QString storageCode;
};

// The moving-average cost repair of one goods in one warehouse
// ("按时间顺序重新修复成本价"): from the opening stock it walks the goods'
// stock-ledger rows in that warehouse by date and entry order, keeping the
// quantity Q, cost price P and cost amount S (S kept to 4 decimals after
// every move, as the posting keeps a stock row's cost sum).
//
// - Receipts at document cost ("进货入仓", "进货退货", "产品入仓",
//   "调拨入仓", "成本调价", "组拆入仓") and rows of a kind it does not know
//   move Q and S by their own in less out figures; the price becomes S / Q
//   at the price decimals (the row's own price when Q reaches 0).
// - Rows at the current cost (issues, returns, other receipts, borrowing,
//   stock counts, "组拆出仓") are valued at P: an issue (quantity in the
//   Out columns) takes quantity × P at the amount decimals, or the whole
//   remaining S when it empties the stock; a receipt (quantity in the In
//   columns) brings quantity × P. The ledger row and the document line that
//   made it receive that cost, the line in its own sign (a return line
//   keeps a positive cost while its ledger row holds it negated).
//
// Q is kept by the quantity rule (stockQty) after every move, as a stock
// row keeps it. Afterwards the stock row holds Q, S and S / Q (its last
// purchase price when Q is 0), so the stock agrees with the opening stock
// and the ledger. A goods and warehouse without ledger rows keeps its stock
// row as it stands: its cost price was given (for a goods new to the
// warehouse) or left by the documents since deleted, and nothing in the
// ledger tells another.
// A ledger row that already holds exactly its cost is not written, nor is
// its document line when it holds exactly the cost price (with price
// decimals above the amount decimals a line can hold a stale price under an
// amount that did not change), nor the stock row when it holds exactly Q,
// S and S / Q: whatever the walk passes over holds what it would write. A sales return line written anew also rewrites what the
// bill it names shows as returned. Everything runs in one transaction; any
// failure rolls it back and shows "修复失败!".
class CostRepair {
public:
    // The rewritten ledger rows and document lines are written
    // `writtenAtOnce` to a statement (a list of values joined by id), the
    // rest one by one: a statement run for every row costs more than its
    // write, and a repair of a large stock writes millions of rows.
    static constexpr int kWrittenAtOnce = 64;
    explicit CostRepair(Database& db, int writtenAtOnce = kWrittenAtOnce);
    ~CostRepair();

    enum class Result {
        Repaired,  // committed
        Refused,   // a gate refused with its message; nothing written
        Failed,    // rolled back after "修复失败!"
    };

    // The gates in order, each with its message: a closed month anywhere
    // ("已经月结了,请先全部反月结,否则不能进行!"), the add right on
    // "FrmBillChgPrice", the goods text ("请先选择商品,否则不能进行!"), the
    // warehouse text ("请先选择仓库,否则不能进行!"), and the held codes
    // naming what the edits show with exactly one stock row for them
    // ("请重新选择商品和仓库,请选择一个商品,否则不能进行!"); then the walk.
    Result run(const CostRepairInput& input);

    // The walk alone, inside the caller's transaction (no gates, no
    // messages). Throws DbError. Its statements are prepared once per
    // object, so walking many goods with one object stays cheap.
    void repair(const QString& goodsId, const QString& storageNo);
    // The walks of many goods and warehouses, inside the caller's
    // transaction, with the figures of one repair per pair. When the pairs
    // are a good part of the stock, they are walked alongside each other in
    // reads of the whole ledger in the order of the file: in a ledger of
    // years a goods' rows lie on a page each, and reading them goods by
    // goods visits every page once per goods on it. Each row is visited in
    // its pair's order (by date and entry), which the goods index gives
    // beforehand; a row read before its turn (a later row of a pair that
    // holds a back-dated or late-posted one further on in the file) waits
    // in memory until the rows before it have been read. The rows waiting
    // are held to `waitingBytes` (`waitingRowBytes()` each): beyond it the
    // pairs holding most of them stop keeping rows for the rest of the
    // read, go on with the rows that come in their turn, and carry on in
    // another read of the file from the first row still to be visited,
    // until every pair has been walked. What the walks write is gathered
    // and written in the order of the file, each page once however many
    // goods share it: more than `pendingWrites` gathered writes (32 or 40
    // bytes each) are written before the walk goes on, in the read of the
    // whole ledger once most of them go to rows read lately, else (late
    // rows made the walks write all over the file) when they fill 128 MiB.
    struct StockPair {
        QString goodsId;
        QString storageNo;
    };
    static constexpr qsizetype kPendingWrites = 262144;
    // 48 bytes a row: about 2.8 million rows.
    static constexpr qsizetype kWaitingBytes = qsizetype(128) << 20;
    static qsizetype waitingRowBytes();
    void repair(const QList<StockPair>& pairs, qsizetype pendingWrites = kPendingWrites,
                qsizetype waitingBytes = kWaitingBytes);
    // The statement the walk reads the rows of one goods and warehouse by.
    static QString walkStatement();
    // The statement the walk of many pairs reads the ledger by, from the id
    // bound to ?1 on, and the one that gives the order a pair's rows
    // happened in (their ids).
    static QString ledgerStatement();
    static QString rowOrderStatement();
    // The column of those statements holding the id of the document line
    // a current-cost row was written from (null without such a line).
    static QString lineColumn();
    // The update of the document line of a row of `opType` (empty when the
    // repair writes none).
    static QString lineUpdateStatement(const QString& opType);
    // The same updates of `count` ledger rows on the side their quantity
    // stands on, and of `count` document lines of `opType`, at once.
    static QString ledgerUpdatesStatement(bool out, int count);
    static QString lineUpdatesStatement(const QString& opType, int count);

private:
    struct Statements;
    struct LedgerRow;
    struct PairWalk;
    PairWalk opening(const QString& goodsId, const QString& storageNo);
    // One ledger row of a pair, in the order they happened: moves the
    // pair's figures and gathers what the row and its line receive.
    void visit(PairWalk& walk, const LedgerRow& row);
    // The stock row of a walked pair.
    void writeStock(const PairWalk& walk);
    // A pair's rows through the goods index.
    void walkByGoods(PairWalk& walk);
    void walkAll(const QList<StockPair>& pairs, qsizetype pendingWrites, qsizetype waitingBytes);
    void writePendingBeyond(qsizetype pendingWrites);
    void writePending();
    bool names(const QString& table, const QString& code, const QString& text);

    Database& db_;
    int writtenAtOnce_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace qv
