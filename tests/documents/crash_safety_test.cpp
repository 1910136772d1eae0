// Saves, edits and deletes killed at random moments must leave every document
// whole or absent. The test program runs itself as the child that does the
// work (a test that only acts when the parent hands it an account set), and
// the parent kills it with SIGKILL after a random wait.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <memory>

#include <signal.h>

#include "doc_fixture.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "test_bills.h"

using qv::BillState;
using qv::Row;

namespace {

// The parent passes the account path and the seed through the child's environment; the ready line
// travels back on the child's output.
const char* const kAcctEnv = "QV_CRASH_ACCT";
const char* const kSeedEnv = "QV_CRASH_SEED";
const char* const kReady = "QV-CRASH-READY";

// One to four lines with whole quantities from 1 to 9, each amount the quantity times a whole
// number from 1 to 5. Goods and warehouses may repeat within a document.
QList<Row> randomLines(QRandomGenerator& rng) {
    static const char* goods[] = {"G1", "G2", "G3"};
    static const char* storages[] = {"CK1", "CK2"};
    QList<Row> lines;
    const int n = 1 + rng.bounded(4);
    for (int i = 0; i < n; ++i) {
        const double qty = 1 + rng.bounded(9);
        lines << qvtest::billLine(goods[rng.bounded(3)], storages[rng.bounded(2)], qty, qty * (1 + rng.bounded(5)));
    }
    return lines;
}

// The document's own record of how many lines it was saved with.
QString lineMark(int n) { return QStringLiteral("lines=%1").arg(n); }

// The child: saves, edits and deletes documents until it is killed (or, should
// nobody kill it, for a bounded time).
TEST(CrashChild, WorksUntilKilled) {
    // In an ordinary run of the test program the variable is not set and the test skips itself.
    const QString acct = qEnvironmentVariable(kAcctEnv);
    if (acct.isEmpty()) GTEST_SKIP() << "runs only as the child of the crash test";
    auto& s = qv::session();
    s.CurrentUserCode = s.CurrentUserName = QStringLiteral("admin");
    s.CurrentUserDuty = QStringLiteral("超级用户");
    s.WorkDate = QDateTime(QDate(2026, 12, 14), QTime());
    s.QuantityDecimals = s.PriceDecimals = s.AmountDecimals = 2;
    auto recorder = std::make_shared<qv::MessageRecorder>();
    // Nobody sits at the child, so a message that asks something is answered with Ok by default.
    recorder->setFallback(qv::Messages::Button::Ok);
    qv::setMessages(recorder);
    qv::DMData().open(acct);
    qv::Database& db = qv::db();
    // The seed fixes the choices drawn from this generator. The document picked by the SQL
    // random() and the moment of the kill still differ from run to run.
    QRandomGenerator rng(qEnvironmentVariable(kSeedEnv).toUInt());
    qvtest::TestReceipt receipt(db);
    qvtest::TestIssue issue(db);

    std::printf("%s\n", kReady);
    // Output to a pipe is buffered; without the flush the parent could wait for the ready line in
    // vain. It is sent only once the account set is open, so the kill falls into the document work
    // and not the start-up.
    std::fflush(stdout);
    QElapsedTimer limit;
    limit.start();
    // Twenty seconds is far beyond the parent's longest wait of a quarter second, and it ends a
    // child whose parent has gone.
    while (limit.elapsed() < 20000) {
        const bool isReceipt = rng.bounded(3) != 0;
        qvtest::TestBill& bill = isReceipt ? static_cast<qvtest::TestBill&>(receipt) : issue;
        // Of ten values, 0 to 5 add, 6 and 7 edit, 8 and 9 delete. While the chosen table is empty
        // there is nothing to edit or delete, so the turn adds instead.
        const int op = rng.bounded(10);
        const QString existing =
            db.scalar(QStringLiteral("SELECT BillNo FROM %1 ORDER BY random() LIMIT 1").arg(bill.MasterTable()))
                .toString();
        if (op < 6 || existing.isEmpty()) {
            QList<Row> lines = randomLines(rng);
            Row master = qvtest::billMaster(QDate(2026, 12, 1 + rng.bounded(14)),
                                            isReceipt ? QStringLiteral("Supplier") : QStringLiteral("Client"));
            // The mark is saved with the master and the lines are saved beside it, so a save cut
            // in half shows up as a count that disagrees with the mark.
            master["Remark"] = lineMark(lines.size());
            ASSERT_TRUE(bill.Save(BillState::Add, qv::kNewBillNo, master, lines));
        } else if (op < 8) {
            QList<Row> lines = randomLines(rng);
            Row master = bill.StoredMaster(existing);
            // An edit may change the number of lines, so the mark is renewed with it; the old mark
            // would make a whole document look broken.
            master["Remark"] = lineMark(lines.size());
            ASSERT_TRUE(bill.Save(BillState::Edit, existing, master, lines));
        } else {
            ASSERT_TRUE(bill.Delete(existing, bill.StoredMaster(existing)));
        }
    }
}

class CrashSafetyTest : public qvtest::DocFixture {
protected:
    // Every stored document is whole: its lines as many as it was saved with,
    // one ledger row per line; no line or ledger row without its document.
    void expectWholeDocuments(int& documents) {
        struct Kind {
            const char* master;
            const char* detail;
        };
        for (const Kind& k : {Kind{"GoodsIn", "DetailGsIn"}, Kind{"GoodsOut", "DetailGsO"}}) {
            SCOPED_TRACE(k.master);
            for (const Row& m : db().rows(QStringLiteral("SELECT BillNo, Remark FROM %1").arg(k.master))) {
                const QString no = m.value("BillNo").toString();
                const qv::Params p{{"b", no}};
                const int lines = count(k.detail, "BillNo = :b", p);
                EXPECT_EQ(m.value("Remark").toString(), lineMark(lines)) << no.toStdString();
                EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", p), lines) << no.toStdString();
                ++documents;
            }
            // The loop above starts from the masters and cannot see lines left without one; this
            // count does.
            EXPECT_EQ(count(k.detail, QStringLiteral("BillNo NOT IN (SELECT BillNo FROM %1)").arg(k.master)), 0);
        }
        // Receipts and issues share one ledger, so its rows are compared with both master tables
        // together.
        EXPECT_EQ(count("GsInOutDlt", "BillNo NOT IN (SELECT BillNo FROM GoodsIn UNION SELECT BillNo FROM GoodsOut)"),
                  0);
        EXPECT_TRUE(stockHolds());
    }
};

TEST_F(CrashSafetyTest, KilledSavesLeaveEveryDocumentWholeOrAbsent) {
    for (const char* g : {"G1", "G2", "G3"}) addGoods(g, 0, 2);
    const QString acct = qv::session().AcctDataPath;
    const quint32 seed = QRandomGenerator::global()->generate();
    // Printed with a failure, so the run's random choices can be traced.
    SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
    QRandomGenerator rng(seed);

    int documents = 0;
    int killedRunning = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // The parent lets go of the account set while the child works on it. The open after the
        // kill then reads what was really left on disk.
        qv::DMData().close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kAcctEnv, acct);
        env.insert(kSeedEnv, QString::number(rng.generate()));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same program again, limited to the one test that does the work.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CrashChild.WorksUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        // Also ends when the child dies early, so a failed start is reported with its output below
        // and does not hang the test.
        while (!out.contains(kReady) && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            out += child.readAll();
        }
        ASSERT_TRUE(out.contains(kReady)) << out.toStdString();

