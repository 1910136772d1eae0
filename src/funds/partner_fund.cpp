/*
 * Checks, posts, takes back and reloads the payments and receipts of one partner side, with the
 * tables, columns and wording supplied by that side. ValidateBill judges the typed header and the
 * allocation before a save; WriteFundBill and UndoFundBill repeat the limits that other
 * workstations can shift, and throw FundRefused when one no longer holds. An edit is posted by
 * reversing the stored version and writing the document anew under the same number. WriteFundBill
 * leaves the rows in lines_ for StoreLines, so it has to run first. Partner balance, account
 * balance, ledger and the discounts on the bills move together, and a change to posting needs its
 * counterpart in reverse.
 */
#include "funds/partner_fund.h"

#include <optional>

#include <QHash>
#include <algorithm>
#include <utility>

#include "documents/bill_checks.h"
#include "foundation/common.h"
#include "foundation/document_identity.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

const QString kThisPay = QStringLiteral("ThisPay");
const QString kThisDecSum = QStringLiteral("ThisDecSum");
const QString kBillNo = QStringLiteral("BillNo");

// Column names are matched without regard to case, by a scan of the row. A missing column or an
// empty row gives an invalid QVariant, which the callers read as 0 or as an empty string.
QVariant field(const Row& row, const QString& name) {
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(name, Qt::CaseInsensitive) == 0) return i.value();
    return {};
}

// An amount as the amount edit shows it: the account set's decimals, more
// when the stored value has more (so a re-save stores the same value).
QString amountText(double v) {
    // With 2 decimals, 12.5 is the same at 2 and at 4 places and takes the fixed form, while
    // 12.3456 differs from its 2-place rounding and keeps its four places.
    const int decimals = session().AmountDecimals;
    if (RoundTo(decimals, v) == RoundTo(4, v)) return formatFixed(v, decimals);
    return formatNumber(RoundTo(4, v));
}

}  // namespace

PartnerFundStore::PartnerFundStore(Database& db, const PartnerFundSide& side, FundAllocation& allocation)
    : FundStore(db, {side.masterTable, side.detailTable, QStringLiteral("FundBillNo")}, side.moduleCode),
      side_(side),
      allocation_(allocation) {}

// --- checks ------------------------------------------------------------------

bool PartnerFundStore::ValidateBill() {
    if (!billDateAccepted(database(), header.date)) return false;
    // WriteFundBill and the checks below branch on PayKind, not on header.kind, so it has to be
    // taken over before them. The member shares its name with the scope in PayKind::Advance; in
    // front of :: the compiler looks up only types and namespaces, so both can be used side by
    // side.
    PayKind = header.kind;
    if (header.partnerCode.isEmpty() || header.amountText.trimmed().isEmpty()) {
        ShowInfoMsg(side_.partnerOrAmountMissing);
        return false;
    }
    // amount() is dereferenced further down, which is allowed only because a text that is not a
    // number stops here.
    if (!amount()) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(header.amountText.trimmed()));
        return false;
    }
    if (!partnerExists(header.partnerCode)) {
        ShowInfoMsg(QStringLiteral("%1资料中没有编码为“%2”的%1,不能保存!").arg(side_.partnerWord, header.partnerCode));
        return false;
    }
    if (PayKind == PayKind::Advance) {
        // An advance lowered below what was spent of it (or a negative one)
        // would leave bills paid by nothing.
        const double before = partnerBalance(header.partnerCode);
        // The stored version is taken out of the balance before the new amount is added. Example:
        // balance 10 after 70 of an advance of 80 was spent; lowering the advance to 30 gives 10 -
        // 80 + 30 = -40, which is refused.
        const double after = advanceAvailable(header.partnerCode, editedNo()) + *amount();
        if (advanceLostBelowZero(before, after)) {
            ShowInfoMsg(advanceBelowZeroText(after, false));
            return false;
        }
        return true;
    }
    // An advance has returned by now, so the rest applies to documents that settle bills, which
    // need at least one allocation row.
    if (allocation_.isEmpty()) {
        ShowInfoMsg(side_.allocationMissing);
        return false;
    }
    // The allocation is rounded to the account set's decimals, but the typed amount is compared at
    // 4. With 2 decimals, rows adding up to 10.004 agree with a typed 10.00, while a typed 10.004
    // does not agree with rows adding up to 10.00.
    const double allocated = RoundTo(session().AmountDecimals, allocation_.sum(kThisPay));
    if (RoundTo(4, *amount()) != RoundTo(4, allocated)) {
        ShowInfoMsg(side_.allocationMismatch);
        return false;
    }
    const QList<Row> rows = allocation_.allocationRows();
    // Kept so that WriteFundBill posts the very rows checked here and need not collect them again.
    checkedRows_ = rows;
    if (PayKind == PayKind::Apply) {
        if (const QString refusal = setOffNotPositiveText(rows); !refusal.isEmpty()) {
            ShowInfoMsg(refusal);
            return false;
        }
    }
    if (const QString refusal = allocationRefusal(rows, editedNo(), header.partnerCode); !refusal.isEmpty()) {
        ShowInfoMsg(refusal);
        return false;
    }
    // Needed for a set-off only, because it spends the partner's advance. advanceCovers shows the
    // message itself, so none is shown here.
    if (PayKind == PayKind::Apply && !advanceCovers(*amount(), advanceAvailable(header.partnerCode, editedNo())))
        return false;
    return true;
}

