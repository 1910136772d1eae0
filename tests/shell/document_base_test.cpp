// The document window base: states and buttons, rights, the close question,
// activity-log rows.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/data_modules.h"
#include "shell/document_base.h"
#include "shell/document_base_window.h"
#include "foundation/session.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Catches what a window hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can check which file was opened first.
    QList<QUrl> urls;
public slots:
    // Has to be a slot, because QDesktopServices calls its handler by name through the
    // meta-object.
    void open(const QUrl& url) { urls << url; }
};

// A document window as a derived base would make one.
class DocWindow : public TMDIBase {
public:
    // The object name serves as the module code under which title, rights and log name are found,
    // so it is set before the window is shown.
    explicit DocWindow(const QString& module) { setObjectName(module); }
    // Set to false, it makes BeforeEdit refuse, which stands for a document that may not be
    // changed.
    bool allowEdit = true;
    int beforeSaveCalls = 0;

protected:
    bool BeforeEdit() override { return allowEdit; }
    void BeforeSave() override { ++beforeSaveCalls; }
};

// Opens document windows on a test account set and sees to it that none outlives its test. Windows
// delete themselves after closing, so tests hold them through QPointer and call flushDeletes()
// before asking whether one is gone.
class DocumentBaseTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // The captions 进货入库 and 销售出库 come with the schema.
    }

    // An open window; the test owns it through the pointer until it closes.
    QPointer<DocWindow> open(const QString& module = QStringLiteral("FrmBillIn")) {
        auto* w = new DocWindow(module);
        // Showing is part of opening: the tests expect the module title and the "进入" log row right
        // after it.
        w->show();
        return w;
    }

    // Deferred deletes normally wait for an event loop, which these tests do not run. Delivering
    // them here makes a QPointer to a closed window null at once.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Closes what a test left open before the base class tears down, because closing a document
    // still writes its log row.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TMDIBase*>(w)) {
                // Back to browse first, otherwise close() would ask about unsaved data.
                d->SetEditState(DocState::Browse);
                d->close();
            }
        flushDeletes();
        AcctSetFixture::TearDown();
    }

    // Reads the real widgets instead of the rule functions. The names come in the order of
    // docStateButtons(), so the result can be compared directly with the lists below.
    static QStringList enabledButtons(const TMDIBase& w) {
        QStringList out;
        for (DocButton b : docStateButtons())
            if (w.stateButton(b)->isEnabled()) out << docButtonName(b);
        return out;
    }

    // Sorted by LogId, which gives the rows in the order they were written. Each entry holds user,
    // module name and type, at index 0, 1 and 2.
    QList<QStringList> logRows() {
        QList<QStringList> out;
        for (const Row& r : db().rows(QStringLiteral("SELECT UseCode, ModuleCode, Type FROM SystemLog ORDER BY LogId")))
            out << QStringList{r.value(QStringLiteral("UseCode")).toString(),
                               r.value(QStringLiteral("ModuleCode")).toString(),
                               r.value(QStringLiteral("Type")).toString()};
        return out;
    }
};

// The order of the names matters, since these lists are compared element by element with the rule
// functions and with enabledButtons().
const QStringList kBrowse{"BtAdd", "BtEdit", "BtClose", "BtDelete", "BtPrint", "BtCopy",
                          "BtFind", "BtPrior", "BtNext", "BtFirst", "BtLast"};
const QStringList kEdit{"BtAdd", "BtEdit", "BtSave", "BtClose", "BtFind", "BtPrior", "BtNext", "BtFirst", "BtLast"};
// Differs from the edit list only in lacking BtEdit.
const QStringList kAdd{"BtAdd", "BtSave", "BtClose", "BtFind", "BtPrior", "BtNext", "BtFirst", "BtLast"};

}  // namespace

