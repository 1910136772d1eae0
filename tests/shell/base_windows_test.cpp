// The root window, the edit-dialog and condition-dialog bases, conditions.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "shell/base_cond_dialog.h"
#include "shell/base_data_edit_dialog.h"
#include "foundation/condition.h"
#include "foundation/data_modules.h"
#include "components/controls/please_wait_window.h"
#include "shell/busy_window.h"
#include "shell/root_window.h"
#include "foundation/session.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Records the order in which the form's hooks run. Both overrides call the base first and log
// afterwards, so an InitForm run from inside the base's show handling is logged ahead of that
// show.
class CountingWindow : public TFrmBaseD {
public:
    int inits = 0;
    QStringList order;

protected:
    void InitForm() override {
        TFrmBaseD::InitForm();
        ++inits;
        order << QStringLiteral("init");
    }
    void showEvent(QShowEvent* e) override {
        TFrmBaseD::showEvent(e);
        order << QStringLiteral("show");
    }
};

// Catches what the root window hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can check both how many URLs were opened and which ones.
    QList<QUrl> urls;
public slots:
    // Called by name, through the "open" string given to setUrlHandler. It must therefore stay a
    // slot with this name and a single QUrl parameter.
    void open(const QUrl& url) { urls << url; }
};

// A record source over table Dept(Id, Name): post inserts or updates one row.
class DeptTarget : public EditTarget {
public:
    QString id;
    QString name;
    // Moves between "browse", "insert" and "edit". Anything but "browse" means a record is
    // pending, and cancel relies on that.
    QString state = QStringLiteral("browse");
    QStringList calls;
    // Clears both fields so that a new record does not start with the values of the one just
    // saved.
    void append() override {
        state = QStringLiteral("insert");
        calls << QStringLiteral("append");
        id.clear();
        name.clear();
    }
    void edit() override {
        state = QStringLiteral("edit");
        calls << QStringLiteral("edit");
    }
    // Sends the values ValidateData copied in. The state goes back to "browse" only after the
    // statement has succeeded: when execute throws, that line is skipped and the record stays
    // pending.
    void post(Database& d) override {
        d.execute(QStringLiteral("INSERT INTO Dept (Id, Name) VALUES (:i, :n)"),
                  {{QStringLiteral("i"), id}, {QStringLiteral("n"), name}});
        state = QStringLiteral("browse");
    }
    void cancel() override {
        // Logged only while a record is pending, so a "cancel" in the log proves that something
        // was really discarded.
        if (state != QStringLiteral("browse")) calls << QStringLiteral("cancel");
        state = QStringLiteral("browse");
    }
    // Reports success without moving anything. The log entry is what shows whether the dialog let
    // the move through.
    bool move(Move) override {
        calls << QStringLiteral("move");
        return true;
    }
};

class DeptDialog : public TFrmBaseDataEdit {
public:
    // Keeps a reference to the caller's target, so the target must outlive the dialog. The tests
    // declare it first, which destroys it last.
    explicit DeptDialog(DeptTarget& t) : target(t) {
        auto* layout = new QVBoxLayout(Panel1);
        EditId = new QLineEdit(Panel1);
        EditName = new QLineEdit(Panel1);
        layout->addWidget(EditId);
        layout->addWidget(EditName);
        // Chains the editors to the first button. Return in the last editor is expected to follow
        // this order and land on BtSaveAdd.
        setTabOrder(EditId, EditName);
        setTabOrder(EditName, BtSaveAdd);
        // Hands the target to the base class, whose append, edit, post, cancel and move calls then
        // reach this object.
        DSEdit = &target;
    }
    // Copies the editors into the target before checking, so even a refused save leaves the typed
    // text there. post reads only the target, so this has to run before it.
    bool ValidateData() override {
        target.id = EditId->text();
        target.name = EditName->text();
        if (target.id.isEmpty()) {
            ShowInfoMsg(QStringLiteral("编码不能为空！"));
            return false;
        }
        return true;
    }
    // Writes into another table first, inside the save transaction.
    void BeforePostData() override {
        // Runs before post. When post then fails, this row must vanish with the rollback, which
        // makes the DeptLog count a test of the whole transaction.
        db().execute(QStringLiteral("INSERT INTO DeptLog (Id) VALUES (:i)"), {{QStringLiteral("i"), target.id}});
    }
    DeptTarget& target;
    QLineEdit* EditId;
    QLineEdit* EditName;
};

class EditDialogTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // NOCASE on the key makes "d1" collide with an existing "D1"; the failed-save test depends
        // on it.
        db().execute(QStringLiteral("CREATE TABLE Dept (Id TEXT PRIMARY KEY COLLATE NOCASE, Name TEXT NOT NULL)"));
        db().execute(QStringLiteral("CREATE TABLE DeptLog (Id TEXT)"));
    }
    int count(const char* table) {
        // A table name cannot be a bound parameter, so it is pasted into the text. Pass literals
        // only.
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
};

// A condition dialog with one editor: the client code.
class ClientCond : public TFrmBaseCond {
public:
    ClientCond() {
        auto* layout = new QVBoxLayout(Panel1);
        EditClient = new QLineEdit(Panel1);
        layout->addWidget(EditClient);
    }
    QLineEdit* EditClient;

protected:
    bool makeCondition(Condition& c) override {
        // Added whatever the editor holds, so a confirmed dialog never yields an empty condition.
        // It adds no caption; only the client shows up there.
        c.addClause(QStringLiteral("Dates >= %1").arg(c.bind(QStringLiteral("2024-01-01"))));
        if (!EditClient->text().isEmpty()) {
            // bind stores the value and returns its placeholder for the text. The ESCAPE
            // character, one backslash once C++ has read the literal, has to match the one
            // likeContains puts before wildcards.
            c.addClause(QStringLiteral("Client LIKE %1 ESCAPE '\\'").arg(c.bind(likeContains(EditClient->text()))));
            c.addCaption(QStringLiteral("客户:") + EditClient->text());
        }
        return true;
    }
};

}  // namespace

TEST(RootWindow, InitFormRunsOnceOnFirstShowBeforeTheSubclassShowLogic) {
    CountingWindow w;
    EXPECT_EQ(w.inits, 0);
    w.show();
    // Without the hide, the second show would do nothing on a window already visible, and no
    // second show event would be logged.
    w.hide();
    w.show();
    EXPECT_EQ(w.inits, 1);
    EXPECT_EQ(w.order, (QStringList{QStringLiteral("init"), QStringLiteral("show"), QStringLiteral("show")}));
}

