/*
 * Turns the window's header and lines into a stored sales or purchase order and reads a stored
 * order back for display or for a bill that fulfils it. The side fixed at construction picks
 * tables, partner column, texts and the direction money moves. A save runs ValidateBill on the
 * typed data, PostLine on a line and WriteMaster for the advance and the master fields; the public
 * header must be filled first, since all three read it. advanceMonth is asked in the check and
 * again in WriteMaster, because another user may close the month in between. Deletion follows the
 * same pattern: CheckDelete tells the user, DeleteBillLinks repeats the bill test by throwing.
 */
#include "documents/order_bill.h"

#include <algorithm>
#include <cmath>

#include "documents/bill_checks.h"
#include "documents/fund_bill_number.h"
#include "documents/line_marks.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

// What the bills made from an order delivered or received of a line.
const QString kDelivered = QStringLiteral("BeQuantity");

// Takes the side as an argument because the constructor needs the tables for its base class,
// before side_ has been set.
BillTables tablesOf(OrderBill::Side side) {
    if (side == OrderBill::Side::Sales)
        return {QStringLiteral("GoodsOutOrder"), QStringLiteral("DetailOutOrder"), QStringLiteral("BillNo")};
    return {QStringLiteral("GoodsInOrder"), QStringLiteral("DetailInOrder"), QStringLiteral("BillNo")};
}

}  // namespace

OrderBill::OrderBill(Database& db, Side side)
    : BillStore(db, tablesOf(side), side == Side::Sales ? QStringLiteral("FrmOrderOut") : QStringLiteral("FrmOrderIn")),
      side_(side) {}

// The result serves as a column name inside SQL text and as a key of the master row, so it must
// stay a fixed identifier and never come from input.
QString OrderBill::partnerField() const {
    return side_ == Side::Sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
}

QString OrderBill::fundTable() const {
    return side_ == Side::Sales ? QStringLiteral("GoodsGet") : QStringLiteral("GoodsPay");
}

// Goes to NextFundBillNo when an order gets its first advance; a later change of the advance keeps
// the number already given.
QString OrderBill::fundPrefix() const { return side_ == Side::Sales ? QStringLiteral("SK") : QStringLiteral("FK"); }

// Written when the advance's fund bill is inserted. The update in WriteMaster leaves it alone, as
// an order cannot change its side.
QString OrderBill::payType() const {
    return side_ == Side::Sales ? QStringLiteral("预收款") : QStringLiteral("预付款");
}

// Tells three cases apart: text that is no number gives nullopt, empty text or blanks give 0, and
// a number gives its money value. ValidateBill, advanceMonth and WriteMaster all parse through
// here, so they agree on whether there is an advance.
std::optional<double> OrderBill::advanceOf(const QString& text) {
    const std::optional<QVariant> v = typedNumber(text.trimmed());
    if (!v) return std::nullopt;
    // Kept as money, the one value of the order, its fund bill, the
    // balances and the ledger row.
    return v->isValid() ? money(v->toDouble()) : 0.0;
}