TEST(DocumentRules, ButtonSetsAndStateLabels) {
    EXPECT_EQ(docButtonsEnabled(DocButtonSet::Browse), kBrowse);
    EXPECT_EQ(docButtonsEnabled(DocButtonSet::Edit), kEdit);
    EXPECT_EQ(docButtonsEnabled(DocButtonSet::Add), kAdd);
    // Enabled and disabled names complete each other to the same twelve buttons: 11 + 1 for
    // browse, 9 + 3 for edit, 8 + 4 for add.
    EXPECT_EQ(docButtonsDisabled(DocButtonSet::Browse), QStringList{"BtSave"});
    EXPECT_EQ(docButtonsDisabled(DocButtonSet::Edit), (QStringList{"BtDelete", "BtPrint", "BtCopy"}));
    EXPECT_EQ(docButtonsDisabled(DocButtonSet::Add), (QStringList{"BtEdit", "BtDelete", "BtPrint", "BtCopy"}));

    EXPECT_EQ(docStateLabel(0), QStringLiteral("    状态:浏览"));
    EXPECT_EQ(docStateLabel(1), QStringLiteral("    状态:增加"));
    EXPECT_EQ(docStateLabel(2), QStringLiteral("    状态:修改"));
    // A number that is no known state falls back to the browse label.
    EXPECT_EQ(docStateLabel(9), QStringLiteral("    状态:浏览"));

    EXPECT_FALSE(docCloseAsksUnsaved(DocState::Browse));
    EXPECT_TRUE(docCloseAsksUnsaved(DocState::Add));
    EXPECT_TRUE(docCloseAsksUnsaved(DocState::Edit));
}