TEST(RootWindow, WorksInsideAnMdiFrame) {
    QMdiArea area;
    auto* w = new CountingWindow;
    QMdiSubWindow* frame = area.addSubWindow(w);
    // Keeps the closed frame from being marked for deletion, since its visibility is still read
    // after Escape.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    area.show();
    frame->show();
    EXPECT_EQ(w->inits, 1);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);  // closes the frame, not just the window inside it
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(EditDialogTest, RootWindowKeys) {
    // Escape closes, from the window or a bound editor.
    {
        CountingWindow w;
        auto* edit = new QLineEdit(&w);
        w.bindFormKeys(edit);
        w.show();
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    // F1: the help file of the program folder, or a notice when it is missing.
    QTemporaryDir dir;
    // The path ends with its own slash; the notice expected below has exactly one between folder
    // and file name.
    session().AppPath = dir.path() + QLatin1Char('/');
    CountingWindow w;
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("找不到帮助文件:") + dir.path() + QStringLiteral("/Quorvantsoft.chm"));
    EXPECT_TRUE(w.isVisible());

    QFile help(dir.path() + QStringLiteral("/Quorvantsoft.chm"));
    // Opening for writing creates an empty file. That is enough, because the URL is caught and
    // never reaches a viewer.
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    msgs().clear();
    QTest::keyClick(&w, Qt::Key_F1);
    // Removed before the ASSERT, which leaves the test at once on failure and would otherwise skip
    // this cleanup.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), help.fileName());
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(EditDialogTest, FailedSaveRollsBackEverythingAndKeepsTheRecord) {
    db().execute(QStringLiteral("INSERT INTO Dept (Id, Name) VALUES ('D1', '销售部')"));
    DeptTarget target;
    DeptDialog dlg(target);
    // Set before show, which starts the record: 1 calls append, 2 calls edit.
    dlg.EditMode = 1;
    dlg.show();
    EXPECT_EQ(target.state, QStringLiteral("insert"));

    // A duplicate code makes the post fail after BeforePostData wrote its row.
    dlg.EditId->setText(QStringLiteral("d1"));
    dlg.EditName->setText(QStringLiteral("重复"));
    dlg.BtSaveExit->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(target.state, QStringLiteral("insert"));
    EXPECT_EQ(count("DeptLog"), 0);
    EXPECT_EQ(count("Dept"), 1);
    EXPECT_EQ(db().transactionDepth(), 0);

    // Refused validation: nothing written, no second record appended.
    msgs().clear();
    dlg.EditId->clear();
    dlg.BtSaveAdd->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("编码不能为空！")});
    // The single append is the one made by show.
    EXPECT_EQ(target.calls.count(QStringLiteral("append")), 1);

    // Corrected: saved with its log row, and a new record started.
    dlg.EditId->setText(QStringLiteral("D2"));
    dlg.EditName->setText(QStringLiteral("采购部"));
    dlg.BtSaveAdd->click();
    EXPECT_EQ(count("Dept"), 2);
    // Only D2's log row; the one written for "d1" went with the rollback.
    EXPECT_EQ(count("DeptLog"), 1);
    EXPECT_EQ(dlg.EditMode, 1);
    // One append from show and one after the successful save.
    EXPECT_EQ(target.calls.count(QStringLiteral("append")), 2);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(EditDialogTest, EditorKeysAndClosingDiscardThePendingRecord) {
    DeptTarget target;
    DeptDialog dlg(target);
    dlg.EditMode = 2;
    dlg.show();
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("edit")});
    dlg.EditId->setFocus();
    QTest::keyClick(dlg.EditId, Qt::Key_Return);
    // focusWidget names the child holding the focus within the dialog, even when the window itself
    // is not active.
    EXPECT_EQ(dlg.focusWidget(), dlg.EditName);
    QTest::keyClick(dlg.EditName, Qt::Key_Up);
    EXPECT_EQ(dlg.focusWidget(), dlg.EditId);
    QTest::keyClick(dlg.EditId, Qt::Key_Down);
    QTest::keyClick(dlg.EditName, Qt::Key_Return);  // after the last editor: the first button
    EXPECT_EQ(dlg.focusWidget(), dlg.BtSaveAdd);

    // A navigator move saves first; a refused save stays on the record.
    dlg.EditId->clear();
    // The empty code makes ValidateData return false, so the move is never reached.
    dlg.DBNavigator1->findChild<QToolButton*>(QStringLiteral("NavNext"))->click();
    EXPECT_FALSE(target.calls.contains(QStringLiteral("move")));
    dlg.EditId->setText(QStringLiteral("D9"));
    dlg.EditName->setText(QStringLiteral("仓储部"));
    dlg.DBNavigator1->findChild<QToolButton*>(QStringLiteral("NavNext"))->click();
    EXPECT_TRUE(target.calls.contains(QStringLiteral("move")));
    EXPECT_EQ(dlg.EditMode, 2);
    // post had set the state to "browse", so the dialog must have called edit again after the
    // move.
    EXPECT_EQ(target.state, QStringLiteral("edit"));

    QTest::keyClick(dlg.EditName, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(target.calls.last(), QStringLiteral("cancel"));
    EXPECT_EQ(target.state, QStringLiteral("browse"));
    // The row is D9, saved by the navigator; Escape wrote nothing.
    EXPECT_EQ(count("Dept"), 1);
}

TEST_F(EditDialogTest, ConditionDialogReturnsBoundCondition) {
    db().execute(QStringLiteral("CREATE TABLE Sale (Dates TEXT, Client TEXT)"));
    db().execute(QStringLiteral("INSERT INTO Sale VALUES ('2024-02-01', 'a%b'), ('2024-02-01', 'axxb'), "
                                "('2024-02-01', 'O''Brien'), ('2023-12-01', 'a%b')"));
    {
        ClientCond dlg;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("查询条件"));
        dlg.EditClient->setText(QStringLiteral("a%b"));
        QTest::keyClick(dlg.EditClient, Qt::Key_Return);  // Enter in an editor confirms
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        const Condition& c = dlg.condition();
        EXPECT_EQ(dlg.CondCaption(), QStringLiteral("客户:a%b"));
        EXPECT_FALSE(dlg.WhereText().contains(QStringLiteral("a%b")));  // the value is bound, not pasted
        // Of the four rows only the first counts. "axxb" would match if the percent sign acted as
        // a wildcard, and the other "a%b" is older than 2024-01-01. The clause is appended
        // straight after the table name, so it brings its own leading space.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Sale") + c.whereClause(), c.params).toInt(), 1);
    }
    {
        ClientCond dlg;
        dlg.show();
        dlg.EditClient->setText(QStringLiteral("O'Brien"));
        dlg.BtConfirm->click();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Sale") + dlg.condition().whereClause(),
                              dlg.condition().params)
                      .toInt(),
                  1);
    }
    {
        ClientCond dlg;
        dlg.show();
        dlg.EditClient->setText(QStringLiteral("x"));
        QTest::keyClick(dlg.EditClient, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // makeCondition always adds the date clause, so an empty condition shows that Escape kept
        // none.
        EXPECT_TRUE(dlg.condition().isEmpty());
    }
}

