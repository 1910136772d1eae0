/*
 * Checks the text and HTML exports against exact expected bytes and lines. Grids from makeGrid, or
 * a bare query model, are wrapped in an ExportSource; TWZDatasetToText writes it as quoted,
 * delimited text with a side file for blob data, and TWZDataSetToHTML as a table, to a file or as
 * a list of lines. Delimiter, Header, Footer and OnFormatCell are set on the exporter before the
 * call that should use them.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include "components/export/export_error.h"
#include "components/export/html_export.h"
#include "components/export/text_export.h"
#include "export_test_support.h"

using namespace qv;
using namespace exporttest;

namespace {

// The second record carries the awkward values: a quote inside the code, an empty name and a null
// quantity. Cost is at index 1 and starts visible; the first test hides it.
Grid goodsGrid() {
    return makeGrid({
        {"GoodsCode", "编号", FieldType::String, {"A01", "B\"02"}},
        {"Cost", "成本", FieldType::Float, {1.5, 2.0}},  // hidden below
        {"GoodsName", "名称", FieldType::String, {"螺丝 M3", ""}},
        {"Qty", "数量", FieldType::Integer, {10, QVariant()}},
    });
}

}  // namespace

class TextExport : public ExportFixture {};

TEST_F(TextExport, VisibleColumnsQuotedTabSeparatedWithoutHeader) {
    Grid g = goodsGrid();
    // Hidden before source() is called, so that the source is built from the changed grid.
    g.columns[1].visible = false;
    const ExportSource src = g.source();
    TWZDatasetToText text;
    const QString written = text.SaveToFile(&src, path("goods.txt"));
    EXPECT_EQ(written, path("goods.txt"));
    // Numbers are quoted like text, an inner quote is doubled, and empty and null both become a
    // bare pair of quotes. Each record, the last included, ends with CR LF, and no caption line
    // comes first.
    EXPECT_EQ(readFile(written),
              QStringLiteral("\"A01\"\t\"螺丝 M3\"\t\"10\"\r\n\"B\"\"02\"\t\"\"\t\"\"\r\n").toUtf8());
    // Without a memo or blob column no side file is created.
    EXPECT_FALSE(QFile::exists(path("goods.mem")));
}

TEST_F(TextExport, FileNamesAndDelimiter) {
    Grid g = goodsGrid();
    const ExportSource src = g.source();
    TWZDatasetToText text;
    // A name without an extension gets .txt, and the return value is the name really used. Callers
    // should go on with that one.
    EXPECT_EQ(text.SaveToFile(&src, path("out")), path("out.txt"));
    EXPECT_TRUE(QFile::exists(path("out.txt")));
    EXPECT_FALSE(QFile::exists(path("out")));
    // A dot in a folder name is no extension of the file.
    QDir(dir_->path()).mkdir(QStringLiteral("a.b"));
    EXPECT_EQ(text.SaveToFile(&src, path("a.b/list")), path("a.b/list.txt"));
    // An extension that is already there is kept, even when it is not .txt.
    EXPECT_EQ(text.SaveToFile(&src, path("list.csv")), path("list.csv"));

    // The setting belongs to the exporter object and holds for its later calls. Cost is visible in
    // this test, hence four values in the line.
    text.Delimiter = QLatin1Char(',');
    text.SaveToFile(&src, path("comma.csv"));
    EXPECT_EQ(crlfLines(readFile(path("comma.csv"))).first(), QStringLiteral("\"A01\",\"1.5\",\"螺丝 M3\",\"10\""));
}

TEST_F(TextExport, BlobValuesGoToTheMemFile) {
    // The picture bytes start with a zero byte, so the length is given explicitly; otherwise the
    // array would end up empty.
    Grid g = makeGrid({
        {"Code", "编号", FieldType::String, {"1", "2", "3"}},
        {"Note", "备注", FieldType::Memo, {"甲乙", QVariant(), "xyz"}},
        {"Pic", "图片", FieldType::Blob, {QByteArray("\x00\x01\x02", 3), QByteArray(), QByteArray("Z")}},
    });
    const ExportSource src = g.source();
    TWZDatasetToText().SaveToFile(&src, path("list"));
    // For memo and blob fields the text holds the length in bytes, not the content: the two
    // Chinese characters take 6 bytes in UTF-8. Null and empty count 0.
    EXPECT_EQ(crlfLines(readFile(path("list.txt"))),
              (QStringList{"\"1\"\t\"6\"\t\"3\"", "\"2\"\t\"0\"\t\"0\"", "\"3\"\t\"3\"\t\"1\""}));
    // The contents follow one another without separators, record by record and in column order: 6
    // + 3, then nothing, then 3 + 1, 13 bytes in all. They can be split again only with the
    // lengths from the text file, so the two orders must match.
    EXPECT_EQ(readFile(path("list.mem")), QByteArray("甲乙") + QByteArray("\x00\x01\x02", 3) + "xyz" + "Z");
}

TEST_F(TextExport, RefusesMissingGridClosedDatasetAndUnwritableFile) {
    TWZDatasetToText text;
    // Written as try and catch instead of EXPECT_THROW because the message is checked too. FAIL is
    // reached when nothing was thrown.
    try {
        text.SaveToFile(nullptr, path("x"));
        FAIL() << "no error";
    } catch (const TWZDBToTextError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("网格参数不存在"));
    }
    // A source without a model counts as a closed dataset, which is a different error from having
    // no source.
    const ExportSource closed(nullptr, {});
    try {
        text.SaveToFile(&closed, path("x"));
        FAIL() << "no error";
    } catch (const TWZDBToTextError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Dataset is not active"));
    }
    Grid g = goodsGrid();
    const ExportSource src = g.source();
    EXPECT_THROW(text.SaveToFile(&src, path("no/such/folder/x.txt")), TWZDBToTextError);
    EXPECT_FALSE(QFile::exists(path("x.txt")));
}

// A query model hands out its rows in portions; the export still writes all.
TEST_F(TextExport, WritesEveryRowOfALazilyFetchedModel) {
    {
        // The inner block makes the query, the model and the database handle go away before
        // removeDatabase below. Qt requires that no handle or query still uses a connection when
        // it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lazy"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (n INTEGER)")));
        // One transaction around the 1000 inserts avoids a commit per row.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO t VALUES (:n)"));
        for (int i = 1; i <= 1000; ++i) {
            q.bindValue(QStringLiteral(":n"), i);
            ASSERT_TRUE(q.exec());
        }
        db.commit();
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT n FROM t ORDER BY n"), db);
        // Confirms that the model really has fetched just a part. If it held all rows at once, the
        // test would pass without proving anything.
        ASSERT_LT(model.rowCount(), 1000);
        const ExportSource src(&model);
        TWZDatasetToText().SaveToFile(&src, path("all.txt"));
        const QStringList lines = crlfLines(readFile(path("all.txt")));
        ASSERT_EQ(lines.size(), 1000);
        // The last value matters as much as the count: it shows that the rows fetched late arrive
        // in order.
        EXPECT_EQ(lines.last(), QStringLiteral("\"1000\""));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lazy"));
}

class HtmlExport : public ExportFixture {};

TEST_F(HtmlExport, EmptyDatasetGivesTheFrameLinesOnly) {
    Grid g = makeGrid({{"A", "甲", FieldType::String, {}}, {"B", "乙", FieldType::Integer, {}}});
    const ExportSource src = g.source();
    TWZDataSetToHTML html;
    // Unlike the text export, the HTML export uses the name as given and adds no extension.
    html.SaveToFile(&src, path("empty"));
    const QByteArray bytes = readFile(path("empty"));
    // The file starts with the three bytes of the UTF-8 byte order mark; mid(3) drops them before
    // the lines are compared.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(crlfLines(bytes.mid(3)),
              (QStringList{"<html>", "<head> <title> DataSet </title> </head>", "<body>",
                           "<table border = \"1\" rows = \"0\" bordercolor=\"#000000\" cellspacing=\"0\" "
                           "cellpadding=\"2\">",
                           "<tr>", "<th  >甲 </th>", "<th  >乙 </th>", "</tr>", "</table>", "</body>", "</html>"}));
}

TEST_F(HtmlExport, CellsEscapedEmptyAsNbspCurrencyInTheUsersMoney) {
    // Currency is formatted with the default locale, so it is fixed here to make the yuan sign and
    // the grouping predictable.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    Grid g = makeGrid({
        {"Name", "名称<b>", FieldType::String, {"A&B <x> \"q\"", ""}},
        {"Hidden", "隐藏", FieldType::String, {"h1", "h2"}, false},
        {"Amount", "金额", FieldType::Currency, {1234.5, QVariant()}},
        {"Qty", "数量", FieldType::Float, {2.25, 0.0}},
    });
    const ExportSource src = g.source();
    const QStringList lines = TWZDataSetToHTML().Lines(&src);
    // Put back right after the lines are made, so the tests that follow do not format with the
    // Chinese locale.
    QLocale::setDefault(QLocale::c());
    // The first three lines, the standard page head, are skipped. Markup characters are escaped in
    // captions as well as in cells. Null and empty values become a non-breaking space, while a
    // real 0.0 stays 0.
    EXPECT_EQ(lines.mid(3),
              (QStringList{"<table border = \"1\" rows = \"2\" bordercolor=\"#000000\" cellspacing=\"0\" "
                           "cellpadding=\"2\">",
                           "<tr>", "<th  >名称&lt;b&gt; </th>", "<th  >金额 </th>", "<th  >数量 </th>", "</tr>",
                           "<tr>", "<td nowrap  >A&amp;B &lt;x&gt; &quot;q&quot; </td>",
                           "<td nowrap  >¥1,234.50 </td>", "<td nowrap  >2.25 </td>", "</tr>",
                           "<tr>", "<td nowrap  >&nbsp </td>", "<td nowrap  >&nbsp </td>", "<td nowrap  >0 </td>",
                           "</tr>", "</table>", "</body>", "</html>"}));
}

TEST_F(HtmlExport, HeaderFooterAndCellHook) {
    Grid g = makeGrid({{"A", "甲", FieldType::String, {"x"}}, {"B", "乙", FieldType::String, {"y"}}});
    const ExportSource src = g.source();
    TWZDataSetToHTML html;
    // Header and Footer take the place of the standard opening and closing lines around the table.
    html.Header = QStringList{"<html><body>"};
    html.Footer = QStringList{"<p>end</p>", "</body></html>"};
    QStringList calls;
    // Attributes and data come by reference, and what the hook leaves in them is what gets
    // written. The replacement for y appears with its tags intact, so a hook must escape its own
    // text.
    html.OnFormatCell = [&](int row, int col, const QString& field, QString& attrs, QString& data) {
        calls << QStringLiteral("%1,%2,%3,%4").arg(row).arg(col).arg(field, data);
        // Rows and columns count from 1 and the captions are row 1, so 2,2 is the first record's
        // second field.
        if (row == 2 && col == 2) {
            attrs = QStringLiteral("align=\"right\"");
            data = QStringLiteral("<i>y</i>");
        }
    };
    const QStringList lines = html.Lines(&src);
    // The hook also runs for captions, row by row from left to right, and is given the field name
    // besides the shown text.
    EXPECT_EQ(calls, (QStringList{"1,1,A,甲", "1,2,B,乙", "2,1,A,x", "2,2,B,y"}));
    EXPECT_EQ(lines.first(), QStringLiteral("<html><body>"));
    EXPECT_TRUE(lines.contains(QStringLiteral("<td nowrap align=\"right\" ><i>y</i> </td>")));
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"</table>", "<p>end</p>", "</body></html>"}));
}