// --- validation ----------------------------------------------------------
bool OrderBill::ValidateBill(BillContext& ctx) {
    // The checks run in order and the first that fails ends them, so the user corrects one thing
    // at a time. Nothing is written here.
    const Session& s = session();
    const QDate start = s.BooksStartDate.date();
    // A missing date is refused in any case; the comparison applies only when the books have a
    // start date. An order dated on the start date itself passes.
    if (!header.date.isValid() || (start.isValid() && header.date < start)) {
        ShowInfoMsg(QStringLiteral("录单日期小于建帐日期,请重新输入!"));
        return false;
    }
    if (header.partnerName.isEmpty()) {
        ShowInfoMsg(side_ == Side::Sales ? QStringLiteral("请输入客户,否则不能保存!")
                                         : QStringLiteral("请输入供应商,否则不能保存!"));
        return false;
    }
    if (ctx.lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    // The first line with zero quantity stops the save, and the message names its goods so that
    // the user can find it.
    for (const Row& line : ctx.lines) {
        if (isZeroQuantity(rowNumber(line, QStringLiteral("Quantity")))) {
            messages().error(rowText(line, QStringLiteral("GoodsId")) + QStringLiteral("数量为零,不能存盘!"));
            return false;
        }
    }
    // Only an order stored before can have deliveries against it, so a new one skips this test.
    if (ctx.state == BillState::Edit && !deliveredKept(ctx)) return false;
    // Text that is no number and a number too large to store get the same message, which quotes
    // what was typed.
    const std::optional<double> advance = advanceOf(header.advanceText);
    if (!advance || !FigureFits(*advance)) {
        ShowInfoMsg(NotANumberText(header.advanceText));
        return false;
    }
    // A supplier's advance is booked on the supplier register; one the
    // register does not hold would be booked nowhere.
    if (side_ == Side::Purchase && *advance != 0 &&
        !database()
             .scalar(QStringLiteral("SELECT 1 FROM Supplier WHERE Id = :s"), {{QStringLiteral("s"), header.partnerCode}})
             .isValid()) {
        ShowInfoMsg(QStringLiteral("供应商资料中没有") + header.partnerCode + QStringLiteral(",不能保存预付订金!"));
        return false;
    }
    // Must come after the advance has been parsed: advanceMonth treats unreadable text as no
    // advance, and would then judge the wrong case.
    const AdvanceMonth month = advanceMonth(ctx);
    if (!month.refusal.isEmpty()) {
        ShowInfoMsg(month.refusal);
        return false;
    }
    return true;
}

// Answers one of three ways. A refusal stops the save; keptClosed lets the order be saved while
// the advance is left untouched; neither means the advance may be written freely. An order without
// an advance, now and as stored, passes whatever its date.
OrderBill::AdvanceMonth OrderBill::advanceMonth(const BillContext& ctx) {
    Database& db = database();
    AdvanceMonth out;
    const double advance = advanceOf(header.advanceText).value_or(0);
    const bool present = advance != 0;
    if (ctx.state == BillState::Edit) {
        // The database is read here rather than the window's rows, since the fund bill may have
        // been confirmed or its month closed after the order was loaded.
        const Row stored = db.row(QStringLiteral("SELECT FundBillNo, PaySum FROM %1 WHERE BillNo = :b").arg(MasterTable()),
                                  {{QStringLiteral("b"), ctx.billNo}});
        // With no fund number, or no fund bill under it, the row stays empty and the order is
        // judged like one that gets its first advance.
        const QString fundNo = rowText(stored, QStringLiteral("FundBillNo"));
        const Row fund = fundNo.isEmpty()
                             ? Row()
                             : db.row(QStringLiteral("SELECT Dates, %1 AS Partner, AccountNo, Clerk, Confirms FROM %2 "
                                                     "WHERE FundBillNo = :f")
                                          .arg(partnerField(), fundTable()),
                                      {{QStringLiteral("f"), fundNo}});
        const QDate fundDate = parseDate(rowValue(fund, QStringLiteral("Dates")));
        // A confirmed fund bill is frozen just like one in a closed month. A fund bill date that
        // cannot be parsed does not freeze it by itself.
        if (!fund.isEmpty() && (isTrue(rowValue(fund, QStringLiteral("Confirms"))) ||
                                (fundDate.isValid() && !IsMonthOpen(db, fundDate)))) {
            auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
            // Everything the fund bill shares with the order must match, including the date,
            // because a normal save would rewrite all of it. With 500 stored, 500 typed again is
            // kept, while 500.01 is refused; so is 0, because present is then false. The small
            // tolerance absorbs floating point noise, and codes match without regard to case.
            const bool unchanged = present &&
                                   std::fabs(advance - rowNumber(stored, QStringLiteral("PaySum"))) < 1e-9 &&
                                   same(header.accountNo, rowText(fund, QStringLiteral("AccountNo"))) &&
                                   same(header.partnerCode, rowText(fund, QStringLiteral("Partner"))) &&
                                   same(header.clerkCode, rowText(fund, QStringLiteral("Clerk"))) &&
                                   header.date == fundDate;
            if (unchanged)
                out.keptClosed = true;
            else
                out.refusal = QStringLiteral("单据已经月结,不能修改!");
            return out;
        }
    }
    // The advance's fund bill takes the order's date.
    if (present && header.date.isValid() && !IsMonthOpen(db, header.date))
        out.refusal = kClosedMonthDateText;
    // Reached for a new order, or when the stored advance is not frozen. Moving an order with an
    // advance from an open month into a closed one is refused here.
    return out;
}

// The advance is tested before the bills, so an order that has both gets the message about the
// advance.
bool OrderBill::CheckDelete(BillContext& ctx) {
    if (rowNumber(ctx.master, QStringLiteral("PaySum")) != 0) {
        ShowInfoMsg(QString::fromUtf8(side_ == Side::Sales ? kSalesDeleteRefusal : kPurchaseDeleteRefusal));
        return false;
    }
    const QString bill = firstBillMadeFrom(ctx.billNo);
    if (bill.isEmpty()) return true;
    ShowInfoMsg((side_ == Side::Sales ? QStringLiteral("此单已有销售单") : QStringLiteral("此单已有进货单")) + bill +
                QStringLiteral(",不能删除!"));
    return false;
}

void OrderBill::DeleteBillLinks(BillContext& ctx) {
    if (!firstBillMadeFrom(ctx.billNo).isEmpty()) throw BillRefused(QStringLiteral("订单已有出入仓单"));
}

// Looks at the order number on the bill's lines, not on its master row. Both delete checks use it,
// so they cannot disagree on what counts as a bill made from the order.
QString OrderBill::firstBillMadeFrom(const QString& orderNo) {
    // A reversed bill and its reversal change the order no more: neither
    // can be edited, deleted or reversed again.
    const bool sales = side_ == Side::Sales;
    // MIN without a matching row still returns one row holding NULL, which becomes the empty
    // string the callers test for.
    return database()
        .scalar(QStringLiteral("SELECT MIN(l.BillNo) FROM %1 l JOIN %2 m ON m.BillNo = l.BillNo "
                               "WHERE l.OrderNo = :o AND IFNULL(m.ChongNo, '') = ''")
                    .arg(sales ? QStringLiteral("DetailGsO") : QStringLiteral("DetailGsIn"),
                         sales ? QStringLiteral("GoodsOut") : QStringLiteral("GoodsIn")),
                {{QStringLiteral("o"), orderNo}})
        .toString();
}

QString OrderBill::deliveredRefusal(const QString& goods, double quantity) const {
    return side_ == Side::Sales
               ? goods + QStringLiteral("已发货") + quantityText(quantity) + QStringLiteral(",不能少于已发数量!")
               : goods + QStringLiteral("已收货") + quantityText(quantity) + QStringLiteral(",不能少于已收数量!");
}

// Adds up the delivered quantity per goods, not per line. Stored lines G1 with 3 and g1 with 1
// share the key G1 and give 4, and the save is refused if the new lines of that goods fall below
// it.
bool OrderBill::deliveredKept(BillContext& ctx) {
    const QList<Row> stored = StoredLines(ctx.billNo);
    QHash<QString, TakenQuantity> delivered;
    for (const Row& line : stored) {
        TakenQuantity& d = delivered[rowText(line, QStringLiteral("GoodsId")).toUpper()];
        // The key is in upper case for matching; the first spelling found is kept for the message.
        if (d.goodsId.isEmpty()) d.goodsId = rowText(line, QStringLiteral("GoodsId"));
        d.quantity += rowNumber(line, kDelivered);
    }
    return takenQuantitiesKept(ctx.lines, stored, delivered, [this](const QString& goods, double quantity) {
        return deliveredRefusal(goods, quantity);
    });
}

// --- saving ----------------------------------------------------------------
void OrderBill::PostLine(BillContext& ctx) {
    Row& line = ctx.line();
    // Every line goes to the order's warehouse, also when none is chosen.
    setRowValue(line, QStringLiteral("StorageNo"), header.storageCode);
    // Positions start at 1 while lineIndex starts at 0. forBill sorts by this value, so a bill
    // made from the order gets its lines in the same sequence.
    setRowValue(line, QStringLiteral("ItemIndex"), ctx.lineIndex + 1);
    // What the bills made from the order delivered stays with it, as it is
    // stored now (the window may show an older figure): on the first line of
    // the goods, as the bills count it.
    double delivered = 0;
    // The goods' whole delivered total goes on its first line and 0 on the others. If G1 was
    // stored with 3 and 1 on two lines, the first now gets 4 and the second 0; putting the total
    // on both would double it.
    if (firstLineOfGoods(ctx.lines, ctx.lineIndex))
        delivered = goodsTotals(ctx.storedLines, kDelivered).value(rowText(line, QStringLiteral("GoodsId")).toUpper());
    setRowValue(line, kDelivered, delivered);
}

// The order of steps matters: note the partner balances, take back the old advance, write the fund
// bill, fill the master row, book the new advance, renew the ledger entry, then compare the
// balances. A change is booked as full removal and full new entry, so account, partner and sum may
// all change in one save.
void OrderBill::WriteMaster(BillContext& ctx) {
    Database& db = database();
    const bool sales = side_ == Side::Sales;
    const QString fund = fundTable();
    const QString partner = partnerField();
    // Every partner balance of a purchase advance lives in the supplier
    // register; a sales advance in the client's row.
    const QString partnerTable = sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
    const double advance = advanceOf(header.advanceText).value_or(0);
    const bool present = advance != 0;
    const QString date = dateText(header.date);
    const QString user = session().CurrentUserCode;
    const QString remark = QStringLiteral("订单") + ctx.billNo;
    const QString account = header.accountNo;

    // Under the write lock: the advance's month may have been closed
    // elsewhere while this save waited; told as the checks before tell it.
    const AdvanceMonth month = advanceMonth(ctx);
    // No message is shown here; the text travels in the exception. The balance refusal at the end
    // works the other way: it shows its message first and then throws.
    if (!month.refusal.isEmpty()) throw BillStale(month.refusal);
    // An advance that set-offs have spent is not taken back below what they
    // spent: the bills would stay paid by nothing. The balances of the
    // partners this save moves, as they were, against what they become.
    const auto advanceBalance = [&](const QString& code) {
        // Reads the database at each call, so the same lambda gives the balance before and after
        // the moves. A partner without a row counts as 0.
        return db.scalar(QStringLiteral("SELECT Balance FROM %1 WHERE Id = :p").arg(partnerTable),
                         {{QStringLiteral("p"), code}})
            .toDouble();
    };
    QList<std::pair<QString, double>> balancesBefore;
    // When an order passes from partner A to partner B, A loses the old advance and B gains the
    // new one, so both must be watched. Empty codes and the same code in another case are left out
    // below.
    QStringList partnersMoved{header.partnerCode};
    if (ctx.state == BillState::Edit) partnersMoved << rowText(StoredMaster(ctx.billNo), partner);
    for (const QString& code : partnersMoved)
        if (!code.isEmpty() && std::none_of(balancesBefore.cbegin(), balancesBefore.cend(), [&](const auto& b) {
                return b.first.compare(code, Qt::CaseInsensitive) == 0;
            }))
            balancesBefore.append({code, advanceBalance(code)});
    QString fundNo;
    if (month.keptClosed) {
        // Its closed month keeps the advance as it stands: bill, balances
        // and ledger row alike.
        fundNo = rowText(StoredMaster(ctx.billNo), QStringLiteral("FundBillNo"));
    } else if (ctx.state == BillState::Edit) {
        // What is taken back must come from the stored order, not from the header, which already
        // holds the new account, partner and sum.
        const Row old = db.row(QStringLiteral("SELECT FundBillNo, AccountNo, PaySum, %1 AS Partner FROM %2 "
                                              "WHERE BillNo = :b")
                                   .arg(partner, MasterTable()),
                               {{QStringLiteral("b"), ctx.billNo}});
        const QString oldNo = rowText(old, QStringLiteral("FundBillNo"));
        if (!oldNo.isEmpty()) {
            const double oldPay = rowNumber(old, QStringLiteral("PaySum"));
            if (present) {
                // A sales advance's bill keeps what the receipt side added to
                // it; a purchase advance's bill holds the advance alone.
                const QString paySet = sales ? QStringLiteral("PaySum = money(IFNULL(PaySum, 0) - :old + :new)")
                                             : QStringLiteral("PaySum = :new");
                // If a sales advance of 500 had 200 added by receipts, its bill stands at 700;
                // lowering the advance to 300 gives 700 - 500 + 300 = 500. Setting it to 300
                // outright would lose the 200.
                db.execute(QStringLiteral("UPDATE %1 SET Dates = :d, %2 = :p, %3, Operator = :u, AccountNo = :a, "
                                          "Clerk = :c, Remarks = :r WHERE FundBillNo = :f")
                               .arg(fund, partner, paySet),
                           {{QStringLiteral("d"), date},
                            {QStringLiteral("p"), header.partnerCode},
                            {QStringLiteral("old"), oldPay},
                            {QStringLiteral("new"), advance},
                            {QStringLiteral("u"), user},
                            {QStringLiteral("a"), account},
                            {QStringLiteral("c"), header.clerkCode},
                            {QStringLiteral("r"), remark},
                            {QStringLiteral("f"), oldNo}});
            } else {
                // The advance was removed, so its fund bill goes too. The balances are still taken
                // back below.
                db.execute(QStringLiteral("DELETE FROM %1 WHERE FundBillNo = :f").arg(fund),
                           {{QStringLiteral("f"), oldNo}});
            }
            // The old account may be empty, as an advance can be saved without one; then only the
            // partner's balance moves.
            const QString oldAccount = rowText(old, QStringLiteral("AccountNo"));
            // Money came in through the account for a sales advance and went
            // out for a purchase one.
            if (!oldAccount.isEmpty())
                ctx.stock.AdjustAccountBalance(sales ? TQVExportStock::Subtract : TQVExportStock::Add, oldAccount,
                                               oldPay);
            ctx.stock.MovePartnerBalance(partnerTable, rowText(old, QStringLiteral("Partner")), -oldPay);
            // Kept even when the fund bill was just deleted: a rewritten advance keeps its number,
            // and the ledger step below needs it for a removed one.
            fundNo = oldNo;
        }
    }
    // Covers a new order with an advance and a stored order that gets its first one.
    if (fundNo.isEmpty() && present) {
        // The number is drawn for today's date, while the fund bill itself carries the order's
        // date; the two can differ.
        fundNo = NextFundBillNo(db, fund, today(), fundPrefix());
        db.execute(QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PayType, PaySum, AccountNo, Clerk, Operator, "
                                  "Remarks) VALUES (:f, :d, :p, :t, :v, :a, :c, :u, :r)")
                       .arg(fund, partner),
                   {{QStringLiteral("f"), fundNo},
                    {QStringLiteral("d"), date},
                    {QStringLiteral("p"), header.partnerCode},
                    {QStringLiteral("t"), payType()},
                    {QStringLiteral("v"), advance},
                    {QStringLiteral("a"), account},
                    {QStringLiteral("c"), header.clerkCode},
                    {QStringLiteral("u"), user},
                    {QStringLiteral("r"), remark}});
    }

    // Only fills ctx.master; this method does not write the order's own row.
    Row& m = ctx.master;
    setRowValue(m, partner, header.partnerCode);
    setRowValue(m, QStringLiteral("Dates"), date);
    setRowValue(m, QStringLiteral("OriginalNo"), header.originalNo);
    setRowValue(m, QStringLiteral("GivePlace"), header.givePlace);
    setRowValue(m, QStringLiteral("GiveDate"), dateText(header.giveDate));
    setRowValue(m, QStringLiteral("Operator"), user);
    setRowValue(m, QStringLiteral("Operationer"), header.clerkCode);
    // Without an advance the sum is 0 and both account and fund number are blank, even if an
    // account was chosen in the window. CheckDelete relies on the 0 to let such an order go.
    setRowValue(m, QStringLiteral("PaySum"), present ? advance : 0.0);
    setRowValue(m, QStringLiteral("AccountNo"), present ? account : QString());
    // Tests present rather than fundNo, because fundNo still holds the number of a fund bill that
    // was just deleted.
    setRowValue(m, QStringLiteral("FundBillNo"), present ? fundNo : QString());

    // Skipped for a kept advance, whose old amount was not taken back either; booking it here
    // would count it twice. Otherwise the two moves add up to the difference: a sales advance
    // going from 500 to 300 changes the account by -500 + 300 = -200.
    if (present && !month.keptClosed) {
        if (!account.isEmpty())
            ctx.stock.AdjustAccountBalance(sales ? TQVExportStock::Add : TQVExportStock::Subtract, account, advance);
        ctx.stock.MovePartnerBalance(partnerTable, header.partnerCode, advance);
    }
    // Runs whenever there is a fund number, so also after the advance was removed.
    if (!fundNo.isEmpty() && !month.keptClosed) {
        TQVExportStock& posting = ctx.stock;
        posting.FundLedger(2, fundNo, QDate(), QString(), QString(), QString(), QString(), 0, 0, QString());
        // An advance without an account gets no entry of its own, as no account's money moved.
        if (present && !account.isEmpty()) {
            const QString brief = sales ? QStringLiteral("【") + account + QStringLiteral("】从【") + header.partnerName +
                                              QStringLiteral("】收订货款:") + header.clerkName
                                        : QStringLiteral("【") + account + QStringLiteral("】订货付款给【") +
                                              header.partnerName + QStringLiteral("】:") + header.clerkName;
            // The two figures follow the account: the advance is passed in the first for a sales
            // order, where the account grew, and in the second for a purchase order, where it
            // shrank.
            posting.FundLedger(1, fundNo, header.date, brief, account, header.originalNo, header.partnerName,
                               sales ? advance : 0.0, sales ? 0.0 : advance,
                               sales ? QStringLiteral("销售订货") : QStringLiteral("进货订货"));
        }
    }
    // Must run after every move above. Say 300 of a 500 advance is spent, leaving a balance of
    // 200: lowering the advance to 300 gives 200 - 500 + 300 = 0 and passes, while 200 gives -100
    // and is refused.
    for (const auto& [code, before] : balancesBefore) {
        const double after = advanceBalance(code);
        // A negative balance alone does not block the save; it must also be lower than before. One
        // that goes from -50 to -20 passes, so an order can still be saved for a partner who was
        // already below zero.
        if (money(after) >= 0 || money(after) >= money(before)) continue;
        ShowInfoMsg(QStringLiteral("保存后%1%2的%3余额将为%4,不能保存!")
                        .arg(sales ? QStringLiteral("客户") : QStringLiteral("供应商"), code,
                             sales ? QStringLiteral("预收款") : QStringLiteral("预付款"),
                             formatFixed(after, session().AmountDecimals)));
        // The balances and the fund bill have been changed by now, so this has to be an exception
        // and not a plain return, which would let the save go on.
        throw BillRefused(QStringLiteral("预收预付款余额不足"));
    }
}

