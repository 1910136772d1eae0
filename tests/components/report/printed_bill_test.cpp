#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/report/pdf_text_map.h"
#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/template_file.h"
#include "report_fixture.h"
#include "support/fixture.h"

using namespace qv::report;

namespace {

// A sales issue as its window hands it to the print-format manager: the
// header's columns and the lines of the sales line layout.
ReportData salesBillData() {
    ReportData data;
    ReportDataset mst(QStringLiteral("RPrintmst"),
                      {QStringLiteral("单号"), QStringLiteral("录单日期"), QStringLiteral("客户"), QStringLiteral("业务员"),
                       QStringLiteral("票号"), QStringLiteral("总数量"), QStringLiteral("总金额"), QStringLiteral("操作员"),
                       QStringLiteral("送货地址"), QStringLiteral("电话"), QStringLiteral("联系人"),
                       QStringLiteral("客户地址"), QStringLiteral("部门"), QStringLiteral("备注")});
    mst.addRow({QStringLiteral("XS26031500001"), QStringLiteral("2026-03-15"), QStringLiteral("客户一"),
                QStringLiteral("张三"), QStringLiteral("FP-9"), 6.0, 42.0, QStringLiteral("admin"),
                QStringLiteral("西湖仓库"), QStringLiteral("0571-1234"), QStringLiteral("李经理"),
                QStringLiteral("杭州路1号"), QStringLiteral("销售部"), QString()});
    ReportDataset dlt(QStringLiteral("Rprintdlt"),
                      {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                       QStringLiteral("仓库编号"), QStringLiteral("数量"), QStringLiteral("辅助单位"),
                       QStringLiteral("辅助数量"), QStringLiteral("单价"), QStringLiteral("折扣"), QStringLiteral("税率"),
                       QStringLiteral("税额"), QStringLiteral("金额"), QStringLiteral("备注"), QStringLiteral("仓库名称")});
    dlt.addRow({QStringLiteral("G001"), QStringLiteral("不锈钢螺丝"), QStringLiteral("M6x30mm"), QStringLiteral("盒"),
                QStringLiteral("CK1"), 4.0, QString(), 0.0, 6.0, 1.0, 0.0, 0.0, 24.0, QString(),
                QStringLiteral("主仓库")});
    dlt.addRow({QStringLiteral("G002"), QStringLiteral("手动门锁"), QStringLiteral("120x80x15mm"), QStringLiteral("把"),
                QStringLiteral("CK1"), 2.0, QString(), 0.0, 9.0, 1.0, 0.0, 0.0, 18.0, QStringLiteral("米色"),
                QStringLiteral("主仓库")});
    data.add(mst);
    data.add(dlt);
    data.add(ReportDataset(QStringLiteral("RTitle"), {QStringLiteral("ReportTitle")}, {{QStringLiteral("测试贸易有限公司")}}));
    return data;
}

PreparedReport printedSalesBill() {
    ReportTemplate t;
    QString error;
    EXPECT_TRUE(loadTemplate(QDir(qvtest::programDir()).filePath(QStringLiteral("Report/GoodsOut.rmf")), &t, &error))
        << error.toStdString();
    return prepareReport(t, salesBillData());
}

// Every object the cross-reference table lists starts where it says, and
// "startxref" names the table.
void expectObjectsWhereListed(const QByteArray& pdf) {
    const qsizetype key = pdf.lastIndexOf("startxref");
    ASSERT_GE(key, 0);
    const qsizetype xref = pdf.mid(key + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    ASSERT_EQ(pdf.mid(xref, 4), "xref");
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines.value(1).split(' ').value(1).toInt();
    ASSERT_GT(count, 1);
    for (int i = 1; i < count; ++i) {
        const QByteArray e = lines.value(2 + i);
        if (e.mid(17, 1) != "n") continue;
        EXPECT_TRUE(pdf.mid(e.left(10).toLongLong()).startsWith(QByteArray::number(i) + " 0 obj")) << i;
    }
}

// A printed bill's text reads, searches and copies as printed: ideographs
// that the CJK font draws with a radical's glyph (户 金 日 页 门 米 手 人)
// are no radicals in the file, written directly or printed into a PDF file,
// and the file stays whole.
TEST(PrintedBill, PdfTextIsTheIdeographsPrinted) {
    const PreparedReport bill = printedSalesBill();
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written.pdf"));
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(bill, written, &error)) << error.toStdString();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        configurePrinter(printer, bill.page);
        ASSERT_TRUE(printPages(bill, printer));
    }
    for (const QString& pdf : {written, printed}) {
        SCOPED_TRACE(pdf.toStdString());
        QProcess check;
        check.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("/dev/null")});
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0);
        EXPECT_TRUE(check.readAllStandardError().isEmpty());  // no damage pdftotext had to repair

        const QStringList pages = qvtest::pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
        for (const char16_t* s : {u"客户:客户一", u"录单日期:2026-03-15", u"合计金额:42", u"手动门锁", u"米色",
                                  u"第1页共1页", u"测试贸易有限公司"})
            EXPECT_TRUE(pages[0].contains(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
        for (QChar c : pages[0])
            EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());

        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        expectObjectsWhereListed(f.readAll());
    }
}

