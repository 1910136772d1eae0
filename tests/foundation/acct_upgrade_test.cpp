// An account set made by an earlier release is brought up to date when it
// is opened: renamed rights modules get their new name, the rights stay;
// what returns took back is worked out again from the stored returns.
#include <gtest/gtest.h>

#include "foundation/acct_upgrade.h"
#include "foundation/data_modules.h"
#include "foundation/return_marks.h"
#include "foundation/session.h"
#include "foundation/supplier_register.h"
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
    // A new set is at this version's level; an older one is below it.
    EXPECT_EQ(db().scalar("PRAGMA user_version").toInt(), kAcctUpgradeLevel);
    db().exec("PRAGMA user_version = 0");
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
    for (const char* index : {"ix_DetailGsOutT_OldBillNo", "ix_DetailGsInT_OldBillNo"})
        EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :n"),
                                {{QStringLiteral("n"), QString::fromLatin1(index)}}))
            << index;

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

namespace {

QStringList schemaOf(Database& d) {
    QStringList out;
    for (const Row& r : d.rows("SELECT type || ':' || name || ':' || IFNULL(sql, '') FROM sqlite_master ORDER BY 1"))
        out << r.first().toString();
    return out;
}

// A set made by an earlier release: a view and a trigger of older text, an
// index and a window caption it never had, an assembly bill and its
// reversal without the document's amount. Opening lays down this version's
// objects, adds the caption, works the amounts out and keeps every other
// row; a second opening changes nothing.
TEST_F(AcctUpgradeTest, AnEarlierReleasesViewsIndexesCaptionsAndAssemblyTotalsAreBroughtUpToDate) {
    const QStringList current = schemaOf(db());
    // Older text: the same statement with a comment of its own.
    const auto older = [&](const char* type, const char* name, const char* before) {
        QString sql = db().scalar("SELECT sql FROM sqlite_master WHERE name = :n", {{"n", QString::fromLatin1(name)}})
                          .toString();
        const qsizetype at = sql.indexOf(QLatin1String(before));
        ASSERT_GE(at, 0) << name;
        sql.insert(at, QStringLiteral("/* older */ "));
        db().execute(QStringLiteral("DROP %1 %2").arg(QLatin1String(type), QLatin1String(name)));
        db().execute(sql);
    };
    older("TRIGGER", "tr_UserModule_OrderId", "BEGIN");
    // A view replaced takes its INSTEAD OF trigger with it: it comes back.
    older("VIEW", "QueryFirstStock", "SELECT");
    ASSERT_FALSE(db().exists("SELECT 1 FROM sqlite_master WHERE name = 'tr_QueryFirstStock_Update'"));
    db().execute("DROP VIEW QueryOperationer");
    db().execute("CREATE VIEW QueryOperationer AS SELECT 1 AS Id");
    db().execute("DROP INDEX ix_DetailGsOutT_OldBillNo");
    db().execute("DELETE FROM SystemModule WHERE ModuleCode = 'FrmStockfb'");
    db().execute("UPDATE SystemModule SET ModuleName = '我的明细帐' WHERE ModuleCode = 'FrmStockDlt'");
    db().execute("INSERT INTO GoodsComb (BillNo, TotalSum, TotalInSum, TotalOutSum, isRed, ChongNo) VALUES "
                 "('ZC1', 0, 120, 120, 0, 'ZC2'), ('ZC2', 0, 120, 120, 1, 'ZC1'), ('ZC3', 0, 0, 0, 0, '')");
    ASSERT_NE(schemaOf(db()), current);

    reopen();
    EXPECT_EQ(schemaOf(db()), current);
    EXPECT_EQ(db().scalar("SELECT ModuleName FROM SystemModule WHERE ModuleCode = 'FrmStockfb'").toString(),
              QString::fromUtf8("库存状况分布"));
    EXPECT_EQ(db().scalar("SELECT ModuleName FROM SystemModule WHERE ModuleCode = 'FrmStockDlt'").toString(),
              QString::fromUtf8("我的明细帐"));
    const auto total = [&](const char* bill) {
        return db().scalar("SELECT TotalSum FROM GoodsComb WHERE BillNo = :b", {{"b", QString::fromLatin1(bill)}}).toDouble();
    };
    EXPECT_EQ(total("ZC1"), 120);
    EXPECT_EQ(total("ZC2"), -120);
    EXPECT_EQ(total("ZC3"), 0);
    // The replaced view answers with this version's columns.
    EXPECT_TRUE(db().hasColumn("QueryOperationer", "GraspSum"));

    const int version = db().scalar("PRAGMA schema_version").toInt();
    const int changes = db().scalar("SELECT COUNT(*) FROM SystemModule").toInt();
    reopen();
    EXPECT_EQ(db().scalar("PRAGMA schema_version").toInt(), version);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SystemModule").toInt(), changes);
}

// A set made before document masters carried a version stamp and a
// document key: opening adds the columns and their triggers, with the same
// table statements a new set has. A document stored then keeps no stamp
// until its first change gives it one, and no key (its row tells it apart);
// a document saved after gets a key of its own, which no change alters. A
// second opening changes nothing.
TEST_F(AcctUpgradeTest, DocumentMastersOfAnEarlierReleaseGetTheirVersionStampAndKey) {
    const QStringList current = schemaOf(db());
    db().execute("INSERT INTO GoodsOut (BillNo, Dates) VALUES ('XS1', '2026-12-01')");
    for (const char* t : {"GoodsIn", "GoodsOut", "GoodsMix", "GoodsPay", "GoodsBank"}) {
        db().execute(QStringLiteral("DROP TRIGGER tr_%1_DocKey_Insert").arg(QLatin1String(t)));
        db().execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN DocKey").arg(QLatin1String(t)));
        for (const char* when : {"Insert", "Update"})
            db().execute(QStringLiteral("DROP TRIGGER tr_%1_VerStamp_%2").arg(QLatin1String(t), QLatin1String(when)));
        db().execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN VerStamp").arg(QLatin1String(t)));
    }
    ASSERT_FALSE(db().hasColumn("GoodsOut", "VerStamp"));

    reopen();
    EXPECT_EQ(schemaOf(db()), current);
    EXPECT_TRUE(db().scalar("SELECT VerStamp FROM GoodsOut WHERE BillNo = 'XS1'").isNull());
    EXPECT_TRUE(db().scalar("SELECT DocKey FROM GoodsOut WHERE BillNo = 'XS1'").isNull());
    db().execute("UPDATE GoodsOut SET CheckStr = '已审核' WHERE BillNo = 'XS1'");
    const QString stamp = db().scalar("SELECT VerStamp FROM GoodsOut WHERE BillNo = 'XS1'").toString();
    EXPECT_EQ(stamp.size(), 16);
    db().execute("UPDATE GoodsOut SET CheckStr = '未审核' WHERE BillNo = 'XS1'");
    EXPECT_NE(db().scalar("SELECT VerStamp FROM GoodsOut WHERE BillNo = 'XS1'").toString(), stamp);
    EXPECT_TRUE(db().scalar("SELECT DocKey FROM GoodsOut WHERE BillNo = 'XS1'").isNull());

    // A document saved now: a key, kept through a renumbering; a copy of
    // its row is a document of its own.
    db().execute("INSERT INTO GoodsOut (BillNo, Dates) VALUES ('XS2', '2026-12-02')");
    const QVariant key = db().scalar("SELECT DocKey FROM GoodsOut WHERE BillNo = 'XS2'");
    ASSERT_FALSE(key.isNull());
    db().execute("UPDATE GoodsOut SET BillNo = 'XS3', Dates = '2026-12-03' WHERE BillNo = 'XS2'");
    EXPECT_EQ(db().scalar("SELECT DocKey FROM GoodsOut WHERE BillNo = 'XS3'"), key);
    db().execute("INSERT INTO GoodsOut (BillNo, Dates, DocKey) SELECT 'XS4', Dates, DocKey FROM GoodsOut WHERE BillNo = 'XS3'");
    EXPECT_NE(db().scalar("SELECT DocKey FROM GoodsOut WHERE BillNo = 'XS4'"), key);

    const int version = db().scalar("PRAGMA schema_version").toInt();
    reopen();
    EXPECT_EQ(db().scalar("PRAGMA schema_version").toInt(), version);
}

}  // namespace