// Returns the refusal text, or an empty string when the set-off may go on. A negative total must
// not pass, since posting moves the balance by the negated amount and would create advance out of
// nothing; an unreadable amount counts as 0 and is refused as well.
QString PartnerFundStore::setOffNotPositiveText(const QList<Row>& rows) const {
    const int decimals = session().AmountDecimals;
    const QString kind = side_.payTypes.value(PayKind::Apply);
    const double value = amount().value_or(0);
    if (!(money(value) > 0))
        return QStringLiteral("%1金额%2必须大于0,不能保存!").arg(kind, formatFixed(value, decimals));
    // A row of nothing applies nothing (auto pay leaves one on a bill the
    // advance did not reach); a row below it would take back what a bill
    // received as advance.
    for (const Row& row : rows) {
        const double pay = money(field(row, kThisPay).toDouble());
        if (pay >= 0) continue;
        return QStringLiteral("%1:%2的本次%3%4小于0,不能保存!")
            .arg(kind, billLabel(field(row, kBillNo).toString()),
                 side_.receipt ? QStringLiteral("收款") : QStringLiteral("付款"), formatFixed(pay, decimals));
    }
    return {};
}

// The opening entry's number is shown bare because it stands for no sales or purchase bill.
QString PartnerFundStore::billLabel(const QString& billNo) const {
    if (billNo == side_.openingBillNo) return billNo;
    return (side_.receipt ? QStringLiteral("销售单") : QStringLiteral("进货单")) + billNo;
}

