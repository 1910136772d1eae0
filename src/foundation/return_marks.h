#pragma once

#include <QHash>
#include <QString>

namespace qv {

class Database;

// The marks returns leave on the lines of the bills they name: a sales
// issue line (DetailGsO) or purchase receipt line (DetailGsIn) carries what
// was returned against it in BackQty, BackSum and BCostSum. They belong to
// the returns, not to the bill: the first line of a goods on the bill holds
// the totals of every stored return line of that goods naming the bill (in
// its OldBillNo), every other line holds 0. A red reversal of a return is a
// return with the figures negated, so it takes its part back by itself.
//
// The returned cost is the return line's cost amount for sales returns and
// its amount for purchase returns, as the purchase return leaves stock at
// what it is worth.
struct ReturnMarkSide {
    const char* sourceLines;   // DetailGsO / DetailGsIn
    const char* returnLines;   // DetailGsOutT / DetailGsInT
    const char* costColumn;    // of the return line: CostSum / Sums
    const char* sourceMaster;  // GoodsOut / GoodsIn
    const char* returnMaster;  // GoodsOutT / GoodsInT
};
const ReturnMarkSide& salesReturnMarks();
const ReturnMarkSide& purchaseReturnMarks();

// What stored returns took back from one goods of a bill.
struct ReturnedFigures {
    QString goodsId;  // as the return lines spell it
    double quantity = 0;
    double sum = 0;
    double cost = 0;
};

// The totals of the stored return lines naming `billNo`, per goods; the
// keys are the goods codes in upper case (codes match without regard to
// case). `exceptReturnNo`, when given, is a return left out (one being
// deleted).
QHash<QString, ReturnedFigures> returnedByGoods(Database& db, const ReturnMarkSide& side, const QString& billNo,
                                                const QString& exceptReturnNo = QString());

// What the bill `billNo` sold (a sales issue) or took in (a purchase
// receipt) of each goods: its lines' quantities, keyed by the goods code in
// upper case, with the lines of the red reversal paired with it (ChongNo)
// counted in, so a reversed bill has nothing left to take back. Empty when
// the set holds no line of that number (a bill of an earlier year's set).
QHash<QString, double> billQuantities(Database& db, const ReturnMarkSide& side, const QString& billNo);

// The first stored return (by number) naming `billNo`; empty when none.
QString firstReturnNaming(Database& db, const ReturnMarkSide& side, const QString& billNo);

// The first stored return (by number) that still takes goods back from
// `billNo`: neither a reversal nor reversed itself, while the returns
// naming the bill, their reversals counted in, still hold a quantity of
// some goods. Empty when nothing returned stands against the bill.
QString firstReturnStanding(Database& db, const ReturnMarkSide& side, const QString& billNo);

// Sets the marks of `billNo`'s lines to what the stored returns hold (see
// above), leaving `exceptReturnNo` out. Writes only the lines whose marks
// differ. Nothing happens for an empty number.
void recomputeReturnMarks(Database& db, const ReturnMarkSide& side, const QString& billNo,
                          const QString& exceptReturnNo = QString());

// The same for every bill the stored return `returnNo` names through its
// lines, and for `alsoBill` (the bill its master names).
void recomputeBillsNamedBy(Database& db, const ReturnMarkSide& side, const QString& returnNo,
                           const QString& alsoBill = QString());

// The same over every bill of both sides: the lines whose marks differ from
// what the stored returns hold are rewritten; returns how many.
int recomputeAllReturnMarks(Database& db);

}  // namespace qv
