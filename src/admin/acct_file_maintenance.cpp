#include "admin/acct_file_maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/common.h"
#include "foundation/schema.h"
#include "foundation/set_in_use.h"

namespace qv {

namespace {

const QString kDataFile = QStringLiteral("ZevodAvuzod.mdb");

// A connection of its own, outside the program's Database layer: no busy
// wait, no pragmas, nothing cached.
class RawConnection {
public:
    RawConnection(const QString& file, bool readOnly) {
        name_ = QStringLiteral("qv_maint_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            db.setDatabaseName(file);
            QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
            if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
            db.setConnectOptions(options);
            ok_ = db.open();
        }
    }
    ~RawConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool ok() const { return ok_; }
    // Runs one statement; the first column of its first row, or an invalid
    // value when it failed (`error` then says why).
    QVariant value(const QString& sql, QString* error = nullptr) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(sql)) {
            if (error) *error = q.lastError().text();
            return {};
        }
        if (!q.next()) return QVariant(QString());
        return q.value(0);
    }

private:
    QString name_;
    bool ok_ = false;
};

// A database file and what SQLite may have left beside it.
void removeDatabaseFile(const QString& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
}

bool syncFile(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// ASCII letters folded as the NOCASE columns compare them.
QString keyOf(const QString& goods, const QString& storage) {
    QString k = goods + QChar(0x1f) + storage;
    for (QChar& c : k)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return k;
}

// Division result at `decimals` places, a half going to the even neighbour.
double roundHalfEven(double value, int decimals) {
    const long double scale = std::pow(10.0L, decimals);
    const long double scaled = static_cast<long double>(value) * scale;
    long double whole = std::floor(scaled);
    const long double diff = scaled - whole;
    // Float noise of a few units in the last place does not move a half.
    const long double eps = 1e-9L * std::max(1.0L, std::fabs(scaled));
    if (std::fabs(diff - 0.5L) <= eps) {
        if (std::fmod(whole, 2.0L) != 0) whole += 1;
    } else if (diff > 0.5L) {
        whole += 1;
    }
    return static_cast<double>(whole / scale);
}

// Stock quantities are REAL sums: a remainder of float noise is no stock.
bool isZeroQuantity(double q) { return std::fabs(q) < 1e-9; }
// Amounts are kept with 4 decimals.
double money(double v) { return RoundTo(4, v); }

struct Totals {
    double qty = 0;
    double sum = 0;
};

}  // namespace

AcctFileMaintenance::AcctFileMaintenance(QString acctDataPath) : folder_(std::move(acctDataPath)) {}

QString AcctFileMaintenance::dataFile() const { return QDir(folder_).filePath(kDataFile); }

QString AcctFileMaintenance::compactFile() const { return QDir(folder_).filePath(QStringLiteral("DBtmp.mdb")); }

QString AcctFileMaintenance::withBackupExtension(const QString& name) {
    if (name.right(4).compare(QStringLiteral(".QVB"), Qt::CaseInsensitive) == 0) return name;
    return name + QStringLiteral(".QVB");
}

bool AcctFileMaintenance::heldElsewhere(const QString& databaseFile) {
    if (!QFileInfo::exists(databaseFile)) return false;
    // Every program that has the set open keeps its mark in the set's folder,
    // which also tells of workstations whose file locks SQLite cannot see.
    if (setInUseElsewhere(QFileInfo(databaseFile).absolutePath())) return true;
    RawConnection c(databaseFile, false);
    if (!c.ok()) return true;
    // Leaving write-ahead logging needs the only connection to the file:
    // SQLite refuses while any other one, of any process, has it open.
    QString error;
    const QVariant mode = c.value(QStringLiteral("PRAGMA journal_mode=DELETE"), &error);
    return !mode.isValid() || mode.toString().compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0;
}

bool AcctFileMaintenance::isSoundAccountSet(const QString& file, QString* why) {
    const auto fail = [why](const QString& text) {
        if (why) *why = text;
        return false;
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("文件无法读取"));
    if (!f.read(16).startsWith("SQLite format 3")) return fail(QStringLiteral("不是帐套数据文件"));
    f.close();
    RawConnection c(file, true);
    if (!c.ok()) return fail(QStringLiteral("文件无法打开"));
    QString error;
    const QVariant check = c.value(QStringLiteral("PRAGMA integrity_check"), &error);
    if (!check.isValid() || check.toString() != QStringLiteral("ok"))
        return fail(QStringLiteral("文件已损坏") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    const QVariant version = c.value(QStringLiteral("SELECT VerNo FROM AcctInfo LIMIT 1"), &error);
    if (!version.isValid() || version.toString() != QLatin1String(kAcctVersion))
        return fail(QStringLiteral("不是本系统的帐套数据"));
    return true;
}

AcctFileMaintenance::Result AcctFileMaintenance::replaceWith(const QString& newFile) {
    QString why;
    if (!syncFile(newFile) || !isSoundAccountSet(newFile, &why)) {
        error_ = why.isEmpty() ? QStringLiteral("文件无法写入磁盘") : why;
        removeDatabaseFile(newFile);
        return Result::Damaged;
    }
    if (heldElsewhere(dataFile())) {
        error_ = QStringLiteral("帐套正被其他用户使用");
        removeDatabaseFile(newFile);
        return Result::Busy;
    }
    // One rename puts the new file in place: a crash leaves the old file or
    // the new one, never a mixture.
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(dataFile()).constData()) != 0) {
        error_ = QStringLiteral("无法替换帐套文件");
        removeDatabaseFile(newFile);
        return Result::Failed;
    }
    syncFolder(folder_);
    // What the checks left beside the new file's former name.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(newFile + QLatin1String(suffix));
    // The old file left no log behind (the free test above took it out of
    // write-ahead logging); a stray one must not be laid over the new file.
    QFile::remove(dataFile() + QStringLiteral("-wal"));
    QFile::remove(dataFile() + QStringLiteral("-shm"));
    QFile::remove(dataFile() + QStringLiteral("-journal"));
    return Result::Done;
}

