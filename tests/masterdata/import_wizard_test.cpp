// The master-data import wizard, offscreen, opened from the goods list.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "components/controls/wz_edit_widget.h"
#include "components/controls/wz_small_controls_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/dbgrid_editor_widget.h"
#include <QApplication>
#include "components/grid/select_window_ui.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "goods_support.h"
#include "masterdata/goods_list_window.h"
#include "masterdata/goods_picker_dialog.h"
#include "masterdata/import_registration_ui.h"
#include "masterdata/import_wizard_dialog.h"
#include "masterdata/partner_import_ui.h"
#include "picker_test_support.h"
#include "shell/list_base_grid_widget.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::onNextModal;

namespace {

// Builds a real xlsx file, replacing one already at that path. Text that parses as a number
// becomes a number cell, so a code such as "007" would lose its zeros; the tests use codes with
// letters.
void writeSheet(const QString& path, const QList<QStringList>& rows) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool number = false;
            const double d = rows[r][c].toDouble(&number);
            // An empty string writes no cell at all, so a row of empty strings becomes a truly
            // blank sheet row.
            if (rows[r][c].isEmpty()) continue;
            if (number) worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), d, nullptr);
            else worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
        }
    // Closing is what writes the file to disk; before this call there is nothing for the wizard to
    // read.
    workbook_close(wb);
}

// Drives the wizard as a user would, from the button of an open goods list. Each test starts with
// one goods, A1, and a sheet that holds a changed A1, a blank row and two new codes. The wizard
// registration, the field map file and the settings path outlive a test object, so SetUp puts them
// in a known state and TearDown undoes that.
class ImportWizardTest : public goodstest::GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        // The sheets have no model column, so Model shows whether overwriting leaves unmapped
        // fields alone.
        addGoods("A1", "可乐", {{"InPrice", 3.0}, {"Model", "罐装"}});
        session().GoodsListLimit = 1000;
        registerImportWizards();
        sheet_ = dir_.filePath("goods.xlsx");
        writeSheet(sheet_, {{"编码", "名称", "单位", "进价"},
                            {"A1", "可乐(新)", "罐", "3.5"},
                            {"", "", "", ""},
                            {"B2", "雪碧", "瓶", "2"},
                            {"C3", "矿泉水", "", "1"}});
        mapFile_ = programFolder() + "bmp/FrmGoodsData-DBGrid1";
        // A map left by an earlier run would fill in the source fields and hide the refusal of a
        // missing key mapping.
        QFile::remove(mapFile_);
        savedSettings_ = TFrmSelect::SettingsFile();
        // SettingsFile() hands out a reference to a shared path. Pointing it into the temporary
        // folder keeps the real settings untouched and lets a test check that no file was written.
        TFrmSelect::SettingsFile() = dir_.filePath("ConnectSQL.ini");
    }
    void TearDown() override {
        TFrmSelect::SettingsFile() = savedSettings_;
        // The list window goes before the base fixture is torn down. QPointer turns null if the
        // window was already deleted, so it is not deleted twice.
        if (list_) delete list_.data();
        QFile::remove(mapFile_);
        setImportWizard(nullptr);
        GoodsFixture::TearDown();
    }

    TFrmGoodsData& openList() {
        list_ = new TFrmGoodsData;
        list_->show();
        return *list_;
    }
    // Opens the wizard from the list's button (the list opened first when
    // needed) and runs `steps` on it; a wizard the steps leave open is
    // cancelled.
    void runWizard(const std::function<void(TFrmImportData*)>& steps) {
        if (!list_) openList();
        bool ran = false;
        // The handler is set before the click, because the click does not return until the wizard
        // closes.
        onNextModal([&](QWidget* modal) {
            auto* w = qobject_cast<TFrmImportData*>(modal);
            ASSERT_NE(w, nullptr);
            // An ASSERT inside the handler leaves only the handler. This flag lets the code after
            // the click tell whether the wizard opened and `steps` were started.
            ran = true;
            steps(w);
            if (w->isVisible()) QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(list_->BtExcel, Qt::LeftButton);
        ASSERT_TRUE(ran);
    }
    // Reads the list window's own data set and not the table, so it shows whether the list was
    // refreshed after an import.
    QStringList listed() {
        QStringList out;
        for (int r = 0; r < list_->ADOqData().recordCount(); ++r) out << list_->ADOqData().valueAt(r, "Id").toString();
        return out;
    }
    // Chooses the source field of a target field in the map grid.
    static void mapField(TFrmImportBase* w, const QString& field, const QString& source) {
        // Moves the map to the target field's record first, since the grid writes to the current
        // record. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(w->tblSetFields().locate("FieldName", field)) << field.toStdString();
        w->dbgSetFields->SetSelectedField("SFieldName");
        ASSERT_TRUE(w->dbgSetFields->WriteCellValue(source));
        // Without the post the choice would still be a pending edit of the record.
        w->tblSetFields().post();
    }

    QTemporaryDir dir_;
    QString sheet_;
    QString mapFile_;
    QString savedSettings_;
    QPointer<TFrmGoodsData> list_;
};

}  // namespace

