/*
 * Audits and un-audits the documents of one kind. Both ways run the same course: cheap tests on
 * the stored master with a message for each refusal, then a transaction that reads the master
 * again, repeats the deciding tests, moves the stock and sets the marks. CheckStr holds the
 * audited mark and isRk tells whether the lines are posted, so an audit can stamp a bill without
 * moving stock. Posting goes line by line through postLine, which updates GoodsStock and writes
 * the stock ledger; un-auditing takes the ledger rows of each line back. An assembly bill only has
 * its marks changed here.
 */
#include "documents/bill_audit.h"

#include <cmath>

#include "documents/bill_checks.h"
#include "documents/bill_store.h"
#include "documents/line_marks.h"
#include "documents/purchase_receipt_sql.h"
#include "foundation/failure_text.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sqlite_statement.h"
#include "shell/command_registry.h"

namespace qv {

namespace {
// Stored as text in CheckStr and compared whole: a bill counts as audited only when CheckStr
// equals this mark, so an empty or different value reads as not audited.
const QString kAuditedMark = QStringLiteral("已审核");
const QString kNotAuditedMark = QStringLiteral("未审核");

// Short readers for a row's columns. A null value reads as an empty text here and as 0 in
// number(), so neither can tell a missing figure from a real zero.
QString text(const Row& r, const char* name) { return rowValue(r, QString::fromLatin1(name)).toString(); }
double number(const Row& r, const char* name) { return rowValue(r, QString::fromLatin1(name)).toDouble(); }

// A cost price: an amount over a quantity, the amount taken as a stock row
// keeps it (a sum of two amounts carries no binary residue into the price).
double price(double amount, double qty) { return RoundTo(session().PriceDecimals, money(amount) / qty); }

// How posting at audit moves each kind's lines, in the terms of the save's
// stock check: the warehouses and the way, and whether services are left
// out. The purchase and sales documents leave them out of their check at
// save, the other documents check them like any goods, and so does the
// audit. A count's line brings its difference in, whatever its sign.
BillLineRules postingRules(int kind) {
    using K = DocumentQueryKind;
    BillLineRules rules;
    switch (kind) {
    // The purchase and sales kinds set the direction alone and leave skipServices as BillLineRules
    // starts it.
    case K::PurchaseReturn:
    case K::SalesIssue: rules.direction = TQVExportStock::Out; break;
    case K::PurchaseReceipt:
    case K::SalesReturn: rules.direction = TQVExportStock::In; break;
    case K::OtherIssue:
    case K::MaterialIssue:
    case K::LentOut:
        rules.direction = TQVExportStock::Out;
        rules.skipServices = false;
        break;
    case K::Transfer:
        // A transfer has no single direction: each line is checked twice, leaving StorageNo1 and
        // entering StorageNo2.
        rules.legs = {{QStringLiteral("StorageNo1"), TQVExportStock::Out},
                      {QStringLiteral("StorageNo2"), TQVExportStock::In}};
        rules.skipServices = false;
        break;
    // The remaining kinds bring stock in. A new kind that takes stock out needs its own case
    // above, or its lines would be checked as receipts before they are posted.
    default:
        rules.direction = TQVExportStock::In;
        rules.skipServices = false;
        break;
    }
    return rules;
}

void errorBox(const QString& message) {
    messages().show(message, QStringLiteral("Error"), Messages::Icon::Error, {Messages::Button::Ok},
                    Messages::Button::Ok);
}
}  // namespace

// stock_ works on the same Database as db_, so what it writes belongs to the transaction that
// audit or unaudit has open.
BillAudit::BillAudit(Database& db, int kindIndex)
    : db_(db), kind_(documentQueryKind(kindIndex)), stock_(db) {}

// Takes the version from the row the user saw in the list. Handed to audit or unaudit, it lets
// them notice that the bill was changed after the list was read.
LoadedVersion BillAudit::listedVersion(const Row& listed) const {
    return LoadedVersion::of(kind_.masterTable, QStringLiteral("BillNo"), listed);
}

// Appends its own WHERE, so masterSelect must name the master table `a` and end before any
// condition. The row is empty when the bill no longer exists, which the callers test.
Row BillAudit::storedMaster(const QString& billNo) {
    return db_.row(kind_.masterSelect + QStringLiteral(" WHERE a.BillNo = :b"), {{QStringLiteral("b"), billNo}});
}

// The lines with the names that the ledger texts need. A transfer names two warehouses, hence its
// own statement. The LEFT JOINs keep a line whose goods or warehouse has no master record; its
// name is then empty. The rowid settles the order of lines sharing an ItemIndex, which matters
// because each posted line starts from the stock the previous one left.
QList<Row> BillAudit::storedLines(const QString& billNo) {
    QString sql;
    if (kind_.index == DocumentQueryKind::Transfer)
        sql = QStringLiteral("SELECT a.*, d.Name AS GoodsName, b.Name AS StorageOutName, c.Name AS StorageInName "
                             "FROM DetailGsM a LEFT JOIN Storage b ON a.StorageNo1 = b.Id LEFT JOIN Storage c ON "
                             "a.StorageNo2 = c.Id LEFT JOIN Goods d ON a.GoodsId = d.Id WHERE a.BillNo = :b "
                             "ORDER BY a.ItemIndex, a.rowid");
    else
        sql = QStringLiteral("SELECT a.*, b.Name AS GoodsName, c.Name AS StorageName FROM %1 a LEFT JOIN Goods b ON "
                             "a.GoodsId = b.Id LEFT JOIN Storage c ON a.StorageNo = c.Id WHERE a.BillNo = :b "
                             "ORDER BY a.ItemIndex, a.rowid")
                  .arg(kind_.lineTable);
    return db_.rows(sql, {{QStringLiteral("b"), billNo}});
}

// Either the bill's own Confirms flag or a month that is no longer open closes it. A date that
// can't be read doesn't close the bill, so then the flag alone decides.
bool BillAudit::monthClosed(const Row& master) {
    if (isTrue(rowValue(master, QStringLiteral("Confirms")))) return true;
    const QDate d = parseDate(rowValue(master, QStringLiteral("Dates")));
    return d.isValid() && !IsMonthOpen(db_, d);
}

// Returns true when the user has been told and the caller must stop. It runs ahead of the version
// check so that a bill changed since the listing and now in a closed month is answered with the
// month message. An unchanged or vanished bill gives false and is left to the caller's later
// tests.
bool BillAudit::toldClosedSinceListed(const QString& billNo, const LoadedVersion& loaded, bool auditing) {
    const Row stored = storedMaster(billNo);
    if (stored.isEmpty() || loaded.standing(db_, billNo) != LoadedVersion::Standing::Changed) return false;
    const bool audited = text(stored, "CheckStr") == kAuditedMark;
    // Auditing is stopped by a closed month only where it posts; un-auditing
    // always, once the bill is audited.
    const bool stops = auditing ? !audited && kind_.index != DocumentQueryKind::Assembly &&
                                      !isTrue(rowValue(stored, QStringLiteral("isRk"))) && session().PostOnAudit
                                : audited;
    if (!stops || !monthClosed(stored)) return false;
    ShowInfoMsg(QStringLiteral("单据已经月结,不能修改!"));
    return true;
}

// True only once the transaction is committed; each refusal and failure gives false. The tests
// before the transaction exist to answer the user early, and those inside it are the ones that
// count, since another user may write between the two.
bool BillAudit::audit(const QString& billNo, const LoadedVersion& listed) {
    if (billNo.isEmpty()) return false;
    if (!CheckRight(kind_.moduleId, QStringLiteral("RCheck"))) return false;
    if (toldClosedSinceListed(billNo, listed, true)) return false;
    // Where the closed month does not stop it, a close made elsewhere since
    // the listing is no change to the audit.
    const LoadedVersion loaded = listed.passingMonthMarks();
    if (!loaded.check(db_, billNo)) return false;
    Row master = storedMaster(billNo);
    if (master.isEmpty()) return false;
    if (text(master, "CheckStr") == kAuditedMark) {
        errorBox(QStringLiteral("此单据已经审核,不能再审!"));
        return false;
    }
    if (isTrue(rowValue(master, QStringLiteral("isRed")))) {
        errorBox(QStringLiteral("此单是红冲单,不能审核!"));
        return false;
    }
    if (!text(master, "ChongNo").isEmpty()) {
        errorBox(QStringLiteral("此单已经红冲过了,不能审核!"));
        return false;
    }
    // isRk already set means the lines are in the stock, and posting them again would count them
    // twice; such a bill only gets the audited mark.
    const bool posts = !isTrue(rowValue(master, QStringLiteral("isRk"))) && session().PostOnAudit;
    // Posting a document of a closed month would put rows into that month
    // that its un-audit, refused there, could never take back.
    if (posts && kind_.index != DocumentQueryKind::Assembly && monthClosed(master)) {
        ShowInfoMsg(QStringLiteral("单据已经月结,不能修改!"));
        return false;
    }
    if (posts && kind_.index != DocumentQueryKind::Assembly && !CheckMonthClosed()) return false;
    try {
        // From here on a refusal is thrown, which leaves the block without reaching commit and
        // ends in the catch below.
        Transaction t(db_);
        // The list may be stale: the marks are tested again as stored now.
        master = storedMaster(billNo);
        loaded.require(db_, billNo);
        if (master.isEmpty() || text(master, "CheckStr") == kAuditedMark) throw BillRefused();
        // Worked out anew from the row read inside the transaction. The earlier `posts` may be out
        // of date, for example when the bill was posted elsewhere in the meantime, so it must not
        // be used for the writes.
        const bool postNow = !isTrue(rowValue(master, QStringLiteral("isRk"))) && session().PostOnAudit;
        // Its month closed meanwhile (a close passes the listed version)
        // stops a posting audit.
        if (postNow && kind_.index != DocumentQueryKind::Assembly && monthClosed(master))
            throw BillStale(QStringLiteral("单据已经月结,不能修改!"));
        if (postNow && kind_.index != DocumentQueryKind::Assembly) {
            QList<Row> lines = storedLines(billNo);
            // With negative stock forbidden, lines that would take a
            // warehouse below 0 are refused before anything is posted, the
            // transaction ending unused.
            {
                ReceiptSql sql(db_);
                if (!billPostingAccepted(sql, stock_, postingRules(kind_.index), lines, QStringLiteral("审核")))
                    return false;
            }
            // The lines go in order and one at a time: with two lines of the same goods and
            // warehouse, the second reads the quantity and cost the first has just written. An
            // exception from one line undoes the lines before it too.
            for (Row& line : lines) postLine(master, line);
            // A return posted now has its cost: the bills it names show it.
            if (const ReturnMarkSide* side = returnMarkSideOf(kind_.index))
                recomputeBillsNamedBy(db_, *side, billNo);
        }
        Params p{{QStringLiteral("b"), billNo}, {QStringLiteral("m"), kAuditedMark}};
        // The mark and isRk change in one statement and in the same transaction as the stock, so a
        // bill can't be left posted without the flag. Without posting, isRk keeps its stored
        // value.
        QString sql = QStringLiteral("UPDATE %1 SET CheckStr = :m").arg(kind_.masterTable);
        if (postNow) sql += QStringLiteral(", isRk = 1");
        db_.execute(sql + QStringLiteral(" WHERE BillNo = :b"), p);
        t.commit();
    } catch (const std::exception&) {
        // Unwinding has destroyed `t` by now, so the message box doesn't hold the transaction open
        // while it waits for the user.
        ShowInfoMsg(failedWriteText(QStringLiteral("存盘失败！")));
        return false;
    }
    ShowInfoMsg(QStringLiteral("审核成功!"));
    return true;
}

// The reverse of audit, with its own right and the same two rounds of tests. Here a closed month
// stops every kind, whether or not stock has to be taken back.
bool BillAudit::unaudit(const QString& billNo, const LoadedVersion& listed) {
    if (billNo.isEmpty()) return false;
    if (!CheckRight(kind_.moduleId, QStringLiteral("RReCheck"))) return false;
    if (toldClosedSinceListed(billNo, listed, false)) return false;
    // Month marks are left out of the version comparison because monthClosed is asked separately,
    // both below and again inside the transaction.
    const LoadedVersion loaded = listed.passingMonthMarks();
    if (!loaded.check(db_, billNo)) return false;
    Row master = storedMaster(billNo);
    if (master.isEmpty()) return false;
    if (text(master, "CheckStr") != kAuditedMark) {
        errorBox(QStringLiteral("此单据未审核,不能反审!"));
        return false;
    }
    if (isTrue(rowValue(master, QStringLiteral("isRed")))) {
        errorBox(QStringLiteral("此单是红冲单,不能反审!"));
        return false;
    }
    if (!text(master, "ChongNo").isEmpty()) {
        errorBox(QStringLiteral("此单已经红冲过了,不能反审!"));
        return false;
    }
    if (monthClosed(master)) {
        ShowInfoMsg(QStringLiteral("单据已经月结,不能修改!"));
        return false;
    }
    // Stock is taken back only if the bill is posted and posting at audit is switched on;
    // otherwise the audited mark is all that is reset.
    const bool takesBack = session().PostOnAudit && isTrue(rowValue(master, QStringLiteral("isRk")));
    if (takesBack && kind_.index != DocumentQueryKind::Assembly && !CheckMonthClosed()) return false;
    try {
        Transaction t(db_);
        master = storedMaster(billNo);
        loaded.require(db_, billNo);
        if (master.isEmpty() || text(master, "CheckStr") != kAuditedMark) throw BillRefused();
        // Its month closed meanwhile (a close passes the listed version).
        if (monthClosed(master)) throw BillStale(QStringLiteral("单据已经月结,不能修改!"));
        const bool undoNow = session().PostOnAudit && isTrue(rowValue(master, QStringLiteral("isRk")));
        if (undoNow && kind_.index != DocumentQueryKind::Assembly) {
            // What the lines' ledger rows recorded is taken back below: with
            // negative stock forbidden, not below 0 (nothing written yet).
            {
                ReceiptSql sql(db_);
                // The check reads the quantities of all the ledger rows before the first one is
                // taken back, so a refusal leaves nothing half undone. It is skipped altogether
                // when negative stock is allowed.
                if (!session().AllowNegativeStock &&
                    !ledgerTakeBackAccepted(sql, stock_, takenBackRows(billNo), QStringLiteral("反审核")))
                    return false;
            }
            // The lines' stock work runs through statements prepared once
            // for all of them, and dropped before the transaction ends.
            ReceiptSql statements(db_);
            // These objects act through their lifetime: they must stay named and in this scope
            // while the loop runs, and they are destroyed in reverse order before the marks are
            // written.
            const ReceiptSql::Batch batch(statements);
            const TQVExportStock::ThroughStatements posting(stock_, statements);
            // The stored lines in their order, only what taking back reads of them.
            const bool transfer = kind_.index == DocumentQueryKind::Transfer;
            // The loop reads the columns by position: 0 BillNo, 1 GoodsId, 2 ItemIndex, 3 Price, 4
            // CostPrice, 5 the warehouse and, for a transfer, 6 the second one. A change to this
            // list has to be followed in the numbers below.
            SqliteStatement lines(db_, QStringLiteral("SELECT BillNo, GoodsId, ItemIndex, Price, CostPrice, %1 FROM %2 "
                                                      "WHERE BillNo = ?1 ORDER BY ItemIndex, rowid")
                                           .arg(transfer ? QStringLiteral("StorageNo1, StorageNo2")
                                                         : QStringLiteral("StorageNo"),
                                                kind_.lineTable));
            lines.bind(1, billNo);
            while (lines.next()) {
                // A transfer line wrote two ledger rows under one ItemIndex, one for each
                // warehouse, so both are taken back: the sending one first, then the receiving
                // one.
                QStringList stores{lines.text(5)};
                if (transfer) stores << lines.text(6);
                const TQVExportStock::EmptiedRowPrice atZero = emptiedRowPrice(lines.real(3), lines.real(4));
                for (const QString& store : std::as_const(stores))
                    stock_.TakeBackLineLedger(lines.text(0), lines.text(1), store, int(lines.integer(2)), atZero);
            }
        }
        QString sql = QStringLiteral("UPDATE %1 SET CheckStr = :m").arg(kind_.masterTable);
        // With posting at audit switched off, isRk stays as it is. A bill posted earlier thus
        // remains marked as posted, and a later audit won't move its stock a second time.
        if (session().PostOnAudit) sql += QStringLiteral(", isRk = 0");
        db_.execute(sql + QStringLiteral(" WHERE BillNo = :b"),
                    {{QStringLiteral("b"), billNo}, {QStringLiteral("m"), kNotAuditedMark}});
        t.commit();
    } catch (const std::exception&) {
        ShowInfoMsg(failedWriteText(QStringLiteral("存盘失败!")));
        return false;
    }
    ShowInfoMsg(QStringLiteral("反审核成功!"));
    return true;
}

QString BillAudit::takenBackRowsStatement(const DocumentQueryKind& kind) {
    // The rows undoLine finds: those of a stored line, by goods, warehouse
    // (a transfer's either) and position. The line is found by its bill and
    // position alone: a set has no statistics, and SQLite would otherwise
    // weigh the goods or warehouse index of the lines the same, and read
    // every line of a warehouse for each ledger row (the unary + keeps
    // those columns out of the choice).
    const QString storageMatch = kind.index == DocumentQueryKind::Transfer
                                     ? QStringLiteral("(g.StorageNo = +l.StorageNo1 OR g.StorageNo = +l.StorageNo2)")
                                     : QStringLiteral("g.StorageNo = +l.StorageNo");
    // EXISTS rather than a join, so a ledger row comes out once even if two stored lines match it;
    // a doubled row would count its quantity twice in the negative stock check.
    return QStringLiteral("SELECT g.GoodsId, g.StorageNo, g.InQty, g.OutQty FROM GsInOutDlt g WHERE "
                          "g.BillNo = :b AND EXISTS (SELECT 1 FROM %1 l WHERE l.BillNo = g.BillNo AND "
                          "l.ItemIndex = g.ItemIndex AND +l.GoodsId = g.GoodsId AND %2) ORDER BY g.Id")
        .arg(kind.lineTable, storageMatch);
}

// Quantities only, for the check before anything is written. The taking back itself goes by the
// stored lines in unaudit.
QList<Row> BillAudit::takenBackRows(const QString& billNo) {
    return db_.rows(takenBackRowsStatement(kind_), {{QStringLiteral("b"), billNo}});
}

// --- posting -------------------------------------------------------------------

BillAudit::StockRow BillAudit::readStock(const QString& goods, const QString& storage) {
    // `found` separates a missing stock row from one that stands at 0, and writeStock needs that
    // to choose between UPDATE and INSERT. It must be read right before the write, as an earlier
    // line may have changed the row.
    const Row r = db_.row(QStringLiteral("SELECT Quantity, CostPrice, CostSum FROM GoodsStock WHERE GoodsId = :g AND "
                                         "StorageNo = :s"),
                          {{QStringLiteral("g"), goods}, {QStringLiteral("s"), storage}});
    if (r.isEmpty()) return {};
    return {true, number(r, "Quantity"), number(r, "CostPrice"), number(r, "CostSum")};
}

// Stores the new totals, not differences: Q, P and C replace what the row held. `before` must
// therefore come from readStock for the same goods and warehouse.
void BillAudit::writeStock(const QString& goods, const QString& storage, const StockRow& before, double Q, double P,
                           double C) {
    Q = stockQty(Q);
    // A figure out of range throws, which undoes the whole bill and not just this line.
    if (!FigureFits(Q) || !FigureFits(P) || !FigureFits(C)) throw DbError(QStringLiteral("库存数值超出范围"));
    const Params p{{QStringLiteral("g"), goods},
                   {QStringLiteral("s"), storage},
                   {QStringLiteral("q"), Q},
                   {QStringLiteral("p"), P},
                   {QStringLiteral("c"), money(C)}};
    // The quantity and amount may be below 0: goods leaving a warehouse that has no row yet create
    // one with negative figures.
    if (before.found)
        db_.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = :q, CostPrice = :p, CostSum = :c WHERE GoodsId = "
                                   ":g AND StorageNo = :s"),
                    p);
    else
        db_.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) VALUES "
                                   "(:g, :s, :q, :p, :c)"),
                    p);
}

