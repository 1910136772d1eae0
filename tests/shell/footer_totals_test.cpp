// Totals of real size: the footer and the printed page show every digit of
// a total in its column's format, and printed columns never cut a value.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <gtest/gtest.h>

#include "components/report/report_renderer_ui.h"
#include "components/report/table_report.h"
#include "foundation/session.h"
#include "shell/footer_sums.h"
#include "shell/query_base_window.h"
#include "support/fixture.h"

using namespace qv;

namespace {

ColumnTotal totalOf(const QList<double>& values) {
    ColumnTotal t;
    for (double v : values) t.add(v);
    return t;
}

// Totals of 9 to 15 digits, positive and negative, of many rows whose
// binary fractions would leave residues in a plain double sum.
struct TotalCase {
    const char* what;
    QList<double> sums;        // money
    QList<double> quantities;  // quantities
    // Written with two decimals, so a test that compares with it needs AmountDecimals to be 2 when
    // the total is turned into text.
    const char* sumsText;
    // Quantities are written without trailing zeros or a fixed number of decimals: ten times -0.1
    // is expected as -1, and three times -0.000001 as -0.000003.
    const char* quantityText;
};

// Puts the copies first and rest after them. repeated(0.1, 30, {1234567.5}) gives 31 values whose
// exact sum is 3 + 1234567.5 = 1234570.5, while 0.1 itself has no exact binary form.
QList<double> repeated(double value, int times, QList<double> rest = {}) {
    QList<double> out;
    for (int i = 0; i < times; ++i) out << value;
    return out + rest;
}

// The list is built once and handed out by reference. FiguresShowWholeHoweverNarrowTheirColumns
// takes the case at index 1 and expects 12808162552.90 from it, so a new case belongs after the
// second one.
const QList<TotalCase>& totalCases() {
    static const QList<TotalCase> cases{
        {"nine digits", {1234567.89}, {123456789}, "1234567.89", "123456789"},
        {"a three-year sales total",
         repeated(1280816255.29, 10),
         repeated(0.1, 30, {1234567.5}),
         "12808162552.90",
         "1234570.5"},
        {"a gross profit below zero",
         {-1000000000.11, -942096967.21},
         {-98765432.1},
         "-1942096967.32",
         "-98765432.1"},
        {"fifteen digits of money", {9999999999999.98, 0.01}, {1234567.891234}, "9999999999999.99",
         "1234567.891234"},
        {"fifteen whole digits",
         repeated(1000000000000, 10, {234567890123.45}),
         repeated(9999999999999, 12, {3456789012357}),
         "10234567890123.45",
         "123456789012345"},
        {"tenths that add to a whole", repeated(0.1, 10), repeated(-0.1, 10), "1.00", "-1"},
        {"a sum of fifteen digits below zero",
         repeated(-9876543210987.6, 10),
         repeated(-0.000001, 3),
         "-98765432109876.00",
         "-0.000003"},
    };
    return cases;
}

TEST(ColumnTotals, TotalsOfNineToFifteenDigitsAreWrittenWholeInTheirColumnsFormat) {
    session().AmountDecimals = 2;
    for (const TotalCase& c : totalCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(totalText(totalOf(c.sums), TotalKind::Money), QString::fromLatin1(c.sumsText));
        EXPECT_EQ(totalText(totalOf(c.quantities), TotalKind::Quantity), QString::fromLatin1(c.quantityText));
        // Rows read in steps add up to the same total as all at once.
        ColumnTotal first = totalOf(c.sums.mid(0, c.sums.size() / 2));
        // For a list of one value size / 2 is 0, so the first half is empty and the whole value
        // arrives through the merge. Eleven values split into five and six.
        first.add(totalOf(c.sums.mid(c.sums.size() / 2)));
        EXPECT_EQ(first, totalOf(c.sums));
    }
    // Nulls, texts that are no number and figures that are not finite add
    // nothing; a number held as text adds its value.
    ColumnTotal t;
    for (const QVariant& v : {QVariant(), QVariant(QStringLiteral("无")), QVariant(qInf()), QVariant(qQNaN()),
                              QVariant(QStringLiteral("2.5")), QVariant(0.125)})
        t.add(v);
    // 2.5 + 0.125 = 2.625, and at two decimals the half goes away from zero to 2.63. The quantity
    // text in the next check keeps the third decimal.
    EXPECT_EQ(totalText(t, TotalKind::Money), QStringLiteral("2.63"));
    EXPECT_EQ(totalText(t, TotalKind::Quantity), QStringLiteral("2.625"));
    EXPECT_EQ(totalText(ColumnTotal{}, TotalKind::Money), QStringLiteral("0.00"));
    // -0.004 rounds to zero, and the text must then lose its minus sign; -0.005 is rounded away
    // from zero and keeps it.
    EXPECT_EQ(totalText(totalOf({-0.004}), TotalKind::Money), QStringLiteral("0.00"));
    EXPECT_EQ(totalText(totalOf({-0.005}), TotalKind::Money), QStringLiteral("-0.01"));
    // A value far beyond any kept figure is no overflow.
    const QString huge = totalText(totalOf({-1e300}), TotalKind::Money);
    // Written out, the number has about 300 digits before the decimal point. The sign and a length
    // above 30 are enough to show that it was not capped at a small figure; the digits themselves
    // are not compared.
    EXPECT_TRUE(huge.startsWith(QLatin1Char('-')) && huge.size() > 30) << huge.toStdString();
}

TEST(ColumnTotals, QuantityColumnsAreKnownByTheirNames) {
    for (const char* f : {"Quantity", "BeQuantity", "BackQty", "OverQty", "NetQty", "InQty", "SaleQuantity"})
        EXPECT_EQ(totalKindOf(QString::fromLatin1(f)), TotalKind::Quantity) << f;
    for (const char* f : {"Sums", "sums", "TaxSums", "BackSum", "GainSum", "CostSum", "GetSum", "Balance"})
        EXPECT_EQ(totalKindOf(QString::fromLatin1(f)), TotalKind::Money) << f;
}

// Whether a printed text shows whole in its box: on one line as wide as the
// box's inside, or wrapped over lines the box is tall enough for, measured
// with the fonts the page is drawn in.
bool printsWhole(const report::PreparedElement& e, QString* why) {
    // Font metrics follow the resolution of the device they are made for, so this image fixes it
    // at 600 dpi. Nothing is painted on it, which is why 4 x 4 pixels do, and being static it is
    // built on the first call and reused.
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(600 / 0.0254));
        img.setDotsPerMeterY(int(600 / 0.0254));
        return img;
    }();
    // Dots per millimetre at 600 dpi, about 23.62. Element rectangles are in millimetres, so a box
    // 20 wide becomes roughly 472 dots, the unit the font metrics answer in.
    const double k = 600 / 25.4;
    const QRectF box(e.rect.left() * k, e.rect.top() * k, e.rect.width() * k, e.rect.height() * k);
    const QRectF inside = box.adjusted(report::kCellTextPadding * k, 0, -report::kCellTextPadding * k, 0);
    const QFontMetricsF fm(report::toQFont(e.font, 1.0), &device);
    const int flags = e.wordWrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
    // The width is the cell's real one, so the text wraps where the cell makes it wrap; the height
    // of 1e6 leaves room for the lines to grow downwards, and the height that comes back is what
    // the text needs. A single word wider than the cell still comes back too wide and fails.
    const QRectF need = fm.boundingRect(QRectF(0, 0, inside.width(), 1e6), flags, e.text);
    if (need.width() <= inside.width() + 0.5 && need.height() <= inside.height() + 0.5) return true;
    *why = QStringLiteral("%1: needs %2 x %3, has %4 x %5")
               .arg(e.text)
               .arg(need.width())
               .arg(need.height())
               .arg(inside.width())
               .arg(inside.height());
    return false;
}