// --- display and conversion -------------------------------------------------
OrderHeader OrderBill::headerOf(const Row& master, const QList<Row>& lines) {
    OrderHeader h;
    h.date = parseDate(rowValue(master, QStringLiteral("Dates")));
    h.partnerCode = rowText(master, partnerField());
    h.clerkCode = rowText(master, QStringLiteral("Operationer"));
    h.originalNo = rowText(master, QStringLiteral("OriginalNo"));
    h.giveDate = parseDate(rowValue(master, QStringLiteral("GiveDate")));
    h.givePlace = rowText(master, QStringLiteral("GivePlace"));
    // A missing sum is shown as empty text, which advanceOf reads as 0 when the order is saved
    // again.
    const QVariant pay = rowValue(master, QStringLiteral("PaySum"));
    h.advanceText = pay.isNull() || !pay.isValid() ? QString() : formatNumber(pay.toDouble());
    h.accountNo = rowText(master, QStringLiteral("AccountNo"));
    // The warehouse is stored on the lines and not in the master row; PostLine gives every line
    // the same one, so the first speaks for all. An order without lines leaves it blank.
    if (!lines.isEmpty()) h.storageCode = rowText(lines.first(), QStringLiteral("StorageNo"));
    auto name = [this](const QString& table, const QString& id) {
        return database()
            .scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :id").arg(table), {{QStringLiteral("id"), id}})
            .toString();
    };
    h.partnerName = name(QStringLiteral("Client"), h.partnerCode);
    h.clerkName = name(QStringLiteral("Operationer"), h.clerkCode);
    return h;
}