AcctFileMaintenance::Result AcctFileMaintenance::restore(const QString& backupFile) {
    error_.clear();
    // The backup is checked before the set is touched at all; the free test
    // comes last, just before the new file goes in.
    const QString copy = QDir(folder_).filePath(QStringLiteral(".restore-") + kDataFile);
    removeDatabaseFile(copy);
    if (!QFile::copy(backupFile, copy)) {
        error_ = QStringLiteral("备份文件无法复制");
        removeDatabaseFile(copy);
        return Result::Failed;
    }
    QFile(copy).setPermissions(QFile(copy).permissions() | QFileDevice::WriteOwner);
    return replaceWith(copy);
}

AcctFileMaintenance::Result AcctFileMaintenance::compact() {
    error_.clear();
    if (heldElsewhere(dataFile())) {
        error_ = QStringLiteral("帐套正被其他用户使用");
        return Result::Busy;
    }
    // A stale copy of an earlier run is replaced.
    removeDatabaseFile(compactFile());
    {
        RawConnection c(dataFile(), true);
        QString error;
        if (!c.ok() || !c.value(QStringLiteral("VACUUM INTO '%1'").arg(QString(compactFile()).replace('\'', "''")),
                                &error)
                           .isValid()) {
            error_ = error.isEmpty() ? QStringLiteral("帐套文件无法打开") : error;
            removeDatabaseFile(compactFile());
            return Result::Failed;
        }
    }
    return replaceWith(compactFile());
}

// --- stock repair ------------------------------------------------------------------

void repairGoodsStock(Database& db, int priceDecimals, const std::function<void(int)>& progress) {
    const auto report = [&progress](int p) {
        if (progress) progress(p);
    };
    QHash<QString, Totals> opening;
    for (const Row& r : db.rows(QStringLiteral("SELECT GoodsId, StorageNo, SUM(Quantity) AS q, SUM(Sums) AS s "
                                               "FROM FirstStock GROUP BY GoodsId, StorageNo")))
        opening.insert(keyOf(r.value("GoodsId").toString(), r.value("StorageNo").toString()),
                       {r.value("q").toDouble(), money(r.value("s").toDouble())});
    report(50);
    struct Moves {
        double inQty = 0, inSum = 0, outQty = 0, outSum = 0;
    };
    QHash<QString, Moves> ledger;
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT GoodsId, StorageNo, SUM(InQty), SUM(InCostSum), SUM(OutQty), SUM(OutCostSum) "
            "FROM GsInOutDlt GROUP BY GoodsId, StorageNo"));
        while (q.next())
            ledger.insert(keyOf(q.value(0).toString(), q.value(1).toString()),
                          {q.value(2).toDouble(), money(q.value(3).toDouble()), q.value(4).toDouble(),
                           money(q.value(5).toDouble())});
    }
    report(60);
    QHash<QString, double> lastIn;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Id, LastInPrice FROM Goods"));
        while (q.next()) {
            const QString key = keyOf(q.value(0).toString(), QString());
            if (!lastIn.contains(key)) lastIn.insert(key, q.value(1).toDouble());
        }
    }

    struct StockRow {
        qint64 id;
        QString goods, storage;
    };
    QList<StockRow> rows;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Id, GoodsId, StorageNo FROM GoodsStock ORDER BY GoodsId, StorageNo, Id"));
        while (q.next()) rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    }
    report(70);

    Transaction t(db);
    QString lastKey;
    bool first = true;
    int done = 0;
    for (const StockRow& row : rows) {
        const QString key = keyOf(row.goods, row.storage);
        if (!first && key == lastKey) {
            db.execute(QStringLiteral("DELETE FROM GoodsStock WHERE Id = :id"), {{QStringLiteral("id"), row.id}});
            continue;
        }
        first = false;
        lastKey = key;
        const Totals open = opening.value(key);
        const Moves moves = ledger.value(key);
        double qty = open.qty + moves.inQty - moves.outQty;
        if (isZeroQuantity(qty)) qty = 0;
        const double sum = money(open.sum + moves.inSum - moves.outSum);
        const double price = qty == 0 ? lastIn.value(keyOf(row.goods, QString()), 0.0)
                                      : roundHalfEven(sum / qty, priceDecimals);
        db.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = :q, CostSum = :s, CostPrice = :p WHERE Id = :id"),
                   {{QStringLiteral("q"), qty},
                    {QStringLiteral("s"), sum},
                    {QStringLiteral("p"), RoundTo(priceDecimals, price)},
                    {QStringLiteral("id"), row.id}});
        if (++done % 2000 == 0) report(70 + static_cast<int>(29.0 * done / std::max<qsizetype>(1, rows.size())));
    }
    t.commit();
    report(100);
}

}  // namespace qv
