// An account set made by an earlier release is brought up to date when it
// is opened: renamed rights modules get their new name, the rights stay.
#include <gtest/gtest.h>

#include "foundation/data_modules.h"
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