// Opening debt plus bills minus payments: 100 + 500 - 200 gives 400. Each part is guarded against
// NULL, since one missing value would otherwise drop its whole row from the sum. A row that
// matches both code and text counts once.
QVariant OrderBill::partnerBalance(const QString& code, const QString& text) {
    const QString view = side_ == Side::Sales ? QStringLiteral("QueryGetAcct") : QStringLiteral("QueryPayAcct");
    return database().scalar(QStringLiteral("SELECT Sum(IFNULL(Firstowe, 0) + IFNULL(TotalSum, 0) - IFNULL(PaySum, 0)) "
                                            "FROM %1 WHERE %2 = :c OR %2 = :t")
                                 .arg(view, partnerField()),
                             {{QStringLiteral("c"), code}, {QStringLiteral("t"), text}});
}

// The header fields are filled even when every line has been delivered; the caller then gets an
// empty line list.
OrderForBill OrderBill::forBill(const QString& orderNo) {
    Database& db = database();
    const Session& s = session();
    OrderForBill o;
    o.orderNo = orderNo;
    const Row m = StoredMaster(orderNo);
    o.originalNo = rowText(m, QStringLiteral("OriginalNo"));
    o.partnerCode = rowText(m, partnerField());
    o.clerkCode = rowText(m, QStringLiteral("Operationer"));
    o.givePlace = rowText(m, QStringLiteral("GivePlace"));
    o.department = rowText(m, QStringLiteral("Department"));
    o.remark = rowText(m, QStringLiteral("Remark"));
    o.partnerName = db.scalar(QStringLiteral("SELECT Name FROM Client WHERE Id = :i"), {{QStringLiteral("i"), o.partnerCode}})
                        .toString();
    o.clerkName = db.scalar(QStringLiteral("SELECT Name FROM Operationer WHERE Id = :i"),
                            {{QStringLiteral("i"), o.clerkCode}})
                      .toString();
    const QString view = side_ == Side::Sales ? QStringLiteral("QueryOutOrder") : QStringLiteral("QueryInOrder");
    const QList<Row> lines =
        db.rows(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :b ORDER BY ItemIndex, Id").arg(view),
                {{QStringLiteral("b"), orderNo}});
    // Taken before delivered lines are dropped, so the warehouse comes from the order's first line
    // even if that line is no longer open.
    if (!lines.isEmpty()) {
        o.storageCode = rowText(lines.first(), QStringLiteral("StorageNo"));
        o.storageName = rowText(lines.first(), QStringLiteral("StorageName"));
    }
    for (const Row& l : lines) {
        const double ordered = rowNumber(l, QStringLiteral("Quantity"));
        const double delivered = rowNumber(l, QStringLiteral("BeQuantity"));
        // Compared as stored: an order of 5.2 is met by 4.9 and 0.3.
        if (!quantityShort(delivered, ordered)) continue;
        Row line;
        for (const char* f : {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "StorageNo", "StorageName",
                              "TaxRate", "Rebate", "Factory"})
            line.insert(QString::fromLatin1(f), rowValue(l, QString::fromLatin1(f)));
        // The bill starts with what is still open: 10 ordered and 4 delivered offer 6.
        line.insert(QStringLiteral("Quantity"), RoundTo(s.QuantityDecimals, quantityShortBy(delivered, ordered)));
        line.insert(QStringLiteral("Price"), RoundTo(s.PriceDecimals, rowNumber(l, QStringLiteral("Price"))));
        // This number on the bill's lines is what firstBillMadeFrom later searches for, and so
        // what keeps the order from being deleted.
        line.insert(QStringLiteral("OrderNo"), orderNo);
        line.insert(QStringLiteral("ReMarks"), rowValue(l, QStringLiteral("ReMarks")));
        o.lines.append(line);
    }
    return o;
}

