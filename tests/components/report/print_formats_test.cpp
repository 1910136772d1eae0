/*
 * Tests how a PrintFormatManager keeps the numbered print formats of one report kind, where a
 * format is a database row plus a template file in the Report folder. Each test puts rows and
 * files in place through the fixture, builds a manager for a kind and then checks rows, files and
 * shown messages together, since an operation can go wrong in one of them alone. Questions are
 * answered by queuing a button before the call that asks. The last test covers the static
 * loadPrintData, which gathers the datasets a document prints from.
 */
#include "print_formats_fixture.h"
#include "components/report/report_pages.h"
#include "foundation/session.h"
#include "support/shared_folder_views.h"

using Button = qv::Messages::Button;

namespace qvtest {

TEST_F(PrintFormatsTest, NewFormatsTakeTheFirstFreeNumber) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("进货单一"), 1);
    addRow(QStringLiteral("GoodsIn2"), QStringLiteral("进货单二"), 2);
    // A row of another kind, there to show that neither the count nor the numbering below takes it
    // in: GoodsIn still has two formats and gets number 3.
    addRow(QStringLiteral("GoodsOut1"), QStringLiteral("销售单"), 1, QStringLiteral("GoodsOut"));
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));

    PrintFormat f;
    // beginAdd only fills in a proposal. The row comes into being with saveNew, so a caller can
    // drop the proposal without anything to undo.
    ASSERT_TRUE(m.beginAdd(&f));
    EXPECT_EQ(f.ReportCode, QStringLiteral("GoodsIn3"));
    EXPECT_EQ(f.OrderId, 3);
    EXPECT_EQ(f.ReportClass, QStringLiteral("GoodsIn"));
    EXPECT_EQ(m.formats().size(), 2);  // nothing written before "保存"

    // The answer has to be set before the call, because deleteFormat asks its question and acts on
    // the reply before it returns.
    msgs().answer(Button::Ok);
    ASSERT_TRUE(m.deleteFormat(QStringLiteral("GoodsIn2")));
    EXPECT_FALSE(QFile::exists(fileName(QStringLiteral("GoodsIn2"))));
    // The lowest gap is used, not the highest number plus one: with only GoodsIn1 left, number 2
    // is free again.
    EXPECT_EQ(m.proposeCode(), QStringLiteral("GoodsIn2"));

    // f still holds the proposal made before the deletion, GoodsIn3 at position 3, so both code
    // and position are set anew before saving.
    f.ReportCode = m.proposeCode();
    f.ReportName = QStringLiteral("新格式");
    f.OrderId = 2;
    ASSERT_TRUE(m.saveNew(f));
    EXPECT_EQ(codes(m), (QStringList{QStringLiteral("1:GoodsIn1"), QStringLiteral("2:GoodsIn2")}));
    // The new format has no template until it is designed.
    EXPECT_FALSE(m.hasTemplateFile(QStringLiteral("GoodsIn2")));

    // A template file left without its row keeps its number taken, and so
    // does a row without a file.
    writeFile(QStringLiteral("Report/GoodsIn3.rmf"), templateText(QStringLiteral("旧文件")));
    addRow(QStringLiteral("GoodsIn4"), QStringLiteral("无文件"), 3, QStringLiteral("GoodsIn"), false);
    // Numbers 1 and 2 have rows, 3 has only a file and 4 has only a row, so 5 is the first number
    // free in both places. Handing out 3 would tie the new format to the old file's contents.
    EXPECT_EQ(m.proposeCode(), QStringLiteral("GoodsIn5"));
}

TEST_F(PrintFormatsTest, TemplatesAreFoundWhateverTheLetterCase) {
    // The tables spell the class "GoodsIncome", the installed files
    // "GoodsInCome.rmf"; the default and the numbered formats are found
    // either way, and a taken number stays taken whatever its case.
    writeFile(QStringLiteral("Report/GoodsInCome.rmf"), templateText(QStringLiteral("其他收入单")));
    addRow(QStringLiteral("GoodsInCome1"), QStringLiteral("其他收入单"), 1, QStringLiteral("GoodsInCome"));
    // The manager is given the table's spelling, which differs from the file and the row above in
    // the letter C alone. On a file system that tells case apart, a plain path lookup would miss
    // the file.
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIncome"));

    EXPECT_EQ(QFileInfo(m.defaultTemplateFile()).fileName(), QStringLiteral("GoodsInCome.rmf"));
    EXPECT_TRUE(m.hasTemplateFile(QStringLiteral("goodsincome1")));
    // The listed code keeps the spelling stored in its row; only the comparison ignores case.
    EXPECT_EQ(codes(m), QStringList{QStringLiteral("1:GoodsInCome1")});
    // A proposed code is built from the manager's own spelling of the kind. Number 1 is passed
    // over because GoodsInCome1 counts as the same code as GoodsIncome1.
    EXPECT_EQ(m.proposeCode(), QStringLiteral("GoodsIncome2"));

    // A name no file has keeps its own spelling, so a new design is saved
    // under it.
    EXPECT_EQ(QFileInfo(findFileIgnoringCase(appPath_ + QStringLiteral("Report"), QStringLiteral("Nothing.rmf"))).fileName(),
              QStringLiteral("Nothing.rmf"));
}

