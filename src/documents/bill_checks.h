#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "documents/bill_store.h"
#include "documents/purchase_receipt_sql.h"
#include "foundation/database.h"

namespace qv {

// Checks the stock documents share before a save or a delete, each refusal
// with the message the user sees.

// The document date: not before the books start, in an open month, and when
// after the business date only on the user's Yes.
bool billDateAccepted(Database& db, const QDate& date);

// One warehouse a line moves stock in: the line field holding the
// warehouse code and the way the line moves it (TQVExportStock::In or Out).
struct StockLeg {
    QString storageField;
    int direction = TQVExportStock::In;
};

// What the line walk of a document's validation needs to know.
struct BillLineRules {
    // The way the lines move stock: TQVExportStock::In or Out.
    int direction = TQVExportStock::In;
    // The warehouses each line moves, in the order they are checked; empty:
    // the line's StorageNo in `direction`. A transfer takes goods out of
    // StorageNo1 and brings them into StorageNo2.
    QList<StockLeg> legs;
    // Purchase receipts and issues skip service lines before the warehouse
    // and stock checks; production receipts check them like any line, the
    // stored version's service lines counting back like any others.
    bool skipServices = true;
    // Runs for each line that moves stock at save (not at audit), after its
    // warehouse check and before its stock check; false refuses the
    // document (the hook has shown why). The sales issue asks for a
    // missing cost price here.
    std::function<bool(const Row& line)> beforeStock;
};

// Walks the lines in grid order: a quantity of 0, an empty warehouse, and,
// unless stock moves at audit or negative stock is allowed, a line after
// which the warehouse's stock of the goods would be below 0 (each leg of the
// line in turn). The stock a line meets is the stock row's quantity, less what the stored version of
// an edited document brought into that warehouse, or plus what it took out
// (when it is posted), and with what the earlier lines of this document
// bring in or take out; so two lines of the same goods, or a line moved to
// another warehouse, cannot together drive the stock below 0. Messages name
// the goods code, the stock row's quantity and the shortage; a new document
// whose goods has no stock row in the warehouse hears " 没有库存数量!", and
// so does a new document's line that takes goods out of such a warehouse,
// whatever its sign.
// `total` receives the sum of the lines' amounts. `storedMaster` and
// `storedLines` are the stored version (empty when adding).
bool billLinesAccepted(ReceiptSql& sql, TQVExportStock& stock, const BillLineRules& rules, BillState state,
                          const Row& storedMaster, const QList<Row>& storedLines, const QList<Row>& lines,
                          double* total);

// Deleting a posted document moves each leg of its lines back; with
// negative stock forbidden a delete that would leave a warehouse below 0 is
// refused ("… 库存数量不足,不能删除!" with the warehouse, as the shortage
// text has it / "… 没有库存数量,不能删除!!"). Only a leg
// that takes goods out again can be refused; lines are walked in order, so
// two lines of one goods count together.
bool billDeleteAccepted(ReceiptSql& sql, TQVExportStock& stock, const Row& storedMaster,
                        const QList<Row>& storedLines, const QList<StockLeg>& legs);
// The same for documents that brought their lines into StorageNo (receipts).
bool receiptDeleteAccepted(ReceiptSql& sql, TQVExportStock& stock, const Row& storedMaster,
                           const QList<Row>& storedLines);

// A quantity as messages and captions show it: at the set's quantity
// decimals ("数量小数", 0 to 6), trailing zeros dropped, never in exponent
// form (a residue of binary fractions shows as the quantity it stands for).
QString quantityText(double quantity);

// How far below 0 a warehouse's `stock` is left by a move of `step` (in:
// positive), compared by the quantity rule; 0 when it is not.
double shortageAfter(double stock, double step);

// The one text of a stock shortage: the goods code and `what` (" 库存数量不足,
// 不能删除!" and the like), then on a new line the warehouse when given, the
// stock quantity and how far below 0 the action would leave it, both as
// quantityText shows them:
// "<goods><what>\n[仓库:<storage>,]库存为:<stock>,少了<shortage>".
QString shortageText(const QString& goods, const QString& what, double stock, double shortage,
                     const QString& storage = {});

// The negative-stock rule for a change its caller has worked out: the stock
// of `goods` in `storage` going from `before` to `after`. With negative
// stock forbidden, a change that lowers the stock and leaves it below 0 is
// refused (the shortage text with `what` and the warehouse, in the error
// box); a change that raises it, or leaves it at 0 or above, never is. Both
// are compared by the quantity rule.
bool stockChangeAccepted(const QString& goods, const QString& storage, double before, double after,
                         const QString& what);

// What an action does to one goods' stock in one warehouse: the quantity
// it brings in (negative: takes out).
struct StockMove {
    QString goods;
    QString storage;
    double quantity = 0;
};

// The negative-stock rule of the actions that move a stored document's
// stock after its save (audit, un-audit, red reversal). With negative stock
// forbidden an action is refused when, its moves totalled per goods and
// warehouse, a warehouse it takes goods out of would be left below 0; the
// message names the goods, the warehouse, its stock and the shortage
// ("… 库存数量不足,不能<action>!"). Several moves of one goods and warehouse
// count together, so what one line takes out another may bring back, and
// only what they take out in all is tested.
bool stockMovesAccepted(ReceiptSql& sql, const QList<StockMove>& moves, const QString& action);

// Taking back what a stored document's stock-ledger rows recorded (its
// un-audit or red reversal) moves each row the other way, whatever the kind
// and whichever leg of a line brought the goods in: stockMovesAccepted.
// Service goods hold no stock to fall short of and never refuse it, as they
// never refuse a delete.
bool ledgerTakeBackAccepted(ReceiptSql& sql, TQVExportStock& stock, const QList<Row>& ledgerRows,
                            const QString& action);

// Posting a stored document's lines now (its audit when stock moves at
// audit) moves each leg of every line as `rules` say (the legs, or
// StorageNo in `direction`): stockMovesAccepted. Service lines are left out
// where `rules.skipServices` says, as the save's check of the kind leaves
// them out; the other fields of `rules` are not read.
bool billPostingAccepted(ReceiptSql& sql, TQVExportStock& stock, const BillLineRules& rules,
                         const QList<Row>& lines, const QString& action);

// Stock rows as the receipts read and write them.
struct StockRow {
    bool exists = false;
    qint64 id = 0;
    double quantity = 0;
    double costPrice = 0;
    double costSum = 0;
};
StockRow readStockRow(ReceiptSql& sql, const QString& goods, const QString& storage);
// Writes quantity, cost price and cost sum back (appends the row when it
// does not exist); a valid `lastInPrice` is written into an existing row too.
// The quantity is kept by the quantity rule (stockQty) and the cost sum with
// 4 decimals (money); callers work the cost price out from the figures as
// kept.
void writeStockRow(ReceiptSql& sql, const StockRow& row, const QString& goods, const QString& storage,
                   const QVariant& lastInPrice = QVariant());

// Line and master values as text and as numbers; prices kept with the
// session's price decimals.
QString rowText(const Row& row, const QString& field);
double rowNumber(const Row& row, const QString& field);
double pricePlaces(double v);

}  // namespace qv
