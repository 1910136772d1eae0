/*
 * Keeps opening stock in two tables that must agree: FirstStock holds the opening rows, and
 * GoodsStock holds the running stock of each goods and warehouse pair together with a copy of its
 * opening figures. A new entry goes through Check, which settles OverwriteExisting, and then
 * Write, which saves all lines in one transaction. The list edits or deletes one opening row at a
 * time through committed. Both routes use replaceOpening to swap the old opening for the new one
 * inside the running stock, and test for a shortage before committing. The remaining functions
 * build search conditions and load goods as entry lines.
 */
#include "documents/opening_stock.h"

#include <QHash>
#include <QSqlQuery>
#include <functional>

#include "documents/bill_checks.h"
#include "documents/bill_store.h"
#include "documents/cost_line.h"
#include "documents/stock_posting.h"
#include "foundation/failure_text.h"
#include "foundation/common.h"
#include "foundation/goods_kinds.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sqlite_statement.h"
#include "foundation/statement_rows.h"
#include "masterdata/category_tree.h"
#include "shell/window_metadata.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");

// Case folding makes codes that differ only in case share one key. The separator keeps pairs apart
// that would otherwise join to the same text, such as "A1" with "2" and "A" with "12".
QString pairKey(const QString& goods, const QString& storage) {
    return goods.toCaseFolded() + QChar(0x1f) + storage.toCaseFolded();
}

// Runs `work` in one transaction; any failure rolls it all back and shows
// `failure`, a refusal (BillRefused, after its own message) rolls it back
// without another word. True when committed.
bool committed(Database& db, const QString& failure, const std::function<void()>& work) {
    try {
        Transaction t(db);
        work();
        t.commit();
        return true;
    } catch (const BillRefused&) {
        return false;
    } catch (const DbError& e) {
        ShowInfoMsg(failureText(failure, e));
        return false;
    } catch (const std::exception&) {
    }
    // Reached only after the last catch, for an exception that is neither a BillRefused nor a
    // DbError, so the message carries no detail.
    ShowInfoMsg(failure);
    return false;
}

// The negative-stock rule over an opening change: the stock row of the
// pair goes from `before` to `after`. Lowering it below 0 with negative
// stock forbidden is refused as a receipt's delete or re-save is, with the
// shortage text (`what`), and the change throws BillRefused so that nothing
// stays written. Services hold no stock to fall short of.
void requireOpeningChange(Database& db, const QString& goods, const QString& storage, double before, double after,
                          const QString& what) {
    if (session().AllowNegativeStock || !quantityShort(after, before)) return;
    // This is asked only once a shortage is found, so an ordinary change does not need the lookup
    // of the goods kind.
    if (TQVExportStock(db).IsService(goods)) return;
    if (!stockChangeAccepted(goods, storage, before, after, what)) throw BillRefused();
}

const QString kLowered = QStringLiteral(" 库存数量不足!");
const QString kDeleted = QStringLiteral(" 库存数量不足,不能删除!");

// The goods and warehouse of an opening row (a row gone meanwhile fails the
// change) and the stock row of that pair, empty when none.
struct OpeningPair {
    QString goods;
    QString storage;
    Row stock;
};

OpeningPair openingPair(Database& db, qint64 id) {
    const Row first =
        db.row(QStringLiteral("SELECT GoodsId, StorageNo FROM FirstStock WHERE Id = :id"), {{QStringLiteral("id"), id}});
    // Throwing here, inside the work run by committed, rolls back and shows the caller's failure
    // text before a stock row is touched.
    if (first.isEmpty()) throw DbError(QStringLiteral("期初库存记录不存在"), {});
    OpeningPair pair{rowText(first, kGoodsId), rowText(first, QStringLiteral("StorageNo")), {}};
    pair.stock = db.row(QStringLiteral("SELECT Id, Quantity, CostSum, CostPrice, FirstQty, FirstSum FROM GoodsStock "
                                       "WHERE GoodsId = :g AND StorageNo = :w"),
                        {{QStringLiteral("g"), pair.goods}, {QStringLiteral("w"), pair.storage}});
    return pair;
}