namespace {

// A set whose rows keep some steps of the refresh from completing: repeated
// bill numbers and stock rows that the dropped unique indexes would refuse,
// and captions that a trigger of the set refuses. It opens all the same,
// with each of those left as it was and named in one notice (the stock rows
// with the repair that mends them); every other step is done.
TEST_F(AcctUpgradeTest, StepsThatFailOnTheSetsRowsAreLeftAndTheSetOpens) {
    db().execute("DROP INDEX ux_GoodsIn_BillNo");
    db().execute("INSERT INTO GoodsIn (BillNo, Dates) VALUES ('JH1', '2026-12-01'), ('JH1', '2026-12-02')");
    db().execute("DROP INDEX ux_GoodsStock");
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('G1', 'W1', 1), ('g1', 'w1', 2)");
    db().execute("DELETE FROM SystemModule WHERE ModuleCode = 'FrmStockfb'");
    db().execute("CREATE TRIGGER qv_no_caption BEFORE INSERT ON SystemModule BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // What can be done: an index dropped and a view of other text.
    db().execute("DROP INDEX ix_GoodsIn_Dates");
    db().execute("DROP VIEW QueryOperationer");
    db().execute("CREATE VIEW QueryOperationer AS SELECT 1 AS Id");
    msgs().clear();

    ASSERT_NO_THROW(reopen());
    ASSERT_TRUE(db().isOpen());
    const QStringList left = DMData().Unrefreshed;
    ASSERT_EQ(left.size(), 3) << left.join('\n').toStdString();
    const auto line = [&](const char* word) {
        for (const QString& l : left)
            if (l.contains(QString::fromUtf8(word))) return l;
        return QString();
    };
    EXPECT_TRUE(line("ux_GoodsStock").contains(QString::fromUtf8("\"修复数据\"")));
    EXPECT_TRUE(line("ux_GoodsIn_BillNo").contains(QString::fromUtf8("重复")));
    EXPECT_FALSE(line("ux_GoodsIn_BillNo").contains(QString::fromUtf8("修复数据")));
    EXPECT_TRUE(line("窗口标题").contains(QString::fromUtf8("refused")));
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().lastText(), unrefreshedText(left));
    for (const QString& l : left) EXPECT_TRUE(msgs().lastText().contains(l));
    // SQLite's words, without the text Qt's driver adds to every failure.
    EXPECT_TRUE(line("ux_GoodsIn_BillNo").contains(QString::fromUtf8("UNIQUE constraint failed")));
    EXPECT_FALSE(msgs().lastText().contains(QString::fromUtf8("Unable to")));

    // Left as they were.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsIn WHERE BillNo = 'JH1'").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsStock").toInt(), 2);
    EXPECT_FALSE(db().exists("SELECT 1 FROM SystemModule WHERE ModuleCode = 'FrmStockfb'"));
    // Done.
    EXPECT_TRUE(db().exists("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'ix_GoodsIn_Dates'"));
    EXPECT_TRUE(db().hasColumn("QueryOperationer", "GraspSum"));
    EXPECT_EQ(db().transactionDepth(), 0);

    // Once the rows are mended, the next opening finishes the refresh.
    db().execute("UPDATE GoodsIn SET BillNo = 'JH2' WHERE Dates = '2026-12-02'");
    db().execute("DELETE FROM GoodsStock WHERE GoodsId = 'g1'");
    db().execute("DROP TRIGGER qv_no_caption");
    msgs().clear();
    reopen();
    EXPECT_TRUE(DMData().Unrefreshed.isEmpty());
    EXPECT_TRUE(msgs().texts().isEmpty());
    for (const char* index : {"ux_GoodsIn_BillNo", "ux_GoodsStock"})
        EXPECT_TRUE(db().exists("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :n",
                                {{"n", QString::fromLatin1(index)}}))
            << index;
    EXPECT_TRUE(db().exists("SELECT 1 FROM SystemModule WHERE ModuleCode = 'FrmStockfb'"));
}

}  // namespace

