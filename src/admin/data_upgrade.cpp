#include "admin/data_upgrade.h"

#include <QFileInfo>

#include "foundation/acct_upgrade.h"
#include "foundation/messages.h"

namespace qv {

namespace {
const QString kOld = QStringLiteral("src");
}

CopyRules DataUpgrade::copyRules(Mode mode) {
    static const QStringList masters = {
        QStringLiteral("AccountSet"), QStringLiteral("BriefSet"),    QStringLiteral("Client"),
        QStringLiteral("Department"), QStringLiteral("Fare"),        QStringLiteral("FirstAccount"),
        QStringLiteral("Goods"),      QStringLiteral("MoneySort"),   QStringLiteral("Operationer"),
        QStringLiteral("PayMode"),    QStringLiteral("Storage"),     QStringLiteral("Supplier"),
        QStringLiteral("GoodsSort"),  QStringLiteral("ClientSort"),  QStringLiteral("OtherType"),
    };
    static const QStringList kept = {
        QStringLiteral("AcctInfo"), QStringLiteral("UserModule"), QStringLiteral("SystemUser"),
        QStringLiteral("ReportBill"), QStringLiteral("SalaStru"), QStringLiteral("ModuleTable"),
        QStringLiteral("SystemModule"), QStringLiteral("TableStructure"),
    };
    // The first twelve tables whose ID is copied are the same in every mode.
    const QStringList idTables = {
        QStringLiteral("AccountSet"), QStringLiteral("BriefSet"),     QStringLiteral("Client"),
        QStringLiteral("Department"), QStringLiteral("Fare"),         QStringLiteral("FirstAccount"),
        QStringLiteral("Goods"),      QStringLiteral("MoneySort"),    QStringLiteral("Operationer"),
        QStringLiteral("PayMode"),    QStringLiteral("Storage"),      QStringLiteral("Supplier"),
        QStringLiteral("OtherType"),
    };
    CopyRules rules;
    rules.idTables = idTables;
    switch (mode) {
    case Mode::MasterData:
    case Mode::AllData:
        rules.idTables << QStringLiteral("FixMatData") << QStringLiteral("FirstFixMat");
        rules.skippedColumns = {QStringLiteral("AutoId"), QStringLiteral("LogId"), QStringLiteral("ModualSystem")};
        if (mode == Mode::MasterData)
            rules.takes = [](const QString& t) { return masters.contains(t, Qt::CaseInsensitive); };
        else
            rules.takes = [](const QString& t) { return !kept.contains(t, Qt::CaseInsensitive); };
        break;
    case Mode::Everything:
        rules.skippedColumns = {QStringLiteral("AutoID")};
        rules.takes = [](const QString&) { return true; };
        break;
    }
    return rules;
}

bool DataUpgrade::accepts(const QString& file) {
    const QFileInfo chosen(file);
    const QFileInfo open(db_.fileName());
    if (chosen.exists() && chosen.canonicalFilePath() == open.canonicalFilePath()) {
        ShowInfoMsg(QStringLiteral("不能从当前帐套自己升级数据!"));
        return false;
    }
    bool isAcctSet = false;
    if (chosen.isFile()) {
        try {
            AttachedFile old(db_, file, kOld, true);
            isAcctSet = db_.exists(QStringLiteral("SELECT 1 FROM src.sqlite_master WHERE type = 'table' "
                                                  "AND name = 'AcctInfo' COLLATE NOCASE"));
        } catch (const DbError&) {
            isAcctSet = false;
        }
    }
    if (!isAcctSet) ShowInfoMsg(QStringLiteral("所选文件不是帐套数据库,不能升级!"));
    return isAcctSet;
}

bool DataUpgrade::run(const QString& file, Mode mode, const Progress& progress) {
    try {
        // Attached before the transaction begins: SQLite attaches no file
        // inside one.
        AttachedFile old(db_, file, kOld, true);
        Transaction t(db_);
        TableCopy(db_, kOld, QStringLiteral("main")).run(copyRules(mode), progress);
        // Rows taken from an older file may carry what this program renamed
        // since, and marks written by its rules; they are brought up to date
        // before anyone sees them.
        upgradeAccountSet(db_);
        rewriteCopiedData(db_);
        t.commit();
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    return true;
}

}  // namespace qv
