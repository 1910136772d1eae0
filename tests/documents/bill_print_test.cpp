/*
 * Stores receipts in a test database, asks linePrintStatement for the query that prints their
 * lines, and checks the captions and values that query returns. The layout rows in TableStructure
 * decide which columns appear and under which caption, so several tests rewrite those rows before
 * building the statement. The session supplies the cost-column setting, and the user's rights
 * decide whether printing is allowed. The last test takes the whole path: header and line
 * statements are loaded as print data, merged with a template, written to a PDF and read back as
 * text.
 */
#include <QTemporaryDir>
#include <QSqlRecord>

#include "../components/report/report_fixture.h"
#include "bill_window_fixture.h"
#include "components/report/print_formats.h"
#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "documents/bill_print.h"

using qv::linePrintStatement;
using qv::PrintStatement;
using qvtest::billLine;

namespace {

// The header statement a purchase receipt prints from.
PrintStatement receiptHeader(const QString& billNo) {
    // Grouping by BillNo folds the joined lines into one row, so the two sums are totals of the
    // whole document: lines of 10 and 7 give 17. The lines are joined with an inner join, so a
    // receipt without lines yields no header row, while the left joins keep a receipt whose
    // supplier or clerk is not found.
    return {QStringLiteral("SELECT a.BillNo AS 单号, a.Dates AS 录单日期, d.Name AS 供应商, c.Name AS 业务员, "
                           "a.OriginalNo AS 票号, SUM(b.Quantity) AS 总数量, SUM(b.Sums) AS 总金额, a.Operator AS 操作员, "
                           "d.Tel AS 电话, d.Addr AS 地址, a.Department AS 部门, a.Remark AS 备注 "
                           "FROM GoodsIn a JOIN DetailGsIn b ON a.BillNo = b.BillNo "
                           "LEFT JOIN Operationer c ON a.Operationer = c.Id LEFT JOIN Client d ON a.Supplier = d.Id "
                           "WHERE a.BillNo = :no GROUP BY a.BillNo"),
            {{QStringLiteral("no"), billNo}}};
}

class BillPrintTest : public qvtest::BillWindowFixture {
protected:
    // The names come from the result's record, not from a row, so the captions can be read even
    // when the statement returns no rows.
    QStringList captions(const PrintStatement& s) {
        QSqlQuery q = db().exec(s.sql, s.params);
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i) out << q.record().fieldName(i);
        return out;
    }
};

TEST_F(BillPrintTest, TheLinesStatementPrintsEveryLayoutRowUnderItsPrintCaption) {
    const QString no = storeReceipt({2026, 12, 3}, {billLine("G1", "CK1", 4, 10), billLine("G2", "CK2", 2, 7)});
    const PrintStatement s = linePrintStatement(db(), "DetailGsIn", "QueryInDlt", no);
    // Hidden in the grid (Remarks1) still printed; the warehouse name last.
    EXPECT_EQ(captions(s), (QStringList{"序号", "商品编号", "商品名称", "单位", "仓库编号", "数量", "单价", "金额", "税率",
                                        "附注", "仓库名称"}));
    // The lines come back in document order: row 0 is G1 and row 1 is G2. CK2 is expected as a
    // warehouse name because that name is joined in by the statement, next to the warehouse number
    // the layout already prints.
    const QList<qv::Row> rows = db().rows(s.sql, s.params);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("商品名称")).toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(rows[1].value(QStringLiteral("仓库名称")).toString(), "CK2");

    // Orders print no warehouse name, a transfer both of its warehouses.
    EXPECT_EQ(captions(linePrintStatement(db(), "DetailGsIn", "QueryInOrder", no)).last(), QStringLiteral("附注"));
    db().execute("INSERT INTO GoodsMove (BillNo, Dates) VALUES ('DB1', '2026-12-03')");
    db().execute("INSERT INTO DetailGsM (BillNo, ItemIndex, GoodsId, StorageNo1, StorageNo2, Quantity) "
                 "VALUES ('DB1', 1, 'G1', 'CK1', 'CK2', 1)");
    // The layout is cut down to one column, so whatever follows 编号 in the result was added by the
    // statement itself and not by the layout.
    db().execute("DELETE FROM TableStructure WHERE TableCode = 'DetailGsM'");
    db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsNameb, TableOrder) "
                 "VALUES ('DetailGsM', 'GoodsId', '编号', 1)");
    const PrintStatement move = linePrintStatement(db(), "DetailGsM", "QueryMove", "DB1");
    EXPECT_EQ(captions(move), (QStringList{QStringLiteral("编号"), QStringLiteral("转出仓名称"), QStringLiteral("转入仓名称")}));
    // The incoming warehouse is StorageNo2, here CK2. Swapping the two joins would print CK1
    // instead.
    EXPECT_EQ(db().row(move.sql, move.params).value(QStringLiteral("转入仓名称")).toString(), "CK2");
}

