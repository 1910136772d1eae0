/*
 * Reverses a stored stock document by writing a second document with negated figures and taking
 * the first one's stock effect back. The refusals that need a message come first; then one
 * transaction repeats the checks that another user could have upset, copies master and lines,
 * corrects order lines and return marks, and answers each ledger row. The source gets its link to
 * the reversal last, just before the commit. A failure on the way leaves the transaction
 * uncommitted, and the caller gets an empty number.
 */
#include "documents/bill_reversal.h"

#include "documents/bill_audit.h"
#include "documents/bill_checks.h"
#include "documents/bill_number.h"
#include "documents/bill_store.h"
#include "documents/line_marks.h"
#include "foundation/failure_text.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/command_registry.h"
#include "shell/startup.h"

namespace qv {

namespace {
// The column names passed here are plain ASCII literals. A NULL value reads as an empty text, and
// as 0 in number(), so callers compare without testing for NULL.
QString text(const Row& r, const char* name) { return rowValue(r, QString::fromLatin1(name)).toString(); }
double number(const Row& r, const char* name) { return rowValue(r, QString::fromLatin1(name)).toDouble(); }


// The row to insert: every column the source holds with a value, the
// negated ones negated.
Params copyRow(const Row& source, const QStringList& columns, const QStringList& negated, const QStringList& skipped) {
    // Columns without a value are left out of the result, so the INSERT does not name them and the
    // table's own defaults apply. Skipped columns are those the caller sets itself or does not
    // want carried over. Both lists are compared without regard to case.
    Params out;
    for (const QString& c : columns) {
        if (skipped.contains(c, Qt::CaseInsensitive)) continue;
        const QVariant v = rowValue(source, c);
        if (v.isNull() || v.toString().isEmpty()) continue;
        // Subtracting from 0 keeps a zero a plain 0, where a unary minus on a double would give
        // -0.
        out.insert(c, negated.contains(c, Qt::CaseInsensitive) ? QVariant(0 - v.toDouble()) : v);
    }
    return out;
}

void insertRow(Database& db, const QString& table, const Params& row) {
    // Each column name serves as its own placeholder, BillNo as :BillNo. The row does not change
    // between the calls of keys(), so names and placeholders come in the same order.
    QStringList holders;
    for (const QString& c : row.keys()) holders << QLatin1Char(':') + c;
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, row.keys().join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))),
               row);
}
}  // namespace

// The database is kept by reference here and has to outlive this object.
BillReversal::BillReversal(Database& db, int kindIndex) : db_(db), kind_(documentQueryKind(kindIndex)), stock_(db) {}

QString BillReversal::nextNumber(const QString& sourceNo) {
    const QString prefix = sourceNo.left(2);
    // The prefix comes from the source number, not from BillType, so the reversal stays in the
    // number series of its source. The date part is that of the business date, not of the source's
    // date.
    const QString head = prefix + billNoDatePart(session().BillNoFormat, session().workDay());
    const QString top = db_.scalar(QStringLiteral("SELECT MAX(BillNo) FROM %1 WHERE substr(BillNo, 1, :n) = :h")
                                       .arg(kind_.masterTable),
                                   {{QStringLiteral("n"), head.size()}, {QStringLiteral("h"), head}})
                            .toString();
    // The 2 taken off is the prefix, which leaves the length of the date part: with "yymm" that is
    // 4, so 11 - 4 - 1 = 6 zeros precede the 1.
    if (top.isEmpty()) return head + QString(11 - (head.size() - 2) - 1, QLatin1Char('0')) + QLatin1Char('1');
    bool ok = false;
    // Date part and counter are read together as one number. The ok flag is needed because a
    // failed conversion returns 0, which would otherwise be taken for a counter and restart the
    // numbering at 1.
    const qlonglong counter = top.right(11).toLongLong(&ok);
    if (!ok) throw DbError(QStringLiteral("单据编号无法续编: ") + top);
    // The arguments after the value are width 11, base 10 and the fill character, so a date part
    // that begins with 0 keeps its zero.
    return prefix + QStringLiteral("%1").arg(counter + 1, 11, 10, QLatin1Char('0'));
}