        // Let it work for a random stretch, then kill it wherever it is.
        const qint64 waitMicros = rng.bounded(10000, 250000);
        QElapsedTimer timer;
        timer.start();
        while (timer.nsecsElapsed() / 1000 < waitMicros && child.state() == QProcess::Running)
            child.waitForFinished(1);
        if (child.state() == QProcess::Running) {
            ++killedRunning;
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        }
        // The child must be gone before the account set is opened again, or the check could run
        // beside its last writes.
        ASSERT_TRUE(child.waitForFinished(10000));
        out += child.readAll();
        // A save or delete that failed by itself in the child ends its test there; the merged
        // output brings that to light here.
        EXPECT_FALSE(out.contains("[  FAILED  ]")) << out.toStdString();

        qv::DMData().open(acct);
        // The account set is carried from round to round, so each count covers all documents
        // stored so far, and the last one stands for the run.
        int now = 0;
        expectWholeDocuments(now);
        documents = now;
        // Later rounds would build on damaged data and hide which kill caused it.
        if (HasFailure()) return;
    }
    // A child that stopped by itself would prove nothing about a kill, so each of the ten must
    // have been caught running.
    EXPECT_EQ(killedRunning, 10);
    // With no documents left the checks would pass without having looked at any.
    EXPECT_GT(documents, 0);
}

}  // namespace
