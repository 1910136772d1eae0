// The controls library's report functions through the expression evaluator:
// every example of their rules, argument errors and the registration rule.
#include <gtest/gtest.h>

#include "components/report/expression.h"
#include "components/report/library_functions.h"
#include "components/report/report_functions.h"

using namespace qv::report;

namespace {

// Gives an expression page counters and no data, so a printed result comes from literals and
// functions alone. The cases below that need a page number read it through functionContext().
class PageContext : public EvalContext {
public:
    QVariant field(const QString&, const QString&, bool* found) const override {
        *found = false;
        // Every name is reported as not found, whatever dataset is asked for, so no case can pass
        // because a field happened to share a function's name.
        return {};
    }
    FunctionContext functionContext() const override {
        // Four different numbers, so a function that reads the wrong counter prints a different
        // digit. The span page number also has to exceed 1: the IF(SPANPAGENUM>1, ...) case takes
        // its "续页" branch because it is 2.
        FunctionContext fc;
        fc.pageNumber = 4;
        fc.pageCount = 9;
        fc.spanPageNumber = 2;
        fc.spanPageCount = 3;
        return fc;
    }
};

// The printed text of an expression; "#错误" for the error result.
QString eval(const char* text) {
    const Expression e = Expression::parse(QString::fromUtf8(text));
    // A parse failure returns its own text with the parser's message. It can't be mistaken for
    // "#错误", so a case that expects an argument error doesn't pass on a misspelt expression.
    if (!e.isValid()) return QStringLiteral("SYNTAX: ") + e.error();
    const QVariant v = e.evaluate(PageContext());
    if (isError(v)) return QStringLiteral("#错误");
    return valueText(v);
}

}  // namespace