// The result runs parallel to `bills`: entry i holds what bill i is worth, what it received in
// total, and what it received from documents other than editNo. The opening debt is worked out
// separately, since its amount lies on the partner's record and its payments have to be narrowed
// to that partner.
QList<PartnerFundStore::BillFigures> PartnerFundStore::billFigures(const QStringList& bills, const QString& editNo,
                                                                   const QString& partner) {
    Database& db = database();
    QList<BillFigures> out(bills.size());
    // The opening debt: the partner's, settled by his documents alone.
    const qsizetype opening = bills.indexOf(side_.openingBillNo);
    if (opening >= 0) {
        BillFigures& f = out[opening];
        f.owed = money(db.scalar(QStringLiteral("SELECT IFNULL(FirstOwe, 0) FROM %1 WHERE Id = :p").arg(side_.partnerTable),
                                 {{QStringLiteral("p"), partner}})
                           .toDouble());
        const Row paid = db.row(QStringLiteral("SELECT IFNULL(SUM(d.ThisPay), 0) AS AllPaid, "
                                               "IFNULL(SUM(CASE WHEN f.FundBillNo = :n THEN d.ThisPay END), 0) AS Mine "
                                               "FROM %1 f JOIN %2 d ON d.FundBillNo = f.FundBillNo "
                                               "WHERE f.%3 = :p AND d.BillNo = :b")
                                    .arg(side_.masterTable, side_.detailTable, side_.partnerColumn),
                                {{QStringLiteral("b"), side_.openingBillNo},
                                 {QStringLiteral("p"), partner},
                                 {QStringLiteral("n"), editNo}});
        // With 80 applied in total and 30 of it by the edited document, received is 80 and
        // receivedElsewhere 50.
        f.received = money(paid.value(QStringLiteral("AllPaid")).toDouble());
        f.receivedElsewhere = money(f.received - paid.value(QStringLiteral("Mine")).toDouble());
    }
    // The bills, a statement for many at once (a payment can settle
    // hundreds): their lines less their returns; what every document
    // applied to them and their discount (which counts the discounts those
    // documents gave); what the document replaced applied and gave.
    constexpr qsizetype kAtOnce = 400;
    // The index i runs on across the batches and serves both as parameter name and as position in
    // the result, so the 401st bill is bound as :b400 and its figures land in out[400].
    for (qsizetype from = 0; from < bills.size(); from += kAtOnce) {
        QStringList values;
        Params params;
        // The parameter is bound under the same condition that puts :n into the statement below;
        // the two have to change together.
        if (!editNo.isEmpty()) params.insert(QStringLiteral("n"), editNo);
        for (qsizetype i = from; i < std::min(bills.size(), from + kAtOnce); ++i) {
            if (i == opening) continue;
            values << QStringLiteral("(%1, :b%1)").arg(i);
            params.insert(QStringLiteral("b%1").arg(i), bills[i]);
        }
        // A batch may consist of the opening entry alone, and VALUES without a row is not valid
        // SQL.
        if (values.isEmpty()) continue;
        // Each sum is a subquery of its own. Joined together, a bill with 3 lines and 2 payments
        // would give 6 rows and inflate both sums. A number not found among the bills is worth 0,
        // so the caller refuses a positive amount applied to it. The returned index ties each row
        // to its bill whatever order the rows arrive in.
        const QList<Row> rows = db.rows(
            QStringLiteral(
                "WITH v(i, b) AS (VALUES %4) "
                "SELECT v.i AS i, "
                "       CASE WHEN m.BillNo IS NULL THEN 0 ELSE (SELECT IFNULL(SUM(a.Sums), 0) - IFNULL(SUM(a.BackSum), 0) "
                "                                          FROM %2 a WHERE a.BillNo = v.b) END AS Owed, "
                "       IFNULL(m.DecSum, 0) AS DecSum, "
                "       (SELECT IFNULL(SUM(d.ThisPay), 0) FROM %3 d WHERE d.BillNo = v.b) AS AllPaid, "
                "       %5 AS Mine "
                "  FROM v LEFT JOIN %1 m ON m.BillNo = v.b")
                .arg(side_.billTable, side_.billLines, side_.detailTable, values.join(QStringLiteral(", ")),
                     // A new document has nothing stored to count back.
                     editNo.isEmpty() ? QStringLiteral("0")
                                      : QStringLiteral("(SELECT IFNULL(SUM(IFNULL(d.ThisPay, 0) + IFNULL(d.ThisDecSum, 0)), 0) "
                                                       "FROM %1 d WHERE d.FundBillNo = :n AND d.BillNo = v.b)")
                                            .arg(side_.detailTable)),
            params);
        for (const Row& r : rows) {
            BillFigures& f = out[r.value(QStringLiteral("i")).toLongLong()];
            f.owed = money(r.value(QStringLiteral("Owed")).toDouble());
            // The bill's DecSum already includes the discounts granted by documents, which is why
            // Mine counts ThisDecSum too. Example: 70 paid plus DecSum 10 is 80 received; an
            // edited document that paid 30 and granted 5 leaves 45 from elsewhere.
            f.received = money(r.value(QStringLiteral("AllPaid")).toDouble() + r.value(QStringLiteral("DecSum")).toDouble());
            f.receivedElsewhere = money(f.received - r.value(QStringLiteral("Mine")).toDouble());
        }
    }
    return out;
}

// The rows carry bill numbers without amounts, so the check sees the bills as they would stand
// with this document gone. That matters for negative rows: a bill of 100 that received 120 from
// others and -20 from this document would be left at 120, and the delete is refused.
QString PartnerFundStore::deleteRefusal(const QString& no, const QString& partner) {
    QList<Row> rows;
    for (const Row& line : StoredLines(no)) rows << Row{{kBillNo, field(line, kBillNo)}};
    return allocationRefusal(rows, no, partner, true);
}