// The object name is the code under which SetUp writes the SystemModule and ModuleTable rows, and
// SelectText names the table and the six columns created there, so a change on one side needs the
// other.
class TotalsWindow : public TMDIBaseQuery {
public:
    TotalsWindow() {
        setObjectName(QStringLiteral("FrmQBig"));
        SelectText = QStringLiteral("SELECT BillNo, Dates, Brief, Quantity, Price, Sums FROM QBig");
        OrderText = QStringLiteral(" ORDER BY rowid");
    }
};

class FooterTotalsTest : public qvtest::AcctSetFixture {
protected:
    // The base fixture comes first because it provides the database the statements need. QBig is
    // created without an existence check and is not dropped in TearDown, so each test relies on a
    // database that does not hold it yet.
    void SetUp() override {
        AcctSetFixture::SetUp();
        db().execute(QStringLiteral("CREATE TABLE QBig (BillNo TEXT, Dates TEXT, Brief TEXT, Quantity REAL, "
                                    "Price REAL, Sums REAL)"));
        db().execute(QStringLiteral("INSERT INTO SystemModule (ModuleCode, ModuleName) VALUES ('FrmQBig', '大额查询')"));
        db().execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode) VALUES ('FrmQBig', 'QBig')"));
        // Columns as narrow as a layout may leave them.
        const struct {
            const char *code, *name;
            int width;
        } cols[] = {{"BillNo", "单号", 50}, {"Dates", "日期", 40},    {"Brief", "摘要", 60},
                    {"Quantity", "数量", 40}, {"Price", "单价", 40}, {"Sums", "金额", 45}};
        int order = 0;
        for (const auto& c : cols)
            db().execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, "
                                        "ColumnsLength, TableOrder, IsVisible) VALUES ('QBig', :c, :n, :w, :o, 1)"),
                         {{QStringLiteral("c"), QString::fromLatin1(c.code)},
                          {QStringLiteral("n"), QString::fromUtf8(c.name)},
                          {QStringLiteral("w"), c.width},
                          {QStringLiteral("o"), ++order}});
        session().ReportTitleText = QStringLiteral("测试公司");
    }

    void TearDown() override {
        // Closing a window marked WA_DeleteOnClose only posts its deletion. No event loop runs
        // here to carry that out, so it is sent by hand on the next line, and the window is gone
        // before the base fixture is torn down.
        if (window_) window_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AcctSetFixture::TearDown();
    }

    // Opens the one window a test works with. Deletion is left to closing, which TearDown does
    // through window_; a second call would leave the first window open with nothing pointing to
    // it.
    TotalsWindow* open() {
        window_ = new TotalsWindow;
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->resize(700, 400);
        window_->show();
        return window_;
    }

    // Replaces all rows with those of one case. The two lists may differ in length; the shorter
    // one is padded with NULL, which adds nothing to a total. The second case has 10 sums and 31
    // quantities, so it gives 31 rows, 21 of them without Sums.
    void fill(const TotalCase& c) {
        db().execute(QStringLiteral("DELETE FROM QBig"));
        const int rows = static_cast<int>(std::max(c.sums.size(), c.quantities.size()));
        for (int i = 0; i < rows; ++i)
            db().execute(QStringLiteral("INSERT INTO QBig VALUES (:b, '2023-12-01', :r, :q, 12.5, :s)"),
                         {{QStringLiteral("b"), QStringLiteral("XS231201%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                          {QStringLiteral("r"), QStringLiteral("销售出库 建材批发 第%1笔").arg(i + 1)},
                          {QStringLiteral("q"), i < c.quantities.size() ? QVariant(c.quantities[i]) : QVariant()},
                          {QStringLiteral("s"), i < c.sums.size() ? QVariant(c.sums[i]) : QVariant()}});
    }

    QPointer<TotalsWindow> window_;
};

// The totals row of a printed report: its texts by column, left to right.
QStringList printedTotalsRow(const report::PreparedReport& r, const QString& caption) {
    // Finds the caption on the last page, takes its top edge and collects the texts at the same
    // height, the caption included. An empty report or a missing caption gives an empty list, so
    // contains() fails in the caller instead of reading a wrong row.
    QStringList out;
    if (r.pages.isEmpty()) return out;
    const QList<report::PreparedElement>& elements = r.pages.last().elements;
    double top = -1;
    for (const auto& e : elements)
        if (e.text == caption) top = e.rect.top();
    QList<const report::PreparedElement*> row;
    for (const auto& e : elements)
        if (e.kind == report::PreparedElement::Kind::Text && top >= 0 && qAbs(e.rect.top() - top) < 0.01) row << &e;
    std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    for (auto* e : row) out << e->text;
    return out;
}

TEST_F(FooterTotalsTest, EveryDigitOfATotalShowsInTheFooterAndOnThePrintedPage) {
    TotalsWindow* w = open();
    const int quantityColumn = w->DBGridEh1->columnOfField(QStringLiteral("Quantity"));
    const int sumsColumn = w->DBGridEh1->columnOfField(QStringLiteral("Sums"));
    QHeaderView* footer = w->DBGridEh1->footerHeader();
    for (const TotalCase& c : totalCases()) {
        SCOPED_TRACE(c.what);
        // Rows are replaced before openWith, which runs the query again; footer and report are
        // read after it and so belong to this case.
        fill(c);
        ASSERT_TRUE(w->openWith(Condition{}, QStringLiteral("日期: 从2023-01-01 到 2025-12-31")));
        EXPECT_EQ(w->DBGridEh1->footerText(sumsColumn), QString::fromLatin1(c.sumsText));
        EXPECT_EQ(w->DBGridEh1->footerText(quantityColumn), QString::fromLatin1(c.quantityText));
        // The column is as wide as its footer's figure needs.
        for (int col : {quantityColumn, sumsColumn}) {
            const QString text = w->DBGridEh1->footerText(col);
            EXPECT_GE(w->DBGridEh1->view()->columnWidth(col),
                      QFontMetricsF(footer->font()).horizontalAdvance(text) + 4)
                << text.toStdString();
            // The footer is a header of its own, and its sections have to follow the grid's
            // columns or figures would stand under the wrong column.
            EXPECT_EQ(footer->sectionSize(col), w->DBGridEh1->view()->columnWidth(col));
        }

        // The printed totals are the footer's figures, each in a box that
        // holds it whole.
        const report::PreparedReport r = w->prepareGridReport(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        const QStringList totals = printedTotalsRow(r, QStringLiteral("合计:"));
        EXPECT_TRUE(totals.contains(QString::fromLatin1(c.sumsText))) << totals.join('|').toStdString();
        EXPECT_TRUE(totals.contains(QString::fromLatin1(c.quantityText))) << totals.join('|').toStdString();
        for (const auto& page : r.pages)
            for (const auto& e : page.elements) {
                // Measures texts that are filled and bordered; text drawn without borders is
                // passed over and not covered by this check.
                if (e.kind != report::PreparedElement::Kind::Text || e.text.isEmpty() || e.borders == 0) continue;
                QString why;
                EXPECT_TRUE(printsWhole(e, &why)) << why.toStdString();
            }
    }
}

// Money totals in the set's amount decimals (金额小数 0 to 4), exactly:
// positive and negative, 9 to 17 digits, in the footer and on the printed
// page, written plain and in a display format of the field's own.
TEST_F(FooterTotalsTest, MoneyTotalsShowTheSetsAmountDecimalsExactly) {
    struct Case {
        const char* what;
        int decimals;
        QList<double> sums;
        const char* plain;
        const char* format;  // the field's own display format
        const char* formatted;
    };
    // Rows are summed first and rounded last. In the last case ten times 9876543210987.64 is
    // 98765432109876.4, shown as 98765432109876; rounding each row first would give
    // 98765432109880. In the sixteen-digit case the ten equal rows end in .90 and the extra 0.09
    // makes .99.
    const QList<Case> cases{
        {"amounts of three decimals, none shown", 0, {1.005, 2.001, 0.333}, "3", "#,##0", "3"},
        {"two decimals", 2, {1.005, 2.001, 0.333}, "3.34", "0.00", "3.34"},
        {"three decimals", 3, {1.005, 2.001, 0.333}, "3.339", "#,##0.000", "3.339"},
        {"four decimals", 4, {1.005, 2.001, 0.333}, "3.3390", "#,##0.0000", "3.3390"},
        {"a half below zero", 2, {-0.125}, "-0.13", "#,##0.00", "-0.13"},
        {"nine digits below zero", 2, {-1234567.89}, "-1234567.89", "#,##0.00", "-1,234,567.89"},
        {"fifteen digits of three decimals", 3, {123456789012.345, -0.001}, "123456789012.344", "#,##0.000",
         "123,456,789,012.344"},
        {"sixteen digits", 2, repeated(9999999999999.99, 10, {0.09}), "99999999999999.99", "#,##0.00",
         "99,999,999,999,999.99"},
        {"seventeen digits below zero", 2, repeated(-9999999999999.99, 100), "-999999999999999.00", "#,##0.00",
         "-999,999,999,999,999.00"},
        {"seventeen digits of four decimals", 4, repeated(12345678901.2346, 100), "1234567890123.4600",
         "#,##0.0000", "1,234,567,890,123.4600"},
        {"whole amounts of fourteen digits", 0, repeated(9876543210987.64, 10), "98765432109876", "#,##0",
         "98,765,432,109,876"},
    };
    const int sumsColumn = [&] {
        TotalsWindow* w = open();
        return w->DBGridEh1->columnOfField(QStringLiteral("Sums"));
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session().AmountDecimals = c.decimals;
        EXPECT_EQ(totalText(totalOf(c.sums), TotalKind::Money), QString::fromLatin1(c.plain));
        // A TotalCase is made on the spot. Its quantities are empty, so Quantity is NULL in each
        // row, and the two expected texts are blank because fill does not read them.
        fill({c.what, c.sums, {}, "", ""});
        for (const bool formatted : {false, true}) {
            SCOPED_TRACE(formatted ? "in the field's format" : "plain");
            FieldDef sums;
            sums.name = QStringLiteral("Sums");
            sums.type = QMetaType::Double;
            if (formatted) sums.displayFormat = QString::fromLatin1(c.format);
            // Sums is declared again on each pass and before the query opens. On the plain pass
            // displayFormat is left empty, so a format from the case before must not carry over.
            window_->ADOQueryBill.declareFields({sums});
            ASSERT_TRUE(window_->openWith(Condition{}, QStringLiteral("日期: 从2023-01-01 到 2025-12-31")));
            const QString expected = QString::fromLatin1(formatted ? c.formatted : c.plain);
            EXPECT_EQ(window_->DBGridEh1->footerText(sumsColumn), expected);
            const report::PreparedReport r = window_->prepareGridReport(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
            EXPECT_TRUE(printedTotalsRow(r, QStringLiteral("合计:")).contains(expected))
                << printedTotalsRow(r, QStringLiteral("合计:")).join('|').toStdString();
        }
    }
}

TEST_F(FooterTotalsTest, APrintedTableTooWideForThePaperWrapsTextsAndNeverCutsNumbersCodesOrDates) {
    // Twice the columns side by side, each wide on the screen: the page is
    // far narrower than the grid.
    db().execute(QStringLiteral("UPDATE TableStructure SET ColumnsLength = 260 WHERE TableCode = 'QBig'"));
    // Opened after the widths were raised to 260, so the window finds the wide layout when it
    // reads its columns.
    TotalsWindow* w = open();
    db().execute(QStringLiteral("DELETE FROM QBig"));
    // Each third row, starting with the first, gets the long text: 20 of 60. The amounts add up to
    // 60 x 123456789012.34 = 7407407340740.40, the kind of total the last check looks for.
    for (int i = 0; i < 60; ++i)
        db().execute(QStringLiteral("INSERT INTO QBig VALUES (:b, '2023-12-31', :r, 1234567.125, 99999.99, "
                                    "123456789012.34)"),
                     {{QStringLiteral("b"), QStringLiteral("XS2312010002%1").arg(i % 10)},
                      {QStringLiteral("r"), i % 3 ? QStringLiteral("销售出库")
                                                  : QStringLiteral("本月第二批 瓷砖 地板 石膏板 防水涂料 水泥 "
                                                                   "钢筋 按合同分三次送货到工地 余款月底结清")}});
    ASSERT_TRUE(w->openWith(Condition{}, QStringLiteral("日期: 从2023-12-01 到 2023-12-31")));
    const report::PreparedReport r = w->prepareGridReport(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    ASSERT_FALSE(r.pages.isEmpty());
    int bills = 0, dates = 0, wrapped = 0;
    for (const auto& page : r.pages)
        for (const auto& e : page.elements) {
            if (e.kind != report::PreparedElement::Kind::Text || e.text.isEmpty() || e.borders == 0) continue;
            QString why;
            EXPECT_TRUE(printsWhole(e, &why)) << why.toStdString();
            // The prefix has 12 characters and one digit follows, so a whole code is 13 long. A
            // code that lost its last digit would still match the prefix and then fail the size
            // check.
            if (e.text.startsWith(QLatin1String("XS2312010002"))) {
                ++bills;
                EXPECT_EQ(e.text.size(), 13);
            }
            if (e.text == QLatin1String("2023-12-31")) ++dates;
            if (e.text.contains(QStringLiteral("余款月底结清"))) {
                ++wrapped;
                EXPECT_TRUE(e.wordWrap);
            }
        }
    // The counts guard the loop above: without them it would also pass if a text were missing from
    // the pages altogether.
    EXPECT_EQ(bills, 60);
    EXPECT_EQ(dates, 60);
    // The first and last pages as printed, for a look at them (QV_PRINT_SHOT=file).
    if (const QByteArray path = qgetenv("QV_PRINT_SHOT"); !path.isEmpty())
        for (int i : {0, int(r.pages.size()) - 1}) {
            const double k = 150 / 25.4;
            QImage page(int(r.page.width * k), int(r.page.height * k), QImage::Format_RGB32);
            page.setDotsPerMeterX(int(150 / 0.0254));
            page.setDotsPerMeterY(int(150 / 0.0254));
            page.fill(Qt::white);
            QPainter p(&page);
            report::paintPage(p, r.pages[i], k);
            p.end();
            page.save(QString::fromLocal8Bit(path) + QString::number(i) + QStringLiteral(".png"));
        }
    EXPECT_EQ(wrapped, 20);
    EXPECT_TRUE(printedTotalsRow(r, QStringLiteral("合计:")).contains(QStringLiteral("7407407340740.40")));
}

TEST_F(FooterTotalsTest, FiguresShowWholeHoweverNarrowTheirColumns) {
    TotalsWindow* w = open();
    fill(totalCases()[1]);  // a total of fourteen digits
    ASSERT_TRUE(w->openWith(Condition{}, QString()));
    const int sums = w->DBGridEh1->columnOfField(QStringLiteral("Sums"));
    QTableView* view = w->DBGridEh1->view();
    EXPECT_EQ(w->DBGridEh1->footerText(sums), QStringLiteral("12808162552.90"));
    // The narrowest width the column accepts while this total stands under it, and the yardstick
    // for the resizing below: asked for 30 it takes this width, asked for this width plus 40 it
    // takes that.
    const int need = w->DBGridEh1->footerTextWidth(sums);
    EXPECT_GE(need, QFontMetricsF(w->DBGridEh1->footerHeader()->font()).horizontalAdvance("12808162552.90"));
    // Dragged narrower, the column stops at its total; wider, it follows.
    view->horizontalHeader()->resizeSection(sums, 30);
    EXPECT_EQ(view->columnWidth(sums), need);
    view->horizontalHeader()->resizeSection(sums, need + 40);
    EXPECT_EQ(view->columnWidth(sums), need + 40);
    // A hidden column stays hidden.
    view->setColumnHidden(sums, true);
    EXPECT_TRUE(view->isColumnHidden(sums));
    view->setColumnHidden(sums, false);

    // A figure wider than a column without a total is drawn whole in a
    // smaller font: what the cell draws fits the cell.
    db().execute(QStringLiteral("UPDATE QBig SET Price = 98765432101.25"));
    ASSERT_TRUE(w->openWith(Condition{}, QString()));
    const int price = w->DBGridEh1->columnOfField(QStringLiteral("Price"));
    view->setColumnWidth(price, 60);
    const QModelIndex first = view->model()->index(0, price);
    // Built by hand with the view's font and the cell's rectangle, since the size of the drawn
    // figure depends on both.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.rect = view->visualRect(first);
    // A premise, not the result: unless the text is too wide in the normal font, the check after
    // it would prove nothing.
    ASSERT_GT(QFontMetricsF(view->font()).horizontalAdvance(first.data().toString()), option.rect.width());
    EXPECT_LE(view->itemDelegate()->sizeHint(option, first).width(), option.rect.width());

    // The grid as the user sees it, for a look at it (QV_FOOTER_SHOT=file).
    if (const QByteArray path = qgetenv("QV_FOOTER_SHOT"); !path.isEmpty()) {
        view->horizontalHeader()->resizeSection(sums, 30);
        QApplication::processEvents();
        w->grab().save(QString::fromLocal8Bit(path));
    }
}

}  // namespace