TEST_F(ImportWizardTest, GoodsComeInFromASheetThroughTheThreePages) {
    TFrmGoodsData& list = openList();
    ASSERT_TRUE(list.BtExcel->isEnabled());
    runWizard([&](TFrmImportData* w) {
        EXPECT_EQ(w->currentPage(), "ImportType");
        EXPECT_EQ(w->TargetTable, "Goods");
        EXPECT_EQ(w->EdtCols->text(), "20");
        EXPECT_FALSE(w->RadioButton2->isEnabled());
        // No file: Next stays, without a message.
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        EXPECT_EQ(w->currentPage(), "ImportType");
        EXPECT_TRUE(msgs().texts().isEmpty());

        QTest::keyClicks(w->EdtFile, sheet_);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        ASSERT_EQ(w->currentPage(), "PreData");
        EXPECT_EQ(w->tblImportData().fieldNames(), (QStringList{"编码", "名称", "单位", "进价"}));
        // The blank sheet row counts as a record here; it is dropped only by the import.
        EXPECT_EQ(w->tblImportData().recordCount(), 4);
        EXPECT_EQ(w->dbgSetFields->ColumnByFieldName("SFieldName")->PickList(), w->tblImportData().fieldNames());

        // Only the fields the list shows can be mapped.
        QStringList mappable;
        for (const ImportFieldMap& m : w->data.mapRows()) mappable << m.FieldName;
        EXPECT_TRUE(mappable.contains("Id", Qt::CaseInsensitive));
        for (const QString& f : mappable) {
            TWZColumn* c = list.DBGrid1->ColumnByFieldName(f);
            ASSERT_NE(c, nullptr) << f.toStdString();
            EXPECT_TRUE(c->Visible()) << f.toStdString();
        }
        EXPECT_FALSE(mappable.contains("AutoId", Qt::CaseInsensitive));

        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        ASSERT_EQ(w->currentPage(), "SetField");
        // Back and forth keeps the map.
        QTest::mouseClick(w->BtnPre, Qt::LeftButton);
        EXPECT_EQ(w->currentPage(), "PreData");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        // Next without a key mapping: refused, the wizard stays.
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        EXPECT_EQ(w->currentPage(), "SetField");
        // The refusal names the missing field by caption and field name.
        EXPECT_TRUE(msgs().lastText().contains("编码(Id)"));

        mapField(w, "Id", "编码");
        mapField(w, "Name", "名称");
        mapField(w, "InPrice", "进价");
        QTest::mouseClick(w->ckbUpdate, Qt::LeftButton);
        // Drops the earlier refusal, so that the exact comparison below sees only the closing
        // message.
        msgs().clear();
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        // The bar counts rows read, including the blank one, and not rows stored.
        EXPECT_EQ(w->Process->value(), 4);
        // The figures add up to the rows read: B2 and C3 are new, A1 is overwritten and the blank
        // row is skipped, 2 + 1 + 1 = 4.
        EXPECT_EQ(msgs().texts(), QStringList{"导入完成:读入4行,新增2条,覆盖1条,跳过1行(空行1行)。"});
    });
    EXPECT_EQ(db().scalar("SELECT Name FROM Goods WHERE Id = 'A1'").toString(), "可乐(新)");
    // Model was not mapped, so the overwrite keeps the old value.
    EXPECT_EQ(db().scalar("SELECT Model FROM Goods WHERE Id = 'A1'").toString(), "罐装");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT InPrice FROM Goods WHERE Id = 'B2'").toDouble(), 2.0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 3);
    // The list shows the new rows.
    EXPECT_TRUE(listed().contains("B2"));
    EXPECT_TRUE(listed().contains("C3"));
    EXPECT_EQ(list.Lbreco->text(), "记录数:3");
}

