// Document lines imported from a sheet into a purchase receipt on screen.
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "bill_window_fixture.h"
#include "components/controls/wz_edit_widget.h"
#include "components/controls/wz_small_controls_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/select_window_ui.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/document_registration_ui.h"
#include "documents/line_entry_pickers.h"
#include "documents/purchase_receipt_window.h"
#include "masterdata/import_wizard_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "../masterdata/picker_test_support.h"

using qv::TFrmBillIn;

namespace {

// Writes each non-empty cell as a string, so "10" and "abc" reach the import in the same form. A
// row of empty strings writes nothing, but later rows keep their places because r is the sheet's
// row index.
void writeSheet(const QString& path, const QList<QStringList>& rows) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    // libxlsxwriter puts the file on disk and frees the workbook here, so neither wb nor ws may be
    // used afterwards.
    workbook_close(wb);
}

// Each test starts with an open, unsaved receipt for supplier S01 and warehouse CK1. It must write
// its sheet to sheet_ before it calls importSheet.
class LineImportWindowTest : public qvtest::BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 4;
        s.QuantityDecimals = 2;
        s.DefaultTaxRate = 0;
        s.TaxInclusivePrice = false;
        msgs().setFallback(qv::Messages::Button::Ok);
        qv::registerDocumentWindows();
        w_ = new TFrmBillIn;
        w_->show();
        w_->EditSupplier->setText("S01");
        w_->EditSupplier->setHint("S01");
        w_->EditSupplier->lookupText();
        w_->EditStorage->setText("CK1");
        w_->EditStorage->setHint("CK1");
        w_->EditStorage->lookupText();
        w_->CurrentStorageNo = "CK1";
        sheet_ = dir_.filePath("lines.xlsx");
        // The wizard keeps its choices in the settings file: one of this test's own.
        savedSettings_ = qv::TFrmSelect::SettingsFile();
        // SettingsFile() hands out a reference, so this assignment replaces the path itself; the
        // old one has to be kept first for TearDown to put back.
        qv::TFrmSelect::SettingsFile() = dir_.filePath("ConnectSQL.ini");
    }
    void TearDown() override {
        qv::TFrmSelect::SettingsFile() = savedSettings_;
        delete w_;
        qv::setLineImporter(nullptr);
        qv::setGoodsPickers(nullptr, nullptr);
        BillWindowFixture::TearDown();
    }

    // Runs the wizard on the sheet with the goods code, quantity and price
    // mapped; `check` sees the wizard after the import step.
    void importSheet(const std::function<void(qv::TFrmImportData3*)>& check = {}) {
        // An ASSERT inside the lambda returns from the lambda alone. This flag carries the result
        // out: it stays false when no modal opened or it was not the import wizard, and the
        // assertion after NExcelClick() then fails.
        bool ran = false;
        qvtest::onNextModal([&](QWidget* modal) {
            auto* w = qobject_cast<qv::TFrmImportData3*>(modal);
            ASSERT_NE(w, nullptr);
            ran = true;
            EXPECT_EQ(w->EdtCols->text(), "10");
            EXPECT_FALSE(w->ckbUpdate->isVisibleTo(w));
            QStringList fields;
            for (const qv::ImportFieldMap& m : w->data.mapRows()) fields << m.FieldName;
            // Captions from the visible layout rows: no line number, no hidden remark.
            EXPECT_TRUE(fields.contains("GoodsId"));
            EXPECT_FALSE(fields.contains("ItemIndex"));
            EXPECT_FALSE(fields.contains("Remarks1"));
            w->EdtFile->setText(sheet_);
            // These two clicks lead through to the field mapping; the click after the loop starts
            // the import.
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            for (const auto& [field, source] : {std::pair{"GoodsId", "商品编号"}, {"Quantity", "数量"}, {"Price", "单价"}}) {
                ASSERT_TRUE(w->tblSetFields().locate("FieldName", QString::fromLatin1(field)));
                // locate() picks the row of the mapping table and SetSelectedField() the column,
                // so both must come before WriteCellValue(), which is given only the value. For
                // example, GoodsId gets 商品编号, the title of the sheet's first column.
                w->dbgSetFields->SetSelectedField("SFieldName");
                ASSERT_TRUE(w->dbgSetFields->WriteCellValue(QString::fromUtf8(source)));
            }
            QTest::mouseClick(w->BtnNext, Qt::LeftButton);
            if (check) check(w);
        });
        w_->NExcelClick();
        ASSERT_TRUE(ran);
    }

    QTemporaryDir dir_;
    QString sheet_;
    QString savedSettings_;
    TFrmBillIn* w_ = nullptr;
};

}  // namespace

TEST_F(LineImportWindowTest, ImportedCodesFillTheirLinesAsTypedAndAreSavedOnlyWithTheReceipt) {
    // Of the three rows below the titles the blank one is skipped: 3 read, 2 added, 1 skipped. The
    // amounts are quantity times price, 10 × 2.5 = 25 and 4 × 3 = 12.
    writeSheet(sheet_, {{"商品编号", "数量", "单价"}, {"G1", "10", "2.5"}, {"", "", ""}, {"6902", "4", "3"}});
    msgs().clear();
    importSheet();
    // What came in and what was left.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("导入完成:读入3行,新增明细2行,跳过1行(空行1行)。")});
    qv::DataSet& lines = w_->logic().lines();
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.valueAt(0, "GoodsName").toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(lines.valueAt(0, "Unit").toString(), QStringLiteral("个"));
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Sums").toDouble(), 25.0);
    EXPECT_EQ(lines.valueAt(1, "GoodsId").toString(), "G2");  // by barcode, as typed
    EXPECT_DOUBLE_EQ(lines.valueAt(1, "Sums").toDouble(), 12.0);
    EXPECT_EQ(lines.valueAt(1, "ItemIndex").toInt(), 2);
    EXPECT_EQ(count("DetailGsIn"), 0);  // not saved yet

    w_->BtSave->click();
    EXPECT_EQ(count("DetailGsIn"), 2);
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
}

TEST_F(LineImportWindowTest, ARefusedValueTakesBackEveryLineOfThisImport) {
    w_->lineEntry().appendLine();
    auto* m = w_->linesModel();
    ASSERT_TRUE(m->setData(m->index(0, m->columnOfField("GoodsId")), "G3", Qt::EditRole));
    // The valid G1 row stands before the one with "abc", so a row-by-row import would leave G1
    // behind. Only the G3 line typed beforehand may remain.
    writeSheet(sheet_, {{"商品编号", "数量", "单价"}, {"G1", "10", "2.5"}, {"G2", "abc", "3"}});
    importSheet([&](qv::TFrmImportData3* w) {
        EXPECT_EQ(w->currentPage(), "SetField");
        // Named by its row in the sheet, below the title row.
        EXPECT_TRUE(msgs().lastText().startsWith("第3行")) << msgs().lastText().toStdString();
        EXPECT_EQ(w->Process->value(), 0);
        QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    });
    qv::DataSet& lines = w_->logic().lines();
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.valueAt(0, "GoodsId").toString(), "G3");
}
