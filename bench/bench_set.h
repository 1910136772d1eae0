// What the benchmarks over an account set share: a fresh copy of the
// program's account-set template in a temporary folder, and the session the
// program's code runs in (messages recorded, a user, the business date and
// the account set's decimals), opened and closed alike everywhere.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTime>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_sql.h"
#include "foundation/data_modules.h"
#include "foundation/memory_return.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qvbench {

// The program folder: QV_PROGRAM_DIR from the environment, or the build's.
inline QString programDir() {
    const QString dir = qEnvironmentVariable("QV_PROGRAM_DIR");
    return dir.isEmpty() ? QStringLiteral(QV_PROGRAM_DIR) : dir;
}

// Copies the account-set template to `file`.
inline void copyTemplate(const QString& file) {
    if (!QFile::copy(QDir(programDir()).filePath(QStringLiteral("ZevodAvuzod.mdb")), file))
        throw std::runtime_error("the account-set template is missing; build the program first");
}

// Copies the template into `root`/Data/`code`; returns the account-set
// folder and puts the database file into `file`.
inline QString copyAccountSet(const QString& root, QString& file, const QString& code = QStringLiteral("001")) {
    const QString acct = QDir(root).filePath(QStringLiteral("Data/") + code);
    QDir().mkpath(acct);
    file = QDir(acct).filePath(QStringLiteral("ZevodAvuzod.mdb"));
    copyTemplate(file);
    return acct;
}

// The session values a benchmark sets; the rest keep a fresh process's.
struct SessionSettings {
    QDate day;  // the business date; none when invalid
    QTime time{0, 0};
    bool monthOpen = false;
    int quantityDecimals = 0;
    int priceDecimals = 0;
    int amountDecimals = 0;
    double taxRate = 0;
    bool superUser = false;
    QString user = QStringLiteral("admin");  // none when empty
};

// The session of the benchmarks that save documents: the month open, two
// decimals for quantities and amounts, four for prices, the super user.
inline SessionSettings documentSession(const QDate& day, double taxRate = 0) {
    return {.day = day,
            .monthOpen = true,
            .quantityDecimals = 2,
            .priceDecimals = 4,
            .amountDecimals = 2,
            .taxRate = taxRate,
            .superUser = true};
}

// Records the messages and sets the session, the account set not opened.
inline void startSession(const SessionSettings& set) {
    // As the program does at its start.
    qv::keepFreedMemoryForReuse();
    qv::setMessages(std::make_shared<qv::MessageRecorder>());
    auto& s = qv::session();
    if (set.day.isValid()) s.WorkDate = QDateTime(set.day, set.time);
    s.WorkMonthOpen = set.monthOpen;
    s.QuantityDecimals = set.quantityDecimals;
    s.PriceDecimals = set.priceDecimals;
    s.AmountDecimals = set.amountDecimals;
    s.DefaultTaxRate = set.taxRate;
    if (!set.user.isEmpty()) s.CurrentUserCode = s.CurrentUserName = set.user;
    if (set.superUser) s.CurrentUserDuty = QStringLiteral("超级用户");
}

// startSession, then the account set in folder `acct` opened as the
// program's connection.
inline void openSession(const QString& acct, const SessionSettings& set) {
    startSession(set);
    qv::DMData().open(acct);
}

inline void closeSession() {
    qv::DMData().close();
    qv::setMessages(nullptr);
}

// Writes `file` through to the disk and reads it once, so that a first
// measured run finds the set as a program opening a set that has lain on
// the disk a while finds it: no write-back of a set just filled still
// under way (its interrupts are counted to whatever runs), and the same
// system cache for the program's side and the plain one, whichever runs
// first.
inline void settleOnDisk(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    std::vector<char> chunk(1 << 20);
    while (::read(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::close(fd);
}

// The account set most benchmarks fill: a copy of the template in
// `dir`/Data/001. A benchmark's set derives from it and adds open().
struct AccountSetBase {
    QTemporaryDir dir;
    QString acct;  // the account set's folder
    QString file;  // its database file

    void copyTemplate() { acct = copyAccountSet(dir.path(), file); }
    void close() { closeSession(); }
};

}  // namespace qvbench