// replaceOpening over a stock row as openingPair read it.
OpeningStockFigures replaceStockOpening(const Row& stock, double q, double s, double priceAtZero) {
    return replaceOpening(stock.value(QStringLiteral("Quantity")).toDouble(),
                          stock.value(QStringLiteral("CostSum")).toDouble(),
                          stock.value(QStringLiteral("FirstQty")).toDouble(),
                          stock.value(QStringLiteral("FirstSum")).toDouble(), q, s, priceAtZero);
}


}  // namespace

// Only the difference between the old and new opening is applied, so movements since then stay
// counted. With stock 8 worth 80, an old opening of 10 worth 100 and a new one of 12 worth 132,
// the quantity becomes 8 + 2 = 10, the cost sum 80 + 32 = 112 and the cost price 112 / 10 = 11.2.
OpeningStockFigures replaceOpening(double quantity, double costSum, double oldFirstQty, double oldFirstSum, double q,
                                   double s, double priceAtZero) {
    OpeningStockFigures f;
    f.quantity = stockQty(quantity + (q - oldFirstQty));
    f.costSum = money(costSum + (s - oldFirstSum));
    // This price stands only when the new quantity is 0, where dividing is impossible. In the
    // figures above, a new opening of 2 would give 8 - 8 = 0 and so keep priceAtZero.
    f.costPrice = priceAtZero;
    if (f.quantity != 0)
        f.costPrice = RoundTo(session().PriceDecimals, f.costSum / f.quantity);
    return f;
}

bool OpeningStockEntry::QuantitySetText(Row& line, const QString& field, const QString& text) {
    // The refusal is tested first so that a refused price leaves the line as it was.
    if (!LineRefusal(field, text).isEmpty()) return false;
    return costLineSetText(line, field, text);
}

QString OpeningStockEntry::LineRefusal(const QString& field, const QString& text) {
    // Only the Price field can be refused here; an empty result means the text is acceptable.
    if (field.compare(QStringLiteral("Price"), Qt::CaseInsensitive) != 0) return {};
    return costPriceRefusal(text, QStringLiteral("成本价"));
}

