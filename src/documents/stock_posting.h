#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <optional>
#include <utility>

namespace qv {

class Database;
class ReceiptSql;

// Whether a stock quantity counts as nothing: it is 0 as stored by the
// quantity rule (stockQty), so what adding and taking binary fractions
// leaves (0.1 + 0.2 - 0.3) is no stock. Every document and the posting
// component below test stock for zero with this one rule, and a quantity
// that counts as nothing is stored as exactly 0.
bool isZeroQuantity(double quantity);

// One stock-document line as its posting writes it: the goods moved in or
// out of a warehouse, and the line's row in the stock ledger.
struct StockLinePosting {
    QDate date;
    QString billNo;
    QString opType;
    QString goodsId;
    QString storageNo;
    int itemIndex = 0;
    double quantity = 0;
    double amount = 0;  // the line's amount (its Sums) shown in the ledger row
    QString brief;
    QString partnerCode;
    QString partnerName;
};

// The cost a line was posted at: the cost sum and the unit cost price the
// line keeps.
struct PostedCost {
    double sum = 0;
    double price = 0;
};

// The one place where documents touch the shared stock and money tables:
// stock rows (GoodsStock) moved at moving-average cost, stock-ledger rows
// (GsInOutDlt), fund-ledger rows (FundGetPayDlt) and account balances
// (AccountSet.BalanceSum).
//
// It keeps no state between calls and never begins, commits or rolls back a
// transaction: callers run it inside their own transaction on the same
// connection, so a failure anywhere undoes stock, ledger and document rows
// together. Failures reach the caller as DbError (a Direction or Mode other
// than 1 or 2 as std::invalid_argument).
//
// Every quantity written here (stock rows, ledger rows) is kept by the
// quantity rule (stockQty), so 5.2 less 4.9 is stored as 0.3 and selling
// those 0.3 leaves exactly 0; amounts use the account set's amount
// decimals and cost prices its price decimals (session values read at each
// call); a stock row's cost sum is kept with 4 decimals (money) and the
// cost price re-averaged from the sum as kept. Negative stock is not
// checked: callers that forbid it check first.
// Services ("服务/劳务") are not refused either: callers ask GoodsKind and skip
// them.
class TQVExportStock {
public:
    // Direction of a move or ledger side; Mode of a fund-ledger or balance call.
    enum { In = 1, Out = 2 };
    enum { Insert = 1, Remove = 2 };
    enum { Add = 1, Subtract = 2 };

    TQVExportStock() = default;
    explicit TQVExportStock(Database& connection, const QString& tableName = QStringLiteral("GoodsStock"));

    void setConnection(Database& connection) { connection_ = &connection; }
    Database* Connection() const { return connection_; }
    // The stock table: always "GoodsStock" in this program. Only a plain
    // table name of the program's own is accepted.
    void setTableName(const QString& name);
    const QString& TableName() const { return tableName_; }
    // While a document saves or is taken back, its per-line statements run
    // through the document's batch of prepared statements (when one is open)
    // instead of the connection's statement cache: the same rows with the
    // same values. Held for as long as the object lives.
    class ThroughStatements {
    public:
        ThroughStatements(TQVExportStock& stock, ReceiptSql& statements) : stock_(stock) {
            stock_.statements_ = &statements;
        }
        ~ThroughStatements() { stock_.statements_ = nullptr; }
        ThroughStatements(const ThroughStatements&) = delete;
        ThroughStatements& operator=(const ThroughStatements&) = delete;

    private:
        TQVExportStock& stock_;
    };

    // Moves `quantity` in (1) or out (2) at the row's stored cost price and
    // returns the cost amount of the move. A move that brings the quantity to
    // nothing (isZeroQuantity) takes the whole remaining cost sum instead. A missing row is
    // created at the goods' last purchase price (its reference purchase price
    // when that is not above 0). `price` is accepted and not used. The
    // opposite MoveStockWithCost with the returned amount restores the row.
    double MoveStockAtCost(int direction, const QString& goodsId, const QString& storageNo, double quantity,
                           double price);

    // Moves `quantity` and the cost `amount` in (1) or out (2) and re-averages
    // the cost price (kept when the quantity reaches nothing, isZeroQuantity,
    // so a residue of cost sum may stay). A missing row is created, with negative figures for
    // an out move.
    void MoveStockWithCost(int direction, const QString& goodsId, const QString& storageNo, double quantity,
                           double amount);

    // The row's stored cost price (also when it is 0); for a missing row the
    // goods' last purchase price when above 0, else its reference purchase
    // price, 0 for an unknown goods. Creates nothing.
    double StockCostPrice(const QString& goodsId, const QString& storageNo);

    // The goods' kind text (GsProp), empty when the goods does not exist.
    QString GoodsKind(const QString& goodsId);
    // True for goods of the kind "服务/劳务", which never move stock.
    bool IsService(const QString& goodsId);

    // One stock-ledger row: direction 1 fills the In columns, 2 the Out
    // columns. Values are written as given (a return passes them negated),
    // the quantity by the quantity rule.
    void WriteStockLedger(int direction, const QDate& date, const QString& billNo, const QString& opType,
                          const QString& goodsId, const QString& storageNo, double quantity, double price,
                          double costSum, const QString& brief, int itemIndex, double amount,
                          const QString& clientCode, const QString& clientName);

