// The label item kinds: what the expression label prints under its mask,
// what the field label prints, the print handler, and the plain-text export
// of a report built from framed labels.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "components/report/library_functions.h"
#include "components/report/report_engine.h"
#include "components/report/report_functions.h"
#include "components/report/report_labels.h"
#include "components/report/template_file.h"
#include "report_fixture.h"

using namespace qv::report;

namespace {

using qvtest::readGbk;

ReportItem item(ItemKind kind, const QRectF& rect, const QString& text = QString()) {
    ReportItem it;
    it.kind = kind;
    it.rect = rect;
    it.text = text;
    it.font.pointSize = 9;
    return it;
}

// One character of a 9-point text export, in millimetres.
constexpr double kChar = 9 * 25.4 / 72 / 1.7;

}  // namespace

TEST(ReportLabels, ExpressionLabelCaptionUnderItsMask) {
    struct Case {
        const char* what;
        QVariant value;
        const char* mask;
        const char* expect;
    } cases[] = {
        {"number text under a mask", QStringLiteral("1200"), "#,##0.00", "1,200.00"},
        {"blanks around it are kept", QStringLiteral(" 1200  "), "#,##0.00", " 1,200.00  "},
        {"a point is not accepted", QStringLiteral("12.5"), "#,##0.00", "12.5"},
        {"a thousands comma is printed as it is", QStringLiteral("1,200"), "#,##0.00", "1,200"},
        {"an empty text is printed as it is", QString(), "#,##0.00", ""},
        {"only blanks", QStringLiteral("   "), "0.00", "   "},
        {"no mask: text as it is", QStringLiteral("1200"), "", "1200"},
        {"a name", QStringLiteral("螺丝"), "#,##0.00", "螺丝"},
        {"double under the mask", 1234.5, "#,##0.00", "1,234.50"},
        {"whole number, no mask", qlonglong(42), "", "42"},
        {"boolean", true, "0.00", "True"},
        {"failed expression gives its message", makeError(QStringLiteral("坏了")), "", "坏了"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExprLabelCaption(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expect)) << c.what;
    EXPECT_EQ(FieldDisplayText(QVariant()), QString());
    EXPECT_EQ(FieldDisplayText(2.50), QStringLiteral("2.5"));
}

TEST(ReportLabels, EnginePrintsTheThreeLabelKindsAndCallsThePrintHandler) {
    ReportTemplate t;
    t.detailDataset = QStringLiteral("Goods");
    t.masterDataset.clear();
    ReportBand& detail = t.ensureBand(BandKind::Detail);
    detail.height = 6;
    detail.items << item(ItemKind::Label, QRectF(0, 0, 20, 6), QStringLiteral("品名"));
    ReportItem qty = item(ItemKind::ExprLabel, QRectF(20, 0, 20, 6), QStringLiteral("Qty*1000"));
    qty.format = QStringLiteral("#,##0.00");
    detail.items << qty;
    ReportItem name = item(ItemKind::DBText, QRectF(40, 0, 20, 6));
    name.field = QStringLiteral("Name");
    detail.items << name;
    ReportItem missing = item(ItemKind::DBText, QRectF(60, 0, 20, 6));
    missing.field = QStringLiteral("NoSuchField");
    detail.items << missing;
    ReportData data;
    data.add(ReportDataset(QStringLiteral("Goods"), {QStringLiteral("Name"), QStringLiteral("Qty")},
                           {{QStringLiteral("螺丝"), 2}, {QStringLiteral("螺母"), 3}}));

    ReportEngine engine(t, data);
    QStringList seen;
    engine.setOnPrint([&](const ReportItem& it, QString& caption) {
        seen << caption;
        if (it.kind == ItemKind::DBText && caption == QStringLiteral("螺母")) caption = QStringLiteral("六角螺母");
    });
    const PreparedReport r = engine.prepare();
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_EQ(r.pages[0].texts(), QStringList({"品名", "2,000.00", "螺丝", "品名", "3,000.00", "六角螺母"}));
    // The handler sees every label with a caption; the unreadable field
    // prints nothing and is not handed over.
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(r.pages[0].elements[1].label, PreparedElement::Label::Expression);
    EXPECT_EQ(r.pages[0].elements[3].text, QString());

    // The kinds and their new settings survive the template file.
    t.band(BandKind::Detail)->items[0].autoSize = true;
    t.band(BandKind::Detail)->items[0].background = 0xC0C0C0;
    t.band(BandKind::Detail)->items[0].font.color = 0x000080;
    ReportTemplate back;
    QString error;
    ASSERT_TRUE(parseTemplate(serializeTemplate(t), &back, &error)) << error.toStdString();
    EXPECT_EQ(back, t);
}

TEST(ReportLabels, TextExportFramesEachLabelLine) {
    PreparedReport r;
    r.page.leftMargin = r.page.topMargin = 10;
    PreparedPage page;
    auto label = [&](double col, double row, double chars, const QString& text, int borders,
                     HAlign align = HAlign::Left) {
        PreparedElement e;
        e.rect = QRectF(10 + col * kChar, 10 + row * 9 * 25.4 / 72, chars * kChar, 5);
        e.text = text;
        e.font.pointSize = 9;
        e.borders = borders;
        e.hAlign = align;
        e.label = PreparedElement::Label::Text;
        page.elements << e;
    };
    // A title, a table of three columns, then the framed "AB" four
    // characters wide.
    label(0, 0, 0, QStringLiteral("清单"), Border::None);
    page.elements.last().autoSize = true;
    label(0, 12, 4, QStringLiteral("AB"), Border::All);
    const char* cells[2][3] = {{"编号", "名称", "金额"}, {"A01", "螺丝", "￥5"}};
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 3; ++c)
            label(c * 8, 2 + row * 3, 9, QString::fromUtf8(cells[row][c]),
                  Border::Left | Border::Right | Border::Bottom | (row == 0 ? Border::Top : 0),
                  row == 1 && c == 1 ? HAlign::Center : HAlign::Left);
    r.pages << page << PreparedPage();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("labels.txt"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(2000, 'Z'));
    }
    ExportReportToText(r, file);
    // Box characters take two bytes, as the "|" and "--" they replace: the
    // rows keep their columns. The cells' rooms of seven get one more, so
    // that their rules are box characters alone; the centred text keeps
    // (room - length) / 2 - 1 blanks before it; the file's older, longer
    // content leaves no tail.
    const QString expect = QStringLiteral(
        "清单\r\n"
        "┌────┬────┬────┐\r\n"
        "│编号    │名称    │金额    │\r\n"
        "├────┼────┼────┤\r\n"
        "│A01     │ 螺丝   │￥5     │\r\n"
        "└────┴────┴────┘\r\n"
        "┌─┐\r\n"
        "│AB│\r\n"
        "└─┘\r\n"
        " \r\n \r\n");
    EXPECT_EQ(readGbk(file), expect) << readGbk(file).toStdString();
}