TEST_F(ImportWizardTest, AFileThatCannotBeReadStaysOnTheFirstPageWithItsReason) {
    const QString broken = dir_.filePath("broken.xlsx");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An xlsx file is a zip archive. These bytes start with the zip signature but no archive
    // follows, so the failure comes from reading the content and not from a missing file.
    f.write("PK\x03\x04 not really a workbook");
    f.close();
    runWizard([&](TFrmImportData* w) {
        w->EdtFile->setText(broken);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        EXPECT_EQ(w->currentPage(), "ImportType");
        EXPECT_TRUE(msgs().lastText().startsWith("没有发现Excel,或是设置有误!\n")) << msgs().lastText().toStdString();
        // A failed read leaves no columns behind that the later pages could work with.
        EXPECT_EQ(w->tblImportData().fieldCount(), 0);
        // An empty number box is named.
        w->EdtFile->setText(sheet_);
        w->EdtRows->clear();
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        EXPECT_EQ(w->currentPage(), "ImportType");
        EXPECT_EQ(msgs().lastText(), "请输入估计行数！");
    });
    // Only the A1 of SetUp is there; neither attempt got past the first page.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 1);
}

TEST_F(ImportWizardTest, AStoredFieldMapIsUsedAndItsForeignFieldsIgnored) {
    // The folder may not exist in a fresh program directory, and the map could not be saved
    // without it.
    QDir().mkpath(programFolder() + "bmp");
    {
        ImportWorkspace stored;
        DataSet& map = stored.fieldMap();
        // Id carries the leading text "X-", and Bogus is no field of the goods table: its row is
        // loaded with the map, but the import must pass over it.
        for (const auto& [field, source, pre] : {std::tuple{"Id", "编码", "X-"}, {"Name", "名称", ""}, {"Bogus", "单位", ""}}) {
            map.append();
            map.setValue("FieldName", field);
            map.setValue("CFieldName", field);
            map.setValue("SFieldName", QString::fromUtf8(source));
            map.setValue("PreValue", QString::fromUtf8(pre));
            map.post();
        }
        stored.saveFieldMap(mapFile_);
    }
    runWizard([&](TFrmImportData* w) {
        // The stored rows are there as soon as the wizard opens, before a sheet is chosen.
        EXPECT_EQ(w->tblSetFields().recordCount(), 3);
        w->EdtFile->setText(sheet_);
        // One click each leaves the file page, the preview and the map page; the last one runs the
        // import.
        for (int i = 0; i < 3; ++i) QTest::mouseClick(w->BtnNext, Qt::LeftButton);
    });
    EXPECT_EQ(db().scalar("SELECT Name FROM Goods WHERE Id = 'X-B2'").toString(), "雪碧");
    // With the prefix, A1 of the sheet becomes X-A1 and no longer meets the existing A1, so three
    // goods are added to one. The blank row does not turn into a goods coded "X-".
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 4);
}

