/*
 * Keeps the copies of a code in step with the record that owns it. codeCopyColumns maps a kind of
 * code to table and column pairs, and renameCode turns each pair into one UPDATE within the
 * caller's transaction. The refusal functions ask the database whether rows still stand against a
 * deletion or an edit and answer with a text, empty meaning allowed. The CanDelete and CanEdit
 * functions wrap them, show that text and turn it into a yes or no. Nothing is kept between calls.
 */
#include "foundation/code_cascade.h"

#include <stdexcept>

#include "foundation/messages.h"

namespace qv {

namespace {

// Table and column names below are the program's own; values are bound.
QList<CodeColumn> columnsOf(const char* column, std::initializer_list<const char*> tables) {
    // Pairs one column name with several tables, in the order given. Tables that name the column
    // differently are appended by the callers.
    QList<CodeColumn> out;
    for (const char* t : tables) out.append({QLatin1String(t), QLatin1String(column)});
    return out;
}

// Shared by the Supplier and Client kinds, so a table added here is followed by a rename of
// either.
QList<CodeColumn> supplierSide() {
    // Purchases, payments, month data and the purchase price memory.
    QList<CodeColumn> out = columnsOf("Supplier", {"GoodsIn", "GoodsInOrder", "GoodsInT", "GoodsPay", "MonAccount",
                                                   "SupplierPrice"});
    // The usual supplier of goods and the partner of stock-ledger rows.
    out += {{QStringLiteral("Goods"), QStringLiteral("Supplier")}, {QStringLiteral("GsInOutDlt"), QStringLiteral("Client")}};
    return out;
}

}  // namespace

QList<CodeColumn> codeCopyColumns(CodeKind kind) {
    switch (kind) {
    case CodeKind::Goods: {
        // Document lines, opening stock, ledger, stock and price memories;
        // orders, production, recipes and assembly lines too, so that no
        // document is left pointing at a code that no longer exists.
        QList<CodeColumn> out = columnsOf(
            "GoodsId", {"DetailGsIn", "DetailGsInT", "DetailGsO", "DetailGsOutT", "DetailGsM", "DetailGsC",
                        "DetailOtherIn", "DetailOtherOut", "DetailChgPrice", "FirstStock", "GsInOutDlt", "GoodsStock",
                        "ClientPrice", "SupplierPrice", "DetailMatOut", "DetailMatIn", "DetailBorrIn", "DetailBorrOut",
                        "DetailInOrder", "DetailOutOrder", "DetailProdIn", "DetailGsMix", "DetailComb1", "DetailComb2"});
        out.append({QStringLiteral("GoodsMix"), QStringLiteral("ProcGoodsId")});
        return out;
    }
    case CodeKind::Storage: {
        QList<CodeColumn> out = columnsOf("StorageNo", {"DetailChgPrice", "DetailGsC", "DetailGsIn", "DetailGsInT"});
        // A DetailGsM row names two warehouses, so it has two entries and gets two UPDATEs. A row
        // holding the old code in both columns therefore counts twice in renameCode's result.
        out += {{QStringLiteral("DetailGsM"), QStringLiteral("StorageNo1")},
                {QStringLiteral("DetailGsM"), QStringLiteral("StorageNo2")}};
        out += columnsOf("StorageNo", {"DetailGsO", "DetailGsOutT", "DetailOtherIn", "DetailOtherOut", "FirstStock",
                                       "GoodsStock", "GsInOutDlt", "DetailMatOut", "DetailMatIn", "DetailProdIn",
                                       "DetailBorrOut", "DetailBorrIn", "DetailInOrder", "DetailOutOrder",
                                       "DetailGsMix", "DetailComb1", "DetailComb2"});
        out.append({QStringLiteral("AcctInfo"), QStringLiteral("SelStorage")});
        return out;
    }
    case CodeKind::Client: {
        QList<CodeColumn> out =
            columnsOf("Client", {"GoodsOut", "GoodsOutOrder", "GoodsOutT", "GoodsGet", "MonAccount", "ClientPrice"});
        // A client row can also be the supplier of purchases.
        out += supplierSide();
        return out;
    }
    case CodeKind::Supplier:
        return supplierSide();
    case CodeKind::Operationer: {
        QList<CodeColumn> out = columnsOf("Operationer", {"GoodsIn", "GoodsInOrder", "GoodsInT", "GoodsOut",
                                                          "GoodsOutOrder", "GoodsOutT", "GoodsMix"});
        // These tables hold the same employee code under the name Clerk instead of Operationer.
        out += columnsOf("Clerk", {"GoodsBank", "GoodsCheck", "GoodsFare", "GoodsGet", "GoodsIncome", "GoodsMove",
                                   "GoodsOtherIn", "GoodsOtherOut", "GoodsPay", "GoodsOutcome", "GoodsMatOut",
                                   "GoodsMatIn", "GoodsProdIn", "GoodsBorrOut", "GoodsBorrIn", "GoodsChgPrice",
                                   "GoodsComb"});
        return out;
    }
    case CodeKind::Account: {
        QList<CodeColumn> out = {{QStringLiteral("GoodsBank"), QStringLiteral("AccountNo1")},
                                 {QStringLiteral("GoodsBank"), QStringLiteral("AccountNo2")}};
        out += columnsOf("AccountNo", {"GoodsGet", "GoodsPay", "GoodsIncome", "GoodsOutcome", "GoodsFare"});
        out.append({QStringLiteral("AccountSet"), QStringLiteral("Id")});
        out += columnsOf("AccountNo", {"FundGetPayDlt", "GoodsIn", "GoodsOut", "GoodsInOrder", "GoodsOutOrder",
                                       "MonBalance"});
        out.append({QStringLiteral("DltAccount"), QStringLiteral("AccountId")});
        return out;
    }
    }
    return {};
}

int renameCode(Database& db, CodeKind kind, const QString& oldCode, const QString& newCode) {
    // Tested before the early return below, so a caller without a transaction is told even when
    // there is nothing to rename. Without a transaction, a failure halfway would leave some tables
    // with the new code and others with the old.
    if (db.transactionDepth() == 0)
        throw std::logic_error("renameCode must run inside the caller's transaction");
    // An empty old code would match every row whose column is blank and give them all the new
    // code. As this comes before the test of newCode, two empty codes return 0 and do not throw.
    if (oldCode.isEmpty() || oldCode == newCode) return 0;
    if (newCode.isEmpty()) throw std::invalid_argument("renameCode: the new code is empty");
    int changed = 0;
    const Params p{{QStringLiteral("newCode"), newCode}, {QStringLiteral("oldCode"), oldCode}};
    // Table and column names cannot be bound in SQL, so they are put into the text, and only the
    // codes are bound. With 3 matching rows in DetailGsIn and 1 in GoodsStock, renaming a goods
    // code returns 4.
    for (const CodeColumn& c : codeCopyColumns(kind))
        changed += db.execute(
            QStringLiteral("UPDATE %1 SET %2 = :newCode WHERE %2 = :oldCode").arg(c.table, c.column), p);
    return changed;
}

namespace {

// The name goes into the SQL text as it is, so it must come from these literals and not from
// input.
const char* categoryTable(CategoryKind kind) {
    switch (kind) {
    case CategoryKind::Goods: return "Goods";
    case CategoryKind::Client: return "Client";
    case CategoryKind::Supplier: return "Supplier";
    }
    return "Goods";
}

bool anyRow(Database& db, const QString& sql, const QString& code) {
    return db.exists(sql, {{QStringLiteral("code"), code}});
}

}  // namespace

// Compares the key for equality: renaming category "01" leaves records under "0101" with their own
// SortName. Only the name is written here, and the records keep their SortCode.
int renameCategory(Database& db, CategoryKind kind, const QString& key, const QString& newName) {
    return db.execute(QStringLiteral("UPDATE %1 SET SortName = :name WHERE SortCode = :key")
                          .arg(QLatin1String(categoryTable(kind))),
                      {{QStringLiteral("name"), newName}, {QStringLiteral("key"), key}});
}

// Returns the first refusal that applies and changes nothing. The answer holds only for the moment
// of the query, so it should be asked right before the deletion.
QString deleteRefusal(Database& db, CodeKind kind, const QString& code) {
    switch (kind) {
    case CodeKind::Goods:
        // Stock is tested by the quantity rule, so a residue of binary
        // fractions left by an older release does not block a deletion.
        if (db.exists(QStringLiteral("SELECT 1 FROM GoodsStock WHERE GoodsId = :code AND stockQty(IFNULL(Quantity, 0)) <> 0"),
                      {{QStringLiteral("code"), code}}))
            return QStringLiteral("该商品还有库存数量,不能删除!");
        return {};
    case CodeKind::Supplier:
        if (anyRow(db, QStringLiteral("SELECT 1 FROM GoodsIn WHERE Supplier = :code"), code))
            return QStringLiteral("该供应商还有业务数据,不能删除!");
        return {};
    case CodeKind::Client:
        // Purchases are asked as well because a client code may stand in GoodsIn.Supplier, the
        // same reason codeCopyColumns adds the supplier columns for this kind.
        if (anyRow(db, QStringLiteral("SELECT 1 FROM GoodsOut WHERE Client = :code"), code) ||
            anyRow(db, QStringLiteral("SELECT 1 FROM GoodsIn WHERE Supplier = :code"), code))
            return QStringLiteral("该单位还有业务数据,不能删除!");
        return {};
    case CodeKind::Operationer:
        if (anyRow(db, QStringLiteral("SELECT 1 FROM GoodsIn WHERE Operationer = :code"), code) ||
            anyRow(db, QStringLiteral("SELECT 1 FROM GoodsOut WHERE Operationer = :code"), code))
            return QStringLiteral("该员工还有业务数据,不能删除!");
        return {};
    case CodeKind::Storage:
        // Any row counts here, even one with zero quantity, unlike the goods test above. Such rows
        // have to be deleted first, which stockRowDeleteRefusal allows once quantity and cost are
        // both zero.
        if (anyRow(db, QStringLiteral("SELECT 1 FROM GoodsStock WHERE StorageNo = :code"), code))
            return QStringLiteral("该仓库还有数据,不能删除!");
        return {};
    case CodeKind::Account:
        // Documents are asked before month-end balances, so an account with both gets the message
        // about documents. A GoodsBank row names two accounts, and either one is enough to refuse.
        for (const char* sql : {"SELECT 1 FROM GoodsBank WHERE AccountNo1 = :code OR AccountNo2 = :code",
                                "SELECT 1 FROM GoodsGet WHERE AccountNo = :code",
                                "SELECT 1 FROM GoodsPay WHERE AccountNo = :code",
                                "SELECT 1 FROM GoodsIncome WHERE AccountNo = :code",
                                "SELECT 1 FROM GoodsOutcome WHERE AccountNo = :code",
                                "SELECT 1 FROM GoodsFare WHERE AccountNo = :code"})
            if (anyRow(db, QLatin1String(sql), code)) return QStringLiteral("该帐户还有业务数据!");
        if (anyRow(db, QStringLiteral("SELECT 1 FROM MonBalance WHERE AccountNo = :code"), code))
            return QStringLiteral("该帐户已经有月结数据!");
        return {};
    }
    return {};
}

QString categoryDeleteRefusal(Database& db, CategoryKind kind, const QString& key) {
    // A record belongs to the subtree when its category key begins with the
    // deleted node's key; a key merely containing it (such as "0201" for
    // "01") lies in another branch.
    if (key.isEmpty()) return {};
    // The pattern matches the key itself and whatever follows it: "01" finds records under "01"
    // and "0102", but not "0201". The ESCAPE clause lets the pattern mark a % or _ in a key as a
    // plain character.
    const bool used = db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE SortCode LIKE :p ESCAPE '\\'")
                                    .arg(QLatin1String(categoryTable(kind))),
                                {{QStringLiteral("p"), likeBeginsWith(key)}});
    if (!used) return {};
    switch (kind) {
    case CategoryKind::Goods: return QStringLiteral("该类别还有商品数据,不能删除!");
    case CategoryKind::Client: return QStringLiteral("该类别还有单位数据,不能删除!");
    case CategoryKind::Supplier: return QStringLiteral("该类别还有供应商数据,不能删除!");
    }
    return {};
}