TEST_F(PrintFormatsTest, DeletingRenumbersTheRestAndCancelKeepsEverything) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("一"), 1);
    addRow(QStringLiteral("GoodsIn2"), QStringLiteral("二"), 2);
    addRow(QStringLiteral("GoodsIn3"), QStringLiteral("三"), 3);
    // Position 5 is chosen on purpose: had the renumbering reached beyond its own kind, this lone
    // format would have moved to 1.
    addRow(QStringLiteral("GoodsOut1"), QStringLiteral("销售单"), 5, QStringLiteral("GoodsOut"));
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));

    msgs().answer(Button::Cancel);
    EXPECT_FALSE(m.deleteFormat(QStringLiteral("GoodsIn1")));
    EXPECT_EQ(msgs().shown().last().text, QStringLiteral("是否确定删除此报表？"));
    EXPECT_EQ(msgs().shown().last().caption, QStringLiteral("提示！"));
    // Cancel is the preselected button, so confirming by habit does not delete.
    EXPECT_EQ(msgs().shown().last().defaultButton, Button::Cancel);
    // Cancel has to leave both halves of the format, the row counted here and the template file
    // checked next.
    EXPECT_EQ(m.formats().size(), 3);
    EXPECT_TRUE(QFile::exists(fileName(QStringLiteral("GoodsIn1"))));

    msgs().answer(Button::Ok);
    ASSERT_TRUE(m.deleteFormat(QStringLiteral("GoodsIn1")));
    // Positions close up from 1 while codes stay: GoodsIn2 moves from 2 to 1 and GoodsIn3 from 3
    // to 2. Codes must not follow, as they name the template files.
    EXPECT_EQ(codes(m), (QStringList{QStringLiteral("1:GoodsIn2"), QStringLiteral("2:GoodsIn3")}));
    EXPECT_FALSE(QFile::exists(fileName(QStringLiteral("GoodsIn1"))));
    // Other kinds keep their rows and positions.
    PrintFormatManager out(db(), appPath_, QStringLiteral("GoodsOut"));
    EXPECT_EQ(codes(out), QStringList{QStringLiteral("5:GoodsOut1")});

    // A format that never had a file deletes all the same.
    addRow(QStringLiteral("GoodsIn9"), QStringLiteral("九"), 3, QStringLiteral("GoodsIn"), false);
    msgs().answer(Button::Ok);
    EXPECT_TRUE(m.deleteFormat(QStringLiteral("GoodsIn9")));
    EXPECT_EQ(m.formats().size(), 2);
}

TEST_F(PrintFormatsTest, ExportNeverOverwritesAnExistingFile) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("进货单"), 1);
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));

    msgs().answer(Button::Ok);
    ASSERT_TRUE(m.mayExport());
    // Once mayExport has returned true the backup folder exists, so the export can write straight
    // into it.
    EXPECT_TRUE(QDir(appPath_ + QStringLiteral("ReportBck")).exists());
    const QString target = m.backupPath() + QStringLiteral("GoodsIn1.rmf");
    ASSERT_TRUE(m.exportFormat(QStringLiteral("GoodsIn1"), target));
    // An export is a byte for byte copy of the template, not a rewritten one.
    EXPECT_EQ(readFile(target), readFile(fileName(QStringLiteral("GoodsIn1"))));

    const QString existing = m.backupPath() + QStringLiteral("old.rmf");
    writeFile(QStringLiteral("ReportBck/old.rmf"), "keep me");
    msgs().clear();
    // The refusal comes from exportFormat itself, even though the user has already agreed in
    // mayExport, so the caller need not check the target first.
    EXPECT_FALSE(m.exportFormat(QStringLiteral("GoodsIn1"), existing));
    EXPECT_EQ(readFile(existing), QByteArray("keep me"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("导出不成功!"));

    msgs().answer(Button::Cancel);
    EXPECT_FALSE(m.mayExport());
}

