// An account set made by an earlier release is brought up to date when it
// is opened: renamed rights modules get their new name, the rights stay;
// what returns took back is worked out again from the stored returns.
#include <gtest/gtest.h>

#include "foundation/data_modules.h"
#include "foundation/return_marks.h"
#include "foundation/session.h"
#include "support/fixture.h"

using namespace qv;

namespace {

class AcctUpgradeTest : public qvtest::AcctSetFixture {
protected:
    void reopen() {
        DMData().close();
        DMData().open(session().AcctDataPath);
    }
    QString smsTopUpName(const QString& user) {
        return db().scalar(QStringLiteral("SELECT ModuleName FROM UserModule WHERE UseCode = :u AND ModuleId = "
                                          "'FrmSmsAddData'"),
                           {{QStringLiteral("u"), user}})
            .toString();
    }
    QString right(const QString& user, const char* column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM UserModule WHERE UseCode = :u AND ModuleId = "
                                          "'FrmSmsAddData'")
                               .arg(QLatin1String(column)),
                           {{QStringLiteral("u"), user}})
            .toString();
    }
};

TEST_F(AcctUpgradeTest, OldSmsTopUpNameIsRenamedOnOpenAndTheGrantedRightsStay) {
    // As an older set holds them: the template user and two users copied
    // from it under the old name, one with rights refused, and a user whose
    // row carries a name of its own.
    for (const char* user : {"U01", "U02", "U03"})
        db().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, ModuleName, OrderId, RBrow, RAdd, "
                                    "REdit, RDelete, RRun, RPrint, RFace, RCheck, RReCheck, Sortmst, Sortdlt) "
                                    "SELECT :u, ModuleId, ModuleName, OrderId, RBrow, RAdd, REdit, RDelete, RRun, "
                                    "RPrint, RFace, RCheck, RReCheck, Sortmst, Sortdlt FROM UserModule "
                                    "WHERE UseCode = '000000'"),
                     {{QStringLiteral("u"), QString::fromLatin1(user)}});
    db().execute(QStringLiteral("UPDATE UserModule SET ModuleName = '短信帐号充值' WHERE ModuleId = 'FrmSmsAddData' "
                                "AND UseCode IN ('000000', 'U01', 'U02')"));
    db().execute(QStringLiteral("UPDATE UserModule SET RAdd = 'ㄨ', RDelete = 'ㄨ' WHERE ModuleId = 'FrmSmsAddData' "
                                "AND UseCode = 'U02'"));
    db().execute(QStringLiteral("UPDATE UserModule SET ModuleName = '充值' WHERE ModuleId = 'FrmSmsAddData' "
                                "AND UseCode = 'U03'"));
    const int rowsBefore = db().scalar(QStringLiteral("SELECT COUNT(*) FROM UserModule")).toInt();

    reopen();

    const struct {
        const char* user;
        const char* name;
    } expected[] = {{"000000", "短信充值"}, {"U01", "短信充值"}, {"U02", "短信充值"}, {"U03", "充值"}};
    for (const auto& e : expected) EXPECT_EQ(smsTopUpName(QString::fromLatin1(e.user)), QString::fromUtf8(e.name)) << e.user;
    EXPECT_EQ(right(QStringLiteral("U02"), "RAdd"), QStringLiteral("ㄨ"));
    EXPECT_EQ(right(QStringLiteral("U02"), "RDelete"), QStringLiteral("ㄨ"));
    EXPECT_EQ(right(QStringLiteral("U02"), "RBrow"), QStringLiteral("√"));
    EXPECT_FALSE(CheckRight(db(), QStringLiteral("U02"), QStringLiteral("FrmSmsAddData"), QStringLiteral("RAdd"), false));
    EXPECT_TRUE(CheckRight(db(), QStringLiteral("U01"), QStringLiteral("FrmSmsAddData"), QStringLiteral("RAdd"), false));
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM UserModule WHERE ModuleName = '短信帐号充值'")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM UserModule")).toInt(), rowsBefore);

    // Opening the set again finds nothing left to do and changes nothing.
    reopen();
    for (const auto& e : expected) EXPECT_EQ(smsTopUpName(QString::fromLatin1(e.user)), QString::fromUtf8(e.name)) << e.user;
    EXPECT_EQ(right(QStringLiteral("U02"), "RAdd"), QStringLiteral("ㄨ"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM UserModule")).toInt(), rowsBefore);
}

}  // namespace