// Takes one window through all its states, so each step starts from what the step before left
// behind.
TEST_F(DocumentBaseTest, AddEditAndCancelSetTheStateTheLabelsAndTheButtons) {
    auto w = open();
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:浏览"));

    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:增加"));
    // The label takes the name of the current user when an add begins; cancelling empties it
    // again.
    EXPECT_EQ(w->LbOpr->text(), QStringLiteral("制单人:admin"));
    EXPECT_EQ(enabledButtons(*w), kAdd);
    EXPECT_TRUE(w->Panel1->isEnabled());
    EXPECT_TRUE(w->Panel4->isEnabled());
    // The grid must accept input in the add state, so some edit trigger has to be set.
    EXPECT_NE(w->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // "取消" in the add state: browse, its label, the bare operator label.
    QTest::mouseClick(w->BtClose, Qt::LeftButton);
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:浏览"));
    EXPECT_EQ(w->LbOpr->text(), QStringLiteral("制单人:"));
    EXPECT_EQ(enabledButtons(*w), kBrowse);

    QTest::mouseClick(w->BtEdit, Qt::LeftButton);
    EXPECT_EQ(w->EditState, DocState::Edit);
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:修改"));
    EXPECT_EQ(enabledButtons(*w), kEdit);

    // "新增" while editing starts a new document.
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(enabledButtons(*w), kAdd);

    // Copy from browse is an add that keeps what is on screen.
    QTest::mouseClick(w->BtClose, Qt::LeftButton);
    QTest::mouseClick(w->BtCopy, Qt::LeftButton);
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(enabledButtons(*w), kAdd);

    // The save handler runs the first save step only.
    QTest::mouseClick(w->BtSave, Qt::LeftButton);
    // One click gives exactly one BeforeSave call, and the window stays in the add state without a
    // message.
    EXPECT_EQ(w->beforeSaveCalls, 1);
    EXPECT_EQ(w->EditState, DocState::Add);
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(DocumentBaseTest, MovingToAnotherDocumentEnablesPrintingOnlyWithTheBrowseRight) {
    auto w = open();
    // Editing switches printing off. Starting from there, an enabled BtPrint below can only come
    // from the move.
    QTest::mouseClick(w->BtEdit, Qt::LeftButton);
    ASSERT_FALSE(w->BtPrint->isEnabled());
    QTest::mouseClick(w->BtNext, Qt::LeftButton);
    EXPECT_TRUE(w->BtPrint->isEnabled());

    // The user changes while the window is open, so the refusal shows that the right is looked up
    // at the click and not remembered from opening.
    loginAs(QStringLiteral("clerk"));
    refuseRight(QStringLiteral("FrmBillIn"), QStringLiteral("RBrow"));
    QTest::mouseClick(w->BtEdit, Qt::LeftButton);
    ASSERT_FALSE(w->BtPrint->isEnabled());
    QTest::mouseClick(w->BtPrior, Qt::LeftButton);
    EXPECT_FALSE(w->BtPrint->isEnabled());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有查询权限!")});
}

// Clicks each button with exactly one right missing. BtAdd and BtCopy share RAdd, and BtFind,
// BtPrior and BtNext share RBrow, so a right can stand in several rows.
TEST_F(DocumentBaseTest, ARefusedRightShowsItsMessageAndChangesNothing) {
    struct Case {
        const char* button;
        const char* right;
        const char* text;
    };
    const Case cases[] = {
        {"BtAdd", "RAdd", "对不起,你没有新增权限!"},      {"BtCopy", "RAdd", "对不起,你没有新增权限!"},
        {"BtEdit", "REdit", "对不起,你没有修改权限!"},    {"BtFind", "RBrow", "对不起,你没有查询权限!"},
        {"BtPrior", "RBrow", "对不起,你没有查询权限!"},   {"BtNext", "RBrow", "对不起,你没有查询权限!"},
        {"BtDelete", "RDelete", "对不起,你没有删除权限!"}, {"BtPrint", "RPrint", "对不起,你没有打印权限!"},
        {"BtInterface", "RFace", "对不起,你没有表格列权限!"},
    };
    loginAs(QStringLiteral("clerk"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Removes the refusal of the previous row, so that only the right of this row is missing.
        db().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = 'clerk'"));
        refuseRight(QStringLiteral("FrmBillIn"), QString::fromLatin1(c.right));
        auto w = open();
        // A disabled button swallows its click, and no message would appear; the browse set has
        // BtDelete, BtPrint and BtCopy enabled.
        QTest::mouseClick(w->BtClose, Qt::LeftButton);  // the browse buttons
        const int state = w->EditState;
        // State and buttons are recorded just before the click and compared after it, which proves
        // that the refusal came before any change.
        const QStringList before = enabledButtons(*w);
        msgs().clear();

        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        EXPECT_EQ(msgs().texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(w->EditState, state);
        EXPECT_EQ(enabledButtons(*w), before);
        EXPECT_FALSE(w->PopupMenu6->isVisible());
        // In browse the window closes without a question; it is then deleted before the next row
        // opens its own.
        w->SetEditState(DocState::Browse);
        w->close();
        flushDeletes();
    }
}

TEST_F(DocumentBaseTest, ThePrintMenuOpensOnlyWithThePrintRight) {
    auto w = open();
    w->popupPrintMenu(w->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(w->PopupMenu2->isVisible());
    // Closed again, since the check after the refusal reads the visibility of this same menu.
    w->PopupMenu2->close();

    loginAs(QStringLiteral("clerk"));
    refuseRight(QStringLiteral("FrmBillIn"), QStringLiteral("RPrint"));
    w->popupPrintMenu(w->mapToGlobal(QPoint(10, 10)));
    EXPECT_FALSE(w->PopupMenu2->isVisible());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有打印权限!")});
}

// Covers two barriers in front of an edit: the user's right, which answers with a message, and
// BeforeEdit, which stops it silently here.
TEST_F(DocumentBaseTest, EditWithoutTheRightOrRefusedByBeforeEditStaysInBrowse) {
    loginAs(QStringLiteral("clerk"));
    refuseRight(QStringLiteral("FrmBillIn"), QStringLiteral("REdit"));
    auto w = open();
    QTest::mouseClick(w->BtClose, Qt::LeftButton);  // the browse buttons
    QTest::mouseClick(w->BtEdit, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有修改权限!")});
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(w->Lbstate->text(), QStringLiteral("    状态:浏览"));
    EXPECT_EQ(enabledButtons(*w), kBrowse);

    // With the right, a document that may not be changed stops the edit
    // before any button changes.
    loginAs(QStringLiteral("admin"), QStringLiteral("超级用户"));
    msgs().clear();
    w->allowEdit = false;
    QTest::mouseClick(w->BtEdit, Qt::LeftButton);
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(enabledButtons(*w), kBrowse);
}

TEST_F(DocumentBaseTest, ClosingAsksOnlyOutsideBrowse) {
    // Browse: no question, the window goes.
    auto w = open();
    // close() only schedules the deletion; the pointer turns null once the deferred deletes are
    // delivered.
    w->close();
    flushDeletes();
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_TRUE(w.isNull());

    for (const char* button : {"BtAdd", "BtEdit"}) {
        SCOPED_TRACE(button);
        msgs().clear();
        auto d = open();
        QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        const int state = d->EditState;
        const QStringList buttons = enabledButtons(*d);

        // The answer is set up before the click, because the question is asked and answered within
        // it.
        msgs().answerNo();
        QTest::mouseClick(d->BtExit, Qt::LeftButton);
        flushDeletes();
        // The window must have survived the "no"; the checks below dereference it.
        ASSERT_FALSE(d.isNull());
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("数据未存盘，是否退出？"));
        EXPECT_EQ(msgs().shown()[0].caption, QStringLiteral("提示！"));
        EXPECT_EQ(d->EditState, state);
        EXPECT_EQ(enabledButtons(*d), buttons);

        msgs().answerYes();
        d->close();
        flushDeletes();
        EXPECT_TRUE(d.isNull());
        // One question for the refused close and one for the accepted close; the messages are not
        // cleared in between.
        EXPECT_EQ(msgs().shown().size(), 2);
    }
    // No "退出" row was written for the refused closes.
    int exits = 0;
    // Index 2 is the log type; each match adds one.
    for (const QStringList& r : logRows()) exits += r[2] == QStringLiteral("退出");
    // One exit from the browse window at the start and one accepted close for each of the two
    // buttons.
    EXPECT_EQ(exits, 3);
}

TEST_F(DocumentBaseTest, TwoWindowsLogUnderTheirOwnModuleNames) {
    auto in = open(QStringLiteral("FrmBillIn"));
    auto out = open(QStringLiteral("FrmBillOut"));
    EXPECT_EQ(in->windowTitle(), QStringLiteral("进货入库"));
    EXPECT_EQ(out->ModuleName, QStringLiteral("销售出库"));
    EXPECT_EQ(out->ModuleCode, QStringLiteral("FrmBillOut"));
    // The session holds only the name of the window opened last. The first window closes next and
    // must still log "进货入库", so its exit row cannot rely on this field.
    EXPECT_EQ(session().CurrentModuleName, QStringLiteral("销售出库"));
    in->close();
    out->close();
    flushDeletes();

    const QList<QStringList> expected{
        {"admin", "进货入库", "进入"},
        {"admin", "销售出库", "进入"},
        {"admin", "进货入库", "退出"},
        {"admin", "销售出库", "退出"},
    };
    EXPECT_EQ(logRows(), expected);
}

TEST_F(DocumentBaseTest, AWindowWithoutMetadataKeepsItsCaptionAndLogsAnEmptyName) {
    auto* w = new DocWindow(QStringLiteral("FrmUnknown"));
    // Set before showing, because that is when a module with metadata would replace the title.
    w->setWindowTitle(QStringLiteral("设计标题"));
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("设计标题"));
    EXPECT_EQ(w->ModuleName, QString());
    // The row is still written, with an empty name in its module column.
    EXPECT_EQ(logRows(), (QList<QStringList>{{"admin", "", "进入"}}));
}

TEST_F(DocumentBaseTest, F1OpensBothHelpFiles) {
    QTemporaryDir dir;
    // Empty files are enough, as the catcher takes the addresses before any viewer would read
    // them.
    for (const char* name : {"Quorvantsoft.chm", "Quorvantixqvx.chm"}) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    session().AppPath = dir.path() + QLatin1Char('/');
    auto w = open();
    UrlCatcher catcher;
    // Sends addresses of the file scheme to the catcher, so no help viewer starts during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTest::keyClick(w, Qt::Key_F1);
    // The handler applies to the whole process while the catcher is a local object, so it is
    // removed before the checks and before the catcher goes.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QStringList names;
    // Only the file names are compared, since the temporary directory differs from run to run.
    for (const QUrl& u : catcher.urls) names << QFileInfo(u.toLocalFile()).fileName();
    EXPECT_EQ(names, (QStringList{"Quorvantsoft.chm", "Quorvantixqvx.chm"}));
    EXPECT_TRUE(msgs().shown().isEmpty());
}

#include "document_base_test.moc"
