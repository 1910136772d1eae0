/*
 * Keeps one window's rows of the working table TmpFund together with the dataset that edits them.
 * Rows come in through addSelected (bills ticked in TmpSelBill) or rebuild (a stored document);
 * both write by SQL and then read the dataset again with open. Edits travel the other way: a post
 * or delete on rows_ fires an event that runs persist, which applies the change to TmpFund. The
 * SQL here stamps or filters rows by owner_, so windows leave each other's rows alone. An edit not
 * yet posted exists only in the dataset, so it has to be posted before TmpFund is read by SQL.
 */
#include "funds/fund_allocation.h"

#include <QAtomicInt>
#include <algorithm>

#include "foundation/common.h"
#include "shell/footer_sums.h"

namespace qv {

namespace {

const QString kThisPay = QStringLiteral("ThisPay");
const QString kThisDecSum = QStringLiteral("ThisDecSum");
const QString kNotPay = QStringLiteral("NotPay");

// The counter is shared by the whole process and the atomic add returns the value before the
// addition, so the first window gets W1 and the next W2.
QString nextOwner() {
    static QAtomicInt counter;
    return QStringLiteral("W%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QList<FieldDef> allocationFields() {
    QList<FieldDef> defs;
    auto add = [&](const char* name, int type, bool readOnly = false) {
        FieldDef d;
        d.name = QString::fromLatin1(name);
        d.type = type;
        d.readOnly = readOnly;
        defs << d;
    };
    // Id is declared autoincrement, and the constructor names it as the update key, so edited and
    // deleted rows are matched to TmpFund by it.
    FieldDef id;
    id.name = QStringLiteral("Id");
    id.type = QMetaType::LongLong;
    id.autoInc = true;
    id.readOnly = true;
    defs << id;
    add("Owner", QMetaType::QString, true);
    add("FundBillNo", QMetaType::QString);
    add("BillNo", QMetaType::QString);
    add("Dates", QMetaType::QString);
    for (const char* f : {"TotalSum", "BackSum", "BePay", "NotPay", "ThisPay", "DecSum", "ThisDecSum"})
        add(f, QMetaType::Double);
    add("Settle", QMetaType::Bool);
    return defs;
}

double num(const DataSet& ds, const QString& field) { return ds.value(field).toDouble(); }

}  // namespace

FundAllocation::FundAllocation(Database& db) : db_(db), owner_(nextOwner()) {
    rows_.declareFields(allocationFields());
    rows_.setUpdateTable(QStringLiteral("TmpFund"), {QStringLiteral("Id")});
    // What the grid posts or deletes is in TmpFund at once.
    rows_.events().afterPost = [this](DataSet& ds) { persist(ds); };
    // Both handlers capture this, so the object must stay at its address; the deleted copy
    // operations see to that.
    rows_.events().afterDelete = [this](DataSet& ds) { persist(ds); };
}

FundAllocation::~FundAllocation() {
    // A DbError leaving a destructor would end the program, so it stops here.
    try {
        if (db_.isOpen()) db_.execute(QStringLiteral("DELETE FROM TmpFund WHERE Owner = :o"), ownerParam());
    } catch (const DbError&) {
        // A connection already gone takes its working tables with it.
    }
}

void FundAllocation::persist(DataSet&) { rows_.applyUpdates(db_); }

void FundAllocation::open() {
    rows_.open(db_, QStringLiteral("SELECT * FROM TmpFund WHERE Owner = :o ORDER BY Id"), ownerParam());
}

void FundAllocation::clear() {
    const bool wasOpen = rows_.isActive();
    // Closing first drops the old rows from the dataset. The delete below is plain SQL and does
    // not pass through persist.
    rows_.close();
    db_.execute(QStringLiteral("DELETE FROM TmpFund WHERE Owner = :o"), ownerParam());
    if (wasOpen) open();
}

bool FundAllocation::isEmpty() {
    // An open dataset answers without a query; a closed one holds no rows to judge by, so TmpFund
    // is asked.
    if (rows_.isActive()) return rows_.isEmpty();
    return !db_.exists(QStringLiteral("SELECT 1 FROM TmpFund WHERE Owner = :o"), ownerParam());
}

int FundAllocation::addSelected() {
    // A pending edit is posted now because open() below reads the rows from TmpFund again and
    // would lose it.
    if (rows_.isActive()) rows_.checkBrowseMode();
    // IS NOT NULL matters: in SQL, NOT IN over a list holding a null is never true, so one row
    // without a BillNo would keep out all new bills. With bill A present and A and B ticked, only
    // B is added. ORDER BY Id inserts in the order of TmpSelBill, which open() then keeps.
    const int added = db_.execute(
        QStringLiteral("INSERT INTO TmpFund (Owner, BillNo, Dates, TotalSum, BackSum, BePay, NotPay, DecSum, "
                       "ThisDecSum, ThisPay) "
                       "SELECT :o, BillNo, Dates, TotalSum, BackSum, BePay, NotPay, DecSum, 0, 0 FROM TmpSelBill "
                       "WHERE IsSettle <> 0 AND BillNo NOT IN (SELECT BillNo FROM TmpFund WHERE Owner = :o "
                       "AND BillNo IS NOT NULL) ORDER BY Id"),
        ownerParam());
    open();
    rows_.first();
    return added;
}

// Takes only BillNo, ThisPay and ThisDecSum from the stored rows and works out the other figures
// afresh from the bill, the partner and earlier documents. The dataset stays closed until the
// commit, so it reads the complete set.
void FundAllocation::rebuild(const PartnerFundSide& side, const QString& partnerCode, const QString& fundBillNo) {
    rows_.close();
    Transaction t(db_);
    db_.execute(QStringLiteral("DELETE FROM TmpFund WHERE Owner = :o"), ownerParam());
    const QList<Row> stored =
        db_.rows(QStringLiteral("SELECT BillNo, ThisPay, ThisDecSum FROM %1 WHERE FundBillNo = :n ORDER BY rowid")
                     .arg(side.detailTable),
                 {{QStringLiteral("n"), fundBillNo}});
    // GROUP BY makes an unknown bill give no row at all; without it the sums would come back as
    // one row of nulls and the isEmpty test below would not notice. Days is 0 for a payment, which
    // leaves the bill's date unshifted.
    const QString billSql =
        QStringLiteral("SELECT a.Dates, %3 AS Days, a.DecSum, SUM(b.Sums) AS Sums, SUM(b.BackSum) AS BackSum "
                       "FROM %1 a JOIN %2 b ON a.BillNo = b.BillNo WHERE a.BillNo = :b GROUP BY a.BillNo")
            .arg(side.billTable, side.billLines, side.receipt ? QStringLiteral("a.limitday") : QStringLiteral("0"));
    // The partner condition is needed because openingBillNo is one value for the whole side, so
    // documents of different partners can carry it. The strict < leaves out the document being
    // rebuilt.
    const QString paidSql = QStringLiteral("SELECT SUM(b.ThisPay) FROM %1 a JOIN %2 b ON a.FundBillNo = b.FundBillNo "
                                           "WHERE b.BillNo = :b AND a.%3 = :p AND a.FundBillNo < :n")
                                .arg(side.masterTable, side.detailTable, side.partnerColumn);
    for (const Row& s : stored) {
        const QString billNo = s.value(QStringLiteral("BillNo")).toString();
        QVariant dates, total, back, dec;
        // The opening debt is looked up on the partner, not in the bill tables; its DecSum stays
        // null.
        if (billNo == side.openingBillNo) {
            const Row partner = db_.row(QStringLiteral("SELECT FirstOwe, FirstDate FROM %1 WHERE Id = :p")
                                            .arg(side.partnerTable),
                                        {{QStringLiteral("p"), partnerCode}});
            dates = partner.value(QStringLiteral("FirstDate"));
            total = partner.value(QStringLiteral("FirstOwe"));
            back = 0.0;
        } else {
            const Row bill = db_.row(billSql, {{QStringLiteral("b"), billNo}});
            if (!bill.isEmpty()) {
                QDate d = parseDate(bill.value(QStringLiteral("Dates")));
                // A date that does not parse leaves dates null. 1 March with 30 Days becomes 31
                // March.
                if (d.isValid()) dates = dateText(d.addDays(bill.value(QStringLiteral("Days")).toInt()));
                total = bill.value(QStringLiteral("Sums"));
                back = bill.value(QStringLiteral("BackSum"));
                dec = bill.value(QStringLiteral("DecSum"));
            }
        }
        const double bePay =
            db_.scalar(paidSql, {{QStringLiteral("b"), billNo}, {QStringLiteral("p"), partnerCode},
                                 {QStringLiteral("n"), fundBillNo}})
                .toDouble();
        // Nulls count as 0 here. TotalSum 1000, BackSum 100 and BePay 300 give NotPay 600; DecSum
        // takes no part.
        const double notPay = total.toDouble() - back.toDouble() - bePay;
        db_.execute(QStringLiteral("INSERT INTO TmpFund (Owner, BillNo, Dates, TotalSum, BackSum, BePay, NotPay, "
                                   "DecSum, ThisDecSum, ThisPay) VALUES (:o, :b, :d, :t, :k, :e, :n, :c, :x, :y)"),
                    {{QStringLiteral("o"), owner_},
                     {QStringLiteral("b"), billNo},
                     {QStringLiteral("d"), dates},
                     {QStringLiteral("t"), total},
                     {QStringLiteral("k"), back},
                     {QStringLiteral("e"), bePay},
                     {QStringLiteral("n"), notPay},
                     {QStringLiteral("c"), dec},
                     {QStringLiteral("x"), s.value(kThisDecSum)},
                     {QStringLiteral("y"), s.value(kThisPay)}});
    }
    t.commit();
    open();
    rows_.first();
}

QList<Row> FundAllocation::allocationRows() {
    QList<Row> out;
    if (!rows_.isActive()) open();
    // Posts a pending edit so the copy agrees with TmpFund. The loop reads by row index and does
    // not set the current row.
    rows_.checkBrowseMode();
    const QStringList names = rows_.fieldNames();
    for (int r = 0; r < rows_.recordCount(); ++r) {
        Row row;
        for (int f = 0; f < names.size(); ++f) row.insert(names[f], rows_.valueAt(r, f));
        out << row;
    }
    return out;
}

double FundAllocation::sum(const QString& field) const { return fieldSum(rows_, field); }

bool FundAllocation::capThisPay() {
    if (!rows_.isActive() || rows_.isEmpty()) return false;
    // NotPay 100 with ThisDecSum 5 gives a cap of 95: a ThisPay of 120 becomes 95, while 60 stays.
    const double cap = num(rows_, kNotPay) - num(rows_, kThisDecSum);
    if (num(rows_, kThisPay) > cap) {
        if (!rows_.isEditing()) rows_.edit();
        rows_.setValue(kThisPay, cap);
    }
    rows_.checkBrowseMode();
    // recNo counts from 1, so reaching recordCount means the last row. It has been posted by then,
    // even though the result is false.
    if (rows_.recNo() >= rows_.recordCount()) return false;
    rows_.next();
    return true;
}

bool FundAllocation::hasBillsToPay() { return rows_.isActive() && !rows_.isEmpty(); }

QString FundAllocation::autoPayMissingText(const PartnerFundSide& side, bool partnerChosen) {
    if (!partnerChosen) return side.noPartnerToSelect;
    return side.receipt ? QStringLiteral("请先点击'选择应收销售单'选择要收款的销售单!")
                        : QStringLiteral("请先点击'选择应付进货单'选择要付款的进货单!");
}

double FundAllocation::autoPay(std::optional<double> limit) {
    if (!rows_.isActive()) return 0;
    rows_.checkBrowseMode();
    // Holds the attached controls still while the loop moves through the rows; the row number kept
    // in at restores the position afterwards.
    DataSet::ControlsDisabler quiet(rows_);
    const int at = rows_.recNo();
    double open = 0;
    double left = limit ? std::max(0.0, money(*limit)) : 0;
    for (int r = 1; r <= rows_.recordCount(); ++r) {
        rows_.setRecNo(r);
        double pay = num(rows_, kNotPay);
        if (limit) {
            // A limit of 100 over NotPay 60, -20 and 70 pays 60, 0 and 40 and returns 100. A
            // negative limit was raised to 0 above, so each row then gets 0.
            pay = money(std::min(std::max(0.0, pay), left));
            left = money(left - pay);
        }
        open += pay;
        // A row is written even when it gets 0, so an older ThisPay does not survive after the
        // limit is spent. Each post also reaches TmpFund through persist.
        rows_.edit();
        rows_.setValue(kThisPay, pay);
        rows_.post();
    }
    if (at > 0) rows_.setRecNo(at);
    return open;
}

void FundAllocation::fillFromAmount(double amount, double allocated, bool receipt) {
    if (!rows_.isActive() || rows_.isEmpty()) return;
    if (!rows_.isEditing()) rows_.edit();
    // Amount 500 with 300 allocated leaves 200. A NotPay of 150 gives ThisPay 150; with NotPay 250
    // a receipt gets 200, and a payment already holding 30 gets 230.
    const double rest = amount - allocated;
    const double notPay = num(rows_, kNotPay);
    if (rest > notPay)
        rows_.setValue(kThisPay, notPay);
    else
        rows_.setValue(kThisPay, receipt ? rest : num(rows_, kThisPay) + rest);
}

// The column aliases are the printed captions. The statement reads TmpFund and not the dataset, so
// a pending edit must be posted before it runs.
PrintStatement FundAllocation::printStatement(bool receipt) const {
    const QString sql =
        receipt ? QStringLiteral("SELECT BillNo AS 销售单号, Dates AS 期限日期, TotalSum AS 总金额, BackSum AS 退货金额, "
                                 "BePay AS 已收金额, NotPay AS 未收金额, DecSum AS 优惠金额, ThisPay AS 本次收款 "
                                 "FROM TmpFund WHERE Owner = :o ORDER BY Id")
                : QStringLiteral("SELECT BillNo AS 进货单号, Dates AS 进货日期, TotalSum AS 总金额, BackSum AS 退货金额, "
                                 "BePay AS 已付金额, NotPay AS 未付金额, DecSum AS 优惠金额, ThisPay AS 本次付款 "
                                 "FROM TmpFund WHERE Owner = :o ORDER BY Id");
    return {sql, ownerParam()};
}

}  // namespace qv