// Edits the caller's list: lines without a goods code are dropped, and the remaining ones must
// pass the warehouse and price tests. The overwrite question comes last, so the user is asked only
// about an entry that can go on to be saved.
bool OpeningStockEntry::Check(QList<Row>& lines) {
    if (lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    // Walking backwards keeps the indexes of the lines still to be visited unchanged when one is
    // removed.
    for (int i = lines.size() - 1; i >= 0; --i)
        if (rowText(lines[i], kGoodsId).isEmpty()) lines.removeAt(i);
    for (const Row& line : lines)
        if (rowText(line, QStringLiteral("StorageNo")).isEmpty()) {
            messages().error(rowText(line, kGoodsId) + QStringLiteral("仓库编码为空,不能存盘!"));
            return false;
        }
    // The list may have held only lines without a goods code, so it is tested again after they are
    // gone; lines.first() below also needs at least one line.
    if (lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    // Every line is saved under the header's warehouse: without one, no
    // stock row could say where the goods are.
    if (storageCode.trimmed().isEmpty()) {
        messages().error(rowText(lines.first(), kGoodsId) + QStringLiteral("仓库编码为空,不能存盘!"));
        return false;
    }
    for (int i = 0; i < lines.size(); ++i)
        if (rowNumber(lines[i], QStringLiteral("Price")) < 0) {
            ShowInfoMsg(QStringLiteral("第%1行商品【%2】的成本价小于零,不能存盘!").arg(i + 1).arg(rowText(lines[i], kGoodsId)));
            return false;
        }
    // Once months are closed the question is not asked and existing openings are left alone. Write
    // can still add an opening for a pair that has none.
    if (session().HasClosedMonths)
        OverwriteExisting = false;
    else
        OverwriteExisting = messages().question(QStringLiteral("如果同仓库同商品数据,是否覆盖以前的数据？"), true);
    return true;
}

// Uses the OverwriteExisting answer left by Check. Work runs in fixed stages: collect the goods
// lines, write the stock rows, test each pair for a shortage, then write the opening rows. A
// return before commit leaves the transaction uncommitted.
bool OpeningStockEntry::Write(const QList<Row>& lines) {
    try {
        Transaction t(db_);
        const QString w = storageCode;
        // An entry can hold every goods of the books: each statement is
        // prepared once for the save and run line by line with its figures
        // bound as they are.
        SqliteStatement kind(db_, QStringLiteral("SELECT GsProp FROM Goods WHERE Id = ?1 LIMIT 1"));
        SqliteStatement readStock(db_, QStringLiteral("SELECT Id, Quantity, CostSum, FirstQty, FirstSum FROM GoodsStock "
                                                      "WHERE GoodsId = ?1 AND StorageNo = ?2"));
        // ?3 and ?4 are each used twice, so a new row starts with its stock quantity and cost
        // price equal to the opening ones. The cost sum is bound separately because it passes
        // through money, while FirstSum takes the amount as entered.
        SqliteStatement addStock(db_, QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, "
                                                     "CostSum, FirstQty, FirstPrice, FirstSum) "
                                                     "VALUES (?1, ?2, ?3, ?4, ?5, ?3, ?4, ?6)"));
        SqliteStatement changeStock(db_, QStringLiteral("UPDATE GoodsStock SET Quantity = ?1, CostSum = ?2, CostPrice = ?3, "
                                                        "FirstQty = ?4, FirstPrice = ?5, FirstSum = ?6 WHERE Id = ?7"));
        SqliteStatement readFirst(db_, QStringLiteral("SELECT Id FROM FirstStock WHERE GoodsId = ?1 AND StorageNo = ?2"));
        SqliteStatement addFirst(db_, QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums, "
                                                     "Remark) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
        SqliteStatement changeFirst(db_, QStringLiteral("UPDATE FirstStock SET Quantity = ?1, Price = ?2, Sums = ?3, "
                                                        "Remark = ?4 WHERE Id = ?5"));
        // The id of the pair's opening row; 0 when it has none.
        const auto firstId = [&](const QString& goods) {
            readFirst.bind(1, goods).bind(2, w);
            const qint64 id = readFirst.next() ? readFirst.integer(0) : 0;
            // The statement is shared by both passes below, so it is reset after each read before
            // being bound again.
            readFirst.reset();
            return id;
        };

        // The goods lines (services are kept nowhere) and their figures.
        struct Opening {
            QString goods;
            double q, p, amount;
        };
        QList<Opening> openings;
        QHash<QString, bool> services;  // by goods code, case folded
        for (const Row& line : lines) {
            const QString goods = rowText(line, kGoodsId);
            auto known = services.constFind(goods.toCaseFolded());
            if (known == services.constEnd()) {
                kind.bind(1, goods);
                // A code not found in Goods counts as no service, so its line is kept. The answer
                // is remembered, and a code repeated in the entry is looked up once.
                const bool service = kind.next() && kind.text(0) == kGoodsKindService;
                kind.reset();
                known = services.insert(goods.toCaseFolded(), service);
            }
            if (known.value()) continue;
            const Opening o{goods, stockQty(rowNumber(line, QStringLiteral("Quantity"))),
                            rowNumber(line, QStringLiteral("Price")), rowNumber(line, QStringLiteral("Sums"))};
            // All lines go through this test before the first write, since the stock rows are
            // written only in the next loop.
            for (double figure : {o.q, o.p, o.amount}) RequireFigure(figure);
            openings.append(o);
        }
        // Each pair's stock quantity before the entry and after it, in the
        // order the lines first name them.
        struct Change {
            QString goods;
            double before = 0, after = 0;
        };
        QHash<QString, Change> changes;  // by pair key
        QStringList order;
        // The stock rows first, while the opening rows still stand as before.
        for (const auto& [goods, q, p, amount] : openings) {
            // The row is read afresh for each line, so a second line for the same pair sees what
            // the first one wrote.
            readStock.bind(1, goods).bind(2, w);
            const bool exists = readStock.next();
            const qint64 id = exists ? readStock.integer(0) : 0;
            const double quantity = exists ? readStock.real(1) : 0, costSum = exists ? readStock.real(2) : 0;
            const double firstQty = exists ? readStock.real(3) : 0, firstSum = exists ? readStock.real(4) : 0;
            readStock.reset();
            const QString key = pairKey(goods, w);
            const bool firstTime = !changes.contains(key);
            if (firstTime) {
                // Before and after start equal, so a pair whose line is skipped below counts as
                // unchanged in the shortage test. Later lines of the pair move only the after
                // value.
                changes.insert(key, {goods, quantity, quantity});
                order << key;
            }
            if (!exists) {
                addStock.bind(1, goods).bind(2, w).bind(3, q).bind(4, p).bind(5, money(amount));
                addStock.bind(6, amount).run();
                changes[key].after = q;
                continue;
            }
            // Stock moved by documents before any opening row: the opening
            // goes in on top of it, whatever the answer.
            const bool noOpening = firstTime && firstId(goods) == 0;
            // Without overwriting, the first line of a new pair wins and its repeats are skipped.
            // The opening row loop below makes the same choice, which keeps both tables in step.
            if (!OverwriteExisting && !noOpening) continue;
            const OpeningStockFigures f =
                replaceOpening(quantity, costSum, noOpening ? 0 : firstQty, noOpening ? 0 : firstSum, q, amount, p);
            // The sums and the quotient are new values, so they are tested again even though the
            // entered figures already passed.
            for (double figure : {f.quantity, f.costSum, f.costPrice}) RequireFigure(figure);
            changeStock.bind(1, f.quantity).bind(2, f.costSum).bind(3, f.costPrice).bind(4, q).bind(5, p).bind(6, amount);
            changeStock.bind(7, id).run();
            changes[key].after = f.quantity;
        }
        // An opening lowered below what documents have issued since is
        // refused, the transaction ending unused.
        for (const QString& key : std::as_const(order)) {
            const Change& c = changes.value(key);
            if (!stockChangeAccepted(c.goods, w, c.before, c.after, kLowered)) return false;
        }
        // Then the opening rows.
        for (const auto& [goods, q, p, amount] : openings) {
            const qint64 id = firstId(goods);
            if (id == 0)
                addFirst.bind(1, goods).bind(2, w).bind(3, q).bind(4, p).bind(5, amount).bind(6, remark).run();
            else if (OverwriteExisting)
                changeFirst.bind(1, q).bind(2, p).bind(3, amount).bind(4, remark).bind(5, id).run();
        }
        t.commit();
        return true;
    } catch (const DbError& e) {
        ShowInfoMsg(failureText(QStringLiteral("存盘失败！"), e));
        return false;
    } catch (const std::exception&) {
    }
    // Reached only after the last catch, when the exception was no DbError and gives no detail to
    // show.
    ShowInfoMsg(QStringLiteral("存盘失败！"));
    return false;
}

// --- the list -------------------------------------------------------------------

bool OpeningStockList::SaveRow(qint64 id, double typedQuantity, double p, double s, const QString& remark) {
    // Tested before the transaction starts, so a refused price costs no database work.
    if (p < 0) {
        ShowInfoMsg(QStringLiteral("成本价不能小于零!"));
        return false;
    }
    // Rounded once here, so the stock row and the opening row receive the same quantity.
    const double q = stockQty(typedQuantity);
    return committed(db_, QStringLiteral("存盘失败！"), [&] {
        const OpeningPair pair = openingPair(db_, id);
        const Row& stock = pair.stock;
        // An opening row can exist without a stock row; the pair then starts from 0 and the stock
        // row is created from the opening alone.
        if (stock.isEmpty()) {
            requireOpeningChange(db_, pair.goods, pair.storage, 0, q, kLowered);
            db_.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, "
                                       "FirstQty, FirstPrice, FirstSum) VALUES (:g, :w, :q, :p, :s, :q2, :p2, :s2)"),
                        {{QStringLiteral("g"), pair.goods}, {QStringLiteral("w"), pair.storage}, {QStringLiteral("q"), q},
                         {QStringLiteral("p"), p}, {QStringLiteral("s"), money(s)}, {QStringLiteral("q2"), q},
                         {QStringLiteral("p2"), p}, {QStringLiteral("s2"), s}});
        } else {
            // The figures are worked out and tested before the update, so a refusal comes before
            // this save has written a row. The price p becomes the cost price only if the
            // resulting quantity is 0.
            const OpeningStockFigures f = replaceStockOpening(stock, q, s, p);
            requireOpeningChange(db_, pair.goods, pair.storage, stock.value(QStringLiteral("Quantity")).toDouble(),
                                 f.quantity, kLowered);
            db_.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = :q, CostSum = :cs, CostPrice = :cp, "
                                       "FirstQty = :fq, FirstPrice = :fp, FirstSum = :fs WHERE Id = :id"),
                        {{QStringLiteral("q"), f.quantity}, {QStringLiteral("cs"), f.costSum},
                         {QStringLiteral("cp"), f.costPrice}, {QStringLiteral("fq"), q}, {QStringLiteral("fp"), p},
                         {QStringLiteral("fs"), s}, {QStringLiteral("id"), stock.value(QStringLiteral("Id"))}});
        }
        // The opening row is written in the same transaction as the stock row, so a failure here
        // also takes back the stock change.
        db_.execute(QStringLiteral("UPDATE FirstStock SET Quantity = :q, Price = :p, Sums = :s, Remark = :r "
                                   "WHERE Id = :id"),
                    {{QStringLiteral("q"), q}, {QStringLiteral("p"), p}, {QStringLiteral("s"), s},
                     {QStringLiteral("r"), remark}, {QStringLiteral("id"), id}});
    });
}