TEST_F(PrintFormatsTest, ImportAndRestoreReplaceOnlyWithAGoodFile) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("我的格式"), 1);
    addRow(QStringLiteral("GoodsIn2"), QStringLiteral("没设计"), 2, QStringLiteral("GoodsIn"), false);
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));
    // The bytes are kept to compare against after each failed import, and to put back later once
    // an import and a restore have replaced them.
    const QByteArray mine = readFile(fileName(QStringLiteral("GoodsIn1")));

    // A file that is no template leaves the format as it was.
    QDir().mkpath(appPath_ + QStringLiteral("ReportBck"));
    writeFile(QStringLiteral("ReportBck/bad.rmf"), "\x01\x02 binary report");
    EXPECT_FALSE(m.importFormat(QStringLiteral("GoodsIn1"), appPath_ + QStringLiteral("ReportBck/bad.rmf")));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("导入不成功!"));
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), mine);
    // A source that does not exist fails the same way and must not empty or remove the format's
    // file.
    EXPECT_FALSE(m.importFormat(QStringLiteral("GoodsIn1"), appPath_ + QStringLiteral("ReportBck/missing.rmf")));
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), mine);

    const QByteArray other = templateText(QStringLiteral("导入的格式"));
    writeFile(QStringLiteral("ReportBck/good.rmf"), other);
    ASSERT_TRUE(m.importFormat(QStringLiteral("GoodsIn1"), appPath_ + QStringLiteral("ReportBck/good.rmf")));
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), other);
    // A format that has no file yet is not imported into.
    msgs().clear();
    // The source is the file that was just imported with success, so the refusal can only be due
    // to GoodsIn2 having no template.
    EXPECT_FALSE(m.importFormat(QStringLiteral("GoodsIn2"), appPath_ + QStringLiteral("ReportBck/good.rmf")));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("导入不成功!"));
    EXPECT_FALSE(m.hasTemplateFile(QStringLiteral("GoodsIn2")));

    // Restoring copies the kind's default over the format.
    msgs().answer(Button::Ok);
    ASSERT_TRUE(m.restoreDefault(QStringLiteral("GoodsIn1")));
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), readFile(QStringLiteral("Report/GoodsIn.rmf")));
    // Without a file there is nothing to restore: silently nothing.
    msgs().clear();
    msgs().answer(Button::Ok);
    EXPECT_FALSE(m.restoreDefault(QStringLiteral("GoodsIn2")));
    // The question is the only message: the user confirmed, nothing was restored, and no failure
    // text follows.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("恢复默认后不能返回，是否确定恢复默认报表？")});
    EXPECT_FALSE(m.hasTemplateFile(QStringLiteral("GoodsIn2")));

    // Without the default the format keeps its own template.
    writeFile(QStringLiteral("Report/GoodsIn1.rmf"), mine);
    QFile::remove(appPath_ + QStringLiteral("Report/GoodsIn.rmf"));
    msgs().clear();
    msgs().answer(Button::Ok);
    // The missing default is reported, unlike the missing format file above, and the format's file
    // must not be touched before the copy is known to work.
    EXPECT_FALSE(m.restoreDefault(QStringLiteral("GoodsIn1")));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("恢复不成功!"));
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), mine);
}

// The account set's own file picked as a format to import, or as a saved
// report to open: refused with the reason before anything opens it, so the
// locks SQLite holds on it stay.
TEST_F(PrintFormatsTest, TheSetsOwnFileIsNeitherImportedNorOpenedAsAReport) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("我的格式"), 1);
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));
    const QByteArray mine = readFile(fileName(QStringLiteral("GoodsIn1")));
    const QString set = db().fileName();
    // Without a lock held at the start, the comparison at the end would pass and prove nothing,
    // hence the assertion that follows.
    const std::string held = locksHeldOn(set);
    ASSERT_FALSE(held.empty());
    const QString why = QStringLiteral("所选文件正被本程序使用(帐套、帐套目录或其日志),不能在此打开: ") +
                        QDir::toNativeSeparators(set);

    EXPECT_FALSE(m.importFormat(QStringLiteral("GoodsIn1"), set));
    // The import puts its own failure text and a line break before the reason, while
    // LoadReportPages hands back the reason alone.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("导入不成功!\n") + why});
    EXPECT_EQ(readFile(fileName(QStringLiteral("GoodsIn1"))), mine);
    QString error;
    EXPECT_FALSE(LoadReportPages(set, &error).has_value());
    EXPECT_EQ(error, why);
    // On POSIX systems, closing any descriptor of a file drops the process's record locks on it.
    // Merely opening the set to look at its contents and closing it again would therefore lose
    // SQLite's locks.
    EXPECT_EQ(locksHeldOn(set), held);
}