TEST_F(ImportWizardTest, ARefusedImportNamesTheSheetRowAndEmptiesTheProgressBar) {
    // A title block above the table: the titles in row 3, the bad price in row 7.
    writeSheet(sheet_, {{"商品资料"},
                        {""},
                        {"编码", "名称", "进价"},
                        {"N1", "甲", "1"},
                        {"", "", ""},
                        {"N2", "乙", "2"},
                        {"N3", "丙", "贵"},
                        {"N4", "丁", "4"}});
    runWizard([&](TFrmImportData* w) {
        w->EdtFile->setText(sheet_);
        // The row number counts sheet rows from 1, so the two rows of the title block are passed
        // over.
        w->EdtFirstRow->setText("3");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        mapField(w, "Id", "编码");
        mapField(w, "Name", "名称");
        mapField(w, "InPrice", "进价");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        EXPECT_EQ(w->currentPage(), "SetField");
        ASSERT_TRUE(w->tblSetFields().locate("FieldName", "InPrice"));
        // The message uses the caption from the map, so the expected text takes it from the same
        // record.
        const QString caption = w->tblSetFields().fieldByName("CFieldName").asString();
        // The row is given as the sheet numbers it: titles in row 3, then N1, the blank row, N2
        // and N3 make row 7. A count that skipped blank rows would say 6.
        EXPECT_EQ(msgs().lastText(), QStringLiteral("第7行\"%1\"的值\"贵\"不是有效的数值,没有导入任何记录。").arg(caption));
        EXPECT_EQ(w->Process->value(), 0) << "nothing was imported";
    });
    // N1 and N2 stand above the bad price and are valid, yet they are not kept either: an import
    // goes in whole or not at all.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 1);
}

// After an import from row 3 of a sheet, reading 327 rows, the next opening
// starts from the defaults again: a new sheet is read from its first row.
TEST_F(ImportWizardTest, EveryOpeningStartsFromTheDefaults) {
    writeSheet(sheet_, {{"说明"}, {}, {"编码", "名称"}, {"P1", "苹果汁"}});
    runWizard([&](TFrmImportData* w) {
        w->EdtFile->setText(sheet_);
        w->RbBtndbf->setChecked(true);
        w->RbBtnExcel->setChecked(true);
        w->EdtFirstRow->setText("3");
        // Far more rows than the sheet holds, which is accepted; the import simply ends with the
        // data.
        w->EdtRows->setText("327");
        w->EdtCols->setText("8");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        mapField(w, "Id", "编码");
        mapField(w, "Name", "名称");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
    });
    // Makes sure the first import really finished, so that the next opening follows a completed
    // run and not a cancelled one.
    ASSERT_TRUE(db().exists("SELECT 1 FROM Goods WHERE Id = 'P1'"));

    // Takes the common base class because both wizards share the first page. They differ in the
    // default column count, 20 for goods and 10 for document lines.
    const auto atDefaults = [](TFrmImportBase* w, const char* cols) {
        EXPECT_EQ(w->currentPage(), "ImportType");
        EXPECT_EQ(w->EdtFile->text(), "");
        EXPECT_TRUE(w->RbBtnExcel->isChecked());
        EXPECT_EQ(w->EdtFirstRow->text(), "1");
        EXPECT_EQ(w->EdtRows->text(), "30");
        EXPECT_EQ(w->EdtFirstCol->text(), "1");
        EXPECT_EQ(w->EdtCols->text(), cols);
    };
    runWizard([&](TFrmImportData* w) {
        atDefaults(w, "20");
        // A new sheet, page 1 untouched: its first row is the header.
        writeSheet(sheet_, {{"编码", "名称"}, {"Q1", "橙汁"}});
        w->EdtFile->setText(sheet_);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        // With the 3 of the previous run still in force, this sheet of two rows would have given
        // no titles.
        EXPECT_EQ(w->tblImportData().fieldNames(), (QStringList{"编码", "名称"}));
        // Changed and read, then closed: still nothing kept.
        QTest::mouseClick(w->BtnPre, Qt::LeftButton);
        w->EdtRows->setText("500");
        w->EdtFirstCol->setText("2");
        // The steps end with the wizard open on changed values, so runWizard cancels it. The next
        // opening must forget these as well.
        w->RbBtndbf->setChecked(true);
    });
    runWizard([&](TFrmImportData* w) { atDefaults(w, "20"); });
    // The document line wizard too.
    bool shown = false;
    // This wizard is opened by a direct call and not from the list's button, so runWizard cannot
    // be used. The handler again has to be in place before the blocking call.
    onNextModal([&](QWidget* modal) {
        auto* lines = qobject_cast<TFrmImportData3*>(modal);
        ASSERT_NE(lines, nullptr);
        shown = true;
        atDefaults(lines, "10");
        QTest::mouseClick(lines->BtnCancel, Qt::LeftButton);
    });
    // An empty sink is enough, since the wizard is cancelled before it has lines to deliver.
    ShowImportData3(list_, LineImportSink{}, "FrmBillIn", "DBGrid1", "DetailGsIn");
    EXPECT_TRUE(shown);
    // Nothing of it in the settings file.
    EXPECT_FALSE(QFile::exists(TFrmSelect::SettingsFile()));
}