// The keys of `values` serve as both column names and parameter names, so {CostSum, CostPrice}
// becomes "CostPrice = :CostPrice, CostSum = :CostSum". They must be real columns of the line
// table, at least one of them, and none may be called lineId, which is taken by the line's own Id.
void BillAudit::writeBack(const Row& line, const Params& values) {
    QStringList sets;
    Params p = values;
    for (auto it = values.cbegin(); it != values.cend(); ++it) sets << QStringLiteral("%1 = :%1").arg(it.key());
    p.insert(QStringLiteral("lineId"), rowValue(line, QStringLiteral("Id")));
    db_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE Id = :lineId").arg(kind_.lineTable, sets.join(QStringLiteral(", "))),
                p);
}

QString BillAudit::brief(const Row& m, const Row& l, const QString& storageName) const {
    using K = DocumentQueryKind;
    const QString goods = text(l, "GoodsName");
    // A null name means the line's own StorageName; an empty text that isn't null is used as
    // given.
    const QString store = storageName.isNull() ? text(l, "StorageName") : storageName;
    const QString clerk = text(m, "ClerkName");
    const QString op = text(m, "OperationerName");
    switch (kind_.index) {
    case K::PurchaseReceipt:
        return QStringLiteral("从【") + text(m, "SupplierName") + QStringLiteral("】进货【") + goods +
               QStringLiteral("】仓库:") + store + ':' + op + ':' + text(m, "Remark");
    case K::PurchaseReturn:
        return QStringLiteral("进货退货【") + goods + QStringLiteral("】给【") + text(m, "SupplierName") +
               QStringLiteral("】仓库:") + store + ':' + op;
    case K::SalesIssue:
        return QStringLiteral("销货【") + goods + QStringLiteral("】给【") + text(m, "ClientName") +
               QStringLiteral("】仓库:") + store + ':' + op + ':' + text(m, "Remark");
    case K::SalesReturn:
        return QStringLiteral("销售退货【") + goods + QStringLiteral("】从【") + text(m, "ClientName") +
               QStringLiteral("】仓库:") + store + ':' + op;
    case K::OtherReceipt: return QStringLiteral("其他入库【") + goods + QStringLiteral("】 仓库:") + store + ':' + clerk;
    case K::OtherIssue: return QStringLiteral("其他出货【") + goods + QStringLiteral("】仓库:") + store + ':' + clerk;
    case K::StockCount: return QStringLiteral("调整【") + goods + QStringLiteral("】 仓库:") + store;
    case K::MaterialIssue: return QStringLiteral("领料出仓【") + goods + QStringLiteral("】仓库:") + store + ':' + clerk;
    case K::MaterialReturn:
        return QStringLiteral("退料入仓【") + goods + QStringLiteral("】 仓库:") + store + ':' + clerk;
    case K::ProductionReceipt:
        return QStringLiteral("产品【") + goods + QStringLiteral("】入仓,仓库:") + store + ':' + clerk;
    case K::BorrowedIn: return QStringLiteral("借货入仓【") + goods + QStringLiteral("】 仓库:") + store + ':' + clerk;
    case K::LentOut: return QStringLiteral("借货出仓【") + goods + QStringLiteral("】仓库:") + store + ':' + clerk;
    // A transfer has no text here, because postLine writes a separate one for each of its two
    // warehouses.
    default: return {};
    }
}