// Amounts in capitals have eight places before 元. Places above the amount stay blank and ￥ takes
// the blank next to the first digit: 123.45 leaves 万 empty and puts ￥ before 仟. 12345678.9 fills
// all eight places, 100000000 no longer fits and gives an empty text, as 0 does, while a negative
// amount is an error.
TEST(LibraryReportFunctions, ResultsOfEveryFunction) {
    // CALCDATE takes days, months and years after the date. The months move first and surplus days
    // run into the next month: 2024-03-31 less one month is 31 February, which in a leap year
    // becomes 2 March, and the added day makes it 2024-03-03. Dates outside 1900-01-01 to
    // 2079-06-06 and fractional steps are errors. CALCTIME instead wraps round midnight, so 23:30
    // plus an hour is 00:30.
    struct Case {
        const char* expr;
        const char* expect;
    } cases[] = {
        {"PAGENUM", "4"},
        {"PAGECOUNT", "9"},
        {"'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')", "第 4 页 (续页)"},
        {"SPANPAGECOUNT", "3"},
        {"RMBDX(123.45)", " 仟 佰 拾 万￥仟壹佰贰拾叁元肆角伍分"},
        {"RMBDX(100)", " 仟 佰 拾 万￥仟壹佰零拾零元零角零分"},
        {"RMBDX(0.05)", " 仟 佰 拾 万 仟 佰 拾 元￥角伍分"},
        {"RMBDX(12345678.9)", "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角零分"},
        {"RMBDX(0)", ""},
        {"RMBDX(100000000)", ""},
        {"RMBDX(-1)", "#错误"},
        {"RMBDX(5)", " 仟 佰 拾 万 仟 佰￥拾伍元零角零分"},
        {"RMB(1234.5)", "￥1,234.50"},
        {"RMB(-3)", "￥-3.00"},
        {"RMB(1234567.125)", "￥1,234,567.13"},
        {"RMB('12')", "#错误"},
        {"LongDate('2024-03-05')", "2024年03月05日"},
        {"LongDate('2024-3-5 10:20:30')", "2024年03月05日"},
        {"LongDate1('2024-03-05 08:00:00')", "2024-03-05"},
        {"LongDate('昨天')", "#错误"},
        {"CURRENCY", "￥"},
        {"CURRENCY(1, 2)", "￥"},
        {"STRTOINT('42')", "42"},
        {"STRTOINT('12a')", "#错误"},
        {"STRTONUM('')", "0"},
        {"STRTONUM('2.5')", "2.5"},
        {"STRTONUM('x')", "#错误"},
        {"DATEDIFF('2024-01-01', '2024-03-01')", "60"},
        {"DATEDIFF('2024-03-01', '2024-01-01')", "-60"},
        {"FORMATDATETIME('2024-03-05 14:07:09', 'yyyy/mm/dd hh:nn:ss')", "2024/03/05 14:07:09"},
        {"FORMATDATETIME('2024-03-05 14:07:09', 'hh:mm')", "14:07"},
        {"CALCDATE('2024-01-15', 0, -12, 0)", "2023-01-15"},
        {"CALCDATE('2024-03-31', 1, -1, 0)", "2024-03-03"},
        {"CALCDATE('2021-01-31', 0, 1, 0)", "2021-03-03"},
        {"CALCDATE('2020-01-31', 0, 1, 0)", "2020-03-02"},
        {"CALCDATE('2024-12-31', 1, 0, 0)", "2025-01-01"},
        {"CALCDATE('1900-01-01', -1, 0, 0)", "#错误"},
        {"CALCDATE('2079-06-06', 1, 0, 0)", "#错误"},
        {"CALCDATE('2024-01-15', 1.5, 0, 0)", "#错误"},
        {"EXTRACTDAY('2024-03-05')", "5"},
        {"EXTRACTMONTH('2024-03-05')", "3"},
        {"EXTRACTYEAR('2024-03-05 10:00:00')", "2024"},
        {"DAYOFWEEK('2024-03-03')", "1"},
        {"DAYOFWEEK('2024-03-09')", "7"},
        {"DAYSTRING(1)", "星期日"},
        {"DAYSTRING(8)", "#错误"},
        {"MONTHSTRING(12)", "十二月"},
        {"MONTHSTRING(0)", "#错误"},
        {"CALCTIME('10:59:30', 0, 0, 30)", "11:00:00"},
        {"CALCTIME('23:30:00', 1, 0, 0)", "00:30:00"},
        {"CALCTIME('00:00:10', 0, 0, -20)", "23:59:50"},
        {"TRIM('  a b  ')", "a b"},
        {"STRLEN('ab中')", "4"},
        {"STRETCHSTR('ABC', 1)", "A B C"},
        {"STRETCHSTR('ABC', 0)", "ABC"},
        {"STRETCHSTR('中文', 2)", "中  文"},
        {"CHR(65)", "A"},
        {"CHR(321)", "A"},
        {"ABS(-5)", "5"},
        {"ABS(-2.5)", "2.5"},
        {"ABS('x')", "#错误"},
        {"PADLEFT('abc', 2)", "abc"},
        {"PADLEFT('abc', 5)", "  abc"},
        {"PADLEFT(1.5, 5)", "  1.5"},
        {"PADLEFT('中', 4)", "  中"},
        {"PADRIGHT(12, 4)+'|'", "12  |"},
        {"PADLEFTZERO(7, 3)", "007"},
        {"PADLEFTZERO('7', 3)", "007"},
        {"PADLEFTZERO(7.5, 3)", "#错误"},
        {"INSERTSTR('单号:%s号', 'A01')", "单号:A01号"},
        {"INSERTSTR('100%% %s', 'x')", "100% x"},
        {"INSERTSTR('%d', 'x')", "#错误"},
        {"INSERTSTR('%s%s', 'x')", "#错误"},
        {"ROUND(126.12, 1)", "126.1"},
        {"ROUND(126.12, -1)", "130"},
        {"ROUND(0.125, 2)", "0.12"},
        {"ROUND(2.5, 0)", "2"},
        {"ROUND(126, 1)", "#错误"},
        {"ROUND(1.5, 10)", "#错误"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the expression is printed to
    // tell the rows apart. Halves need care when a row is changed: ROUND goes to the even digit
    // (2.5 to 2, 0.125 to 0.12), while RMB rounds 1234567.125 up to .13. Widths count a Chinese
    // character as two, so padding 中 to 4 adds two blanks, and CHR(321) wraps to 65.
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), QString::fromUtf8(c.expect)) << c.expr;
}