QString accountEditRefusal(Database& db, const QString& account) {
    if (anyRow(db, QStringLiteral("SELECT 1 FROM MonBalance WHERE AccountNo = :code"), account))
        return QStringLiteral("该帐户已经有月结数据,不能修改了!");
    return {};
}

QString stockRowDeleteRefusal(Database& db, const QString& goodsId, const QString& storageNo) {
    // Both values must be zero, as a row can have run out of goods and still carry cost: quantity
    // 0 with a cost of 12.50 is refused. NULL counts as zero in either column, and a row that does
    // not exist is not refused.
    const bool held = db.exists(
        QStringLiteral("SELECT 1 FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s "
                       "AND (stockQty(IFNULL(Quantity, 0)) <> 0 OR money(IFNULL(CostSum, 0)) <> 0)"),
        {{QStringLiteral("g"), goodsId}, {QStringLiteral("s"), storageNo}});
    return held ? QStringLiteral("库存数量或金额不为零,不能删除!") : QString();
}

namespace {
// The emptiness of the text is the whole decision, so a guard that means to refuse must return
// some text.
bool allowOrShow(const QString& refusal) {
    if (refusal.isEmpty()) return true;
    ShowInfoMsg(refusal);
    return false;
}
}  // namespace

// The refusal has already been shown when this returns false, so the caller only has to stop. Code
// that must not open a message box calls deleteRefusal directly.
bool CanDeleteCode(Database& db, CodeKind kind, const QString& code) {
    return allowOrShow(deleteRefusal(db, kind, code));
}

bool CanDeleteCategory(Database& db, CategoryKind kind, const QString& key) {
    return allowOrShow(categoryDeleteRefusal(db, kind, key));
}

bool CanEditAccount(Database& db, const QString& account) { return allowOrShow(accountEditRefusal(db, account)); }

bool CanDeleteStockRow(Database& db, const QString& goodsId, const QString& storageNo) {
    return allowOrShow(stockRowDeleteRefusal(db, goodsId, storageNo));
}

}  // namespace qv
