/*
 * Drives the print format manager window through its buttons and keys and checks what comes of it
 * in the grid, the database, the template files and the recorded messages. The base fixture
 * supplies the format table and a temporary program folder, and the fixture here adds a small
 * receipt to print. A test first adds its formats, then calls prepare(), which sets the statements
 * and shows the window, then works the buttons. Previews, prints, designer calls and file choices
 * end in RecordingFrmReport, so no further window opens.
 */
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "components/report/print_format_manager_window.h"
#include "print_formats_fixture.h"
#include "report_fixture.h"
#include "foundation/session.h"

using Button = qv::Messages::Button;

namespace qvtest {

namespace {

// The manager window with what it hands to other windows recorded instead.
class RecordingFrmReport : public TFrmReport {
public:
    using TFrmReport::TFrmReport;
    // Whole reports are kept, so a test can check the texts on a page as well as the number of
    // calls.
    QList<PreparedReport> previews, prints;
    QStringList designed;
    // exportTo and importFrom are the test's answers and must be set before the click that asks
    // for them; proposedExport is filled in by the window's call.
    QString proposedExport, exportTo, importFrom;

protected:
    void showPreview(const PreparedReport& r) override { previews << r; }
    void printReport(const PreparedReport& r) override { prints << r; }
    void openDesigner(const QString& file) override { designed << file; }
    QString chooseExportFile(const QString& proposed) override {
        proposedExport = proposed;
        return exportTo;
    }
    QString chooseImportFile(const QString&) override { return importFrom; }
};

// Chinese text arrives through the input method, as a committed string.
void typeText(QWidget* w, const QString& text) {
    // The committed string goes in at the cursor and replaces a selection. sendEvent delivers at
    // once, so the text is in the editor when this returns.
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

class PrintFormatWindowTest : public PrintFormatsTest {
protected:
    // The base SetUp runs first because it makes appPath_ and the format table. AppPath is then
    // pointed at the temporary folder, which keeps the window's Report/ path off the real
    // templates.
    void SetUp() override {
        PrintFormatsTest::SetUp();
        qv::session().AppPath = appPath_;
        // A small purchase receipt to print.
        db().execute(QStringLiteral("CREATE TABLE H (BillNo TEXT, Dates TEXT, Supp TEXT)"));
        db().execute(QStringLiteral("CREATE TABLE L (BillNo TEXT, Item INTEGER, Name TEXT, Qty REAL, Price REAL, Sums REAL)"));
        // JH002 is the receipt that must stay out: its line text 别的 is checked to be missing from
        // the preview of JH001.
        db().execute(QStringLiteral("INSERT INTO H VALUES ('JH001', '2026-03-05', '华东五金'), ('JH002', '2026-03-06', '别家')"));
        // Line i has quantity i at 1.5, so the sums are 1.5, 3 and 4.5, and the printed total is
        // 9.00.
        for (int i = 1; i <= 3; ++i)
            db().execute(QStringLiteral("INSERT INTO L VALUES ('JH001', :i, :n, :q, 1.5, :s)"),
                         {{QStringLiteral("i"), i}, {QStringLiteral("n"), QStringLiteral("螺丝 %1").arg(i)},
                          {QStringLiteral("q"), i}, {QStringLiteral("s"), 1.5 * i}});
        db().execute(QStringLiteral("INSERT INTO L VALUES ('JH002', 1, '别的', 9, 9, 81)"));
        // Adding a column that exists is an SQL error, so each is looked up first. The name is put
        // into the text with arg() because an identifier can't be a bound parameter.
        for (const char* col : {"Acctname", "ReportTitle"})
            if (!db().hasColumn(QStringLiteral("AcctInfo"), QString::fromLatin1(col)))
                db().execute(QStringLiteral("ALTER TABLE AcctInfo ADD COLUMN %1 TEXT").arg(QString::fromLatin1(col)));
        db().execute(QStringLiteral("DELETE FROM AcctInfo"));
        db().execute(QStringLiteral("INSERT INTO AcctInfo (Acctname, ReportTitle) VALUES ('测试帐套', '测试贸易有限公司')"));

        QFile fixture(reportTestFile(QStringLiteral("document_fixture.rmf")));
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with an empty template.
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        documentTemplate_ = fixture.readAll();
    }

    // Everything is set before show(), since a failing statement or a missing format table is
    // already reported by the time show() returns. Rows added with addRow() have to be there by
    // then too.
    void prepare(RecordingFrmReport& w) {
        w.ReportClass = QStringLiteral("GoodsIn");
        // The join repeats the receipt head for each of its lines and the grouping folds them into
        // one row again, with 总金额 = 1.5 + 3 + 4.5 = 9.
        w.MasterSQL = QStringLiteral(
            "SELECT H.BillNo AS 单号, Dates AS 录单日期, Supp AS 供应商, SUM(Sums) AS 总金额 "
            "FROM H JOIN L ON L.BillNo = H.BillNo WHERE H.BillNo = :no GROUP BY H.BillNo, Dates, Supp");
        w.MasterParams = {{QStringLiteral("no"), QStringLiteral("JH001")}};
        w.DetailSQL = QStringLiteral(
            "SELECT Name AS 商品名称, Qty AS 数量, Price AS 单价, Sums AS 金额 FROM L WHERE BillNo = :no ORDER BY Item");
        w.DetailParams = {{QStringLiteral("no"), QStringLiteral("JH001")}};
        w.show();
    }

    // Looks the button up by object name. EXPECT_NE is used because the ASSERT forms can't stand
    // in a function that returns a value.
    static QToolButton* button(QWidget& w, const char* name) {
        auto* b = w.findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    // Joins the first two columns of each row with a space, as in "1 标准格式". A format without a
    // name therefore reads "3 ", with the space kept.
    static QStringList listed(QWidget& w) {
        auto* grid = w.findChild<QTableView*>(QStringLiteral("DBGrid"));
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString() + QLatin1Char(' ') +
                       grid->model()->index(r, 1).data().toString();
        return out;
    }

    // A template with real content, unlike the blank ones addRow() writes, so it can show printed
    // data and can be told apart after an import.
    QByteArray documentTemplate_;
};

TEST_F(PrintFormatWindowTest, ListsTheKindsFormatsAndPrintsTheDocument) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("标准格式"), 1);
    addRow(QStringLiteral("GoodsIn2"), QStringLiteral("简单格式"), 2);
    // A format of another kind: it must not be listed while ReportClass is GoodsIn.
    addRow(QStringLiteral("GoodsOut1"), QStringLiteral("销售单"), 1, QStringLiteral("GoodsOut"));
    // Replaces the blank template addRow() just wrote, so that the preview has texts to check.
    writeFile(QStringLiteral("Report/GoodsIn2.rmf"), documentTemplate_);
    RecordingFrmReport w;
    prepare(w);

    EXPECT_EQ(w.windowTitle(), QStringLiteral("报表打印"));
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("1 标准格式"), QStringLiteral("2 简单格式")}));
    EXPECT_EQ(w.ReportPath, appPath_ + QStringLiteral("Report/"));
    // Before Btmodi is clicked, the buttons that change formats are disabled and only printing,
    // leaving and Btmodi itself are open.
    for (const char* b : {"BtAdd", "BtEdit", "BtDelete", "BtSave", "BtReportModi", "BtRepair", "BtBackup", "BtRestore"})
        EXPECT_FALSE(button(w, b)->isEnabled()) << b;
    for (const char* b : {"BtPreview", "BtPrint", "BtExit", "Btmodi"}) EXPECT_TRUE(button(w, b)->isEnabled()) << b;

    // F9 in the list previews the chosen format over the shown document.
    w.setCurrentFormat(1);
    auto* grid = w.findChild<QTableView*>(QStringLiteral("DBGrid"));
    QTest::keyClick(grid, Qt::Key_F9);
    ASSERT_EQ(w.previews.size(), 1);
    const QStringList texts = w.previews[0].pages[0].texts();
    for (const char16_t* s : {u"测试贸易有限公司", u"JH001", u"供应商: 华东五金", u"螺丝 3", u"合计 9.00", u"第 1 页 共 1 页"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("别的")));
    QTest::keyClick(grid, Qt::Key_F10);
    EXPECT_EQ(w.prints.size(), 1);

    // A format that was never designed is not printed from the default.
    w.setCurrentFormat(0);
    // addRow() made this file, so it has to be removed to get a format that has a row but no
    // template.
    QFile::remove(fileName(QStringLiteral("GoodsIn1")));
    msgs().clear();
    button(w, "BtPreview")->click();
    // Still the one preview from F9 above: the click added none.
    EXPECT_EQ(w.previews.size(), 1);
    ASSERT_FALSE(msgs().shown().isEmpty());
    EXPECT_TRUE(msgs().lastText().contains(QStringLiteral("GoodsIn1.rmf")));

    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PrintFormatWindowTest, EditModeAddsRenamesAndDeletesFormats) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("一"), 1);
    addRow(QStringLiteral("GoodsIn2"), QStringLiteral("二"), 2);
    RecordingFrmReport w;
    prepare(w);
    button(w, "Btmodi")->click();
    EXPECT_TRUE(button(w, "BtAdd")->isEnabled());
    EXPECT_TRUE(button(w, "BtRestore")->isEnabled());
    EXPECT_FALSE(button(w, "BtSave")->isEnabled());

    button(w, "BtAdd")->click();
    EXPECT_TRUE(button(w, "BtSave")->isEnabled());
    EXPECT_EQ(listed(w).last(), QStringLiteral("3 "));
    auto* grid = w.findChild<QTableView*>(QStringLiteral("DBGrid"));
    // The view returns the open cell editor as the index widget, so a null here means that adding
    // did not start editing the name.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr) << "the name cell is not being edited";
    typeText(editor, QStringLiteral("新格式"));
    button(w, "BtSave")->click();
    EXPECT_FALSE(button(w, "BtSave")->isEnabled());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ReportName FROM Reportbill WHERE ReportCode = 'GoodsIn3'")).toString(),
              QStringLiteral("新格式"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT OrderId FROM Reportbill WHERE ReportCode = 'GoodsIn3'")).toInt(), 3);

    w.setCurrentFormat(1);
    button(w, "BtEdit")->click();
    // Fetched again because the current cell is now another one, with an editor of its own.
    editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // Without the selection the new text would be added to 二 instead of replacing it.
    editor->selectAll();
    typeText(editor, QStringLiteral("第二种"));
    button(w, "BtSave")->click();
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("1 一"), QStringLiteral("2 第二种"), QStringLiteral("3 新格式")}));

    w.setCurrentFormat(0);
    // The answer is set before the click, because the question is asked and answered within it.
    msgs().answer(Button::Ok);
    button(w, "BtDelete")->click();
    // The remaining formats are renumbered from 2 and 3 to 1 and 2, so the order has no gap.
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("1 第二种"), QStringLiteral("2 新格式")}));
    EXPECT_FALSE(QFile::exists(fileName(QStringLiteral("GoodsIn1"))));

    // With GoodsIn1 gone the next new format takes its number again.
    button(w, "BtAdd")->click();
    button(w, "BtSave")->click();
    // Code and order are numbered apart: GoodsIn2 and GoodsIn3 now hold orders 1 and 2, so the new
    // row gets the free code GoodsIn1 but order 3.
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM Reportbill WHERE ReportCode = 'GoodsIn1' AND OrderId = 3")));
}