QString PartnerFundStore::allocationRefusal(const QList<Row>& rows, const QString& editNo, const QString& partner,
                                            bool deleting) {
    // What this document applies to each bill, in the order of the rows.
    // (Bill numbers compare as their NOCASE columns do: ASCII letters folded.)
    QStringList bills;
    // `bills` and `applied` run in step, and `at` finds the position of a bill already seen.
    // Several rows for one bill are added up before the test, since each alone might fit where
    // their sum does not.
    QList<double> applied;
    QHash<QString, qsizetype> at;
    for (const Row& row : rows) {
        const QString billNo = field(row, kBillNo).toString();
        double add = money(field(row, kThisPay).toDouble());
        // A discount given on the opening debt is kept on no bill.
        if (billNo != side_.openingBillNo) add += money(field(row, kThisDecSum).toDouble());
        // Only the lookup key is folded; the first spelling met is kept for the query and the
        // message.
        QString key = billNo;
        for (QChar& c : key)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
        const auto found = at.constFind(key);
        if (found == at.constEnd()) {
            at.insert(key, bills.size());
            bills << billNo;
            applied << add;
        } else {
            applied[*found] += add;
        }
    }
    const int decimals = session().AmountDecimals;
    const QString received = side_.receipt ? QStringLiteral("已收金额") : QStringLiteral("已付金额");
    const QList<BillFigures> figures = billFigures(bills, editNo, partner);
    const QString before = deleting ? QStringLiteral("删除后") : QString();
    const QString end = deleting ? QStringLiteral("不能删除!") : QStringLiteral("不能保存!");
    for (qsizetype i = 0; i < bills.size(); ++i) {
        const QString& billNo = bills[i];
        const BillFigures& f = figures[i];
        // What the bill would have received once this document is stored in its new form, or
        // removed.
        const double after = money(f.receivedElsewhere + applied[i]);
        // The accepted range runs between 0 and the bill's worth, whichever is lower: 0 to 100 for
        // a bill of 100, and -40 to 0 for one worth -40 after returns. A bill already outside may
        // still be moved back towards it: worth 100 and received 130, of which 30 from this
        // document, it accepts a reduction of that 30 to 20, because 120 is below 130.
        const double low = std::min(0.0, f.owed);
        const double high = std::max(0.0, f.owed);
        // Only a move further out of the bill's figures is refused.
        if (after > high && after > f.received)
            return before + QStringLiteral("%1的%2将为%3,超过%4%5,%6")
                                .arg(billLabel(billNo), received, formatFixed(after, decimals),
                                     side_.receipt ? QStringLiteral("应收金额") : QStringLiteral("应付金额"),
                                     formatFixed(f.owed, decimals), end);
        if (after < low && after < f.received)
            return before + QStringLiteral("%1的%2将为%3,小于0,%4")
                                .arg(billLabel(billNo), received, formatFixed(after, decimals), end);
    }
    return {};
}

// Both amounts go through money() first, so a set-off of exactly the available advance is not
// refused over a trailing binary fraction. The message is shown here, and the callers only react
// to the result.
bool PartnerFundStore::advanceCovers(double amount, double available) {
    if (money(amount) <= money(available)) return true;
    ShowInfoMsg(advanceShortText(amount, available));
    return false;
}

QString PartnerFundStore::advanceShortText(double amount, double available) const {
    const int decimals = session().AmountDecimals;
    return QStringLiteral("%1金额%2大于%3的%4余额%5,不能保存!")
        .arg(side_.payTypes.value(PayKind::Apply), formatFixed(amount, decimals), side_.partnerWord,
             side_.receipt ? QStringLiteral("预收款") : QStringLiteral("预付款"), formatFixed(available, decimals));
}

// The advance as it would be without the edited document. A stored set-off of 30 with a balance of
// 20 gives 50 to spend. If the document belonged to another partner, its amount returns to that
// partner and does not count for this one.
double PartnerFundStore::advanceAvailable(const QString& code, const QString& editNo) {
    double available = partnerBalance(code);
    if (editNo.isEmpty()) return money(available);
    const Row stored = StoredMaster(editNo);
    if (!stored.isEmpty() && field(stored, side_.partnerColumn).toString().compare(code, Qt::CaseInsensitive) == 0)
        available -= balanceEffect(stored);
    return money(available);
}

// The signed change that the stored document made to the partner's balance: an advance raised it,
// a set-off lowered it, and other kinds leave it alone. The signs have to stay the opposite of
// those in reverse.
double PartnerFundStore::balanceEffect(const Row& stored) const {
    const int kind = side_.kindOf(field(stored, QStringLiteral("PayType")).toString());
    const double amount = field(stored, QStringLiteral("PaySum")).toDouble();
    if (kind == PayKind::Advance) return amount;
    if (kind == PayKind::Apply) return -amount;
    return 0;
}

// Both conditions are needed so that a balance already below zero can still be improved: -50 to
// -20 passes, 10 to -5 does not.
bool PartnerFundStore::advanceLostBelowZero(double before, double after) {
    return money(after) < 0 && money(after) < money(before);
}

QString PartnerFundStore::advanceBelowZeroText(double after, bool deleting) const {
    return QStringLiteral("%1后%2的%3余额将为%4,不能%1!")
        .arg(deleting ? QStringLiteral("删除") : QStringLiteral("保存"), side_.partnerWord,
             side_.receipt ? QStringLiteral("预收款") : QStringLiteral("预付款"),
             formatFixed(after, session().AmountDecimals));
}