// Composes the remark for one ledger row of the reversal. Goods and warehouse are looked up by the
// ids in the ledger row, since a document can have many of both; partner and person come from the
// master row.
QString BillReversal::reversalBrief(const Row& led, const Row& m) {
    using K = DocumentQueryKind;
    const QString goods = db_.scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = :g"),
                                     {{QStringLiteral("g"), rowValue(led, QStringLiteral("GoodsId"))}})
                              .toString();
    const QString store = db_.scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = :s"),
                                     {{QStringLiteral("s"), rowValue(led, QStringLiteral("StorageNo"))}})
                              .toString();
    // A transfer or an assembly has rows on both sides, so the side is read from the row, not from
    // the kind. A row that carries only a cost and no quantity still counts as incoming.
    const bool in = number(led, "InQty") != 0 || number(led, "InCostSum") != 0;
    // The purchase and sales texts end with OperationerName, the other kinds with ClerkName.
    const QString clerk = text(m, "ClerkName");
    const QString op = text(m, "OperationerName");
    const QString red = QStringLiteral("红冲:");
    switch (kind_.index) {
    case K::PurchaseReceipt:
        return red + QStringLiteral("从【") + text(m, "SupplierName") + QStringLiteral("】进货【") + goods +
               QStringLiteral("】仓库:") + store + ':' + op;
    case K::PurchaseReturn:
        return red + QStringLiteral("进货退货【") + goods + QStringLiteral("】给【") + text(m, "SupplierName") +
               QStringLiteral("】仓库:") + store + ':' + op;
    case K::SalesIssue:
        return red + QStringLiteral("销货【") + goods + QStringLiteral("】给【") + text(m, "ClientName") +
               QStringLiteral("】仓库:") + store + ':' + op;
    case K::SalesReturn:
        return red + QStringLiteral("退货【") + goods + QStringLiteral("】从【") + text(m, "ClientName") +
               QStringLiteral("】仓库:") + store + ':' + op;
    case K::Transfer:
        return red + (in ? QStringLiteral("调拨入库【") : QStringLiteral("调拨出库【")) + goods +
               QStringLiteral("】 仓库:") + store + ':' + clerk;
    case K::OtherReceipt: return red + QStringLiteral("入库【") + goods + QStringLiteral("】 仓库:") + store + ':' + clerk;
    case K::OtherIssue: return red + QStringLiteral("出货【") + goods + QStringLiteral("】仓库:") + store + ':' + clerk;
    case K::MaterialIssue:
        return red + QStringLiteral("领料出仓【") + goods + QStringLiteral("】仓库:") + store + ':' + clerk;
    case K::MaterialReturn:
        return red + QStringLiteral("退料入仓【") + goods + QStringLiteral("】 仓库:") + store + ':' + clerk;
    case K::ProductionReceipt:
        return red + QStringLiteral("产品【") + goods + QStringLiteral("】入仓,仓库:") + store + ':' + clerk;
    case K::BorrowedIn:
        return red + QStringLiteral("借货入仓【") + goods + QStringLiteral("】 仓库:") + store + ':' + clerk;
    case K::LentOut: return red + QStringLiteral("借货出仓【") + goods + QStringLiteral("】仓库:") + store + ':' + clerk;
    case K::Assembly:
        return red + (in ? QStringLiteral("组拆入库【") + goods + QStringLiteral("】 仓库:")
                         : QStringLiteral("组拆出仓【") + goods + QStringLiteral("】仓库:")) +
               store + ':' + clerk;
    // A kind without a wording of its own gets the bare marker, so its rows can still be told as
    // reversals.
    default: return red;
    }
}

