/*
 * Checks the path from expression text to printed text: parsing, evaluation against a row, and
 * formatting of the result. RowContext stands in for a dataset row and a page, with fixed values
 * so that page numbers and times can be predicted. The eval helper joins the steps and keeps
 * syntax errors apart from evaluation errors. Functions registered in one test are found by later
 * evaluations without being passed along, so the names used there are shared state.
 */
#include <gtest/gtest.h>

#include "components/report/expression.h"
#include "components/report/report_functions.h"
#include "components/report/value_format.h"

using namespace qv::report;

namespace {

// Fields of one row, looked up without regard to case like the datasets.
class RowContext : public EvalContext {
public:
    // Keys are either a bare column or "dataset.column", spelled just as field builds them.
    QVariantMap values;
    // A qualified name matches only a qualified key: Rprintdlt.金额 is found here, while a bare 金额
    // would not be. The found flag tells a missing field from one that exists but is null, which
    // the value alone could not do.
    QVariant field(const QString& dataset, const QString& column, bool* found) const override {
        const QString key = dataset.isEmpty() ? column : dataset + QLatin1Char('.') + column;
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
                *found = true;
                return it.value();
            }
        *found = false;
        return {};
    }
    // Page 3 of 7 and a fixed moment, so PAGE, PAGES, DATE and TIME give the same text on every
    // run.
    FunctionContext functionContext() const override {
        FunctionContext fc;
        fc.pageNumber = 3;
        fc.pageCount = 7;
        fc.now = QDateTime(QDate(2026, 3, 5), QTime(9, 8, 7));
        return fc;
    }
};

// The SYNTAX prefix keeps a text that does not parse from passing as an expected "#错误", which
// stands for an error found during evaluation.
QString eval(const QString& text, const RowContext& ctx) {
    const Expression e = Expression::parse(text);
    if (!e.isValid()) return QStringLiteral("SYNTAX: ") + e.error();
    const QVariant v = e.evaluate(ctx);
    if (isError(v)) return QStringLiteral("#错误");
    return valueText(v);
}

}  // namespace