// Deleting is treated as replacing the opening with 0. Stock 12 with an opening of 10 leaves 2;
// stock 6 with the same opening would leave -4, which goes to the negative-stock check. If the
// pair has no stock row, only the opening row is removed.
bool OpeningStockList::DeleteRow(qint64 id) {
    return committed(db_, QStringLiteral("删除出错！"), [&] {
        const OpeningPair pair = openingPair(db_, id);
        const Row& stock = pair.stock;
        if (!stock.isEmpty()) {
            // Without its opening the pair keeps its cost price when no stock
            // is left.
            const OpeningStockFigures f =
                replaceStockOpening(stock, 0, 0, stock.value(QStringLiteral("CostPrice")).toDouble());
            requireOpeningChange(db_, pair.goods, pair.storage, stock.value(QStringLiteral("Quantity")).toDouble(),
                                 f.quantity, kDeleted);
            db_.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = :q, CostSum = :cs, CostPrice = :cp, "
                                       "FirstQty = 0, FirstPrice = 0, FirstSum = 0 WHERE Id = :id"),
                        {{QStringLiteral("q"), f.quantity}, {QStringLiteral("cs"), f.costSum},
                         {QStringLiteral("cp"), f.costPrice}, {QStringLiteral("id"), stock.value(QStringLiteral("Id"))}});
        }
        db_.execute(QStringLiteral("DELETE FROM FirstStock WHERE Id = :id"), {{QStringLiteral("id"), id}});
    });
}