// Names and half-day markers as a Chinese system writes them; 2024-03-05 is
// a Tuesday.
TEST(LibraryReportFunctions, FormatDateTimePatterns) {
    // The meaning of a letter depends on its neighbours. An m that follows an hour is minutes,
    // elsewhere the month: "yy-m-d h:m:s" prints 3 for the first and 7 for the second. A half-day
    // marker switches the hours to twelve even when it stands before them, so 14 becomes 2 and
    // 00:30 becomes 12:30. Text in double quotes is copied unread, markers included.
    struct Case {
        const char* date;
        const char* pattern;
        const char* expect;
    } cases[] = {
        {"2024-03-05 14:07:09", "dddd", "星期二"},
        {"2024-03-05 14:07:09", "ddd", "周二"},
        {"2024-03-03", "DDDD", "星期日"},
        {"2024-03-05 14:07:09", "mmmm", "三月"},
        {"2024-03-05 14:07:09", "mmm", "三月"},
        {"2024-12-05", "mmmm", "十二月"},
        {"2024-03-05 14:07:09", "yyyy年mmmm d日 dddd", "2024年三月 5日 星期二"},
        {"2024-03-05 14:07:09", "hh:nn am/pm", "02:07 下午"},
        {"2024-03-05 09:07:09", "h:mm AM/PM", "9:07 上午"},
        {"2024-03-05 00:30:00", "hh:nn ampm", "12:30 上午"},
        {"2024-03-05 12:30:00", "h:nn am/pm", "12:30 下午"},
        {"2024-03-05 14:07:09", "am/pm h点", "下午 2点"},
        {"2024-03-05 14:07:09", "h:nn a/p", "2:07 p"},
        {"2024-03-05 14:07:09", "hh:nn", "14:07"},
        {"2024-03-05 14:07:09", "yy-m-d h:m:s", "24-3-5 14:7:9"},
        {"2024-03-05 14:07:09", "ddddd", "2024-03-05"},
        {"2024-03-05 14:07:09", "dddddd", "2024年3月5日"},
        {"2024-03-05 14:07:09", "c", "2024-03-05 14:07:09"},
        {"2024-03-05", "c", "2024-03-05"},
        {"2024-03-05 14:07:09", "tt", "14:07:09"},
        {"2024-03-05 14:07:09", "\"mm dddd\" mm", "mm dddd 03"},
        {"2024-03-05 14:07:09", "\"am/pm\"", "am/pm"},
    };
    for (const Case& c : cases) {
        // The pattern goes inside single quotes, so a new row must not contain one or the literal
        // would end early. Both values are filled in by one arg() call, which doesn't look for
        // place markers inside the inserted texts.
        const QString expr = QStringLiteral("FORMATDATETIME('%1', '%2')")
                                 .arg(QString::fromUtf8(c.date), QString::fromUtf8(c.pattern));
        // The temporary byte array lives until the end of the full expression, so the pointer
        // handed to eval() stays valid throughout the call.
        EXPECT_EQ(eval(expr.toUtf8().constData()), QString::fromUtf8(c.expect)) << c.pattern;
    }
}

// Both too few and too many arguments are covered. The expressions still parse: the count is
// refused on evaluation, which is why "#错误" is expected and not the "SYNTAX: " text. PAGENUM works
// bare but refuses an argument, unlike CURRENCY, which accepts two in the table above.
TEST(LibraryReportFunctions, ArgumentCountsAreChecked) {
    for (const char* expr : {"RMBDX()", "RMBDX(1, 2)", "RMB()", "LongDate()", "STRTOINT('1', '2')", "DATEDIFF('2024-01-01')",
                             "CALCDATE('2024-01-01', 1, 2)", "TRIM()", "STRLEN('a', 'b')", "PADLEFT('a')",
                             "ROUND(1.5)", "PAGENUM(1)", "DAYSTRING()", "CALCTIME('10:00:00')"})
        EXPECT_EQ(eval(expr), QStringLiteral("#错误")) << expr;
}