namespace {

// Marks written the way earlier releases wrote them: each return replaced
// the figures of the line it named, a reversal of a bill copied them, and
// the returns were not found by the bill they name.
TEST_F(AcctUpgradeTest, ReturnMarksAreWorkedOutAgainOnceFromTheStoredReturns) {
    db().execute("DROP INDEX ix_DetailGsOutT_OldBillNo");
    db().execute("DROP INDEX ix_DetailGsInT_OldBillNo");
    // XS1: G1 on two lines, returned 1 + 1 (2 and 3 back, cost 0.8 each),
    // showing the last return only; XS2 its reversal, with the marks copied.
    db().execute("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackQty, BackSum, BCostSum) VALUES "
                 "('XS1', 1, 'G1', 5, 25, 1, 3, 0.8), ('XS1', 2, 'G1', 2, 10, 0, 0, 0), "
                 "('XS2', 1, 'G1', -5, -25, 1, 3, 0.8)");
    db().execute("INSERT INTO DetailGsOutT (BillNo, ItemIndex, GoodsId, Quantity, Sums, CostSum, OldBillNo) VALUES "
                 "('XT1', 1, 'G1', 1, 2, 0.8, 'XS1'), ('XT2', 1, 'g1', 1, 3, 0.8, 'XS1')");
    // JH1 returned 2 for 30 and the return reversed: nothing is left.
    db().execute("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackQty, BackSum, BCostsum) VALUES "
                 "('JH1', 1, 'G1', 10, 120, 2, 30, 30)");
    db().execute("INSERT INTO DetailGsInT (BillNo, ItemIndex, GoodsId, Quantity, Sums, OldBillNo) VALUES "
                 "('JT1', 1, 'G1', 2, 30, 'JH1'), ('JT2', 1, 'G1', -2, -30, 'JH1')");
    const auto marks = [&](const char* table, const char* bill, int item) {
        const Row r = db().row(QStringLiteral("SELECT BackQty, BackSum, BCostSum AS BCostSum FROM %1 WHERE BillNo = :b AND "
                                              "ItemIndex = :i")
                                   .arg(QLatin1String(table)),
                               {{QStringLiteral("b"), QString::fromLatin1(bill)}, {QStringLiteral("i"), item}});
        return QStringLiteral("%1/%2/%3")
            .arg(r.value("BackQty").toDouble())
            .arg(r.value("BackSum").toDouble())
            .arg(r.value("BCostSum").toDouble());
    };

    reopen();
    EXPECT_EQ(marks("DetailGsO", "XS1", 1), QStringLiteral("2/5/1.6"));
    EXPECT_EQ(marks("DetailGsO", "XS1", 2), QStringLiteral("0/0/0"));
    EXPECT_EQ(marks("DetailGsO", "XS2", 1), QStringLiteral("0/0/0"));
    EXPECT_EQ(marks("DetailGsIn", "JH1", 1), QStringLiteral("0/0/0"));
    EXPECT_TRUE(returnMarkIndexesPresent(db()));

    // Opening the set again finds nothing left to do and writes nothing.
    db().execute("CREATE TABLE qv_writes (t TEXT)");
    for (const char* t : {"DetailGsO", "DetailGsIn"})
        db().execute(QStringLiteral("CREATE TRIGGER qv_w_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO qv_writes VALUES ('%1'); "
                                    "END")
                         .arg(QLatin1String(t)));
    reopen();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM qv_writes")).toInt(), 0);
    EXPECT_EQ(marks("DetailGsO", "XS1", 1), QStringLiteral("2/5/1.6"));
}

}  // namespace