// An empty result stands for every outcome but success, so a caller needs no other sign. Checks
// made before the transaction can explain themselves to the user; those that matter for the data
// are made again inside it.
QString BillReversal::reverse(const QString& billNo, const LoadedVersion& listed) {
    using K = DocumentQueryKind;
    // A closed month does not stop a reversal: a close made elsewhere since
    // the listing is no reason to list again.
    const LoadedVersion loaded = listed.passingMonthMarks();
    if (billNo.isEmpty()) return {};
    if (!CheckRight(kind_.moduleId, QStringLiteral("RDelete"))) return {};
    BillAudit reader(db_, kind_.index);
    if (!loaded.check(db_, billNo)) return {};
    Row master = reader.storedMaster(billNo);
    if (master.isEmpty()) return {};
    // Both ends of a reversal are caught here: the source has ChongNo set once it is reversed, and
    // the reversal carries ChongNo as well as isRed. A reversal can therefore not be reversed in
    // turn.
    if (!text(master, "ChongNo").isEmpty() || isTrue(rowValue(master, QStringLiteral("isRed")))) {
        showPlainMessage(QStringLiteral("此单已经红冲过了,不能再冲!"));
        return {};
    }
    if (kind_.index == K::StockCount) {
        showPlainMessage(QStringLiteral("此种单不能红冲!"));
        return {};
    }
    // A bill that returns took goods back from would, reversed whole, bring
    // those goods and their money back a second time: its returns are
    // reversed (or deleted) first, as a delete of the bill asks.
    const ReturnMarkSide* returned = returnedSideOf(kind_.index);
    // A null pointer means that this kind has no returns to look for, and the test is left out
    // here and inside the transaction.
    if (returned) {
        const QString back = firstReturnStanding(db_, *returned, billNo);
        if (!back.isEmpty()) {
            showPlainMessage(QStringLiteral("此单已有退货单") + back + QStringLiteral(",不能红冲!"));
            return {};
        }
    }
    if (!CheckMonthClosed()) return {};

    QString newNo;
    try {
        Transaction t(db_);
        // The reversal moves the stock on the business date: its month may
        // have been closed elsewhere since the session last looked.
        requireOpenMonth(db_, session().workDay(), monthClosedText(session().workDay()));
        // The first reading was made before the transaction began, so the master is read afresh.
        // The remarks and the return marks below use this second reading.
        master = reader.storedMaster(billNo);
        loaded.require(db_, billNo);
        if (master.isEmpty() || !text(master, "ChongNo").isEmpty()) throw DbError(QStringLiteral("单据已被改动"));
        if (returned && !firstReturnStanding(db_, *returned, billNo).isEmpty())
            throw DbError(QStringLiteral("单据已有退货单"));
        // The stock the source's posting recorded, all of it taken back
        // below. With negative stock forbidden a reversal that would leave
        // a warehouse below 0 is refused before anything is written, the
        // transaction ending unused.
        const QList<Row> ledger = db_.rows(QStringLiteral("SELECT * FROM GsInOutDlt WHERE BillNo = :b ORDER BY Id"),
                                           {{QStringLiteral("b"), billNo}});
        {
            // The ledger list tested here is the same one that the stock loop below works through,
            // so what is accepted is what gets moved. A source without ledger rows gives an empty
            // list, and that loop does nothing.
            ReceiptSql sql(db_);
            if (!ledgerTakeBackAccepted(sql, stock_, ledger, QStringLiteral("红冲"))) return {};
        }
        // The number is taken inside the transaction, after the refusals, because it is only the
        // largest stored number plus one and nothing reserves it.
        newNo = nextNumber(billNo);

        // The reversal's master and lines.
        const Row raw = db_.row(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :b").arg(kind_.masterTable),
                                {{QStringLiteral("b"), billNo}});
        // Only the totals change sign. The other filled columns, such as partner and clerk, go
        // over as stored.
        Params m = copyRow(raw, db_.columns(kind_.masterTable),
                           {QStringLiteral("TotalSum"), QStringLiteral("TotalQuantity"), QStringLiteral("DecSum"),
                            QStringLiteral("PaySum"), QStringLiteral("PiaoSum"), QStringLiteral("TotalPay")},
                           {QStringLiteral("BillNo")});
        // These inserts come after the copy so that they replace any value copied from the source,
        // such as an isRed of 0.
        m.insert(QStringLiteral("BillNo"), newNo);
        m.insert(QStringLiteral("ChongNo"), billNo);
        m.insert(QStringLiteral("isRed"), 1);
        insertRow(db_, kind_.masterTable, m);
        const QStringList lineColumns = db_.columns(kind_.lineTable);
        const QList<Row> lines =
            db_.rows(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :b ORDER BY ItemIndex, rowid").arg(kind_.lineTable),
                     {{QStringLiteral("b"), billNo}});
        for (const Row& l : lines) {
            // ItemIndex is copied unchanged, so the reversal's lines can be matched with its
            // ledger rows, which are written with the source's ItemIndex too. Id is left out, as
            // the source line already holds that key.
            Params row = copyRow(l, lineColumns,
                                 {QStringLiteral("Quantity"), QStringLiteral("Sums"), QStringLiteral("QtyUnit"),
                                  QStringLiteral("TaxSums"), QStringLiteral("CostSum")},
                                 // What returns took back of a line is theirs: none
                                 // names the reversal.
                                 {QStringLiteral("Id"), QStringLiteral("GoodsName"), QStringLiteral("Model"),
                                  QStringLiteral("Standard"), QStringLiteral("BillNo"), QStringLiteral("BackQty"),
                                  QStringLiteral("BackSum"), QStringLiteral("BCostSum")});
            row.insert(QStringLiteral("BillNo"), newNo);
            insertRow(db_, kind_.lineTable, row);

            // This is the source line's own quantity, not the negated one in the copy, so it is
            // subtracted from the order below.
            const double q = number(l, "Quantity");
            const QString goods = text(l, "GoodsId");
            // What the source's save did to its order goes back.
            if (!text(l, "OrderNo").isEmpty() && (kind_.index == K::SalesIssue || kind_.index == K::PurchaseReceipt)) {
                const QString orderLines = kind_.index == K::SalesIssue ? QStringLiteral("DetailOutOrder")
                                                                        : QStringLiteral("DetailInOrder");
                // The line names its order and goods but no order line, so the first order line
                // with these goods is taken, by ItemIndex and then Id.
                const QVariant id = db_.scalar(
                    QStringLiteral("SELECT Id FROM %1 WHERE BillNo = :o AND GoodsId = :g ORDER BY ItemIndex, Id LIMIT 1")
                        .arg(orderLines),
                    {{QStringLiteral("o"), text(l, "OrderNo")}, {QStringLiteral("g"), goods}});
                // Without a matching order line there is nothing to correct, and the reversal goes
                // on. Otherwise a BeQuantity of 10 and a line of 4 store stockQty(6); a NULL
                // counts as 0.
                if (id.isValid())
                    db_.execute(QStringLiteral("UPDATE %1 SET BeQuantity = stockQty(IFNULL(BeQuantity, 0) - :q) WHERE Id = :i")
                                    .arg(orderLines),
                                {{QStringLiteral("q"), q}, {QStringLiteral("i"), id}});
            }
        }
        // A return's reversal is a return with its figures negated: the
        // bills it named get their marks again from their stored returns,
        // which now take back everything the reversed return marked.
        if (const ReturnMarkSide* side = returnMarkSideOf(kind_.index))
            recomputeBillsNamedBy(db_, *side, newNo,
                                  text(master, kind_.index == K::PurchaseReturn ? "BillInno" : "BillOutNo"));

        // Stock: every ledger row of the source moves back and is answered
        // by a row of the reversal on the same side.
        QHash<int, Row> lineAt;  // the source lines by ItemIndex, as the ledger names them
        // When two lines share an ItemIndex, the later one in the query's order replaces the
        // earlier.
        for (const Row& l : lines) lineAt.insert(rowValue(l, QStringLiteral("ItemIndex")).toInt(), l);
        for (const Row& led : ledger) {
            const QString goods = text(led, "GoodsId");
            const QString store = text(led, "StorageNo");
            const double inQty = number(led, "InQty"), inCost = number(led, "InCostSum");
            const double outQty = number(led, "OutQty"), outCost = number(led, "OutCostSum");
            // The same test as in reversalBrief, so the side a row is posted on and the wording of
            // its remark agree. A row with neither incoming quantity nor incoming cost is treated
            // as outgoing.
            const bool in = inQty != 0 || inCost != 0;
            // A ledger row whose ItemIndex matches no line is passed on with an empty line row.
            reader.takeBack(led, lineAt.value(rowValue(led, QStringLiteral("ItemIndex")).toInt()));
            // The answer stays on the source's side with its sign turned: an outgoing 5 at a cost
            // of 50 is written as outgoing -5 and -50, not as incoming 5. Totals of that side then
            // cancel out. The price keeps its sign, and the row is dated on the business date.
            stock_.WriteStockLedger(in ? TQVExportStock::In : TQVExportStock::Out, session().workDay(), newNo,
                                    text(led, "OpType"), goods, store, in ? -inQty : -outQty,
                                    number(led, in ? "Inprice" : "OutPrice"), in ? -inCost : -outCost,
                                    reversalBrief(led, master), rowValue(led, QStringLiteral("ItemIndex")).toInt(),
                                    -number(led, in ? "InSum" : "OutSum"), text(led, "Client"), text(led, "ClientName"));
        }

        // Source and reversal now name each other through ChongNo. This is the mark that the
        // checks above look for when the source is to be reversed again.
        db_.execute(QStringLiteral("UPDATE %1 SET ChongNo = :n WHERE BillNo = :b").arg(kind_.masterTable),
                    {{QStringLiteral("n"), newNo}, {QStringLiteral("b"), billNo}});
        t.commit();
    } catch (const std::exception&) {
        // The transaction object is already destroyed, uncommitted, when this handler runs, so the
        // message appears with no transaction of this method open. newNo may be filled by now,
        // which is why an empty text is returned in its place.
        ShowInfoMsg(failedWriteText(QStringLiteral("存盘失败！")));
        return {};
    }
    // Success is reported after the commit, so the number returned belongs to a document that is
    // really stored.
    ShowInfoMsg(QStringLiteral("红冲成功!"));
    return newNo;
}

}  // namespace qv