TEST_F(PrintFormatsTest, DesignStartsFromTheDefaultTemplate) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("没设计"), 1, QStringLiteral("GoodsIn"), false);
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));
    // Previewing a format that was never designed does not fall back.
    ReportTemplate t;
    QString error;
    // The load fails and names the file it wanted, so the user can tell which format has no
    // design.
    EXPECT_FALSE(m.loadFormat(QStringLiteral("GoodsIn1"), &t, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("GoodsIn1.rmf")));

    QString file;
    // prepareDesign copies the default into the format's own file and returns that path, so the
    // designer edits the copy and the kind's default stays as it is.
    ASSERT_TRUE(m.prepareDesign(QStringLiteral("GoodsIn1"), &file));
    EXPECT_EQ(file, fileName(QStringLiteral("GoodsIn1")));
    EXPECT_EQ(readFile(file), readFile(QStringLiteral("Report/GoodsIn.rmf")));
    ASSERT_TRUE(m.loadFormat(QStringLiteral("GoodsIn1"), &t, &error));
    // The name comes from the copied template, not from the row, whose name is 没设计.
    EXPECT_EQ(t.name, QStringLiteral("默认进货单"));
}

TEST_F(PrintFormatsTest, CodesFromTheTableNeverLeaveTheReportFolder) {
    // A file outside the folder that a crafted code would reach.
    writeFile(QStringLiteral("precious.rmf"), "outside");
    // Joined to the Report folder, this code would lead one level up to precious.rmf, the file
    // written above.
    addRow(QStringLiteral("../precious"), QStringLiteral("坏的"), 1, QStringLiteral("GoodsIn"), false);
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));
    // An empty path is the sign for a code that cannot be used; callers have to check for it
    // before touching a file.
    EXPECT_TRUE(m.templateFile(QStringLiteral("../precious")).isEmpty());
    // Refused are the empty code, the parent folder, both kinds of slash, a colon as in a drive
    // name, a leading blank and a line break.
    for (const char* bad : {"", "..", "a/b", "a\\b", "c:x", " lead", "x\ny"})
        EXPECT_FALSE(isSafeReportCode(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(isSafeReportCode(QStringLiteral("GoodsIn12")));
    // The rule is not limited to ASCII letters and digits: Chinese text and a blank inside the
    // code are accepted.
    EXPECT_TRUE(isSafeReportCode(QStringLiteral("进货单 A")));

    msgs().answer(Button::Ok);
    // The result is left unchecked on purpose of the test's scope: what counts here is that the
    // file outside is still there afterwards.
    m.deleteFormat(QStringLiteral("../precious"));
    EXPECT_EQ(readFile(QStringLiteral("precious.rmf")), QByteArray("outside"));
    QString file;
    EXPECT_FALSE(m.prepareDesign(QStringLiteral("../precious"), &file));
    msgs().answer(Button::Ok);
    EXPECT_FALSE(m.restoreDefault(QStringLiteral("../precious")));
    EXPECT_EQ(readFile(QStringLiteral("precious.rmf")), QByteArray("outside"));
    ReportTemplate t;
    QString error;
    EXPECT_FALSE(m.loadFormat(QStringLiteral("../precious"), &t, &error));

    // A kind whose name cannot be a file name gets no new formats.
    PrintFormatManager evil(db(), appPath_, QStringLiteral("../x"));
    PrintFormat f;
    EXPECT_FALSE(evil.beginAdd(&f));
}

TEST_F(PrintFormatsTest, ChangingFormatsNeedsTheRights) {
    addRow(QStringLiteral("GoodsIn1"), QStringLiteral("一"), 1);
    PrintFormatManager m(db(), appPath_, QStringLiteral("GoodsIn"));
    loginAs(QStringLiteral("op1"));
    refuseRight(kPrintFormatModule, QStringLiteral("RAdd"));
    refuseRight(kPrintFormatModule, QStringLiteral("RDelete"));
    refuseRight(kPrintFormatModule, QStringLiteral("REdit"));
    refuseRight(QStringLiteral("SysBackup"), QStringLiteral("RRun"));
    refuseRight(QStringLiteral("SysRestore"), QStringLiteral("RRun"));

    PrintFormat f;
    EXPECT_FALSE(m.beginAdd(&f));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有新增权限!"));
    EXPECT_FALSE(m.deleteFormat(QStringLiteral("GoodsIn1")));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有删除权限!"));
    EXPECT_FALSE(m.beginRename());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有修改权限!"));
    QString file;
    EXPECT_FALSE(m.prepareDesign(QStringLiteral("GoodsIn1"), &file));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有修改权限!"));
    // Restoring is refused with the text for the run right, not the edit right that guards
    // renaming and designing.
    EXPECT_FALSE(m.restoreDefault(QStringLiteral("GoodsIn1")));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有运行权限!"));
    EXPECT_FALSE(m.mayExport());
    EXPECT_FALSE(m.mayImport());
    // No question was ever asked: every refusal came first.
    for (const auto& s : msgs().shown()) EXPECT_NE(s.icon, qv::Messages::Icon::Question) << s.text.toStdString();
    EXPECT_EQ(m.formats().size(), 1);
    EXPECT_TRUE(QFile::exists(fileName(QStringLiteral("GoodsIn1"))));
}

TEST_F(PrintFormatsTest, PrintDataCarriesHeaderLinesAndTheAccountSetTitle) {
    // The columns are added only where the table lacks them, because SQLite reports an error when
    // a column is added twice.
    for (const char* col : {"Acctname", "ReportTitle"})
        if (!db().hasColumn(QStringLiteral("AcctInfo"), QString::fromLatin1(col)))
            db().execute(QStringLiteral("ALTER TABLE AcctInfo ADD COLUMN %1 TEXT").arg(QString::fromLatin1(col)));
    db().execute(QStringLiteral("DELETE FROM AcctInfo"));
    // The other account set is inserted first, so taking the first row as the title would give the
    // wrong company.
    db().execute(QStringLiteral("INSERT INTO AcctInfo (Acctname, ReportTitle) VALUES ('别的帐套', '别的公司'), "
                                "('测试帐套', '测试贸易有限公司')"));
    db().execute(QStringLiteral("CREATE TABLE T (BillNo TEXT, Qty REAL)"));
    db().execute(QStringLiteral("INSERT INTO T VALUES ('A1', 2), ('A1', 3), ('B1', 9)"));

    // The header and line statements each get their own parameters, and the last argument names
    // the account set whose title is wanted.
    const ReportData data = PrintFormatManager::loadPrintData(
        db(), QStringLiteral("SELECT BillNo AS 单号, SUM(Qty) AS 总数量 FROM T WHERE BillNo = :no GROUP BY BillNo"),
        {{QStringLiteral("no"), QStringLiteral("A1")}},
        QStringLiteral("SELECT Qty AS 数量 FROM T WHERE BillNo = :no"), {{QStringLiteral("no"), QStringLiteral("A1")}},
        QStringLiteral("测试帐套"));
    const ReportDataset* mst = data.dataset(QStringLiteral("RPrintmst"));
    const ReportDataset* dlt = data.dataset(QStringLiteral("Rprintdlt"));
    const ReportDataset* title = data.dataset(QStringLiteral("RTitle"));
    ASSERT_TRUE(mst && dlt && title);
    // The two A1 lines add up to 2 + 3 = 5; the B1 line with 9 would show here if the parameter
    // were not bound.
    EXPECT_EQ(mst->value(0, QStringLiteral("总数量")).toDouble(), 5);
    EXPECT_EQ(dlt->rowCount(), 2);
    // The title is read at the dataset's current row, so loadPrintData must have moved it to the
    // row whose Acctname matches.
    EXPECT_EQ(title->value(title->currentRow(), QStringLiteral("ReportTitle")).toString(), QStringLiteral("测试贸易有限公司"));

    // A document without a line statement prints from its header alone.
    const ReportData headerOnly = PrintFormatManager::loadPrintData(
        db(), QStringLiteral("SELECT 'x' AS 单号"), {}, QString(), {}, QStringLiteral("测试帐套"));
    // With an empty line statement the dataset is absent rather than empty, so code that reads it
    // must allow for a null pointer.
    EXPECT_EQ(headerOnly.dataset(QStringLiteral("Rprintdlt")), nullptr);
    // A failing statement throws instead of giving back data without rows, which would otherwise
    // print as a blank document.
    EXPECT_THROW(PrintFormatManager::loadPrintData(db(), QStringLiteral("SELECT * FROM NoSuchTable"), {}, QString(), {},
                                                   QString()),
                 qv::DbError);
}

}  // namespace qvtest