void BillAudit::ledger(int direction, const Row& m, const Row& l, const QString& storage, double qty, double pr,
                       double cost, double amount, const QString& opType, const QString& briefText,
                       bool withPartner) {
    // The partner is the supplier for the two purchase kinds and the client otherwise. Without
    // withPartner both partner fields stay empty, as for the warehouse documents, whose masters
    // are not asked for one.
    const bool purchase = kind_.index == DocumentQueryKind::PurchaseReceipt ||
                          kind_.index == DocumentQueryKind::PurchaseReturn;
    const QString partner = withPartner ? text(m, purchase ? "Supplier" : "Client") : QString();
    const QString partnerName = withPartner ? text(m, purchase ? "SupplierName" : "ClientName") : QString();
    // A purchase receipt enters the ledger on its own date; the others on
    // the day they are audited.
    const QDate date = kind_.index == DocumentQueryKind::PurchaseReceipt
                           ? parseDate(rowValue(m, QStringLiteral("Dates")))
                           : session().workDay();
    stock_.WriteStockLedger(direction, date, text(l, "BillNo"), opType, text(l, "GoodsId"), storage, qty, pr, cost,
                            briefText, rowValue(l, QStringLiteral("ItemIndex")).toInt(), amount, partner, partnerName);
}

// Moves one line into the stock and writes its ledger row or rows. It must run inside the caller's
// transaction, since the stock, the line and the ledger are separate writes that have to stand or
// fall together. `l` is changed along with its stored line where posting settles the cost.
void BillAudit::postLine(const Row& m, Row& l) {
    using K = DocumentQueryKind;
    const double q = number(l, "Quantity");
    const double p = number(l, "Price");
    const double s = number(l, "Sums");
    const double cp = number(l, "CostPrice");
    const double c = number(l, "CostSum");
    const QString goods = text(l, "GoodsId");
    const QString store = text(l, "StorageNo");
    // A count that found no difference has nothing to move, so it passes silently, while a zero
    // quantity in another kind refuses the whole bill.
    if (kind_.index == K::StockCount && isZeroQuantity(q)) return;
    // Every price is divided by the quantity: a line of nothing cannot be posted.
    if (isZeroQuantity(q)) throw DbError(QStringLiteral("数量为零的明细不能过帐"));
    const int amountDecimals = session().AmountDecimals;

    switch (kind_.index) {
    case K::SalesIssue:
    case K::SalesReturn:
    case K::OtherReceipt:
    case K::OtherIssue:
    case K::MaterialIssue:
    case K::MaterialReturn:
    case K::BorrowedIn:
    case K::LentOut: {
        const bool in = kind_.index == K::SalesReturn || kind_.index == K::OtherReceipt ||
                        kind_.index == K::MaterialReturn || kind_.index == K::BorrowedIn;
        // The stock decides the cost of these kinds. The amount it returns goes into the line and
        // the ledger, while the line's Sums stays its trade amount.
        const double cost = stock_.MoveStockAtCost(in ? TQVExportStock::In : TQVExportStock::Out, goods, store, q, s);
        // Asked after the move, so the line keeps the warehouse's cost price as it stands
        // afterwards. The ledger's price is the moved cost over the quantity instead: a cost of 24
        // for 3 pieces gives 8.
        const double costPrice = stock_.StockCostPrice(goods, store);
        writeBack(l, {{QStringLiteral("CostSum"), cost}, {QStringLiteral("CostPrice"), costPrice}});
        setRowValue(l, QStringLiteral("CostSum"), cost);
        setRowValue(l, QStringLiteral("CostPrice"), costPrice);
        // Needs an entry for each kind of this case group: a missing one would give an empty
        // operation name without any error.
        static const QHash<int, QString> ops{{K::SalesIssue, QStringLiteral("销售出仓")},
                                             {K::SalesReturn, QStringLiteral("销售退货")},
                                             {K::OtherReceipt, QStringLiteral("其他入仓")},
                                             {K::OtherIssue, QStringLiteral("其他出仓")},
                                             {K::MaterialIssue, QStringLiteral("领料出仓")},
                                             {K::MaterialReturn, QStringLiteral("退料入仓")},
                                             {K::BorrowedIn, QStringLiteral("借货入仓")},
                                             {K::LentOut, QStringLiteral("借货出仓")}};
        const bool sales = kind_.index == K::SalesIssue || kind_.index == K::SalesReturn;
        // A sales return raises the stock but is recorded as a negative issue, so the ledger's
        // outgoing totals are sales less returns.
        if (kind_.index == K::SalesReturn)
            ledger(TQVExportStock::Out, m, l, store, -q, price(cost, q), -cost, -s, ops[kind_.index], brief(m, l),
                   true);
        else
            ledger(in ? TQVExportStock::In : TQVExportStock::Out, m, l, store, q, price(cost, q), cost, s,
                   ops[kind_.index], brief(m, l), sales);
        return;
    }
    // The average cost is the new amount over the new quantity. 10 pieces worth 100 plus a line of
    // 5 with CostSum 80 give 15 worth 180, at 12 each. If the stock was -5 and the line brings 5,
    // nothing is left to divide by and the line's cost price is kept.
    case K::PurchaseReceipt: {
        const StockRow r = readStock(goods, store);
        const double Q = stockQty(r.Q + q);
        if (r.found)
            writeStock(goods, store, r, Q, Q == 0 ? cp : price(r.C + c, Q), r.C + c);
        else
            writeStock(goods, store, r, q, price(c, q), c);
        ledger(TQVExportStock::In, m, l, store, q, price(c, q), c, s, QStringLiteral("进货入仓"), brief(m, l), true);
        return;
    }
    // Takes the line's Sums out of the stock amount, so the average of the rest moves: 10 pieces
    // worth 100 less 4 returned for 46 leave 6 worth 54, at 9 each. A row emptied to 0 keeps the
    // mean of its old price and the line's, 10 and 12 giving 11. The ledger shows a negative
    // receipt.
    case K::PurchaseReturn: {
        const StockRow r = readStock(goods, store);
        const double Q = stockQty(r.Q - q);
        if (r.found)
            writeStock(goods, store, r, Q, Q == 0 ? (r.P + p) / 2 : price(r.C - s, Q), r.C - s);
        else
            writeStock(goods, store, r, -q, price(s, q), -s);
        ledger(TQVExportStock::In, m, l, store, -q, price(s, q), -s, -s, QStringLiteral("进货退货"), brief(m, l), true);
        return;
    }
    // The goods leave at the sending warehouse's cost price, which stays the same: 10 at 8 less 3
    // leaves 7 worth 56. The receiving warehouse takes the line's own Sums: 2 worth 14 plus 3 for
    // 27 make 5 worth 41, at 8.2 each.
    case K::Transfer: {
        const QString from = text(l, "StorageNo1");
        const QString to = text(l, "StorageNo2");
        const StockRow src = readStock(goods, from);
        double outPrice, outCost;
        if (src.found) {
            outPrice = src.P;
            outCost = RoundTo(amountDecimals, q * src.P);
            writeStock(goods, from, src, src.Q - q, src.P, src.C - outCost);
        } else {
            // With no stock row to give a cost, the line's price and amount stand in for it, and
            // the new row starts below 0.
            outPrice = p;
            outCost = s;
            writeStock(goods, from, src, -q, p, -s);
        }
        writeBack(l, {{QStringLiteral("CostPrice"), outPrice}, {QStringLiteral("CostSum"), outCost}});
        setRowValue(l, QStringLiteral("CostPrice"), outPrice);
        setRowValue(l, QStringLiteral("CostSum"), outCost);
        // Read only after the sending side is written: if both warehouses are the same, this has
        // to start from the reduced row, or the write below would overwrite the issue.
        const StockRow dst = readStock(goods, to);
        double inPrice = p;
        if (dst.found) {
            const double Q = stockQty(dst.Q + q);
            inPrice = Q == 0 ? p : price(s + dst.C, Q);
            writeStock(goods, to, dst, Q, inPrice, dst.C + s);
        } else {
            writeStock(goods, to, dst, q, p, s);
        }
        const QString clerk = text(m, "ClerkName");
        const QString goodsName = text(l, "GoodsName");
        ledger(TQVExportStock::Out, m, l, from, q, outPrice, outCost, s, QStringLiteral("调拨出仓"),
               QStringLiteral("调拨出库【") + goodsName + QStringLiteral("】 仓库:") + text(l, "StorageOutName") + ':' +
                   clerk,
               false);
        ledger(TQVExportStock::In, m, l, to, q, inPrice, s, s, QStringLiteral("调拨入仓"),
               QStringLiteral("调拨入库【") + goodsName + QStringLiteral("】 仓库:") + text(l, "StorageInName") + ':' +
                   clerk,
               false);
        return;
    }
    case K::StockCount: {
        // As the count's own save: the stock moves at its cost, and that
        // amount is the line's amount and the ledger's.
        const double cost = stock_.MoveStockAtCost(TQVExportStock::In, goods, store, q, s);
        writeBack(l, {{QStringLiteral("Sums"), cost}});
        setRowValue(l, QStringLiteral("Sums"), cost);
        ledger(TQVExportStock::In, m, l, store, q, price(cost, q), cost, cost, QStringLiteral("调整库存"),
               brief(m, l), false);
        return;
    }
    // Averages like a purchase receipt, but with the line's Sums as the cost. A row that ends at
    // exactly 0 keeps its former price.
    case K::ProductionReceipt: {
        const StockRow r = readStock(goods, store);
        const double Q = stockQty(r.Q + q);
        if (r.found)
            writeStock(goods, store, r, Q, Q == 0 ? r.P : price(r.C + s, Q), r.C + s);
        else
            writeStock(goods, store, r, q, price(s, q), s);
        // The ledger holds the cost the stock received, so the two agree.
        ledger(TQVExportStock::In, m, l, store, q, price(s, q), s, s, QStringLiteral("产品入仓"), brief(m, l), false);
        return;
    }
    default: return;
    }
}

TQVExportStock::EmptiedRowPrice BillAudit::emptiedRowPrice(double price, double costPrice) const {
    // A row this empties keeps no average to go by: a purchase receipt's and
    // a transfer's out-warehouse take the mean of the line's price and the
    // row's cost price, a transfer's in-warehouse the mean of the line's cost
    // price and the row's (not rounded).
    TQVExportStock::EmptiedRowPrice atZero;
    // Kinds other than these two leave both sides as EmptiedRowPrice starts them.
    if (kind_.index == DocumentQueryKind::PurchaseReceipt) atZero.in = price;
    if (kind_.index == DocumentQueryKind::Transfer) {
        atZero.out = price;
        atZero.in = costPrice;
    }
    return atZero;
}

void BillAudit::takeBack(const Row& ledgerRow, const Row& line) {
    stock_.TakeBackLedgerRow({text(ledgerRow, "GoodsId"), text(ledgerRow, "StorageNo"), number(ledgerRow, "InQty"),
                              number(ledgerRow, "InCostSum"), number(ledgerRow, "OutQty"),
                              number(ledgerRow, "OutCostSum")},
                             emptiedRowPrice(number(line, "Price"), number(line, "CostPrice")));
}

}  // namespace qv
