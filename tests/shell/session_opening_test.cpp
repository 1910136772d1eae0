// Opening a session in the main window's order, and re-login into another
// account set.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "foundation/data_modules.h"
#include "shell/login.h"
#include "foundation/session.h"
#include "shell/session_opening.h"
#include "shell/window_metadata.h"
#include "support/fixture.h"

using namespace qv;

namespace {

class SessionOpeningTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        db().execute(QStringLiteral("UPDATE AcctInfo SET CorpName = '甲公司', IfAlert = 1, IsFirstIn = 1, "
                                    "IsOtherUnit = 1, QuantDeci = 3"));
        // The layouts below stand alone, without the ones the account set ships.
        db().execute(QStringLiteral("DELETE FROM TableStructure WHERE TableCode IN ('DetailGsM', 'QryStock')"));
        addColumn(QStringLiteral("DetailGsM"), QStringLiteral("GoodsId"), 1, true, true);
        addColumn(QStringLiteral("DetailGsM"), QStringLiteral("Price"), 2, false, false);
        addColumn(QStringLiteral("DetailGsM"), QStringLiteral("Sums"), 3, false, false);
        addColumn(QStringLiteral("DetailGsM"), QStringLiteral("Unit1"), 4, false, false);
        addColumn(QStringLiteral("DetailGsM"), QStringLiteral("UnitRate"), 5, true, false);
        addColumn(QStringLiteral("QryStock"), QStringLiteral("CostSum"), 1, false, false);
        addColumn(QStringLiteral("QryStock"), QStringLiteral("Price"), 2, true, true);  // not a stock cost column
        addColumn(QStringLiteral("Goods"), QStringLiteral("UnitRate"), 1, true, false);
        // The fixture's session stands for a fresh process.
        const QString path = session().AcctDataPath;
        resetSession();
        session().AcctDataPath = path;
        session().CurrentAcctCode = QStringLiteral("001");
        session().CurrentAcctName = QStringLiteral("一号");
    }

    void addColumn(const QString& table, const QString& column, int order, bool visible, bool offered) {
        db().execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, "
                                    "IsVisible, isshow) VALUES (:t, :c, :c, :o, :v, :s)"),
                     {{QStringLiteral("t"), table},
                      {QStringLiteral("c"), column},
                      {QStringLiteral("o"), order},
                      {QStringLiteral("v"), visible ? 1 : 0},
                      {QStringLiteral("s"), offered ? 1 : 0}});
    }

    // IsVisible and isshow of one column, as "10", "01" ...
    QString flags(const QString& table, const QString& column) {
        const Row r = db().row(QStringLiteral("SELECT IsVisible, isshow FROM TableStructure WHERE TableCode = :t AND "
                                              "ColumnsCode = :c"),
                               {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}});
        return r.value(QStringLiteral("IsVisible")).toString() + r.value(QStringLiteral("isshow")).toString();
    }

    // Hooks that record each step and log in as `user` with no password.
    SessionOpener::Hooks recordingHooks(QStringList& steps, const QString& user = QStringLiteral("admin")) {
        SessionOpener::Hooks h;
        h.login = [&steps, user, this] {
            steps << QStringLiteral("login");
            EXPECT_EQ(entryRows(), 0);
            return LoginCheck(db()).login(user, QString());
        };
        h.businessDate = [&steps] {
            steps << QStringLiteral("date");
            session().WorkDate = QDateTime(QDate(2016, 4, 14), QTime());
        };
        h.setCaption = [&steps, this](const QString& c) {
            steps << QStringLiteral("caption");
            caption_ = c;
            // Everything before the caption is done by now.
            EXPECT_EQ(entryRows(), 1);
            EXPECT_EQ(session().CompanyName, QStringLiteral("甲公司"));
        };
        h.openNavigator = [&steps] { steps << QStringLiteral("navigator"); };
        h.openAlert = [&steps] { steps << QStringLiteral("alert"); };
        h.openGuide = [&steps] { steps << QStringLiteral("guide"); };
        h.setStatus = [&steps, this](const QString& user, const QString& date) {
            steps << QStringLiteral("status");
            status_ = user + QLatin1Char('|') + date;
        };
        return h;
    }

    int entryRows() {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE Type = '进入' AND ModuleCode = '系统'"))
            .toInt();
    }

    QString caption_;
    QString status_;
};

}  // namespace

