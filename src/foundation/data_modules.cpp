#include "foundation/data_modules.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

#include "foundation/acct_file_copies.h"
#include "foundation/acct_upgrade.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/page_change_log.h"
#include "foundation/schema.h"
#include "foundation/session.h"

namespace qv {

static const QString kRightWords[] = {
    QStringLiteral("RBrow"), QStringLiteral("RAdd"),  QStringLiteral("REdit"),  QStringLiteral("RDelete"),
    QStringLiteral("RRun"),  QStringLiteral("RPrint"), QStringLiteral("RFace"), QStringLiteral("RCheck"),
    QStringLiteral("RReCheck")};

void openCatalogue(Database& catalogue, const QString& catalogueFolder) {
    const QString file = QDir(catalogueFolder).filePath(catalogueFileName());
    try {
        catalogue.open(file);
    } catch (const DbError& e) {
        if (!isMissingFileError(e)) throw;
        throw DbError(QStringLiteral("无法打开数据库"), {}, QString::fromLocal8Bit(std::strerror(ENOENT)),
                      SQLITE_CANTOPEN, file);
    }
}

void TDMSystem::open(const QString& catalogueFolder) {
    // Lost with a network folder that dropped, it is opened afresh once the
    // folder is back.
    ADOAcctConn.setReopen([this, catalogueFolder] { openCatalogue(ADOAcctConn, catalogueFolder); });
    openCatalogue(ADOAcctConn, catalogueFolder);
}

void openAccountSet(Database& database, SetInUseMark& mark, const QString& acctDataPath) {
    // Known to every other program before the file is touched: a restore,
    // repair or deletion that begins later finds the mark and is refused,
    // and one already under way is waited for, so the file opened is the
    // set's file for as long as the mark stays.
    if (!mark.acquireForOpening(acctDataPath)) throw DbError(mark.failure(), {}, acctDataPath);
    try {
        database.open(QDir(acctDataPath).filePath(setFileName()));
    } catch (...) {
        mark.release();
        throw;
    }
}

void TDMData::open(const QString& acctDataPath, bool reportUnrefreshed) {
    // Lost with a network folder that dropped, the set is opened afresh
    // under the open windows once the folder is back: its mark put again
    // first, its file brought up to date and its working tables made as at
    // any opening. The windows keep what they show; a save compares the
    // version they loaded with the one stored then, as always.
    ADOConnection1.setReopen([this, acctDataPath] { open(acctDataPath, false); });
    ADOConnection1.close();
    InUse.release();
    openAccountSet(ADOConnection1, InUse, acctDataPath);
    try {
        // What cannot be refreshed stays as it is: the set opens all the
        // same, so its user can still reach the repair.
        Unrefreshed = upgradeAccountSet(ADOConnection1);
        createWorkingTables(ADOConnection1);
    } catch (...) {
        close();
        throw;
    }
    // A restore or repair cut short left its copy of the set here; with our
    // own mark in place, no other program can begin one unseen.
    removeLeftoverCopies(acctDataPath);
    // So did a backup its log of the pages others wrote meanwhile.
    removeStalePageChangeLog(QDir(acctDataPath).filePath(setFileName()));
    if (reportUnrefreshed && !Unrefreshed.isEmpty()) ShowInfoMsg(unrefreshedText(Unrefreshed));
}

QString unrefreshedText(const QStringList& left) {
    return QStringLiteral("帐套中以下内容未能更新,帐套照常使用:") + QLatin1Char('\n') + left.join(QLatin1Char('\n'));
}

void TDMData::close() {
    ADOConnection1.close();
    InUse.release();
}

TDMSystem& DMSystem() {
    static TDMSystem m;
    return m;
}

TDMData& DMData() {
    static TDMData m;
    return m;
}

Database& db() { return DMData().ADOConnection1; }

QString rightRefusalText(const QString& rightWord) {
    static const struct {
        const char* word;
        const char* text;
    } table[] = {
        {"RBrow", "对不起,你没有查询权限!"},   {"RAdd", "对不起,你没有新增权限!"},
        {"REdit", "对不起,你没有修改权限!"},   {"RDelete", "对不起,你没有删除权限!"},
        {"RRun", "对不起,你没有运行权限!"},    {"RPrint", "对不起,你没有打印权限!"},
        {"RFace", "对不起,你没有表格列权限!"},
    };
    for (const auto& e : table)
        if (rightWord.compare(QLatin1String(e.word), Qt::CaseInsensitive) == 0) return QString::fromUtf8(e.text);
    return {};
}

bool CheckRight(Database& database, const QString& userCode, const QString& moduleId, const QString& rightWord,
                bool showMessage) {
    // The right word names a column: accept only the known words so it can
    // never carry anything else into the statement.
    QString column;
    for (const QString& w : kRightWords)
        if (w.compare(rightWord, Qt::CaseInsensitive) == 0) column = w;
    if (column.isEmpty()) throw DbError(QStringLiteral("未知的权限"), {}, rightWord);

    const QVariant v = database.scalar(
        QStringLiteral("SELECT %1 FROM UserModule WHERE UseCode = :u COLLATE NOCASE AND ModuleId = :m COLLATE NOCASE")
            .arg(column),
        {{QStringLiteral("u"), userCode}, {QStringLiteral("m"), moduleId}});
    const bool granted = !(v.isValid() && v.toString() == QStringLiteral("ㄨ"));
    if (!granted && showMessage) {
        const QString text = rightRefusalText(rightWord);
        if (!text.isEmpty()) ShowInfoMsg(text);
    }
    return granted;
}

bool CheckRight(const QString& moduleId, const QString& rightWord, bool showMessage) {
    return CheckRight(db(), session().CurrentUserCode, moduleId, rightWord, showMessage);
}

bool IsMonthOpen(Database& database, const QDate& date) {
    return !database.exists(QStringLiteral("SELECT 1 FROM Monstat WHERE Years = :y AND Months = :m"),
                            {{QStringLiteral("y"), date.year()}, {QStringLiteral("m"), date.month()}});
}

bool IsMonthOpen(const QDate& date) { return IsMonthOpen(db(), date); }

void refreshMonthState(Database& database) {
    Session& s = session();
    s.WorkMonthOpen = IsMonthOpen(database, s.workDay());
    s.HasClosedMonths = database.exists(QStringLiteral("SELECT 1 FROM Monstat LIMIT 1"));
}

QString monthClosedText(const QDate& date) {
    return QStringLiteral("%1年%2月已经月结,不能再录入数据!").arg(date.year()).arg(date.month());
}

void writeLog(const QString& moduleName, const QString& type) {
    db().execute(QStringLiteral("INSERT INTO SystemLog (UseCode, ModuleCode, IntoTime, Type) VALUES (:u, :m, :t, :k)"),
                 {{QStringLiteral("u"), session().CurrentUserName},
                  {QStringLiteral("m"), moduleName},
                  {QStringLiteral("t"), nowText()},
                  {QStringLiteral("k"), type}});
}

}  // namespace qv
