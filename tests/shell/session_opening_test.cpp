// Opening a session in the main window's order, and re-login into another
// account set.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/data_modules.h"
#include "shell/login.h"
#include "shell/main_window.h"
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

// "重新登录" into a set it cannot open is told why. A set whose folder is
// gone from a "Data" folder that is there (deleted at another computer)
// no longer exists; while the catalogue's folder is gone ("Data" with it: a
// network folder that dropped), the folder cannot be reached, as a
// statement on it would be told. A file missing from a folder that is
// there is missing.
TEST_F(ReLoginTest, ASetGoneIsToldAsGoneAndAFolderGoneAsUnreachable) {
    const QString file = QDir(secondPath_).filePath(QStringLiteral("ZevodAvuzod.mdb"));
    const QString dataRoot = QFileInfo(secondPath_).absolutePath();
    const QString gone = QStringLiteral("连接失败,请重新设置数据连接！\n数据库文件不存在\n") + file;
    const QString unreachable =
        QStringLiteral("连接失败,请重新设置数据连接！\n") + unreachableFileAdvice(secondPath_) + QLatin1Char('\n');
    struct Case {
        const char* what;
        QString moved;  // renamed away for the case
        bool reachable;
    } cases[] = {
        {"the set's folder deleted", secondPath_, true},
        {"the catalogue's folder gone", dataRoot, false},
        {"the set's file deleted", file, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString away = c.moved + QStringLiteral("-away");
        ASSERT_TRUE(QDir().rename(c.moved, away));
        msgs().clear();
        EXPECT_FALSE(ReLogin::run(hooksTo("002", "二号", secondPath_, QStringLiteral("admin"))));
        ASSERT_EQ(msgs().texts().size(), 1);
        const QString told = msgs().texts()[0];
        if (c.reachable)
            EXPECT_EQ(told, gone);
        else
            EXPECT_TRUE(told.startsWith(unreachable)) << told.toStdString();
        EXPECT_EQ(session().AcctDataPath, firstPath_);
        ASSERT_TRUE(QDir().rename(away, c.moved));
        DMData().open(firstPath_);
        EXPECT_EQ(db().fileName(), QDir(firstPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    }
}

namespace {

QStringList markFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.inuse")}, QDir::Files | QDir::Hidden);
}

// Keeps the marks in a set's folder at each box shown.
class MarksAtEachBox : public MessageRecorder {
public:
    explicit MarksAtEachBox(QString folder) : folder_(std::move(folder)) {}
    Button show(const QString& text, const QString& caption, Icon icon, const QList<Button>& buttons,
                Button defaultButton) override {
        marks << markFiles(folder_);
        return MessageRecorder::show(text, caption, icon, buttons, defaultButton);
    }
    QList<QStringList> marks;

private:
    QString folder_;
};

// The set refuses the opening's first write, the "进入" row, as a set its
// user may only read refuses it.
void refuseWrites(const QString& setFolder) {
    Database d;
    d.open(QDir(setFolder).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    d.execute(QStringLiteral("CREATE TRIGGER qv_test_readonly BEFORE INSERT ON SystemLog "
                             "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
}

}  // namespace

// An opening that fails at a step after the set was opened takes its mark
// away before it tells the user, so that a job at another computer is not
// refused in the name of a user who has no set open; nobody stays logged
// in to it. At re-login the previous set stays; at start-up the program
// ends, as when the set cannot be opened at all.
TEST_F(ReLoginTest, AnOpeningThatFailsAfterTheSetOpenedLeavesNoMark) {
    refuseWrites(secondPath_);
    auto told = std::make_shared<MarksAtEachBox>(secondPath_);
    setMessages(told);
    EXPECT_FALSE(ReLogin::run(hooksTo("002", "二号", secondPath_, QStringLiteral("admin"))));
    ASSERT_EQ(told->texts().size(), 1);
    EXPECT_TRUE(told->texts()[0].startsWith(QStringLiteral("连接失败,请重新设置数据连接！\n")));
    EXPECT_TRUE(told->texts()[0].contains(QStringLiteral("attempt to write a readonly database")));
    EXPECT_EQ(told->marks.value(0), QStringList());
    EXPECT_TRUE(markFiles(secondPath_).isEmpty());
    EXPECT_EQ(session().AcctDataPath, firstPath_);
    EXPECT_EQ(db().fileName(), QDir(firstPath_).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    EXPECT_EQ(markFiles(firstPath_).size(), 1);

    // The program's first opening, on a set that refuses in the same way.
    DMData().close();
    refuseWrites(firstPath_);
    DMData().open(firstPath_);
    session().CurrentUserCode.clear();
    told = std::make_shared<MarksAtEachBox>(firstPath_);
    setMessages(told);
    TFrmMain::loginDialog() = [] {
        session().CurrentUserName = QStringLiteral("admin");
        return QStringLiteral("admin");
    };
    TFrmMain::businessDateDialog() = [] {};
    {
        TFrmMain w;
        w.show();
        QTRY_VERIFY(!w.isVisible());
        EXPECT_FALSE(w.isSessionOpen());
    }
    TFrmMain::loginDialog() = nullptr;
    TFrmMain::businessDateDialog() = nullptr;
    ASSERT_EQ(told->texts().size(), 1);
    EXPECT_TRUE(told->texts()[0].contains(QStringLiteral("attempt to write a readonly database")));
    EXPECT_EQ(told->marks.value(0), QStringList());
    EXPECT_FALSE(db().isOpen());
    EXPECT_TRUE(session().CurrentUserCode.isEmpty());
    EXPECT_TRUE(markFiles(firstPath_).isEmpty());
}