TEST_F(PrintFormatWindowTest, DesignExportAndImportGoThroughTheFiles) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("一"), 1);
    // The last argument leaves out the template file, giving a listed format that was never
    // designed.
    addRow(QStringLiteral("GoodsIn2"), QStringLiteral("没设计"), 2, QStringLiteral("GoodsIn"), false);
    RecordingFrmReport w;
    prepare(w);
    button(w, "Btmodi")->click();

    // Designing a format without a file starts from the kind's default.
    w.setCurrentFormat(1);
    button(w, "BtReportModi")->click();
    ASSERT_EQ(w.designed, QStringList{fileName(QStringLiteral("GoodsIn2"))});
    // The default is the GoodsIn.rmf written by the base SetUp; its bytes must be copied
    // unchanged.
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn2"))), readFile(QStringLiteral("Report/GoodsIn.rmf")));

    // Export proposes ReportBck/<code>.rmf and never overwrites.
    w.setCurrentFormat(0);
    writeFile(QStringLiteral("taken.rmf"), "already here");
    w.exportTo = appPath_ + QStringLiteral("taken.rmf");
    msgs().answer(Button::Ok);
    button(w, "BtBackup")->click();
    EXPECT_EQ(w.proposedExport, appPath_ + QStringLiteral("ReportBck/GoodsIn1.rmf"));
    EXPECT_EQ(readFile(QStringLiteral("taken.rmf")), QByteArray("already here"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("导出不成功!"));

    // Import replaces the format's template with the chosen one.
    writeFile(QStringLiteral("new.rmf"), documentTemplate_);
    w.importFrom = appPath_ + QStringLiteral("new.rmf");
    msgs().answer(Button::Ok);
    button(w, "BtRestore")->click();
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), documentTemplate_);

    // A refused right stops "恢复默认" before its question.
    loginAs(QStringLiteral("op2"));
    refuseRight(QStringLiteral("SysBackup"), QStringLiteral("RRun"));
    msgs().clear();
    button(w, "BtRepair")->click();
    // Comparing the whole list shows that the refusal was the only message, so no question came
    // before or after it.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有运行权限!")});
    // The file still holds the template imported above, not the default.
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), documentTemplate_);
}

