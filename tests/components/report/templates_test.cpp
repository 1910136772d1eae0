/*
 * Loads the report templates found in the program's Report directory and checks that they parse,
 * carry the expected names and print. The table of document kinds drives the naming test, while
 * the printing test takes whatever .rmf files the directory holds and has dataFor invent datasets
 * to suit each template. The last test sends a purchase receipt with known values through
 * prepareReport, writePdf and pdftotext, and looks for those values in the page's text.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/template_file.h"
#include "report_fixture.h"
#include "support/fixture.h"

using namespace qv::report;

namespace {

QString reportDir() { return QDir(qvtest::programDir()).filePath(QStringLiteral("Report")); }

// Every document kind that prints through the print-format manager, and the
// name its first format carries.
const struct {
    // Doubles as the file name: "GoodsIn" stands for GoodsIn.rmf and GoodsIn1.rmf, and "GoodsPay1"
    // for GoodsPay1.rmf and GoodsPay11.rmf. A new entry therefore needs both files.
    const char* kind;
    const char* name;
} kKinds[] = {
    {"GoodsIn", "进货入库单"},      {"GoodsInT", "进货退货单"},    {"GoodsInOrder", "采购订单"},
    {"GoodsOut", "销售出库单"},     {"GoodsOutT", "销售退货单"},   {"GoodsOutOrder", "销售订单"},
    {"GoodsProdIn", "产品入库单"},  {"GoodsMove", "调拨单"},       {"GoodsCheck", "盘点单"},
    {"GoodsOtherIn", "其他入库单"}, {"GoodsOtherOut", "其他出库单"}, {"GoodsMatOut", "领料出库单"},
    {"GoodsMatIn", "退料入库单"},   {"GoodsBorrIn", "借货入库单"}, {"GoodsBorrOut", "借货出库单"},
    {"GoodsChgPrice", "库存调价单"}, {"GoodsComb", "组拆单"},       {"GoodsMix", "配料单"},
    {"GoodsPay1", "付款单"},        {"GoodsPay2", "付款单"},       {"GoodsGet1", "收款单"},
    {"GoodsGet2", "收款单"},        {"GoodsFare", "费用单"},       {"GoodsInCome", "其他收入单"},
    {"GoodsOutCome", "其他支出单"},
};

// Datasets holding every column the template's field items name, two rows
// of lines, and the account set's title.
ReportData dataFor(const ReportTemplate& t) {
    // Keyed by dataset name, with each field listed once however many items print it, since the
    // list becomes the dataset's columns.
    QMap<QString, QStringList> columns;
    for (const auto& b : t.bands)
        for (const auto& it : b.items)
            if (it.kind == ItemKind::Field) {
                // A field item without a dataset of its own reads from the template's detail
                // dataset.
                const QString ds = it.dataset.isEmpty() ? t.detailDataset : it.dataset;
                if (!columns[ds].contains(it.field)) columns[ds] << it.field;
            }
    // Automatic columns are not named by any item, so the detail dataset gets two here to have
    // something to print.
    if (const ReportBand* d = t.band(BandKind::Detail); d && d->autoColumns)
        columns[t.detailDataset] << QStringLiteral("商品名称") << QStringLiteral("数量");
    ReportData data;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        ReportDataset ds(it.key(), it.value());
        // The master dataset describes one document and gets a single row; the others get two.
        const int rows = it.key() == t.masterDataset ? 1 : 2;
        for (int r = 0; r < rows; ++r) {
            QVariantList row;
            // Numbers fill all columns, whatever their names: 12.5 in the first row and 25 in the
            // second.
            for (int c = 0; c < it.value().size(); ++c) row << QVariant(12.5 * (r + 1));
            ds.addRow(row);
        }
        data.add(ds);
    }
    // Supplies the title whether or not a field item names this dataset, as the loop above sees
    // field items alone.
    data.add(ReportDataset(QStringLiteral("RTitle"), {QStringLiteral("ReportTitle")}, {{QStringLiteral("测试公司")}}));
    return data;
}

}  // namespace

TEST(ShippedTemplates, EveryKindHasItsDefaultAndItsFirstFormat) {
    for (const auto& k : kKinds) {
        const QString kind = QString::fromLatin1(k.kind);
        for (const QString& code : {kind, kind + QLatin1Char('1')}) {
            ReportTemplate t;
            QString error;
            ASSERT_TRUE(loadTemplate(QDir(reportDir()).filePath(code + QStringLiteral(".rmf")), &t, &error))
                << error.toStdString();
            // The default and the first format of a kind must carry the same name, so this holds
            // for both codes.
            EXPECT_EQ(t.name, QString::fromUtf8(k.name)) << k.kind;
            EXPECT_EQ(t.masterDataset, QStringLiteral("RPrintmst"));
            EXPECT_EQ(t.detailDataset, QStringLiteral("Rprintdlt"));
        }
    }
}

TEST(ShippedTemplates, EveryTemplatePrintsItsDataWithoutErrors) {
    const QStringList files = QDir(reportDir()).entryList({QStringLiteral("*.rmf")}, QDir::Files);
    // Guards against a wrong or empty directory, where the loop would pass without checking
    // anything. The 25 kinds above account for 50 files, so at least eight more are covered here
    // and not by the test before.
    ASSERT_GE(files.size(), 58);
    for (const QString& f : files) {
        ReportTemplate t;
        QString error;
        ASSERT_TRUE(loadTemplate(QDir(reportDir()).filePath(f), &t, &error)) << error.toStdString();
        // Saved again, a template reads back the same.
        ReportTemplate again;
        ASSERT_TRUE(parseTemplate(serializeTemplate(t), &again, &error)) << f.toStdString();
        EXPECT_TRUE(again == t) << f.toStdString();

        const PreparedReport r = prepareReport(t, dataFor(t));
        // Two detail rows are few enough that a template needing a second page has a layout
        // problem, and the page text below counts on one page.
        ASSERT_EQ(r.pages.size(), 1) << f.toStdString();
        const QStringList texts = r.pages[0].texts();
        EXPECT_FALSE(texts.contains(QStringLiteral("#错误"))) << f.toStdString() << ": " << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(t.name)) << f.toStdString();
        // The blank stock-count sheet prints its fixed bands alone.
        if (f != QStringLiteral("EmptyGoods.rmf"))
            EXPECT_TRUE(texts.contains(QStringLiteral("第 1 页 共 1 页"))) << f.toStdString();
        // Nothing is placed outside the paper.
        for (const auto& e : r.pages[0].elements) {
            // The bounds are the paper's edges, not the margins; the small allowance on the right
            // and bottom absorbs rounding in the millimetre sums.
            EXPECT_GE(e.rect.left(), 0) << f.toStdString();
            EXPECT_LE(e.rect.right(), r.page.width + 1e-6) << f.toStdString();
            EXPECT_LE(e.rect.bottom(), r.page.height + 1e-6) << f.toStdString();
        }
    }
}

// A purchase receipt through its shipped default: header fields, the lines
// in automatic columns, the totals of the header.
TEST(ShippedTemplates, PurchaseReceiptDefaultPrintsHeaderAndLines) {
    ReportTemplate t;
    QString error;
    ASSERT_TRUE(loadTemplate(QDir(reportDir()).filePath(QStringLiteral("GoodsIn1.rmf")), &t, &error));
    ReportData data = qvtest::documentData(3);
    // documentData has already added an RPrintmst with four columns. This fuller one has the same
    // name, and texts expected below, such as the remark and the total quantity, exist in it
    // alone.
    ReportDataset mst(QStringLiteral("RPrintmst"),
                      {QStringLiteral("单号"), QStringLiteral("录单日期"), QStringLiteral("供应商"), QStringLiteral("业务员"),
                       QStringLiteral("票号"), QStringLiteral("总数量"), QStringLiteral("总金额"), QStringLiteral("操作员"),
                       QStringLiteral("电话"), QStringLiteral("地址"), QStringLiteral("部门"), QStringLiteral("备注")});
    // The totals agree with the three lines: quantities 1 + 2 + 3 = 6, and 6 times 1.5 = 9. They
    // are expected as "6" and "9.00".
    mst.addRow({QStringLiteral("JH26030500001"), QStringLiteral("2026-03-05"), QStringLiteral("华东五金"),
                QStringLiteral("张三"), QStringLiteral("P-88"), 6.0, 9.0, QStringLiteral("admin"),
                QStringLiteral("021-1234"), QStringLiteral("上海"), QStringLiteral("采购部"), QStringLiteral("加急")});
    data.add(mst);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("goodsin.pdf"));
    ASSERT_TRUE(writePdf(prepareReport(t, data), pdf));
    // The temporary directory is deleted when the test ends, so this keeps a copy for looking at.
    // QFile::copy does not overwrite: an existing file at that path stays as it was.
    if (qEnvironmentVariableIsSet("QV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("QV_KEEP_PDF"));
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // pdfPages strips the spaces from the page, so the expected texts must lose theirs too: "螺丝 3"
    // is searched for as "螺丝3".
    for (const char16_t* s : {u"测试贸易有限公司", u"进货入库单", u"JH26030500001", u"华东五金", u"加急", u"商品名称",
                              u"螺丝 3", u"4.50", u"合计数量:6", u"合计金额:9.00", u"第 1 页 共 1 页"})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(QString::fromUtf16(s)))) << QString::fromUtf16(s).toStdString();
}
