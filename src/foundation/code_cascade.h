#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// Codes are the keys of every reference: a document, ledger, stock or price
// row holds a copy of the goods, warehouse, partner, employee or account
// code. Changing a code rewrites every copy; deleting a record is refused
// while copies that matter still refer to it.

enum class CodeKind {
    Goods,        // Goods.Id
    Storage,      // Storage.Id (warehouse)
    Client,       // Client.Id: a client row may also be a supplier
    Supplier,     // Supplier.Id (the supplier register)
    Operationer,  // Operationer.Id (employee, the clerk of documents)
    Account,      // FirstAccount.Id / AccountSet.Id (cash or bank account)
};

enum class CategoryKind { Goods, Client, Supplier };

struct CodeColumn {
    QString table;
    QString column;
};

// Every column that holds a copy of a code of this kind, in the order they
// are rewritten. The edited record's own row is not among them (its save
// changes it), except AccountSet.Id, the running-balance twin of the
// FirstAccount row the account dialog edits.
QList<CodeColumn> codeCopyColumns(CodeKind kind);

// Rewrites `oldCode` to `newCode` in every column of codeCopyColumns, with
// bound values. Runs inside the caller's transaction, so the rewrite and the
// record's own save commit or roll back together: throws std::logic_error
// when no transaction is open, and never begins or commits one itself. Does
// nothing when `oldCode` is empty or equal to `newCode`; throws
// std::invalid_argument for an empty `newCode`. A failing statement raises
// DbError and leaves the rollback to the caller. Returns the rows rewritten.
int renameCode(Database& db, CodeKind kind, const QString& oldCode, const QString& newCode);

// Writes a renamed category's name into SortName of the records of exactly
// that category (not of its sub-categories). Returns the rows changed.
int renameCategory(Database& db, CategoryKind kind, const QString& key, const QString& newName);

// Delete guards. Each returns the refusal text while a reference remains, or
// an empty text when the record may go:
//   Goods        a GoodsStock row of the goods has a quantity
//                "该商品还有库存数量,不能删除!"
//   Supplier     GoodsIn names it as supplier "该供应商还有业务数据,不能删除!"
//   Client       GoodsOut names it as client, or GoodsIn as supplier
//                "该单位还有业务数据,不能删除!"
//   Operationer  GoodsIn or GoodsOut names it as clerk "该员工还有业务数据,不能删除!"
//   Storage      GoodsStock has any row of it "该仓库还有数据,不能删除!"
//   Account      a fund document names it "该帐户还有业务数据!", or it has
//                month-end balances "该帐户已经有月结数据!"
QString deleteRefusal(Database& db, CodeKind kind, const QString& code);
// A category while a record's SortCode lies in its subtree (begins with its
// key): "该类别还有商品数据,不能删除!", "该类别还有单位数据,不能删除!",
// "该类别还有供应商数据,不能删除!".
QString categoryDeleteRefusal(Database& db, CategoryKind kind, const QString& key);
// Editing a cash or bank account that has month-end balances:
// "该帐户已经有月结数据,不能修改了!".
QString accountEditRefusal(Database& db, const QString& account);
// A stock row whose quantity or cost value is not zero:
// "库存数量或金额不为零,不能删除!".
QString stockRowDeleteRefusal(Database& db, const QString& goodsId, const QString& storageNo);

// The same tests, showing the refusal with ShowInfoMsg; true when allowed.
bool CanDeleteCode(Database& db, CodeKind kind, const QString& code);
bool CanDeleteCategory(Database& db, CategoryKind kind, const QString& key);
bool CanEditAccount(Database& db, const QString& account);
bool CanDeleteStockRow(Database& db, const QString& goodsId, const QString& storageNo);

}  // namespace qv
