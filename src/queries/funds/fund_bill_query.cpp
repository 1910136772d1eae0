/*
 * Describes the six kinds of fund document that can be queried, each with its SQL for the list and
 * its lines, its captions and its condition dialog. The helpers build the SQL text,
 * fundBillQueryKinds keeps the finished entries, and fundBillQueryKind picks one by position.
 * masterStatement then joins the user's condition with the clause a kind requires.
 */
#include "queries/funds/fund_bill_query.h"

namespace qv {

namespace {

// The master of a receipt or payment with ThisPay, the sum of its allocation
// rows, as a value of its own row (the function's name is quoted: the data
// layer takes a bare aggregate call for a grouped list, which it cannot read
// in steps).
QString partnerMaster(const QString& master, const QString& detail, const QString& partnerTable,
                      const QString& partnerColumn, const QString& nameAlias) {
    // The subquery keeps one row per bill: allocations of 60 and 40 give a single row with ThisPay
    // 100, where a plain join would give two. The left joins keep a bill whose partner or clerk is
    // not found, with an empty name.
    return QStringLiteral(
               "SELECT a.FundBillNo, a.Dates, a.PayType, a.PaySum, a.AccountNo, c.Name AS %5, a.Operator, "
               "a.OriginalNo, d.Name AS ClerkName, "
               "(SELECT SUM(b.ThisPay) FROM %2 b WHERE b.FundBillNo = a.FundBillNo) AS ThisPay FROM %1 a "
               "LEFT JOIN %3 c ON a.%4 = c.Id LEFT JOIN Operationer d ON a.Clerk = d.Id")
        .arg(master, detail, partnerTable, partnerColumn, nameAlias);
}

// Only a bill with allocation rows is listed (an advance stores none).
QString withRows(const QString& detail) {
    // The alias a is the master's in partnerMaster, so this clause works only together with a
    // select that uses it.
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 b WHERE b.FundBillNo = a.FundBillNo)").arg(detail);
}

QString voucherMaster(const QString& master) {
    return QStringLiteral(
               "SELECT a.FundBillNo, a.Dates, a.FareSum, a.AccountNo, c.Name AS ClerkName, a.Operator, a.OriginalNo, "
               "a.Remarks FROM %1 a LEFT JOIN Operationer c ON a.Clerk = c.Id")
        .arg(master);
}

// Whoever runs this has to bind :FundBillNo to the number of the selected bill.
QString rowsOf(const QString& detail) {
    return QStringLiteral("SELECT * FROM %1 WHERE FundBillNo = :FundBillNo").arg(detail);
}

// Names and captions hold Chinese text and are read as UTF-8; tables and dialog classes are plain
// ASCII. The values are listed in the order of the struct's members, so a member added or moved
// there must be matched here.
FundBillQueryKind kind(int index, const char* name, const char* caption, const char* master, const char* lines,
                       const char* dialog, QString select, QString required, QString lineSelect) {
    return {index,
            QString::fromUtf8(name),
            QStringLiteral("单据查询--") + QString::fromUtf8(caption),
            QString::fromLatin1(master),
            QString::fromLatin1(lines),
            QString::fromLatin1(dialog),
            std::move(select),
            std::move(required),
            std::move(lineSelect)};
}

}  // namespace

const QList<FundBillQueryKind>& fundBillQueryKinds() {
    using K = FundBillQueryKind;
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. Entries are looked up by position, not by the index stored in them, so reordering
    // them changes what a lookup returns.
    static const QList<K> kinds{
        kind(K::Receipt, "销售收款单", "销售收款单", "GoodsGet", "DetailGet1", "TFrmGetCondDlt1",
             partnerMaster("GoodsGet", "DetailGet", "Client", "Client", "Clientname"), withRows("DetailGet"),
             rowsOf("DetailGet")),
        kind(K::Payment, "进货付款单", "进货付款单", "GoodsPay", "DetailPay1", "TFrmPayCondDlt1",
             partnerMaster("GoodsPay", "DetailPay", "Supplier", "Supplier", "Suppliername"), withRows("DetailPay"),
             rowsOf("DetailPay")),
        kind(K::Expense, "费用单", "费用单", "GoodsFare", "DetailFare", "TFrmFareCondDlt1", voucherMaster("GoodsFare"),
             {}, rowsOf("DetailFare")),
        kind(K::OtherIncome, "其他收入", "其他收入单", "GoodsIncome", "DetailIncome", "TFrmInComeCondDlt1",
             voucherMaster("GoodsInCome"), {}, rowsOf("DetailInCome")),
        kind(K::OtherExpense, "其他支出", "其他支出单", "Goodsoutcome", "Detailoutcome", "TFrmInComeCondDlt1",
             voucherMaster("GoodsOutCome"), {}, rowsOf("DetailOutCome")),
        kind(K::BankTransfer, "银行存取款", "银行存取款", "QryOtherBankDlt", "", "TFrmBankCond",
             QStringLiteral("SELECT * FROM QueryBank"), {}, {}),
    };
    return kinds;
}

// Works on a copy, so the caller's condition does not gain the required clause. Bills of the same
// date are ordered by number, which keeps the list stable between runs.
KindMasterStatement FundBillQueryKind::masterStatement(const Condition& c) const {
    Condition where = c;
    if (!masterRequired.isEmpty()) where.addClause(masterRequired);
    return {masterSelect, where.whereClause(), QStringLiteral(" ORDER BY Dates, FundBillNo"), QStringLiteral("FundBillNo")};
}

const FundBillQueryKind& fundBillQueryKind(int index) {
    const QList<FundBillQueryKind>& all = fundBillQueryKinds();
    // An index outside the list gives the first kind, the receipt: with six kinds, both -1 and 6
    // become 0.
    return all.at(index >= 0 && index < all.size() ? index : 0);
}

}  // namespace qv