// The row count limits what is read: the preview names the data rows the
// sheet holds below the rows read, so none is left behind unseen. Values
// under no title, and blank rows, are no data rows.
TEST_F(ImportWizardTest, ThePreviewSaysHowManyDataRowsWereLeftUnread) {
    QList<QStringList> rows{{"编码", "名称", "单位", "进价"}};
    for (int i = 1; i <= 40; ++i) rows << QStringList{QStringLiteral("N%1").arg(i), QStringLiteral("商品%1").arg(i)};
    // The total stands in the sixth column, to the right of the four titles. Counting it or the
    // blank row would raise the unread figure above 10.
    rows << QStringList{} << QStringList{"", "", "", "", "", "合计: 40"};
    writeSheet(sheet_, rows);
    runWizard([&](TFrmImportData* w) {
        w->EdtFile->setText(sheet_);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        ASSERT_EQ(w->currentPage(), "PreData");
        EXPECT_EQ(w->tblImportData().recordCount(), 30);
        EXPECT_TRUE(w->LblUnreadRows->isVisible());
        // Titles in row 1 and 30 rows read end at row 31, which leaves N31 to N40. The suggested
        // count is 30 + 10 = 40.
        EXPECT_EQ(w->LblUnreadRows->text(),
                  "注意：工作表第31行之后还有10行数据没有读入，如需导入，请返回上一步将\"估计行数\"设为40！");
        // Read again over enough rows: nothing left, nothing said.
        QTest::mouseClick(w->BtnPre, Qt::LeftButton);
        w->EdtRows->setText("100");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        ASSERT_EQ(w->currentPage(), "PreData");
        EXPECT_FALSE(w->LblUnreadRows->isVisible());
        // From the second data row on, 30 rows: the last data row is left.
        QTest::mouseClick(w->BtnPre, Qt::LeftButton);
        w->EdtFirstRow->setText("2");
        w->EdtRows->setText("30");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        // Row 2, holding N1, now serves as the title row, so the 30 rows read are 3 to 32, N2 to
        // N31. N32 to N40 remain, 9 rows, and 30 + 9 = 39 would read them all.
        EXPECT_EQ(w->LblUnreadRows->text(),
                  "注意：工作表第32行之后还有9行数据没有读入，如需导入，请返回上一步将\"估计行数\"设为39！");
    });
}

TEST_F(ImportWizardTest, ImportedGoodsAreFoundByTheirSearchLettersInThePicker) {
    writeSheet(sheet_, {{"编码", "名称"}, {"P1", "苹果汁"}, {"P2", "香蕉"}});
    runWizard([&](TFrmImportData* w) {
        w->EdtFile->setText(sheet_);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
        mapField(w, "Id", "编码");
        mapField(w, "Name", "名称");
        QTest::mouseClick(w->BtnNext, Qt::LeftButton);
    });
    // The picker can only be tested if both rows came in beside A1.
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 3);

    TFrmFindGoods picker;
    qvtest::runModal(picker, [&] {
        // The letters are the pinyin initials of 苹果汁 (ping guo zhi). The sheet has no such column,
        // so the import itself must have made them searchable; 香蕉 (xiang jiao) must not match.
        qvtest::typeText(picker.Edit1, "pgz");
        QStringList found;
        for (int r = 0; r < picker.ADOQuery1->recordCount(); ++r) found << picker.ADOQuery1->valueAt(r, "Id").toString();
        EXPECT_EQ(found, QStringList{"P1"});
        QTest::mouseClick(picker.BtConfirm, Qt::LeftButton);
    });
    EXPECT_EQ(picker.FindCode, "P1");
}