namespace {

// The code picked, or else the text typed as a code.
void addCodeClause(Condition& c, const QString& column, const QString& code, const QString& text) {
    // The text decides whether the filter applies: with an empty text, a code still held from an
    // earlier pick is ignored.
    if (text.isEmpty()) return;
    c.addClause(QStringLiteral("%1 = %2 OR %1 = %3").arg(column, c.bind(code), c.bind(text)));
}

void addCategoryClause(Condition& c, const QString& key, const QString& text) {
    // The root key stands for the whole tree and adds no filter. Other keys match by prefix, so
    // goods whose SortCode extends the key are found along with those that equal it.
    if (text.isEmpty() || key == kCategoryRootKey) return;
    c.addClause(QStringLiteral("SortCode LIKE %1 ESCAPE '\\'").arg(c.bind(likeBeginsWith(key))));
}

}  // namespace

// Builds the column list from the view's real columns: the fixed ones first, then those named by
// the window layout. A layout name the view lacks is left out, so it cannot make the statement
// fail.
QString OpeningStockList::ListStatement(Database& db) {
    const QString view = QStringLiteral("QueryFirstStock");
    // Names from the layout are taken only where the view has them.
    const QStringList viewColumns = db.columns(view);
    QStringList names;
    const auto take = [&](const QString& name) {
        // The view's own spelling is kept, and a name already taken is skipped regardless of case,
        // so a layout that repeats "Quantity" does not select it twice.
        for (const QString& c : viewColumns)
            if (c.compare(name, Qt::CaseInsensitive) == 0 && !names.contains(c, Qt::CaseInsensitive)) names << c;
    };
    for (const char* own : {"Id", "GoodsId", "StorageNo", "Quantity", "Price", "Sums", "Remark"})
        take(QString::fromLatin1(own));
    for (const ColumnDef& c : WindowMetadata(db).columns(view)) take(c.code);
    QStringList quoted;
    // Each name is copied because replace changes it in place. Doubling inner quotes keeps a name
    // containing one a single SQL identifier.
    for (QString n : names) quoted << QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    // If no wanted name is found in the view, the statement falls back to all columns rather than
    // an empty list.
    const QString list = quoted.isEmpty() ? QStringLiteral("*") : quoted.join(QStringLiteral(", "));
    return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + view + QStringLiteral(" ORDER BY Id");
}