// The sales bill's line table: each cell's text fits inside the cell with
// the painter's padding at the cell's font, so 规格 neither is cut off nor
// runs into 单位, and the cells of a row stand side by side within the paper.
TEST(PrintedBill, LineCellsHoldTheirTexts) {
    const PreparedReport bill = printedSalesBill();
    ASSERT_EQ(bill.pages.size(), 1);
    QImage screen(1, 1, QImage::Format_RGB32);  // 96 dots per inch
    const double mmPerDot = 25.4 / screen.logicalDpiX();
    const double padding = 2 * 0.6;  // the painter keeps this clear inside a box
    QMap<double, QList<PreparedElement>> rows;
    for (const PreparedElement& e : bill.pages[0].elements)
        if (e.kind == PreparedElement::Kind::Text && e.borders == Border::All) rows[e.rect.top()] << e;
    ASSERT_EQ(rows.size(), 3);  // titles and two lines
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 15);
        for (int i = 0; i < row.size(); ++i) {
            const PreparedElement& e = row[i];
            const double textWidth = QFontMetricsF(toQFont(e.font), &screen).horizontalAdvance(e.text) * mmPerDot;
            EXPECT_LE(textWidth, e.rect.width() - padding) << e.text.toStdString();
            EXPECT_GE(e.font.pointSize, 6);
            if (i > 0) EXPECT_NEAR(e.rect.left(), row[i - 1].rect.right(), 1e-6) << e.text.toStdString();
        }
        EXPECT_LE(row.last().rect.right(), bill.page.width - bill.page.rightMargin + 1e-6);
    }
    const QList<PreparedElement>& second = rows.last();
    EXPECT_EQ(second[2].text, QStringLiteral("120x80x15mm"));
    EXPECT_EQ(second[3].text, QStringLiteral("把"));
}

// A small file laid out as Qt writes it: a font whose map names glyphs by
// radicals in a run, an array and a single entry, and objects after it.
QByteArray handMadePdf() {
    const QByteArray cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n<0000> <FFFF>\n"
        "endcodespacerange\n3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> <2F47>\n"
        "<0004> <0005> [<0041> <2EDA>]\nendbfrange\n1 beginbfchar\n<0006> <2F3E>\nendbfchar\nendcmap\n"
        "CMapName currentdict /CMap defineresource pop\nend\nend\n";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+HandFont /ToUnicode 4 0 R >>",
        "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream",
        "<< /Type /Font /BaseFont /OtherFont >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(PdfTextMap, RenamesTheFontsMappedCharactersAndMovesWhatFollows) {
    QByteArray pdf = handMadePdf();
    const QByteArray before = pdf;
    QList<QByteArray> asked;
    const PdfCharMapper mapper = [&](const QByteArray& font) {
        asked << font;
        return font == "HandFont" ? PdfCharMap{{0x2F47, 0x65E5}, {0x2F48, 0x66F0}, {0x2EDA, 0x9875}, {0x2F3E, 0x6237}}
                                  : PdfCharMap();
    };
    ASSERT_TRUE(remapPdfText(pdf, mapper));
    EXPECT_EQ(asked, QList<QByteArray>{"HandFont"});  // the subset tag is no part of the name
    // The run is spelt out: its first two characters change, the third not.
    for (const char* entry : {"<0001> <65E5>", "<0002> <66F0>", "<0003> <2F49>", "<0004> <0041>", "<0005> <9875>",
                              "<0006> <6237>", "<0000> <0000>"})
        EXPECT_TRUE(pdf.contains(entry)) << entry;
    EXPECT_FALSE(pdf.contains("beginbfrange"));
    EXPECT_TRUE(pdf.contains("endcmap\nCMapName currentdict"));
    const qsizetype stream = pdf.indexOf("stream\n") + 7, end = pdf.indexOf("\nendstream");
    EXPECT_TRUE(pdf.contains("<< /Length " + QByteArray::number(end - stream) + " >>"));
    expectObjectsWhereListed(pdf);
    EXPECT_TRUE(pdf.contains("5 0 obj\n<< /Type /Font /BaseFont /OtherFont >>\nendobj\nxref"));

    // Nothing to rename, or no file of that layout: left as it was.
    QByteArray unchanged = before;
    EXPECT_FALSE(remapPdfText(unchanged, [](const QByteArray&) { return PdfCharMap{{0x1234, 0x5678}}; }));
    EXPECT_EQ(unchanged, before);
    QByteArray broken = before;
    broken.replace("startxref", "startXref");
    EXPECT_FALSE(remapPdfText(broken, mapper));
    EXPECT_EQ(broken, QByteArray(before).replace("startxref", "startXref"));
}

}  // namespace