TEST_F(BillPrintTest, LayoutTextsNeverBecomeStatementText) {
    // A print caption with a quote stays a caption; a field that is no
    // plain name is left out; a view that is no plain name is refused.
    db().execute("UPDATE TableStructure SET ColumnsNameb = '数\"量' WHERE TableCode = 'DetailGsIn' AND ColumnsCode = 'Quantity'");
    // This column code holds a bracket, a FROM and a comment mark. Pasted into the statement it
    // would change its meaning, so the whole layout row has to drop out, and its caption x with
    // it.
    db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsNameb, TableOrder) "
                 "VALUES ('DetailGsIn', 'Sums) FROM Goods --', 'x', 99)");
    const QString no = storeReceipt({2026, 12, 3}, {billLine("G1", "CK1", 4, 10)});
    const QStringList c = captions(linePrintStatement(db(), "DetailGsIn", "QueryInDlt", no));
    // (The driver drops quote marks from result names.)
    EXPECT_TRUE(c.contains(QStringLiteral("数量"))) << c.join("|").toStdString();
    EXPECT_FALSE(c.contains("x"));
    EXPECT_THROW(linePrintStatement(db(), "DetailGsIn", "QueryInDlt; DELETE FROM Goods", no), std::invalid_argument);

    // Without a layout the view's own columns are printed.
    db().execute("DELETE FROM TableStructure WHERE TableCode = 'DetailGsIn'");
    // GoodsName is the view's raw column name, which shows that no caption was applied.
    EXPECT_TRUE(captions(linePrintStatement(db(), "DetailGsIn", "QueryInDlt", no)).contains("GoodsName"));
}

TEST_F(BillPrintTest, CostColumnsStayOffPaperForUsersWhoMayNotSeeThem) {
    db().execute("DELETE FROM TableStructure WHERE TableCode = 'DetailOtherIn'");
    db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsNameb, TableOrder) VALUES "
                 "('DetailOtherIn', 'GoodsId', '编号', 1), ('DetailOtherIn', 'Price', '单价', 2), "
                 "('DetailOtherIn', 'Sums', '金额', 3)");
    // The flag is read from the session when the statement is built, so it has to be set before
    // linePrintStatement is called.
    qv::session().CostColumnsHidden = true;
    // No document QJ1 is stored by this test, and none is needed because captions reads column
    // names alone. 单价 and 金额 are in the layout yet must be gone, while the warehouse name stays.
    const QStringList c = captions(linePrintStatement(db(), "DetailOtherIn", "QueryOtherIn", "QJ1"));
    EXPECT_EQ(c, (QStringList{QStringLiteral("编号"), QStringLiteral("仓库名称")}));
}

TEST_F(BillPrintTest, PrintingNeedsThePrintRight) {
    EXPECT_TRUE(qv::mayPrintBill("FrmBillIn"));
    refuseRight("FrmBillIn", "RPrint");
    EXPECT_FALSE(qv::mayPrintBill("FrmBillIn"));
    EXPECT_FALSE(msgs().texts().isEmpty());
}

TEST_F(BillPrintTest, ADocumentPrintedToPdfThroughItsDefaultTemplate) {
    // The report title belongs to an account set. The row gets the current account set's name here
    // because loadPrintData is given that same name further down.
    db().execute("UPDATE AcctInfo SET Acctname = :a, ReportTitle = :t",
                 {{"a", qv::session().CurrentAcctName}, {"t", QStringLiteral("测试贸易有限公司")}});
    const QString no = storeReceipt({2026, 12, 3}, {billLine("G1", "CK1", 4, 10), billLine("G2", "CK2", 2, 7)});
    db().execute("UPDATE GoodsIn SET OriginalNo = 'FP-7', Remark = :r WHERE BillNo = :b",
                 {{"r", QStringLiteral("月底结清")}, {"b", no}});

    const PrintStatement header = receiptHeader(no);
    const PrintStatement lines = linePrintStatement(db(), "DetailGsIn", "QueryInDlt", no);
    const auto data = qv::report::PrintFormatManager::loadPrintData(db(), header.sql, header.params, lines.sql, lines.params,
                                                                   qv::session().CurrentAcctName);
    qv::report::PrintFormatManager formats(db(), qv::session().AppPath, "GoodsIn");
    qv::report::ReportTemplate t;
    QString error;
    ASSERT_TRUE(formats.loadFormat("GoodsIn", &t, &error)) << error.toStdString();
    // The directory is deleted when this object goes out of scope, so it has to outlive both the
    // writing and the reading of the PDF.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("bill.pdf");
    ASSERT_TRUE(qv::report::writePdf(qv::report::prepareReport(t, data), pdf, &error)) << error.toStdString();

    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    // The expected texts come from different sources, so a break in one of them shows: the account
    // set's title, the header row, the lines, the captions, and 17.00 as the total of 10 and 7.
    for (const QString& s : {QStringLiteral("测试贸易有限公司"), no, QStringLiteral("华东五金"), QStringLiteral("张三"),
                             QStringLiteral("FP-7"), QStringLiteral("月底结清"), QStringLiteral("螺丝"),
                             QStringLiteral("螺母"), QStringLiteral("商品名称"), QStringLiteral("仓库名称"),
                             QStringLiteral("17.00")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();
}

}  // namespace