bool PartnerFundStore::CheckDelete(const QString& editNo) {
    const Row stored = StoredMaster(editNo);
    // With nothing stored there is nothing to protect, so the check has no objection.
    if (stored.isEmpty()) return true;
    const QString partner = field(stored, side_.partnerColumn).toString();
    if (const QString refusal = deleteRefusal(editNo, partner); !refusal.isEmpty()) {
        ShowInfoMsg(refusal);
        return false;
    }
    // A partner gone fails the delete itself.
    if (!partnerExists(partner)) return true;
    const double before = partnerBalance(partner);
    // Deleting an advance of 100 with 60 left on the balance would give -40 and is refused.
    // Deleting a set-off of positive amount raises the balance and passes.
    const double after = before - balanceEffect(stored);
    if (!advanceLostBelowZero(before, after)) return true;
    ShowInfoMsg(advanceBelowZeroText(after, true));
    return false;
}

// Call it after the balance has been moved, with `before` read ahead of the first move. The throw
// ends the posting after the message has been shown.
void PartnerFundStore::requireAdvanceKept(const QString& partner, double before, bool deleting) {
    // Asked again under the write lock: another workstation may have spent
    // the advance since the check before.
    const double after = partnerBalance(partner);
    if (!advanceLostBelowZero(before, after)) return;
    ShowInfoMsg(advanceBelowZeroText(after, deleting));
    throw FundRefused(QStringLiteral("预收预付款余额不足"));
}

// True means refused, with the reason already shown. A bill or an order can name this document in
// its own FundBillNo beside a PaySum; WriteFundBill does not touch those columns, so an edit here
// would leave them with the old amount.
bool PartnerFundStore::EditRefused(const Row& stored) {
    const QString no = field(stored, QStringLiteral("FundBillNo")).toString();
    const int kind = side_.kindOf(field(stored, QStringLiteral("PayType")).toString());
    const Params p{{QStringLiteral("n"), no}};
    if (kind == PayKind::Settle &&
        database().exists(QStringLiteral("SELECT 1 FROM %1 WHERE FundBillNo = :n").arg(side_.billTable), p)) {
        ShowInfoMsg(side_.paidOnBill);
        return true;
    }
    if (kind == PayKind::Advance &&
        database().exists(QStringLiteral("SELECT 1 FROM %1 WHERE FundBillNo = :n").arg(side_.orderTable), p)) {
        ShowInfoMsg(side_.advanceOfOrder);
        return true;
    }
    return false;
}

// --- posting -----------------------------------------------------------------

void PartnerFundStore::moveBalance(const QString& partner, double amount) {
    // `amount` is signed, and the result is the number of partners changed, which has to be
    // exactly one.
    const int changed = ExportStock().MovePartnerBalance(side_.partnerTable, partner, amount);
    // An advance of nobody would vanish from every balance.
    if (changed != 1) throw FundRefused(QStringLiteral("往来单位不存在"));
}

// The text uses the partner's and clerk's names from the header, so these have to be filled in
// before the document is written.
QString PartnerFundStore::brief() const {
    const QString account = QStringLiteral("【") + header.accountNo + QStringLiteral("】");
    if (side_.receipt)
        return account + QStringLiteral("从【") + header.partnerName + QStringLiteral("】收款 :") + header.clerkName;
    return account + QStringLiteral("付款给【") + header.partnerName + QStringLiteral("】:") + header.clerkName;
}

// Works from the stored row and not from the header, because an edit may have changed the kind,
// partner, account or amount. It has to run while the detail rows still exist, since the discounts
// are read from them.
void PartnerFundStore::reverse(FundContext& ctx) {
    Database& db = database();
    const Row& stored = ctx.stored;
    const int kind = side_.kindOf(field(stored, QStringLiteral("PayType")).toString());
    const double amount = field(stored, QStringLiteral("PaySum")).toDouble();
    const QString partner = field(stored, side_.partnerColumn).toString();
    const QString account = field(stored, QStringLiteral("AccountNo")).toString();
    if (kind == PayKind::Advance) moveBalance(partner, -amount);
    if (kind == PayKind::Apply) moveBalance(partner, amount);
    // The discounts the stored rows granted go back off their bills.
    for (const Row& line : StoredLines(ctx.fundBillNo)) {
        const double dec = field(line, kThisDecSum).toDouble();
        if (dec == 0) continue;
        db.execute(QStringLiteral("UPDATE %1 SET DecSum = money(IFNULL(DecSum, 0) - :d) WHERE BillNo = :b")
                       .arg(side_.billTable),
                   {{QStringLiteral("d"), dec}, {QStringLiteral("b"), field(line, kBillNo)}});
    }
    ExportStock().FundLedger(TQVExportStock::Remove, ctx.fundBillNo, {}, {}, {}, {}, {}, 0, 0, {});
    // A set-off moves no money through an account, so only the other kinds are taken back here, in
    // the opposite direction to their posting: a receipt is subtracted, a payment added.
    if (kind != PayKind::Apply && !account.isEmpty())
        ExportStock().AdjustAccountBalance(side_.receipt ? TQVExportStock::Subtract : TQVExportStock::Add, account,
                                           amount);
}

