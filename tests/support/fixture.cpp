/*
 * Builds the account set a test runs on and takes it down again. SetUp copies the template
 * database to a temporary folder, fills the session, installs the recorder, opens the connection
 * and logs a user in. The later steps need the earlier ones, and the helpers need the open
 * connection. Session, messages and connection are shared by the whole process, so TearDown clears
 * them for the next test.
 */
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "foundation/data_modules.h"
#include "foundation/session.h"

namespace qvtest {

// The environment variable wins; without it the folder is found relative to the running test
// program.
QString programDir() {
    const QString env = qEnvironmentVariable("QV_PROGRAM_DIR");
    if (!env.isEmpty()) return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin"));
}

void AcctSetFixture::SetUp() {
    dir_ = std::make_unique<QTemporaryDir>();
    // A failed assertion leaves SetUp and skips the test body, but googletest still calls
    // TearDown.
    ASSERT_TRUE(dir_->isValid());
    const QString acctDir = QDir(dir_->path()).filePath(QStringLiteral("Data/001"));
    QDir().mkpath(acctDir);
    const QString tmpl = QDir(programDir()).filePath(QStringLiteral("ZevodAvuzod.mdb"));
    ASSERT_TRUE(QFile::copy(tmpl, QDir(acctDir).filePath(QStringLiteral("ZevodAvuzod.mdb"))))
        << "template missing: " << tmpl.toStdString();

    qv::resetSession();
    auto& s = qv::session();
    s.AppPath = QDir(programDir()).absolutePath() + QLatin1Char('/');
    s.ConfigDataPath = dir_->path() + QLatin1Char('/');
    s.AcctDataPath = acctDir;
    s.CurrentAcctCode = QStringLiteral("001");
    s.CurrentAcctName = QStringLiteral("测试帐套");
    s.WorkDate = QDateTime(workDate_, QTime(0, 0));
    s.WorkMonthOpen = true;
    s.QuantityDecimals = 2;
    s.PriceDecimals = 2;
    s.AmountDecimals = 2;

    // Shared with the message system, so `msgs` reads what the program reported.
    recorder_ = std::make_shared<qv::MessageRecorder>();
    qv::setMessages(recorder_);
    qv::DMData().open(acctDir);
    loginAs(QStringLiteral("admin"), QStringLiteral("超级用户"));
}

void AcctSetFixture::TearDown() {
    // Closed before the folder is deleted, as some platforms refuse to remove a file still open.
    qv::DMData().close();
    qv::setMessages(nullptr);
    qv::resetSession();
    dir_.reset();
}

qv::Database& AcctSetFixture::db() { return qv::db(); }

void AcctSetFixture::loginAs(const QString& code, const QString& duty) {
    auto& d = db();
    // A user already in the table keeps the stored duty; `duty` then reaches only the session.
    if (!d.exists(QStringLiteral("SELECT 1 FROM SystemUser WHERE UseCode = :c"), {{QStringLiteral("c"), code}}))
        d.execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty) VALUES (:c, :n, :d)"),
                  {{QStringLiteral("c"), code}, {QStringLiteral("n"), code}, {QStringLiteral("d"), duty}});
    auto& s = qv::session();
    s.CurrentUserCode = code;
    s.CurrentUserName = code;
    s.CurrentUserDuty = duty;
}

// Acts on whoever is logged in, so call `loginAs` first for another user. The row is added when
// missing, because the update would otherwise change nothing.
void AcctSetFixture::refuseRight(const QString& moduleId, const QString& rightWord) {
    auto& d = db();
    const qv::Params p{{QStringLiteral("u"), qv::session().CurrentUserCode}, {QStringLiteral("m"), moduleId}};
    if (!d.exists(QStringLiteral("SELECT 1 FROM UserModule WHERE UseCode = :u AND ModuleId = :m"), p))
        d.execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId) VALUES (:u, :m)"), p);
    // A column name cannot be bound as a parameter, so `rightWord` goes into the statement text
    // and must be a column of UserModule.
    d.execute(QStringLiteral("UPDATE UserModule SET %1 = 'ㄨ' WHERE UseCode = :u AND ModuleId = :m").arg(rightWord), p);
}

}  // namespace qvtest