TEST(ReportExpression, EvaluatesOperatorsFieldsAndFunctions) {
    RowContext ctx;
    ctx.values = {{QStringLiteral("数量"), 3},
                  {QStringLiteral("单价"), 2.5},
                  {QStringLiteral("商品名称"), QStringLiteral("螺丝")},
                  {QStringLiteral("Rprintdlt.金额"), 7.5},
                  {QStringLiteral("RPrintmst.票 号"), QStringLiteral("A-1")},
                  {QStringLiteral("空"), QVariant()}};
    // Some rules the cases fix: a null counts as 0 in a sum and as empty text when joined, so 空 +
    // 1 is 1 and '[' + 空 + ']' is []. COPY counts from 1, so start 3 and length 2 of 进货入库单 give
    // 入库. INT(3.9) + FRAC(1.25) is 3 + 0.25. Unknown fields and functions, and a wrong argument
    // count for COPY, parse well and fail only on evaluation.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"-数量 + 1", "-2"},
        {"数量 * 单价", "7.5"},
        {"'第 ' + PAGE + ' 页 共 ' + PAGES + ' 页'", "第 3 页 共 7 页"},
        {"'名称:' + 商品名称", "名称:螺丝"},
        {"Rprintdlt.金额 + 0.5", "8"},
        {"rprintdlt.金额", "7.5"},  // names match without regard to case
        {"RPrintmst.\"票 号\"", "A-1"},
        {"'it''s'", "it's"},
        {"IF(数量 > 2, '多', '少')", "多"},
        {"IIF(数量 = 3 AND NOT (单价 < 1), 'y', 'n')", "y"},
        {"IF(数量 > 5, 1 / 0, 'safe')", "safe"},  // only the chosen branch runs
        {"数量 <> 3 OR 单价 >= 2.5", "True"},
        {"'abc' < 'abd'", "True"},
        {"空 + 1", "1"},
        {"'[' + 空 + ']'", "[]"},
        {"UPPER('abc') + lower('DEF')", "ABCdef"},
        {"COPY('进货入库单', 3, 2)", "入库"},
        {"INT(3.9) + FRAC(1.25)", "3.25"},
        {"STR(2.50) + '元'", "2.5元"},
        {"DATE + ' ' + TIME", "2026-03-05 09:08:07"},
        {"1 / 0", "#错误"},
        {"没有这个字段", "#错误"},
        {"'x' * 2", "#错误"},
        {"NOSUCHFUNC(1)", "#错误"},
        {"COPY('a')", "#错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expr), ctx), QString::fromUtf8(c.expected)) << c.expr;
}

TEST(ReportExpression, ReportsSyntaxErrorsWithoutCrashing) {
    // SUM has its argument count checked while parsing, unlike COPY above, so SUM() and SUM(1, 2)
    // belong here. An empty text is a syntax error too.
    for (const char* bad : {"1 +", "(1 + 2", "'open", "SUM(1, 2)", "SUM()", "a.", "1 2", ")", ""}) {
        const Expression e = Expression::parse(QString::fromUtf8(bad));
        EXPECT_FALSE(e.isValid()) << bad;
        EXPECT_FALSE(e.error().isEmpty()) << bad;
        RowContext ctx;
        // Evaluating an invalid expression has to give an error value, so a caller that skips
        // isValid still gets something it can print.
        EXPECT_TRUE(isError(e.evaluate(ctx))) << bad;
    }
    // COUNT is valid without an argument, where SUM is not. The next check has the aggregate
    // inside a larger expression, so looking at the outermost operation alone would not be enough.
    EXPECT_TRUE(Expression::parse(QStringLiteral("COUNT()")).hasAggregate());
    EXPECT_TRUE(Expression::parse(QStringLiteral("'合计:' + SUM(金额)")).hasAggregate());
    EXPECT_FALSE(Expression::parse(QStringLiteral("金额 * 2")).hasAggregate());
}

TEST(ReportFunctions, RegistrationKeepsTheFirstFunctionOfAName) {
    const FunctionContext page;
    // An ASSERT, because the evaluations further down need this function to be registered.
    ASSERT_TRUE(registerReportFunction(QStringLiteral("TESTDOUBLE"), QStringLiteral("TESTDOUBLE(<X>)|两倍"),
                                       QStringLiteral("test"), QStringLiteral("2N"),
                                       [](const QVariantList& a, const FunctionContext&) -> QVariant {
                                           // The function checks its own argument count; the error
                                           // it returns is what TESTDOUBLE(1, 2) prints as "#错误".
                                           if (a.size() != 1) return makeError(QStringLiteral("count"));
                                           return a[0].toDouble() * 2;
                                       }));
    // Names are compared without regard to case, so this counts as a duplicate. The next two calls
    // are refused for the name of a built-in function and for a null callable.
    EXPECT_FALSE(registerReportFunction(QStringLiteral("testdouble"), QString(), QString(), QString(),
                                        [](const QVariantList&, const FunctionContext&) { return QVariant(0); }));
    EXPECT_FALSE(registerReportFunction(QStringLiteral("UPPER"), QString(), QString(), QString(),
                                        [](const QVariantList&, const FunctionContext&) { return QVariant(0); }));
    EXPECT_FALSE(registerReportFunction(QStringLiteral("EMPTY"), QString(), QString(), QString(), nullptr));

    // Registered functions see the page they are printed on.
    ASSERT_TRUE(registerReportFunction(QStringLiteral("TESTPAGEOF"), QString(), QStringLiteral("test"), QString(),
                                       [](const QVariantList&, const FunctionContext& c) -> QVariant {
                                           return QStringLiteral("%1/%2").arg(c.pageNumber).arg(c.pageCount);
                                       }));
    RowContext ctx;
    // 42 shows that the first function is still in place: the refused duplicate would have given
    // 0.
    EXPECT_EQ(eval(QStringLiteral("TestDouble(21)"), ctx), QStringLiteral("42"));
    // A function without arguments can be called with or without parentheses.
    EXPECT_EQ(eval(QStringLiteral("TESTPAGEOF"), ctx), QStringLiteral("3/7"));
    EXPECT_EQ(eval(QStringLiteral("TESTPAGEOF()"), ctx), QStringLiteral("3/7"));
    EXPECT_EQ(eval(QStringLiteral("TESTDOUBLE(1, 2)"), ctx), QStringLiteral("#错误"));
}

TEST(ReportFormat, FormatsNumbersAndDates) {
    // A # prints a digit only where one is needed and a 0 always does: 3.0 gives "3" with 0.## and
    // 0.5 gives ".50" with #.00. 2.005 is stored slightly below its decimal value, so rounding the
    // raw double would give 2.00. A percent sign multiplies by 100. Text that reads as a number or
    // date is formatted as one, other text passes unchanged, and a null prints as nothing.
    const struct {
        QVariant value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {2.005, "0.00", "2.01"},  // halves away from zero as everywhere in the program
        {3, "0.00", "3.00"},
        {3.1, "0.##", "3.1"},
        {3.0, "0.##", "3"},
        {0.5, "#.00", ".50"},
        {1234.5, "￥#,##0.00", "￥1,234.50"},
        {0.125, "0.0%", "12.5%"},
        {QStringLiteral("12.5"), "0.00", "12.50"},
        {QStringLiteral("螺丝"), "0.00", "螺丝"},
        {QStringLiteral("2026-03-05"), "yyyy年MM月dd日", "2026年03月05日"},
        {QStringLiteral("2026-03-05 14:30:00"), "yyyy-MM-dd HH:mm", "2026-03-05 14:30"},
        {QDate(2026, 1, 2), "yyyy/MM/dd", "2026/01/02"},
        {QStringLiteral("not a date"), "yyyy-MM-dd", "not a date"},
        {12.50, "", "12.5"},
        {QVariant(), "0.00", ""},
        {makeError(QStringLiteral("x")), "", "#错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.value.toString().toStdString() << " / " << c.format;
}