namespace {

// Supplier partners written without their row in the supplier register (by
// an import of an earlier release) get it when the set is opened, from the
// partner's values; rows already there and rows only in the register stay.
TEST_F(AcctUpgradeTest, SupplierPartnersWithoutTheirSupplierRowGetItOnOpening) {
    db().execute("INSERT INTO Client (Id, Name, Tel, Remarks, IsSupplier, FirstDate) VALUES "
                 "('G01', '五金一厂', '0571-1', '月结', 1, '2026-01-01'), ('G02', '五金二厂', NULL, NULL, -1, NULL), "
                 "('K01', '门市客户', NULL, NULL, 0, NULL), ('B01', '新名', NULL, NULL, 1, NULL)");
    db().execute("INSERT INTO Supplier (Id, Name, FirstOwe) VALUES ('B01', '旧名', 300), ('Z01', '只在供应商资料', 0)");
    ASSERT_TRUE(SupplierRegister::hasMissingRows(db()));

    reopen();
    EXPECT_TRUE(DMData().Unrefreshed.isEmpty()) << DMData().Unrefreshed.join('\n').toStdString();
    QStringList rows;
    for (const Row& r : db().rows("SELECT Id || '/' || Name || '/' || IFNULL(Tel, '') || '/' || IFNULL(Remarks, '') "
                                  "|| '/' || IFNULL(FirstDate, '') || '/' || FirstOwe FROM Supplier ORDER BY Id"))
        rows << r.first().toString();
    EXPECT_EQ(rows, (QStringList{"B01/旧名////300.0", "G01/五金一厂/0571-1/月结/2026-01-01/0.0", "G02/五金二厂////0.0",
                                 "Z01/只在供应商资料////0.0"}));
    EXPECT_FALSE(SupplierRegister::hasMissingRows(db()));
}

// Codes an earlier release stored as a Chinese input method typed them (a
// barcode, a postcode, a mobile, an ID-card number) are the characters they
// stand for once the set is opened, so the digits a scanner sends find the
// goods; names, addresses and the goods code are left as they are.
TEST_F(AcctUpgradeTest, FullWidthCodesStoredByAnEarlierReleaseAreMendedOnOpening) {
    db().execute(QStringLiteral("INSERT INTO Goods (Id, Name, Barcode) VALUES ('Ｇ１', '１号货', '６９０１２３４５６７８９'), "
                                "('G2', '二号货', '6901234567890')"));
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name, PostCode, HTel, Addr, TaxNo) VALUES "
                                "('K1', '甲', '２０００３０', '１３８\u3000０００１', '中山路１号', 'ＡＢ１２')"));
    db().execute(QStringLiteral("INSERT INTO Operationer (Id, Name, CardId) VALUES ('E1', '李', '３３０１０６１９９００１０１００１Ｘ')"));

    reopen();
    EXPECT_TRUE(DMData().Unrefreshed.isEmpty()) << DMData().Unrefreshed.join('\n').toStdString();
    const Row g1 = db().row(QStringLiteral("SELECT * FROM Goods WHERE Name = '１号货'"));
    EXPECT_EQ(g1.value("Barcode").toString(), "690123456789");
    EXPECT_EQ(g1.value("Id").toString(), QStringLiteral("Ｇ１"));
    EXPECT_EQ(db().scalar("SELECT Barcode FROM Goods WHERE Id = 'G2'").toString(), "6901234567890");
    const Row k1 = db().row("SELECT * FROM Client WHERE Id = 'K1'");
    EXPECT_EQ(k1.value("PostCode").toString(), "200030");
    EXPECT_EQ(k1.value("HTel").toString(), "138 0001");
    EXPECT_EQ(k1.value("TaxNo").toString(), "AB12");
    EXPECT_EQ(k1.value("Addr").toString(), QStringLiteral("中山路１号"));
    EXPECT_EQ(db().scalar("SELECT CardId FROM Operationer WHERE Id = 'E1'").toString(), "33010619900101001X");
}

}  // namespace