void PartnerFundStore::WriteFundBill(FundContext& ctx) {
    Database& db = database();
    const Params no{{QStringLiteral("n"), ctx.fundBillNo}};
    // Read before reverse changes it, so that an edited advance is judged by its net effect and
    // not by the dip in between.
    const double balanceBefore = partnerBalance(header.partnerCode);
    // The rows the checks before the save saw (the allocation does not
    // change during the save).
    const QList<Row> rows = PayKind == PayKind::Advance ? QList<Row>{}
                            : checkedRows_.isEmpty()      ? allocation_.allocationRows()
                                                          : std::exchange(checkedRows_, {});
    // Asked again under the write lock, against the bills as stored now:
    // another workstation may have settled them since the check before.
    if (const QString refusal =
            allocationRefusal(rows, ctx.state == FundState::Edit ? ctx.fundBillNo : QString(), header.partnerCode);
        !refusal.isEmpty()) {
        ShowInfoMsg(refusal);
        throw FundRefused(QStringLiteral("单据收付金额超出"));
    }
    // Written anew, it stays the document it was (a report reading in steps
    // meanwhile counts it once).
    std::optional<KeptDocumentKey> kept;
    // The order matters: reverse needs the stored lines, and the key is taken while the master row
    // is still there. Only then are both sets of rows deleted, to be inserted again under the same
    // number.
    if (ctx.state == FundState::Edit) {
        reverse(ctx);
        kept.emplace(db, side_.masterTable, QStringLiteral("FundBillNo"), ctx.fundBillNo);
        db.execute(QStringLiteral("DELETE FROM %1 WHERE FundBillNo = :n").arg(side_.detailTable), no);
        db.execute(QStringLiteral("DELETE FROM %1 WHERE FundBillNo = :n").arg(side_.masterTable), no);
    }

    const double value = amount().value_or(0);
    const int kind = PayKind;
    // With a balance of 100, an advance edited from 80 to 30 goes to 20 in reverse and to 50 here,
    // and that result is compared with the original 100.
    if (kind == PayKind::Advance) {
        moveBalance(header.partnerCode, value);
        requireAdvanceKept(header.partnerCode, balanceBefore, false);
    }
    if (kind == PayKind::Apply) {
        // Asked again under the write lock, after the stored version gave
        // its amount back: the advance may have been spent elsewhere since
        // the check before the save.
        if (!advanceCovers(value, money(partnerBalance(header.partnerCode))))
            throw FundRefused(QStringLiteral("预收预付款余额不足"));
        moveBalance(header.partnerCode, -value);
    }

    // Handed over to StoreLines, which writes them after the master row. An advance has no rows,
    // so its discount total stays 0.
    lines_ = rows;
    double discounts = 0;
    // Each discount is rounded before adding, as StoreLines rounds it before storing, so the
    // master's DecSum equals the sum of its lines.
    for (const Row& l : lines_) discounts += money(field(l, kThisDecSum).toDouble());
    // A set-off is stored without an account, whatever the header holds, as no account takes part
    // in it.
    const QString account = kind == PayKind::Apply ? QString() : header.accountNo;
    db.execute(QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PayType, PaySum, DecSum, Operator, OriginalNo, "
                              "Remarks, AccountNo, Clerk) VALUES (:n, :d, :p, :t, :a, :c, :o, :g, :r, :k, :e)")
                   .arg(side_.masterTable, side_.partnerColumn),
               {{QStringLiteral("n"), ctx.fundBillNo},
                {QStringLiteral("d"), dateText(header.date)},
                {QStringLiteral("p"), header.partnerCode},
                {QStringLiteral("t"), side_.payTypes.value(kind)},
                {QStringLiteral("a"), value},
                {QStringLiteral("c"), money(discounts)},
                {QStringLiteral("o"), session().CurrentUserName},
                {QStringLiteral("g"), header.originalNo},
                {QStringLiteral("r"), header.remarks},
                {QStringLiteral("k"), account},
                {QStringLiteral("e"), header.clerkCode}});
    // Possible only now that the new master row has been inserted.
    if (kept) kept->giveBack();

    // Clearing comes first, so an earlier entry under this number does not remain beside the new
    // one. It also covers a set-off or a document without an account, which get no new entry
    // below.
    ExportStock().FundLedger(TQVExportStock::Remove, ctx.fundBillNo, {}, {}, {}, {}, {}, 0, 0, {});
    if (kind != PayKind::Apply && !account.isEmpty()) {
        ExportStock().AdjustAccountBalance(side_.receipt ? TQVExportStock::Add : TQVExportStock::Subtract, account,
                                           value);
        // The two amounts are the incoming and the outgoing side: a receipt fills the first, a
        // payment the second, and the other stays 0.
        ExportStock().FundLedger(TQVExportStock::Insert, ctx.fundBillNo, header.date, brief(), account,
                                 header.originalNo, header.partnerName, side_.receipt ? value : 0,
                                 side_.receipt ? 0 : value, side_.ledgerType);
    }
    // Shown from now on as the stored document shows it when it is loaded.
    header.amountText = amountText(value);
}