TEST(Condition, ComposesWithoutPlaceholderClashes) {
    Condition a;
    // The OR shows why each clause needs its own parentheses: joined bare, the AND that follows
    // would bind more tightly than it.
    a.addClause(QStringLiteral("Dates >= %1 OR Dates IS NULL").arg(a.bind(QStringLiteral("2024-01-01"))));
    a.addCaption(QStringLiteral("日期"));
    Condition b;
    // ":qc1" and ":qc10" both exist in b; only whole names are renamed.
    for (int i = 1; i <= 10; ++i) b.bind(i);
    b.addClause(QStringLiteral("Qty = :qc1 OR Qty = :qc10"));
    b.addCaption(QStringLiteral(" 数量"));
    a.append(b);
    // One value from a plus ten from b: append carries over the eight that b's text never mentions
    // too.
    EXPECT_EQ(a.params.size(), 11);
    // Captions are joined without a separator, so b's caption starts with its own space.
    EXPECT_EQ(a.caption, QStringLiteral("日期 数量"));
    EXPECT_TRUE(a.whereText.startsWith(QStringLiteral("(Dates >= :qc1 OR Dates IS NULL) AND (")));

    Database d;
    QTemporaryDir dir;
    d.open(dir.filePath(QStringLiteral("c.db")), true);
    d.execute(QStringLiteral("CREATE TABLE T (Dates TEXT, Qty INTEGER)"));
    d.execute(QStringLiteral("INSERT INTO T VALUES ('2024-02-01', 1), ('2024-02-01', 10), ('2024-02-01', 5), "
                             "('2023-01-01', 1), (NULL, 10)"));
    // Only the bound names the text uses are passed on.
    Params used;
    for (auto it = a.params.cbegin(); it != a.params.cend(); ++it)
        if (a.whereText.contains(QRegularExpression(QLatin1Char(':') + it.key() + QStringLiteral("(?![0-9A-Za-z_])"))))
            used.insert(it.key(), it.value());
    // Quantities 1 and 10 of 2024-02-01 match, and so does the row without a date, through IS
    // NULL. Quantity 5 and the 2023 row drop out.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM T") + a.whereClause(), used).toInt(), 3);
    // The name qc1 is already bound in a, so a second value for it is refused instead of replacing
    // the first.
    EXPECT_THROW(a.addClause(QStringLiteral("x = :qc1"), {{QStringLiteral("qc1"), 2}}), DbError);
    // An empty condition adds nothing to a statement, so callers can append whereClause without
    // checking.
    EXPECT_EQ(Condition().whereClause(), QString());
}

TEST(PleaseWait, ShownForTheJobOnly) {
    {
        PleaseWait wait;
        // ASSERT rather than EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(FrmShowMess(), nullptr);
        EXPECT_TRUE(FrmShowMess()->isVisible());
        EXPECT_TRUE(FrmShowMess()->windowTitle().isEmpty());
    }
    EXPECT_EQ(FrmShowMess(), nullptr);
}

// The two progress windows share their frame but keep their own looks: the
// busy window's bar stands from the start in its lower window, the
// please-wait window's only once a job tells how far it has come.
TEST(ProgressWindows, EachKeepsItsSizeAndBar) {
    TFrmShowProcMess busy;
    EXPECT_EQ(busy.size(), QSize(325, 54));
    EXPECT_EQ(busy.Lb->objectName(), QStringLiteral("Lb"));
    EXPECT_EQ(busy.Lb->text(), QStringLiteral("正在备份数据，请梢候... ..."));
    // isHidden is asked because the window is never shown: isVisible would be false for every
    // child, hidden or not.
    EXPECT_FALSE(busy.PB->isHidden());
    EXPECT_EQ(busy.PB->minimum(), 0);
    EXPECT_EQ(busy.PB->maximum(), 100);
    EXPECT_EQ(busy.PB->value(), 0);
    busy.setPosition(40);
    EXPECT_EQ(busy.PB->value(), 40);
    EXPECT_EQ(busy.size(), QSize(325, 54));

    TFrmShowMess wait;
    EXPECT_EQ(wait.size(), QSize(325, 70));
    EXPECT_TRUE(wait.PB->isHidden());
    wait.setProgress(3, 8);
    EXPECT_FALSE(wait.PB->isHidden());
    EXPECT_EQ(wait.PB->maximum(), 8);
    // The first progress report reveals the bar and makes the window 22 pixels taller, from 70 to
    // 92.
    EXPECT_EQ(wait.size(), QSize(325, 92));
}

#include "base_windows_test.moc"
