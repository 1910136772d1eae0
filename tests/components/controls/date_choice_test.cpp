/*
 * Drives the modal date dialog with simulated keys and mouse clicks and checks what comes back to
 * the caller. Each handler is filed with the driver before the dialog is opened, because the
 * opening call returns only after the dialog has closed. Accepting hands over a date or its text,
 * while Esc makes the call return false and leaves the caller's value alone. The last test checks
 * Esc on the base dialog itself.
 */
#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include "components/controls/date_choice_dialog.h"
#include "components/controls/dialog_base_ui.h"
#include "modal_driver.h"

using namespace qv;
using qvtest::ModalDriver;
using qvtest::typeKey;

namespace {

class DateChoiceTest : public ::testing::Test {
protected:
    ModalDriver driver_;
};

// QCalendarWidget gives no access to its day grid, so the inner table view is looked up by type.
QTableView* calendarDays(QWidget* dialog) {
    return dialog->findChild<QCalendarWidget*>(QStringLiteral("MonthCalendar"))->findChild<QTableView*>();
}

}  // namespace

TEST_F(DateChoiceTest, EnterPicksTodayWhenTheCalendarWasNotMoved) {
    QString caption;
    bool topHidden = false;
    driver_.onNextModal([&](QWidget* w) {
        caption = w->windowTitle();
        // Read while the dialog is open: once it has closed, isVisible() is false for the panel in
        // any case.
        topHidden = !w->findChild<QWidget*>(QStringLiteral("PnlTop"))->isVisible();
        typeKey(w, Qt::Key_Return);
    });
    QDate picked;
    EXPECT_TRUE(TFrmSetQueryDate::chooseDate(nullptr, picked));
    EXPECT_EQ(picked, QDate::currentDate());
    EXPECT_EQ(caption, "选择日期");
    EXPECT_TRUE(topHidden);
}

TEST_F(DateChoiceTest, MovingTheCalendarPicksThatDay) {
    driver_.onNextModal([](QWidget* w) {
        typeKey(w, Qt::Key_Right);
        // Right moves one day and Down one week, which makes 1 + 7 = 8 days.
        typeKey(w, Qt::Key_Down);
        typeKey(w, Qt::Key_Enter);
    });
    QDate picked;
    EXPECT_TRUE(TFrmSetQueryDate::chooseDate(nullptr, picked));
    EXPECT_EQ(picked, QDate::currentDate().addDays(8));
}

TEST_F(DateChoiceTest, DoubleClickOnADayWritesDateTextIntoTheCell) {
    driver_.onNextModal([](QWidget* w) {
        QTableView* days = calendarDays(w);
        // visualRect() is in viewport coordinates, so the double click goes to the viewport and
        // not to the view.
        const QRect cell = days->visualRect(days->currentIndex());
        QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QStringList written;
    EXPECT_TRUE(TFrmSetQueryDate::ShowSetQueryDate(nullptr, [&](const QString& t) { written << t; }));
    // The date only, also for date-time cells: no time of day.
    EXPECT_EQ(written, QStringList{QDate::currentDate().toString("yyyy-MM-dd")});
}

TEST_F(DateChoiceTest, EscLeavesEverythingUnchanged) {
    driver_.onNextModal([](QWidget* w) {
        typeKey(w, Qt::Key_Right);
        typeKey(w, Qt::Key_Escape);
    });
    // Starts from a set date, so that a write on Esc would show.
    QDate picked(2020, 1, 2);
    EXPECT_FALSE(TFrmSetQueryDate::chooseDate(nullptr, picked));
    EXPECT_EQ(picked, QDate(2020, 1, 2));

    driver_.onNextModal([](QWidget* w) { typeKey(w, Qt::Key_Escape); });
    bool written = false;
    EXPECT_FALSE(TFrmSetQueryDate::ShowSetQueryDate(nullptr, [&](const QString&) { written = true; }));
    EXPECT_FALSE(written);
}

TEST_F(DateChoiceTest, EscClosesABaseDialogWhileAnEditHasTheFocus) {
    TFrmBase dlg;
    auto* edit = new QLineEdit(&dlg);
    edit->setText("abc");
    driver_.onNextModal([&](QWidget* w) {
        edit->setFocus();
        typeKey(w, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver_.ran());
    EXPECT_FALSE(dlg.isVisible());
}