double OpeningStockList::CostSum(const DataSet& rows) {
    double sum = 0;
    // An inactive data set or one without a Sums column totals 0, and a null cell adds 0.
    if (!rows.isActive()) return sum;
    const int f = rows.fieldIndex(QStringLiteral("Sums"));
    if (f < 0) return sum;
    for (int r = 0, n = rows.recordCount(); r < n; ++r) sum += rows.valueAt(r, f).toDouble();
    return sum;
}

Condition openingListCondition(const OpeningListCriteria& c) {
    Condition cond;
    addCodeClause(cond, QStringLiteral("StorageNo"), c.storageCode, c.storageText);
    addCodeClause(cond, QStringLiteral("GoodsId"), c.goodsCode, c.goodsText);
    addCategoryClause(cond, c.categoryKey, c.categoryText);
    return cond;
}

Condition openingGoodsCondition(const OpeningGoodsCriteria& c) {
    Condition cond;
    addCodeClause(cond, QStringLiteral("Supplier"), c.supplierCode, c.supplierText);
    // Goods code and name part are separate filters here: the code must match exactly, while the
    // name need only contain the text.
    if (!c.goodsCode.isEmpty()) cond.addClause(QStringLiteral("Id = %1").arg(cond.bind(c.goodsCode)));
    if (!c.namePart.isEmpty())
        cond.addClause(QStringLiteral("Name LIKE %1 ESCAPE '\\'").arg(cond.bind(likeContains(c.namePart))));
    addCategoryClause(cond, c.categoryKey, c.categoryText);
    return cond;
}

// Appends one entry line per matching goods, with quantity and amount at 0 and the given
// warehouse. Lines already present are kept, and the result counts only those added.
int loadOpeningStockLines(Database& db, const Condition& condition, const QString& storageCode, DataSet& lines) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT Id, Name, Unit, Model, Standard, Barcode, Factory, Brand, InPrice "
                                         "FROM Goods") +
                              condition.whereClause() + QStringLiteral(" ORDER BY Id"),
                          condition.params);
    // The order pairs with the SELECT above by position: Id goes to GoodsId, Name to GoodsName and
    // InPrice to Price. A change to either list needs the same change in the other, and in kCount
    // and the column indexes read below.
    static const char* const kCopied[] = {"GoodsId", "GoodsName", "Unit",    "Model", "Standard",
                                          "Barcode", "Factory",   "Brand",   "Price"};
    constexpr int kCount = 9;
    int copied[kCount];
    // Field positions are looked up once, before the loop. A negative index marks a field the data
    // set lacks, and its value is skipped.
    for (int i = 0; i < kCount; ++i) copied[i] = lines.fieldIndex(QString::fromLatin1(kCopied[i]));
    const int quantity = lines.fieldIndex(QStringLiteral("Quantity"));
    const int sums = lines.fieldIndex(QStringLiteral("Sums"));
    const int storage = lines.fieldIndex(QStringLiteral("StorageNo"));

    // The query is read in full before the data set is touched, so an exception while reading
    // leaves the lines as they were.
    const QList<QVariantList> rows = readQueryRows(q, {0, 1, 2, 3, 4, 5, 6, 7, 8}, q.lastQuery());

    lines.checkBrowseMode();
    // Held until the function returns, so it covers the whole run of appends and the final move to
    // the first line.
    DataSet::ControlsDisabler frozen(lines);
    int added = 0;
    for (const QVariantList& r : rows) {
        lines.append();
        for (int i = 0; i < kCount; ++i)
            if (copied[i] >= 0) lines.setValue(copied[i], r.at(i));
        if (quantity >= 0) lines.setValue(quantity, 0.0);
        if (sums >= 0) lines.setValue(sums, 0.0);
        if (storage >= 0) lines.setValue(storage, storageCode);
        lines.post();
        ++added;
    }
    // This goes to the first line of the whole set, which may be one that was there before the
    // load.
    if (!lines.isEmpty()) lines.first();
    return added;
}

}  // namespace qv