TEST_F(SessionOpeningTest, StepsRunInOrderAndOpenTheSession) {
    db().execute(QStringLiteral("INSERT INTO Monstat (Years, Months) VALUES (2016, 4)"));
    QStringList steps;
    ASSERT_TRUE(SessionOpener::open(db(), recordingHooks(steps)));
    EXPECT_EQ(steps, (QStringList{"login", "date", "caption", "navigator", "alert", "guide", "status"}));

    const Session& s = session();
    EXPECT_EQ(s.CurrentUserCode, QStringLiteral("admin"));
    EXPECT_FALSE(s.WorkMonthOpen);
    EXPECT_TRUE(s.HasClosedMonths);
    EXPECT_EQ(s.QuantityDecimals, 3);
    EXPECT_EQ(caption_, QStringLiteral("甲公司     帐套名称：一号"));
    EXPECT_EQ(status_, QStringLiteral("当前用户：系统管理员|  业务日期:2016年4月14日 "));

    const Row log = db().row(QStringLiteral("SELECT UseCode, IntoTime FROM SystemLog WHERE Type = '进入'"));
    EXPECT_EQ(log.value(QStringLiteral("UseCode")).toString(), QStringLiteral("系统管理员"));
    EXPECT_EQ(log.value(QStringLiteral("IntoTime")).toString(), s.LoginTime);

    // The super user holds every right: cost columns shown and offered.
    EXPECT_FALSE(s.CostColumnsHidden);
    EXPECT_EQ(flags("DetailGsM", "Price"), "11");
    EXPECT_EQ(flags("DetailGsM", "Sums"), "11");
    EXPECT_EQ(flags("QryStock", "CostSum"), "11");
    // Second units in use: Unit1 shown and offered, UnitRate offered.
    EXPECT_EQ(flags("DetailGsM", "Unit1"), "11");
    EXPECT_EQ(flags("DetailGsM", "UnitRate"), "11");
}

TEST_F(SessionOpeningTest, CancelledLoginRunsNothingElse) {
    QStringList steps;
    auto hooks = recordingHooks(steps);
    hooks.login = [&steps] {
        steps << QStringLiteral("login");
        return QString();
    };
    EXPECT_FALSE(SessionOpener::open(db(), hooks));
    EXPECT_EQ(steps, QStringList{"login"});
    EXPECT_EQ(entryRows(), 0);
    EXPECT_EQ(flags("DetailGsM", "Price"), "00");
}

TEST_F(SessionOpeningTest, UserWithoutTheCostRightNeverSeesCostColumns) {
    db().execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Passwords, Duty) VALUES "
                                "('op1', '操作员一', '', '操作员')"));
    db().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RRun) VALUES ('op1', 'SysCostPrice', 'ㄨ')"));
    db().execute(QStringLiteral("UPDATE TableStructure SET IsVisible = 1, isshow = 1"));

    QStringList steps;
    ASSERT_TRUE(SessionOpener::open(db(), recordingHooks(steps, QStringLiteral("op1"))));
    EXPECT_TRUE(session().CostColumnsHidden);
    EXPECT_EQ(flags("DetailGsM", "Price"), "00");
    EXPECT_EQ(flags("DetailGsM", "Sums"), "00");
    EXPECT_EQ(flags("QryStock", "CostSum"), "00");
    EXPECT_EQ(flags("QryStock", "Price"), "11");  // only the stock layouts' own cost columns
    EXPECT_EQ(flags("DetailGsM", "GoodsId"), "11");

    // Another workstation's login with the right rewrites the shared layouts;
    // this session still keeps the cost columns out of its grids.
    db().execute(QStringLiteral("UPDATE TableStructure SET IsVisible = 1, isshow = 1"));
    WindowMetadata meta(db());
    QStringList shown;
    for (const ColumnDef& c : meta.visibleColumns(QStringLiteral("DetailGsM"))) shown << c.code;
    EXPECT_EQ(shown, (QStringList{"GoodsId", "Unit1", "UnitRate"}));
    shown.clear();
    for (const ColumnDef& c : meta.visibleColumns(QStringLiteral("QryStock"))) shown << c.code;
    EXPECT_EQ(shown, QStringList{"Price"});
}

