#include "masterdata/account_record.h"

#include "foundation/code_cascade.h"
#include "foundation/common.h"

namespace qv {

CodeRules accountRules() {
    CodeRules r;
    r.table = QStringLiteral("FirstAccount");
    r.requiredText = QStringLiteral("帐号必须填写！");
    r.duplicateText = QStringLiteral("该帐号已重复！请重新录入");
    // A new account's name must be free among the running balances too.
    r.saveDuplicateTable = QStringLiteral("AccountSet");
    return r;
}

QString trimmedAccountName(const QString& name) {
    int begin = 0;
    int end = name.size();
    while (begin < end && name.at(begin).unicode() <= 0x20) ++begin;
    while (end > begin && name.at(end - 1).unicode() <= 0x20) --end;
    return name.mid(begin, end - begin);
}

bool changeOpeningAmount(Database& db, const QString& account, double amount) {
    // One statement reads and writes the row, so a posting of another
    // workstation between a read and a write cannot be lost; the balance it
    // leaves is money like every other.
    return db.execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = money(IFNULL(BalanceSum, 0) - "
                                     "IFNULL(FirstSum, 0) + :amount), FirstSum = :amount WHERE Id = :id"),
                      {{QStringLiteral("amount"), money(amount)}, {QStringLiteral("id"), account}}) > 0;
}

AccountEditor::AccountEditor(Database& db) : RecordEditor(db, accountRules()) {}

void AccountEditor::beforeValidate() {
    if (!data_ || !data_->isEditing()) return;
    foldTypedCode();
    const QString name = text(QStringLiteral("Id"));
    // A name the account already had stays as stored: documents name it.
    const QString trimmed = !adding() && name == OldCode ? name : trimmedAccountName(name);
    if (trimmed != name) setValue(QStringLiteral("Id"), trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
    if (value(QStringLiteral("BalanceSum")).isNull()) setValue(QStringLiteral("BalanceSum"), 0.0);
}

void AccountEditor::beforePost() {
    if (!data_ || !data_->isModified()) return;  // an unchanged record is not written
    const QString name = text(QStringLiteral("Id"));
    const double amount = money(value(QStringLiteral("BalanceSum")).toDouble());
    const Params insert{{QStringLiteral("id"), name}, {QStringLiteral("amount"), amount}};
    const QString insertSql =
        QStringLiteral("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES (:id, :amount, :amount)");
    if (adding()) {
        db_.execute(insertSql, insert);
        return;
    }
    const QString old = OldCode.isEmpty() ? name : OldCode;
    if (!changeOpeningAmount(db_, old, amount))
        db_.execute(insertSql, {{QStringLiteral("id"), old}, {QStringLiteral("amount"), amount}});
    if (!OldCode.isEmpty() && OldCode != name) renameCode(db_, CodeKind::Account, OldCode, name);
}

}  // namespace qv