    // A receipt line comes in at its own cost: the stock row takes the
    // quantity and `cost` (kept with 4 decimals) and re-averages its cost
    // price. When the quantity comes to nothing the row keeps no quantity
    // and takes the line's `costPrice`, or with `averageAtZero` the mean of
    // its own cost price and that price. A missing row is created holding
    // the line at `costPrice`. A valid `lastInPrice` goes into an existing
    // row. Then the line's In row in the ledger, at `costPrice`.
    void ReceiveLine(const StockLinePosting& line, double cost, double costPrice,
                     const QVariant& lastInPrice = QVariant(), std::optional<double> averageAtZero = std::nullopt);
    // A line moved in `direction` at cost: at the warehouse's moving-average
    // cost as it stands (MoveStockAtCost; the line keeps the row's cost price
    // after the move), or, with a posted cost price other than 0, at that
    // price again (MoveStockWithCost; an edited line keeps the cost it was
    // posted with). Writes no ledger row: callers whose ledger row differs
    // from an issue's write their own.
    PostedCost MoveLineAtCost(int direction, const StockLinePosting& line, double postedCostPrice);
    // An issue line goes out at cost (MoveLineAtCost), then the line's Out
    // row in the ledger, at the unit cost of the move.
    PostedCost IssueLine(const StockLinePosting& line, double postedCostPrice);

    // Removes the In and Out rows of one document line in one warehouse.
    void DeleteStockLedger(const QString& billNo, const QString& goodsId, const QString& storageNo, int itemIndex);

    // What a stock row that taking a ledger row back leaves with no quantity
    // keeps as its cost price: its own, or, where a price is given for the
    // side of the ledger row (In: goods the line brought in, Out: goods it
    // took out), the mean of its own and that price, not rounded.
    struct EmptiedRowPrice {
        std::optional<double> in;
        std::optional<double> out;
    };
    // One stock-ledger row as taking it back reads it.
    struct LedgerFigures {
        QString goodsId;
        QString storageNo;
        double inQty = 0, inCost = 0, outQty = 0, outCost = 0;
    };
    // Moves what one ledger row recorded back: its In quantity and cost go
    // out of the stock row, its Out quantity and cost come back in (a
    // negative row the other way round), through MoveStockWithCost, which
    // recreates a row gone meanwhile; then the rule of `atZero`. The ledger
    // row itself stays.
    void TakeBackLedgerRow(const LedgerFigures& row, const EmptiedRowPrice& atZero = {});
    // Undoes a posted document line in one warehouse by exactly what the
    // ledger recorded for it, whichever way and by whichever rule it was
    // posted (at save or at audit) and whatever the posting moment is now:
    // every row of (bill, goods, warehouse, ItemIndex), found through the
    // ledger's bill index, is taken back (TakeBackLedgerRow) and then
    // removed. A line never posted has no rows and changes nothing, so
    // stock always equals opening stock plus ledger.
    void TakeBackLineLedger(const QString& billNo, const QString& goodsId, const QString& storageNo, int itemIndex,
                            const EmptiedRowPrice& atZero = {});
    // The statement TakeBackLineLedger reads those rows with (:b bill, :g
    // goods, :s warehouse, :i ItemIndex).
    static QString LineLedgerStatement();

    // Mode 1 inserts one fund-ledger row, its two sums kept as money; mode 2
    // removes every row of the fund document number (the other arguments are
    // then not used).
    void FundLedger(int mode, const QString& fundBillNo, const QDate& date, const QString& brief,
                    const QString& accountNo, const QString& originalNo, const QString& name, double getSum,
                    double paySum, const QString& opType);

    // Adds (1) the amount to, or subtracts (2) it from, the account's balance,
    // which stays money (4 decimals, a balance of nothing 0). An unknown
    // account changes nothing.
    void AdjustAccountBalance(int mode, const QString& accountNo, double amount);
    // Adds `amount` to the balance of a partner of `partnerTable` (Client or
    // Supplier), which stays money as the account's does. Returns the rows
    // changed: 0 for an unknown partner.
    int MovePartnerBalance(const QString& partnerTable, const QString& partner, double amount);

private:
    Database& conn();
    // Reference price of a goods for a stock row that does not exist yet.
    double referencePrice(const QString& goodsId);
    // The stock row of a goods in a warehouse (with its rowid), empty when none.
    QVariantMap stockRow(const QString& goodsId, const QString& storageNo);
    // Creates the missing stock row of a move: the quantity and cost sum
    // signed by `direction` (an out move leaves negative figures).
    void insertStockRow(int direction, const QString& goodsId, const QString& storageNo, double quantity,
                        double amount, double price);
    // The ledger row of a posted line, at the unit `price` and cost sum `cost`.
    void writeLineLedger(int direction, const StockLinePosting& line, double price, double cost);

    // A statement's named values, in the order the names first appear in it.
    using Binds = std::initializer_list<std::pair<QLatin1String, QVariant>>;
    bool batched() const;
    // Runs a statement through the open batch, else through the connection.
    int write(const QString& sql, Binds binds);
    QVariantMap read(const QString& sql, Binds binds);
    QList<QVariantMap> readAll(const QString& sql, Binds binds);

    Database* connection_ = nullptr;
    QString tableName_;
    ReceiptSql* statements_ = nullptr;
};

}  // namespace qv