TEST_F(SessionOpeningTest, SecondUnitColumnsFollowTheParameter) {
    db().execute(QStringLiteral("UPDATE AcctInfo SET IsOtherUnit = 0"));
    db().execute(QStringLiteral("UPDATE TableStructure SET IsVisible = 1, isshow = 1"));
    QStringList steps;
    ASSERT_TRUE(SessionOpener::open(db(), recordingHooks(steps)));
    EXPECT_EQ(flags("DetailGsM", "Unit1"), "00");
    // UnitRate is only withdrawn from the editor, and the goods layout keeps
    // its own setting.
    EXPECT_EQ(flags("DetailGsM", "UnitRate"), "10");
    EXPECT_EQ(flags("Goods", "UnitRate"), "11");
}

TEST_F(SessionOpeningTest, GuideAndAlertFollowTheParametersAndStock) {
    struct Case {
        const char* name;
        int alert;
        int firstIn;
        bool stock;
        QStringList expected;
    };
    const Case cases[] = {
        {"stock held: no guide although IsFirstIn", 1, 1, true, {"navigator", "alert"}},
        {"no alert parameter", 0, 1, false, {"navigator", "guide"}},
        {"guide switched off", 0, 0, false, {"navigator"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM GoodsStock"));
        if (c.stock)
            db().execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('G1', 'C1', 0)"));
        db().execute(QStringLiteral("UPDATE AcctInfo SET IfAlert = :a, IsFirstIn = :f"),
                     {{QStringLiteral("a"), c.alert}, {QStringLiteral("f"), c.firstIn}});
        QStringList steps;
        ASSERT_TRUE(SessionOpener::open(db(), recordingHooks(steps)));
        steps.removeAll(QStringLiteral("login"));
        steps.removeAll(QStringLiteral("date"));
        steps.removeAll(QStringLiteral("caption"));
        steps.removeAll(QStringLiteral("status"));
        EXPECT_EQ(steps, c.expected);
        if (c.stock) {
            EXPECT_FALSE(session().ShowFirstInGuide);
        }
        db().execute(QStringLiteral("DELETE FROM SystemLog"));
    }
}

TEST_F(SessionOpeningTest, NoAlertWindowYetOpensNothing) {
    QStringList steps;
    auto hooks = recordingHooks(steps);
    hooks.openAlert = nullptr;
    ASSERT_TRUE(SessionOpener::open(db(), hooks));
    EXPECT_FALSE(steps.contains(QStringLiteral("alert")));
    EXPECT_TRUE(steps.contains(QStringLiteral("guide")));
}

// Re-login between two account sets of one catalogue folder.
class ReLoginTest : public SessionOpeningTest {
protected:
    void SetUp() override {
        SessionOpeningTest::SetUp();
        // The first session, opened on set 001.
        QStringList steps;
        ASSERT_TRUE(SessionOpener::open(db(), recordingHooks(steps)));
        firstPath_ = session().AcctDataPath;

        secondPath_ = QDir(folder()).filePath(QStringLiteral("Data/002"));
        QDir().mkpath(secondPath_);
        const QString tmpl = QDir(qvtest::programDir()).filePath(QStringLiteral("ZevodAvuzod.mdb"));
        ASSERT_TRUE(QFile::copy(tmpl, QDir(secondPath_).filePath(QStringLiteral("ZevodAvuzod.mdb"))));
        Database second;
        second.open(QDir(secondPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
        second.execute(QStringLiteral("UPDATE AcctInfo SET CorpName = '乙公司', IfAlert = 0, IsOtherUnit = 0"));
        second.execute(QStringLiteral("INSERT INTO Monstat (Years, Months) VALUES (2016, 4)"));
        second.execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, "
                                      "IsVisible, isshow) VALUES ('DetailGsM', 'Unit1', '单位二', 1, 1, 1)"));
    }

    ReLogin::Hooks hooksTo(const QString& code, const QString& name, const QString& path, const QString& user) {
        ReLogin::Hooks h;
        h.chooseAccountSet = [code, name, path] {
            session().CurrentAcctCode = code;
            session().CurrentAcctName = name;
            session().AcctDataPath = path;
            return true;
        };
        const QString current = db().fileName();
        h.login = [this, user, current](Database& chosen) {
            // The program's connection is still on the previous set.
            EXPECT_EQ(db().fileName(), current);
            return user.isEmpty() ? QString() : LoginCheck(chosen).login(user, QString());
        };
        return h;
    }

    int rowsIn(const QString& path, const QString& sql) {
        Database d;
        d.open(QDir(path).filePath(QStringLiteral("ZevodAvuzod.mdb")));
        return d.scalar(sql).toInt();
    }

    QString firstPath_;
    QString secondPath_;
};

TEST_F(ReLoginTest, CancelledLoginKeepsTheOldSetUserAndParameters) {
    const Session before = session();
    EXPECT_FALSE(ReLogin::run(hooksTo("002", "二号", secondPath_, QString())));
    const Session& s = session();
    EXPECT_EQ(s.CurrentAcctCode, QStringLiteral("001"));
    EXPECT_EQ(s.CurrentAcctName, QStringLiteral("一号"));
    EXPECT_EQ(s.AcctDataPath, firstPath_);
    EXPECT_EQ(s.CurrentUserCode, before.CurrentUserCode);
    EXPECT_EQ(s.CompanyName, QStringLiteral("甲公司"));
    EXPECT_EQ(db().fileName(), QDir(firstPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    EXPECT_EQ(rowsIn(secondPath_, QStringLiteral("SELECT COUNT(*) FROM SystemLog")), 0);

    // A cancelled choice changes nothing either.
    ReLogin::Hooks noChoice = hooksTo("002", "二号", secondPath_, QStringLiteral("admin"));
    noChoice.chooseAccountSet = [] {
        session().CurrentAcctName = QStringLiteral("半途");
        return false;
    };
    EXPECT_FALSE(ReLogin::run(noChoice));
    EXPECT_EQ(session().CurrentAcctName, QStringLiteral("一号"));
}

TEST_F(ReLoginTest, SuccessfulLoginMovesTheSessionToTheNewSet) {
    const QDateTime workDate = session().WorkDate;
    ASSERT_TRUE(session().WorkMonthOpen);
    ASSERT_FALSE(session().HasClosedMonths);

    ASSERT_TRUE(ReLogin::run(hooksTo("002", "二号", secondPath_, QStringLiteral("admin"))));
    const Session& s = session();
    EXPECT_EQ(db().fileName(), QDir(secondPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    EXPECT_EQ(s.CurrentAcctName, QStringLiteral("二号"));
    EXPECT_EQ(s.CompanyName, QStringLiteral("乙公司"));
    EXPECT_EQ(s.WorkDate, workDate);  // the business date stays
    EXPECT_FALSE(s.WorkMonthOpen);    // April 2016 is closed in set 002
    EXPECT_TRUE(s.HasClosedMonths);
    EXPECT_FALSE(s.AlertAtStart);
    EXPECT_EQ(rowsIn(secondPath_, QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE Type = '进入'")), 1);
    // The new set's second-unit columns follow its own parameter.
    EXPECT_EQ(flags("DetailGsM", "Unit1"), "00");

    // Back to set 001, which has no closed month.
    ASSERT_TRUE(ReLogin::run(hooksTo("001", "一号", firstPath_, QStringLiteral("admin"))));
    EXPECT_TRUE(session().WorkMonthOpen);
    EXPECT_FALSE(session().HasClosedMonths);
    EXPECT_EQ(session().CompanyName, QStringLiteral("甲公司"));
}

TEST_F(ReLoginTest, SetWithoutParameterRowGivesEmptyParameters) {
    Database second;
    second.open(QDir(secondPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    second.execute(QStringLiteral("DELETE FROM AcctInfo"));
    second.close();
    ASSERT_TRUE(ReLogin::run(hooksTo("002", "二号", secondPath_, QStringLiteral("admin"))));
    EXPECT_TRUE(session().CompanyName.isEmpty());
    EXPECT_EQ(session().QuantityDecimals, 0);
    EXPECT_FALSE(session().ShowFirstInGuide);
}

TEST_F(ReLoginTest, UnopenableSetKeepsTheOldOne) {
    const QString broken = QDir(folder()).filePath(QStringLiteral("Data/003"));
    QDir().mkpath(broken);
    QFile f(QDir(broken).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database file at all, just text that is long enough to be read as a header");
    f.close();
    bool loginShown = false;
    ReLogin::Hooks h = hooksTo("003", "三号", broken, QStringLiteral("admin"));
    h.login = [&](Database&) {
        loginShown = true;
        return QStringLiteral("admin");
    };
    EXPECT_FALSE(ReLogin::run(h));
    EXPECT_EQ(session().CurrentAcctCode, QStringLiteral("001"));
    EXPECT_EQ(db().fileName(), QDir(firstPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("连接失败,请重新设置数据连接！"));
    EXPECT_FALSE(loginShown);
}

namespace {

// The user this program's mark of the open set names ("user=" in its file).
QString userInMark() {
    QFile f(DMData().InUse.path());
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(no mark)");
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("user=")) return QString::fromUtf8(line.mid(5));
    return {};
}

}  // namespace

// A re-login whose user logged in on the chosen set but kept a window open
// (its unsaved work) stays on the previous set, with the previous user
// logged in and named in the program's marks.
TEST_F(ReLoginTest, AWindowKeptOpenLeavesThePreviousUserInTheMarks) {
    {
        Database second;
        second.open(QDir(secondPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
        second.execute(QStringLiteral("UPDATE SystemUser SET UseName = '王会计' WHERE UseCode = 'admin'"));
    }
    const QString before = session().CurrentUserName;
    ASSERT_FALSE(before.isEmpty());
    ASSERT_NE(before, QStringLiteral("王会计"));
    ASSERT_EQ(userInMark(), before);
    ReLogin::Hooks h = hooksTo("002", "二号", secondPath_, QStringLiteral("admin"));
    bool asked = false;
    h.closeWindows = [&] {
        asked = true;
        return false;
    };
    EXPECT_FALSE(ReLogin::run(h));
    EXPECT_TRUE(asked);
    EXPECT_EQ(session().CurrentUserName, before);
    EXPECT_EQ(session().AcctDataPath, firstPath_);
    EXPECT_EQ(userInMark(), before);
}

// While the set's network folder is gone, "重新登录" is told that the folder
// cannot be reached, as a statement on it would be, not that the file was
// deleted; a file missing from a folder that is there is told as missing.
TEST_F(ReLoginTest, AFolderThatIsGoneIsToldAsUnreachable) {
    const QString away = secondPath_ + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(secondPath_, away));
    msgs().clear();
    EXPECT_FALSE(ReLogin::run(hooksTo("002", "二号", secondPath_, QStringLiteral("admin"))));
    ASSERT_EQ(msgs().texts().size(), 1);
    EXPECT_TRUE(msgs().texts()[0].startsWith(QStringLiteral("连接失败,请重新设置数据连接！\n") +
                                             unreachableFileAdvice(secondPath_) + QLatin1Char('\n')))
        << msgs().texts()[0].toStdString();
    EXPECT_FALSE(msgs().texts()[0].contains(QStringLiteral("数据库文件不存在")));
    EXPECT_EQ(session().AcctDataPath, firstPath_);
    EXPECT_EQ(db().fileName(), QDir(firstPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));

    // The folder there, its file gone.
    ASSERT_TRUE(QDir().mkpath(secondPath_));
    Database d;
    try {
        d.open(QDir(secondPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
        ADD_FAILURE() << "opened a file that is not there";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("数据库文件不存在"));
        EXPECT_EQ(e.failure(), DbFailure::Other);
    }
}