// Relies on the lines_ left by WriteFundBill in the same save. Each discount is stored on the line
// and added to the bill, and reverse later subtracts exactly the stored figure.
void PartnerFundStore::StoreLines(FundContext& ctx) {
    Database& db = database();
    for (const Row& l : lines_) {
        const double dec = money(field(l, kThisDecSum).toDouble());
        db.execute(QStringLiteral("INSERT INTO %1 (FundBillNo, BillNo, ThisPay, ThisDecSum) VALUES (:n, :b, :p, :d)")
                       .arg(side_.detailTable),
                   {{QStringLiteral("n"), ctx.fundBillNo},
                    {QStringLiteral("b"), field(l, kBillNo)},
                    {QStringLiteral("p"), money(field(l, kThisPay).toDouble())},
                    {QStringLiteral("d"), dec}});
        // The discount granted here counts on the bill, so the bill reads as
        // settled once the rest is paid.
        if (dec != 0)
            db.execute(QStringLiteral("UPDATE %1 SET DecSum = money(IFNULL(DecSum, 0) + :d) WHERE BillNo = :b")
                           .arg(side_.billTable),
                       {{QStringLiteral("d"), dec}, {QStringLiteral("b"), field(l, kBillNo)}});
    }
    // Emptied so that these rows cannot be written again under another document.
    lines_.clear();
}

void PartnerFundStore::UndoFundBill(FundContext& ctx) {
    Database& db = database();
    const int kind = side_.kindOf(field(ctx.stored, QStringLiteral("PayType")).toString());
    const QString partner = field(ctx.stored, side_.partnerColumn).toString();
    // Asked again under the write lock: the bills as stored now.
    if (const QString refusal = deleteRefusal(ctx.fundBillNo, partner); !refusal.isEmpty()) {
        ShowInfoMsg(refusal);
        throw FundRefused(QStringLiteral("单据收付金额超出"));
    }
    // The balance is read before reverse and checked after it, so the comparison covers the whole
    // effect of the delete. The refusal check above also has to come first, because it counts the
    // document's payments and discounts as still posted.
    const double balanceBefore = partnerBalance(partner);
    reverse(ctx);
    requireAdvanceKept(partner, balanceBefore, true);
    const Params no{{QStringLiteral("n"), ctx.fundBillNo}};
    // Unlinks the bill that was paid through this document, or below it the order that took the
    // advance, so that neither keeps an amount or a number of a document that is gone. The
    // document's own rows are not deleted in this method.
    if (kind == PayKind::Settle)
        db.execute(QStringLiteral("UPDATE %1 SET PaySum = 0, FundBillNo = '' WHERE FundBillNo = :n").arg(side_.billTable),
                   no);
    if (kind == PayKind::Advance)
        db.execute(QStringLiteral("UPDATE %1 SET AccountNo = '', PaySum = 0, FundBillNo = '' WHERE FundBillNo = :n")
                       .arg(side_.orderTable),
                   no);
    PayKind = header.kind;
}

// --- reading back ------------------------------------------------------------

bool PartnerFundStore::show(const QString& fundBillNo, bool* knownType) {
    const Row stored = StoredMaster(fundBillNo);
    // Returns before anything is assigned, so a number that is not stored leaves the current
    // header and allocation as they were.
    if (stored.isEmpty()) return false;
    Database& db = database();
    const QString type = field(stored, QStringLiteral("PayType")).toString();
    const int kind = side_.kindOf(type);
    // Lets the caller tell a stored PayType text that is not among the side's own from one that
    // is, since `kind` alone does not show it.
    if (knownType) *knownType = side_.payTypes.contains(type);
    PartnerFundHeader h;
    h.date = parseDate(field(stored, QStringLiteral("Dates")));
    h.originalNo = field(stored, QStringLiteral("OriginalNo")).toString();
    h.partnerCode = field(stored, side_.partnerColumn).toString();
    h.clerkCode = field(stored, QStringLiteral("Clerk")).toString();
    h.kind = kind;
    h.accountNo = field(stored, QStringLiteral("AccountNo")).toString();
    h.amountText = amountText(field(stored, QStringLiteral("PaySum")).toDouble());
    h.remarks = field(stored, QStringLiteral("Remarks")).toString();
    // Names are looked up afresh and come out empty when the partner or clerk no longer exists,
    // while the codes are kept.
    h.partnerName = db.scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :p").arg(side_.partnerTable),
                              {{QStringLiteral("p"), h.partnerCode}})
                        .toString();
    h.clerkName = db.scalar(QStringLiteral("SELECT Name FROM Operationer WHERE Id = :c"),
                            {{QStringLiteral("c"), h.clerkCode}})
                      .toString();
    header = h;
    PayKind = kind;
    // Taken from the stored row and not from the argument, so the number has its stored spelling.
    // It is set before the allocation is rebuilt from it.
    CurFundBillNo = field(stored, QStringLiteral("FundBillNo")).toString();
    allocation_.rebuild(side_, h.partnerCode, CurFundBillNo);
    rememberShown(stored);
    return true;
}

