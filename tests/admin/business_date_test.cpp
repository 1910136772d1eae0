// The business date chosen after login.
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "admin/business_date.h"
#include "admin/business_date_dialog.h"
#include "foundation/session.h"
#include "support/fixture.h"
#include "support/key_strokes.h"

using namespace qv;

namespace {
class BusinessDateTest : public qvtest::AcctSetFixture {
protected:
    void setStart(const QVariant& date) {
        db().execute(QStringLiteral("UPDATE AcctInfo SET StartDate = :d"), {{QStringLiteral("d"), date}});
    }
};
}  // namespace

TEST(BusinessDateRule, MonthsBeforeTheBooksStartAreRefused) {
    const QDate start(2024, 3, 20);
    struct Case {
        QDate work;
        bool accepted;
    } cases[] = {
        {QDate(2024, 3, 1), true},     // same month, earlier day
        {QDate(2024, 3, 20), true},
        {QDate(2024, 2, 29), false},
        {QDate(2023, 12, 31), false},
        {QDate(2023, 4, 30), false},   // later month of an earlier year
        {QDate(2025, 1, 1), true},     // earlier month of a later year
    };
    for (const auto& c : cases) EXPECT_EQ(BusinessDate::accepts(start, c.work), c.accepted) << c.work.toString().toStdString();
    EXPECT_TRUE(BusinessDate::accepts(QDate(), QDate(1990, 1, 1)));  // no start date
    EXPECT_EQ(BusinessDate::refusalText(start), QStringLiteral("业务日期不能小于建帐日期:2024-03-20!"));
}

TEST_F(BusinessDateTest, ConfirmReadsTheStartDateOfTheSet) {
    setStart(QStringLiteral("2024-03-20"));
    EXPECT_FALSE(BusinessDate::confirm(db(), QDate(2024, 2, 29)));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("业务日期不能小于建帐日期:2024-03-20!")});
    EXPECT_EQ(msgs().shown().last().caption, QStringLiteral("信息"));
    EXPECT_TRUE(BusinessDate::confirm(db(), QDate(2024, 3, 1)));
    EXPECT_EQ(session().workDay(), QDate(2024, 3, 1));

    // No start date, or no parameter row: every date is accepted.
    setStart(QVariant());
    EXPECT_TRUE(BusinessDate::confirm(db(), QDate(1999, 1, 1)));
    db().execute(QStringLiteral("DELETE FROM AcctInfo"));
    EXPECT_TRUE(BusinessDate::confirm(db(), QDate(1999, 1, 1)));
}

TEST_F(BusinessDateTest, Dialog) {
    setStart(QStringLiteral("2024-03-20"));
    TFrmSysDate dlg(db());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("业务日期"));
    EXPECT_EQ(dlg.DTPDate->date(), QDate::currentDate());

    // Enter in the picker moves to the button and confirms nothing.
    dlg.DTPDate->setDate(QDate(2024, 2, 29));
    dlg.DTPDate->setFocus();
    QTest::keyClick(dlg.DTPDate, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.BitBtn1);
    EXPECT_TRUE(msgs().shown().isEmpty());

    // The button refuses a month before the books start and stays open.
    QTest::keyClick(dlg.BitBtn1, Qt::Key_Return);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("业务日期不能小于建帐日期:2024-03-20!"));
    EXPECT_TRUE(dlg.isVisible());

    // Escape does nothing; the close box takes the shown date unchecked.
    QTest::keyClick(dlg.DTPDate, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    session().WorkDate = QDateTime();
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(session().workDay(), QDate(2024, 2, 29));
}

TEST_F(BusinessDateTest, DialogAcceptsADateInTheStartMonth) {
    setStart(QStringLiteral("2024-03-20"));
    TFrmSysDate dlg(db());
    dlg.show();
    dlg.DTPDate->setDate(QDate(2024, 3, 1));
    dlg.BitBtn1->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_EQ(session().workDay(), QDate(2024, 3, 1));
}

// The business date is typed as the user types it; a year-end makes the
// user type the first days of the new year.
TEST_F(BusinessDateTest, TheTypedDateBecomesTheBusinessDate) {
    setStart(QStringLiteral("2024-03-20"));
    const QDate today = QDate::currentDate();
    const struct {
        std::vector<qvtest::KeyStroke> keys;
        QDate taken;
    } cases[] = {
        {{"2027", Qt::Key_Right, "01", Qt::Key_Right, "05"}, QDate(2027, 1, 5)},
        {{"20270105"}, QDate(2027, 1, 5)},
        {{"2027-01-05"}, QDate(2027, 1, 5)},
        {{"2027-1-5"}, QDate(2027, 1, 5)},
        // Up and Down step the section under the cursor.
        {{"20270105", Qt::Key_Left, Qt::Key_Up, Qt::Key_Home, Qt::Key_Down}, QDate(2026, 2, 5)},
        // Refused where it is typed: the date stays today's.
        {{"20270230"}, today},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken.toString(Qt::ISODate).toStdString());
        session().WorkDate = QDateTime();
        TFrmSysDate dlg(db());
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(dlg.DTPDate->hasFocus());
        qvtest::typeStrokes(dlg.DTPDate, c.keys);
        // Enter goes on to the button, Enter there confirms.
        QTest::keyClick(dlg.DTPDate, Qt::Key_Return);
        ASSERT_TRUE(dlg.BitBtn1->hasFocus());
        QTest::keyClick(dlg.BitBtn1, Qt::Key_Return);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(session().workDay(), c.taken);
    }
}