// Sets the window up by hand instead of through prepare(), which would put in working statements.
TEST_F(PrintFormatWindowTest, AFailingPrintStatementIsReportedNotPrinted) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("一"), 1);
    RecordingFrmReport w;
    w.ReportClass = QStringLiteral("GoodsIn");
    w.MasterSQL = QStringLiteral("SELECT * FROM NoSuchView WHERE BillNo = :no");
    w.MasterParams = {{QStringLiteral("no"), QStringLiteral("x")}};
    w.show();
    ASSERT_FALSE(msgs().shown().isEmpty());
    // Drops the messages from show(), so the count below is that of the preview click alone:
    // exactly one.
    msgs().clear();
    button(w, "BtPreview")->click();
    EXPECT_TRUE(w.previews.isEmpty());
    EXPECT_EQ(msgs().shown().size(), 1);
}

TEST_F(PrintFormatWindowTest, AMissingFormatTableIsReportedNotThrown) {
    // Dropped after SetUp has made it and before the window exists, so the window meets the
    // missing table on its first read.
    db().execute(QStringLiteral("DROP TABLE Reportbill"));
    RecordingFrmReport w;
    prepare(w);
    ASSERT_FALSE(msgs().shown().isEmpty());
    EXPECT_EQ(msgs().shown().first().icon, qv::Messages::Icon::Error);
    EXPECT_TRUE(listed(w).isEmpty());
    button(w, "Btmodi")->click();
    msgs().clear();
    button(w, "BtAdd")->click();
    EXPECT_FALSE(msgs().shown().isEmpty());
    // The failed add must not leave a pending row behind that could be saved.
    EXPECT_FALSE(button(w, "BtSave")->isEnabled());
}

}  // namespace qvtest
