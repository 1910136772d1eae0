#include "admin/data_upgrade.h"

#include <QFileInfo>

#include "foundation/acct_file_copies.h"
#include "foundation/acct_upgrade.h"
#include "foundation/messages.h"
#include "foundation/record_code.h"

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

QString DataUpgrade::laterFileText(const CopyRules& rules) {
    // A file whose AcctInfo has no version column is an earlier release's.
    QString verNo;
    try {
        verNo = db_.scalar(QStringLiteral("SELECT VerNo FROM src.AcctInfo LIMIT 1")).toString().trimmed();
    } catch (const DbError&) {
    }
    const int level = db_.scalar(QStringLiteral("PRAGMA src.user_version")).toInt();
    // Columns this program has no place for: a later release's, whose data
    // would otherwise be left behind without a word. No release of this
    // program has dropped a column, so an earlier file holds none.
    const QStringList unknown = TableCopy(db_, kOld, QStringLiteral("main")).dropped(rules);
    if (!isLaterAcctFile(verNo, level) && unknown.isEmpty()) return {};
    QString text = QStringLiteral("所选文件是较新版本程序的帐套数据(版本: %1, 数据级别: %2),不能升级!")
                       .arg(verNo.isEmpty() ? QStringLiteral("无") : verNo)
                       .arg(level);
    if (!unknown.isEmpty()) {
        constexpr int kNamed = 8;
        text += QStringLiteral("\n本程序没有的列: ") + unknown.mid(0, kNamed).join(QStringLiteral(", "));
        if (unknown.size() > kNamed) text += QStringLiteral(" 等%1列").arg(unknown.size());
    }
    return text;
}

bool DataUpgrade::accepts(const QString& file) {
    const QFileInfo chosen(file);
    const QFileInfo open(db_.fileName());
    if (chosen.exists() && chosen.canonicalFilePath() == open.canonicalFilePath()) {
        ShowInfoMsg(QStringLiteral("不能从当前帐套自己升级数据!"));
        return false;
    }
    // The header is read through SQLite's own file layer: the file picked
    // may be one this program has open (a set, the catalogue), whose locks
    // a descriptor of its own closed again would drop.
    bool isAcctSet = false;
    QString later;
    if (chosen.isFile() && readDatabaseHeader(file).isSqlite()) {
        try {
            AttachedFile old(db_, file, kOld, true);
            isAcctSet = db_.exists(QStringLiteral("SELECT 1 FROM src.sqlite_master WHERE type = 'table' "
                                                  "AND name = 'AcctInfo' COLLATE NOCASE"));
            // Whichever mode is chosen afterwards: every table it may take.
            if (isAcctSet) later = laterFileText(copyRules(Mode::Everything));
        } catch (const DbError&) {
            isAcctSet = false;
        }
    }
    if (!isAcctSet) {
        ShowInfoMsg(QStringLiteral("所选文件不是帐套数据库,不能升级!"));
        return false;
    }
    if (!later.isEmpty()) {
        ShowInfoMsg(later);
        return false;
    }
    return true;
}

bool DataUpgrade::run(const QString& file, Mode mode, const Progress& progress) {
    try {
        // Attached before the transaction begins: SQLite attaches no file
        // inside one.
        AttachedFile old(db_, file, kOld, true);
        Transaction t(db_);
        // Asked again inside the transaction, which reads the file as the
        // copy will: nothing is written before the answer.
        const CopyRules rules = copyRules(mode);
        const QString later = laterFileText(rules);
        if (!later.isEmpty()) {
            ShowInfoMsg(later);
            return false;
        }
        TableCopy(db_, kOld, QStringLiteral("main")).run(rules, progress);
        // Rows taken from an older file may carry what this program renamed
        // since, and marks written by its rules; they are brought up to date
        // before anyone sees them.
        upgradeAccountSet(db_);
        rewriteCopiedData(db_);
        // Codes typed before codes were folded stay as documents name them;
        // the user is told which they are.
        unfolded_ = unfoldedRecordCodes(db_);
        t.commit();
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    return true;
}

}  // namespace qv