TEST(LibraryReportFunctions, RegistrationKeepsTheFirstOfAName) {
    FunctionRegistry& r = FunctionRegistry::instance();
    // The lower-case spelling finds the entry registered as RMBDX, so lookup ignores case. It also
    // has to succeed before this test calls RegisterReportFunctions() itself.
    const ReportFunctionInfo* rmb = r.find(QStringLiteral("rmbdx"));
    ASSERT_NE(rmb, nullptr);
    EXPECT_EQ(rmb->vendor, QStringLiteral("VedEzi"));
    EXPECT_EQ(rmb->argList, QStringLiteral("3N"));
    EXPECT_EQ(rmb->description, QStringLiteral("RMBDx(<F>)|将整数或浮点数转换成人民币大写"));
    // The name is taken, so the call returns false and the first entry stays. Had the lambda
    // replaced it, the RMBDX(1) check below would print 1 instead of the capitals.
    EXPECT_FALSE(registerReportFunction(QStringLiteral("RMBDX"), QStringLiteral("x|y"), QStringLiteral("other"),
                                        QStringLiteral("3N"),
                                        [](const QVariantList&, const FunctionContext&) { return QVariant(1); }));
    RegisterReportFunctions();  // a second registration changes nothing
    EXPECT_EQ(eval("RMBDX(1)"), QStringLiteral(" 仟 佰 拾 万 仟 佰￥拾壹元零角零分"));
    // The 31 in order after the built-in functions.
    QStringList names;
    // Counting by vendor leaves out the built-in functions and would show a duplicate left by the
    // second registration as a number above 31.
    for (const ReportFunctionInfo& f : r.functions())
        if (f.vendor == QStringLiteral("VedEzi")) names << f.name;
    // Stops the test on a wrong count, because first(), at(4) and last() need a filled list.
    ASSERT_EQ(names.size(), 31);
    EXPECT_EQ(names.first(), QStringLiteral("PAGENUM"));
    EXPECT_EQ(names.at(4), QStringLiteral("RMBDX"));
    EXPECT_EQ(names.last(), QStringLiteral("ROUND"));
}

// 中 takes two bytes in GBK, so padding to 400 adds 398 blanks and the result is cut to 255 bytes.
// The cut falls among blanks there. The second check puts it inside a character: "ab中" is four
// bytes, a limit of three would split 中, so the whole character goes and two bytes remain.
TEST(LibraryReportFunctions, LongTextsAreCutAt255Bytes) {
    const Expression e = Expression::parse(QStringLiteral("PADRIGHT('中', 400)"));
    const QString v = e.evaluate(PageContext()).toString();
    EXPECT_EQ(gbkBytes(v).size(), 255);
    EXPECT_EQ(cutToBytes(QStringLiteral("ab中"), 3), QStringLiteral("ab"));
}

#include <QTemporaryDir>

#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "report_fixture.h"

// A template whose summary writes the total in capitals and the date long,
// printed to PDF: pdftotext reads the texts back.
TEST(LibraryReportFunctions, TemplateUsingThemPrintsToPdf) {
    ReportTemplate t;
    // The band is filled through this reference, and sortBands() comes after the last use of it,
    // since sorting may move the bands.
    ReportBand& summary = t.ensureBand(BandKind::Summary);
    ReportItem capitals;
    capitals.kind = ItemKind::Expression;
    capitals.rect = QRectF(0, 0, 150, 8);
    capitals.text = QStringLiteral("'大写: '+RMBDX(RPrintmst.总金额)");
    capitals.font.pointSize = 10;
    // Copies the kind and the font, so only the place and the text differ. The first item ends at
    // 8, this one runs from 9 to 17, and both fit the band's height of 20.
    ReportItem date = capitals;
    date.rect = QRectF(0, 9, 150, 8);
    date.text = QStringLiteral("'日期: '+LongDate(RPrintmst.录单日期)");
    summary.height = 20;
    summary.items << capitals << date;
    t.sortBands();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("capitals.pdf"));
    QString error;
    // Three lines: 1.5 + 3 + 4.5 = 9.00.
    ASSERT_TRUE(writePdf(prepareReport(t, qvtest::documentData(3)), pdf, &error)) << error.toStdString();
    const QStringList pages = qvtest::pdfPages(pdf);
    // A missing pdftotext fails the test here rather than skipping it, and the stop also protects
    // the pages[0] reads below.
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    EXPECT_TRUE(pages[0].contains(qvtest::squeeze(QStringLiteral("大写: 仟 佰 拾 万 仟 佰￥拾玖元零角零分")))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(qvtest::squeeze(QStringLiteral("日期: 2026年03月05日")))) << pages[0].toStdString();
}