// An advance has no detail rows, so its statement must not join them or it would print nothing.
// The other kinds join the lines, and GROUP BY folds them back into one header row. Their left
// joins still give a row when the partner or clerk is missing, whereas the advance needs its
// partner to exist.
PrintStatement PartnerFundStore::printMaster(const QString& fundBillNo, int kind) const {
    const Params p{{QStringLiteral("n"), fundBillNo}};
    if (side_.receipt) {
        if (kind == PayKind::Advance)
            return {QStringLiteral("SELECT a.FundBillNo AS 单号, a.Dates AS 录单日期, a.PayType AS 收款类型, a.PaySum AS 总金额, "
                                   "a.AccountNo AS 收款帐号, c.Name AS 客户, a.Operator AS 操作员, a.OriginalNo AS 票号 "
                                   "FROM GoodsGet a JOIN Client c ON a.Client = c.Id WHERE a.FundBillNo = :n"),
                    p};
        return {QStringLiteral("SELECT a.FundBillNo AS 单号, a.Dates AS 录单日期, a.PayType AS 收款类型, a.PaySum AS 总金额, "
                               "a.AccountNo AS 收款帐号, c.Name AS 客户, a.Operator AS 操作员, a.OriginalNo AS 票号, "
                               "d.Name AS 经办人 FROM GoodsGet a JOIN DetailGet b ON a.FundBillNo = b.FundBillNo "
                               "LEFT JOIN Client c ON a.Client = c.Id LEFT JOIN Operationer d ON a.Clerk = d.Id "
                               "WHERE a.FundBillNo = :n GROUP BY a.FundBillNo"),
                p};
    }
    if (kind == PayKind::Advance)
        return {QStringLiteral("SELECT a.FundBillNo AS 单号, a.Dates AS 录单日期, a.PayType AS 付款类型, a.PaySum AS 总金额, "
                               "a.AccountNo AS 付款帐号, c.Name AS 供应商, a.Operator AS 操作员, a.OriginalNo AS 票号 "
                               "FROM GoodsPay a JOIN Supplier c ON a.Supplier = c.Id WHERE a.FundBillNo = :n"),
                p};
    return {QStringLiteral("SELECT a.FundBillNo AS 单号, a.Dates AS 录单日期, a.PayType AS 付款类型, a.PaySum AS 总金额, "
                           "a.AccountNo AS 付款帐号, c.Name AS 供应商, a.Operator AS 操作员, a.OriginalNo AS 票号, "
                           "d.Name AS 经办人 FROM GoodsPay a JOIN DetailPay b ON a.FundBillNo = b.FundBillNo "
                           "LEFT JOIN Supplier c ON a.Supplier = c.Id LEFT JOIN Operationer d ON a.Clerk = d.Id "
                           "WHERE a.FundBillNo = :n GROUP BY a.FundBillNo"),
            p};
}

// Settling and setting off share one report class, matching the two forms of printMaster.
QString PartnerFundStore::reportClass(int kind) const {
    return kind == PayKind::Advance ? side_.reportClassAdvance : side_.reportClassSettle;
}

// An unknown partner and an empty balance both read as 0; callers that must tell them apart use
// partnerExists.
double PartnerFundStore::partnerBalance(const QString& code) {
    return database()
        .scalar(QStringLiteral("SELECT Balance FROM %1 WHERE Id = :p").arg(side_.partnerTable),
                {{QStringLiteral("p"), code}})
        .toDouble();
}

// An empty code is answered without a query, so it counts as not existing even if a row with an
// empty Id were stored.
bool PartnerFundStore::partnerExists(const QString& code) {
    return !code.isEmpty() && database().exists(QStringLiteral("SELECT 1 FROM %1 WHERE Id = :p").arg(side_.partnerTable),
                                                {{QStringLiteral("p"), code}});
}

}  // namespace qv