// Overwrites price, rebate and tax rate on the line, so it suits a line whose goods was just
// entered, not one the user has already priced.
void OrderBill::fillLinePrice(Row& line, const QString& partnerCode) {
    Database& db = database();
    const Session& s = session();
    const QString goods = rowText(line, QStringLiteral("GoodsId"));
    const bool sales = side_ == Side::Sales;
    const Row memory = db.row(sales ? QStringLiteral("SELECT Price, Rebate FROM ClientPrice WHERE GoodsId = :g AND Client = :p")
                                    : QStringLiteral("SELECT Price, Rebate FROM SupplierPrice WHERE GoodsId = :g AND "
                                                     "Supplier = :p"),
                              {{QStringLiteral("g"), goods}, {QStringLiteral("p"), partnerCode}});
    // A remembered row wins by being there, even if its price is 0; the goods' own price is not
    // consulted then.
    if (!memory.isEmpty()) {
        setRowValue(line, QStringLiteral("Price"), RoundTo(s.PriceDecimals, rowNumber(memory, QStringLiteral("Price"))));
        setRowValue(line, QStringLiteral("Rebate"), rowNumber(memory, QStringLiteral("Rebate")));
    } else {
        const QVariant price = db.scalar(sales ? QStringLiteral("SELECT SalePrice1 FROM Goods WHERE Id = :g")
                                               : QStringLiteral("SELECT InPrice FROM Goods WHERE Id = :g"),
                                         {{QStringLiteral("g"), goods}});
        // A goods without a price, or one not found, yields 0 here.
        setRowValue(line, QStringLiteral("Price"), RoundTo(s.PriceDecimals, price.toDouble()));
        setRowValue(line, QStringLiteral("Rebate"), 0.0);
    }
    setRowValue(line, QStringLiteral("TaxRate"), s.DefaultTaxRate);
}

}  // namespace qv