// A file of more rows than the row count reads, with a code already
// present and a code repeated: the preview names the row count that reads
// them all, and the import's closing figures say what came in and what
// was left, and why.
TEST_F(ImportWizardTest, TheClosingFiguresSayWhatWasReadImportedAndLeft) {
    // The first four data rows are the special cases: a code already stored, a new code, a blank
    // row, and that new code again in lower case. N2 to N37 follow, which makes 40 data rows in
    // all.
    QList<QStringList> rows{{"编码", "名称"}, {"A1", "可乐X"}, {"N1", "甲"}, {}, {"n1", "乙"}};
    for (int i = 2; i <= 37; ++i) rows << QStringList{QStringLiteral("N%1").arg(i), QStringLiteral("商品%1").arg(i)};
    writeSheet(sheet_, rows);
    const auto importWith = [&](const QString& rowCount, bool overwrite) {
        runWizard([&](TFrmImportData* w) {
            // Also checked on the second run, where it shows that the count typed in the first was
            // not kept.
            EXPECT_EQ(w->EdtRows->text(), "30");
            w->EdtFile->setText(sheet_);
            w->EdtRows->setText(rowCount);
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            ASSERT_EQ(w->currentPage(), "PreData");
            if (rowCount == "30")
                EXPECT_EQ(w->LblUnreadRows->text(),
                          "注意：工作表第31行之后还有10行数据没有读入，如需导入，请返回上一步将\"估计行数\"设为40！");
            else
                EXPECT_FALSE(w->LblUnreadRows->isVisible());
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            mapField(w, "Id", "编码");
            mapField(w, "Name", "名称");
            if (overwrite) QTest::mouseClick(w->ckbUpdate, Qt::LeftButton);
            msgs().clear();
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            // A successful import closes the wizard by itself, whereas a refused one stays on the
            // map page.
            EXPECT_FALSE(w->isVisible());
        });
    };
    importWith("30", false);
    // The 30 rows read are the four special ones and N2 to N27. New are N1 and those 26, so 27;
    // n1, A1 and the blank row are skipped, and 27 + 3 = 30. N28 to N37 are the 10 unread rows.
    EXPECT_EQ(msgs().texts(),
              QStringList{"导入完成:读入30行,新增27条,覆盖0条,跳过3行(编码与文件中前面的行重复1行,编码已存在未覆盖1行,"
                          "空行1行)。\n工作表第31行之后还有10行数据没有读入(\"估计行数\"设为40可全部读入)。"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 28);
    // Without the overwrite tick an existing goods keeps its name.
    EXPECT_EQ(db().scalar("SELECT Name FROM Goods WHERE Id = 'A1'").toString(), "可乐");
    EXPECT_EQ(db().scalar("SELECT Name FROM Goods WHERE Id = 'N1'").toString(), "甲");

    importWith("40", true);
    // All 40 rows are read: N28 to N37 are new, A1, N1 and N2 to N27 are the 28 overwritten, and
    // the repeated code and the blank row are skipped, 10 + 28 + 2 = 40.
    EXPECT_EQ(msgs().texts(),
              QStringList{"导入完成:读入40行,新增10条,覆盖28条,跳过2行(编码与文件中前面的行重复1行,空行1行)。"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 38);
    EXPECT_EQ(db().scalar("SELECT Name FROM Goods WHERE Id = 'A1'").toString(), "可乐X");
    // Overwriting applies to goods stored before the import. Within one file the first row of a
    // code wins, so n1 with 乙 does not replace N1, and the two codes count as equal despite their
    // case.
    EXPECT_EQ(db().scalar("SELECT Name FROM Goods WHERE Id = 'N1'").toString(), "甲");
}

// "覆盖" is read when the import runs, ticked before the fields are mapped
// or after (the map chosen through the grid's own pick list, with the
// mouse): an existing goods gets every mapped field, its category (类别)
// with its key too, and keeps the unmapped ones.
TEST_F(ImportWizardTest, OverwriteTickedBeforeOrAfterTheMappingOverwritesEveryMappedField) {
    db().execute("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('01', '饮料', '00'), ('02', '零食', '00')");
    int round = 0;
    // Both rounds work on the same A1, so name and category differ between them; otherwise the
    // second round would pass on values left by the first.
    for (const bool tickFirst : {true, false}) {
        SCOPED_TRACE(tickFirst ? "ticked before the mapping" : "ticked after the mapping");
        const QString name = QStringLiteral("可乐%1").arg(++round);
        const QString category = tickFirst ? QStringLiteral("饮料") : QStringLiteral("零食");
        writeSheet(sheet_, {{"编码", "名称", "类别"}, {"A1", name, category}});
        runWizard([&](TFrmImportData* w) {
            // Qt gives keyboard focus only to widgets of the active window, and the grid's cell
            // editor is opened here by real clicks.
            QApplication::setActiveWindow(w);
            w->EdtFile->setText(sheet_);
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            ASSERT_EQ(w->currentPage(), "SetField");
            if (tickFirst) QTest::mouseClick(w->ckbUpdate, Qt::LeftButton);
            TWZDBGrid* g = w->dbgSetFields;
            // A click on the cell, one on its drop-down button, one on the
            // source field in the list.
            for (const auto& [field, source] : {std::pair{"Id", "编码"}, std::pair{"Name", "名称"},
                                                std::pair{"SortName", "类别"}}) {
                ASSERT_TRUE(w->tblSetFields().locate("FieldName", QString::fromLatin1(field)));
                // recNo() counts from 1 and the row argument from 0, hence the - 1. The rectangle
                // is in the grid's coordinates.
                const QRect cell = g->CellRect(g->GridColOf(g->ColumnByFieldName("SFieldName")->Index()),
                                               g->GridRowOf(w->tblSetFields().recNo() - 1));
                // The first click may only select the cell and the second open its editor, so the
                // loop stops as soon as an editor is visible. A further click could land on the
                // editor itself.
                for (int click = 0; click < 2 && !(g->InplaceEditor() && g->InplaceEditor()->isVisible()); ++click) {
                    // The event goes to the child widget under the point, as a real click would,
                    // and so the point is translated into that child's coordinates.
                    QWidget* target = g->childAt(cell.center());
                    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(g, cell.center()));
                }
                auto* ed = static_cast<TWZDBGridInplaceEdit*>(g->InplaceEditor());
                ASSERT_TRUE(ed && ed->isVisible());
                QTest::mouseClick(ed, Qt::LeftButton, {}, ed->ButtonRect().center());
                ASSERT_TRUE(ed->ListVisible());
                TPopupListbox* list = ed->ActiveList();
                // An exact match, so a title that merely contains the wanted text cannot be picked
                // by mistake.
                const QList<QListWidgetItem*> items = list->findItems(QString::fromUtf8(source), Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                const QPoint at = list->visualItemRect(items.first()).center();
                // Item rectangles are in viewport coordinates, and an item view takes its mouse
                // events there, so the click is sent to the viewport and not to the list.
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
                EXPECT_FALSE(ed->ListVisible());
            }
            if (!tickFirst) QTest::mouseClick(w->ckbUpdate, Qt::LeftButton);
            ASSERT_TRUE(w->ckbUpdate->isChecked());
            msgs().clear();
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            // Overwritten and not skipped in both rounds, which shows that the tick counts
            // whichever step came first.
            EXPECT_EQ(msgs().texts(), QStringList{"导入完成:读入1行,新增0条,覆盖1条,跳过0行。"});
        });
        const Row a1 = db().row("SELECT Name, SortCode, SortName, Model FROM Goods WHERE Id = 'A1'");
        EXPECT_EQ(a1.value("Name").toString(), name);
        EXPECT_EQ(a1.value("SortName").toString(), category);
        // The sheet gives only the category's name. The key is looked up from it, 01 for 饮料 and 02
        // for 零食, and must change together with the name.
        EXPECT_EQ(a1.value("SortCode").toString(), tickFirst ? "01" : "02");
        EXPECT_EQ(a1.value("Model").toString(), "罐装");
    }
}
