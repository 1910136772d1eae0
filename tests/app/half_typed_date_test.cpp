// Every action that takes the dates of a window's date fields ends the
// typing in them first: a date left half typed is refused, the field named,
// however the user sets the action off, and nothing is saved or run with the
// date the field held before.
#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "admin/activity_log_window.h"
#include "admin/business_date_dialog.h"
#include "components/controls/wz_date_edit_widget.h"
#include "documents/find_bill_dialog.h"
#include "funds/bank_transfer_window.h"
#include "masterdata/codelist_record_editor.h"
#include "masterdata/employee_edit_dialog.h"
#include "program_fixture.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "queries/stock/stock_total_window.h"
#include "sms/sms_send_date_dialog.h"
#include "support/pointer_devices.h"

using namespace qv;

namespace {

class HalfTypedDateTest : public qvtest::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        db().execute(QStringLiteral("INSERT INTO Operationer (Id, Name, InDate) VALUES ('E1', '张三', '2020-05-06')"));
        openRecordData(employees_, db(), QStringLiteral("Operationer"),
                       QStringLiteral("SELECT * FROM Operationer ORDER BY Id"));
    }

    SqlDataSet employees_;
};

// How the user sets the action off. A quick click is delivered whole before
// the field hears of the focus it lost, so the action itself meets the date
// half typed; pressed and released apart, the field tells first and the
// button drops its press.
void clickApart(QAbstractButton* b) {
    qvtest::pressOn(b);
    qvtest::releaseOn(b);
}

// Alt and the button's letter, wherever the cursor is; the button then acts
// as pressed for a moment.
void altKey(QAbstractButton* b, Qt::Key letter) {
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
    ASSERT_TRUE(clicked.wait());
}

// One action: the window it is in, its date field and how the field is
// named there, the user's gesture, and what the action changes when it runs.
struct Case {
    const char* name;
    std::function<QWidget*()> open;
    std::function<QDateEdit*(QWidget*)> field;
    QString caption;
    std::function<void(QWidget*)> act;
    std::function<QString(QWidget*)> state;
};

template <class W>
W* as(QWidget* w) {
    return static_cast<W*>(w);
}

}  // namespace

TEST_F(HalfTypedDateTest, EveryActionThatTakesADateRefusesOneHalfTyped) {
    const auto employeeDialog = [this] {
        auto* d = new TFrmOperationerDataEdit(main_.get());
        d->EditMode = 2;
        d->setDataSet(&employees_);
        d->show();
        return d;
    };
    const auto employee = [](QWidget* w) { return as<TFrmOperationerDataEdit>(w)->DBDateTimeEditEh1; };
    const auto storedEmployee = [this](QWidget* w) {
        return db().scalar(QStringLiteral("SELECT InDate FROM Operationer WHERE Id = 'E1'")).toString() +
               (w->isVisible() ? QStringLiteral(" open") : QStringLiteral(" closed"));
    };
    const auto salesCondition = [] {
        auto* d = new TFrmOutCondDlt;
        d->show();
        return d;
    };
    const auto conditionState = [](QWidget* w) {
        auto* d = as<TFrmOutCondDlt>(w);
        return QString::number(d->result()) + d->condition().whereText + (d->isVisible() ? "open" : "closed");
    };
    const auto stockTotal = [this] { return main_->OpenMdiChild(QStringLiteral("TFrmStockTotal")); };
    const auto businessDate = [this] {
        auto* d = new TFrmSysDate(db());
        d->show();
        return d;
    };
    const auto workDate = [](QWidget* w) {
        return session().WorkDate.date().toString(Qt::ISODate) + (w->isVisible() ? " open" : " closed");
    };

    const Case cases[] = {
        {"edit dialog, 保存退出 by Alt+S", employeeDialog, employee, QStringLiteral("入职日期"),
         [](QWidget* w) { altKey(as<TFrmOperationerDataEdit>(w)->BtSaveExit, Qt::Key_S); }, storedEmployee},
        {"edit dialog, 保存增加 clicked", employeeDialog, employee, QStringLiteral("入职日期"),
         [](QWidget* w) { qvtest::quickClickOn(as<TFrmOperationerDataEdit>(w)->BtSaveAdd); }, storedEmployee},
        {"edit dialog, 保存增加 pressed and released apart", employeeDialog, employee, QStringLiteral("入职日期"),
         [](QWidget* w) { clickApart(as<TFrmOperationerDataEdit>(w)->BtSaveAdd); }, storedEmployee},
        {"edit dialog, navigator", employeeDialog, employee, QStringLiteral("入职日期"),
         [](QWidget* w) { qvtest::quickClickOn(w->findChild<QToolButton*>(QStringLiteral("NavNext"))); },
         storedEmployee},
        {"condition dialog, 确定 clicked", salesCondition,
         [](QWidget* w) { return as<TFrmOutCondDlt>(w)->DateTo; }, QStringLiteral("到"),
         [](QWidget* w) { qvtest::quickClickOn(as<TFrmOutCondDlt>(w)->BtConfirm); }, conditionState},
        {"query window, 查询", stockTotal, [](QWidget* w) { return as<TFrmStockTotal>(w)->DateFrom; },
         QStringLiteral("日期从"), [](QWidget* w) { qvtest::quickClickOn(as<TFrmStockTotal>(w)->BitBtn1); },
         [](QWidget* w) {
             auto* q = as<TFrmStockTotal>(w);
             return q->DateCaption + QString::number(q->ADOQueryBill.isActive() ? q->ADOQueryBill.recordCount() : -1);
         }},
        {"document search, 查询",
         [] {
             auto* d = new TFrmFindBill;
             d->MasterTable = QStringLiteral("GoodsOut");
             d->DetailTable = QStringLiteral("DetailGsO");
             d->show();
             return d;
         },
         [](QWidget* w) { return as<TFrmFindBill>(w)->Date1; }, QStringLiteral("开始日期"),
         [](QWidget* w) { qvtest::quickClickOn(as<TFrmFindBill>(w)->bt_find); },
         [](QWidget* w) { return as<TFrmFindBill>(w)->FindCondition(); }},
        {"business date, 确认 clicked", businessDate, [](QWidget* w) { return as<TFrmSysDate>(w)->DTPDate; },
         QStringLiteral("日期"), [](QWidget* w) { qvtest::quickClickOn(as<TFrmSysDate>(w)->BitBtn1); }, workDate},
        {"business date, closed", businessDate, [](QWidget* w) { return as<TFrmSysDate>(w)->DTPDate; },
         QStringLiteral("日期"), [](QWidget* w) { w->close(); }, workDate},
        {"timed send, 确定 clicked",
         [] {
             auto* d = new TFrmNtDate;
             d->show();
             return d;
         },
         [](QWidget* w) { return as<TFrmNtDate>(w)->DtpDate; }, QStringLiteral("定时发送日期"),
         [](QWidget* w) { qvtest::quickClickOn(as<TFrmNtDate>(w)->BtOK); },
         [](QWidget* w) {
             auto* d = as<TFrmNtDate>(w);
             return QString::number(d->Confirmed) + d->SendTime;
         }},
        {"activity log, 清理日志", [this] { return new TFrmLog(db(), main_.get()); },
         [](QWidget* w) { return as<TFrmLog>(w)->Date1; }, QStringLiteral("日期从"),
         [](QWidget* w) { qvtest::quickClickOn(as<TFrmLog>(w)->BitBtn3); },
         [this](QWidget*) { return db().scalar(QStringLiteral("SELECT count(*) FROM SystemLog")).toString(); }},
        // 新增 while a transfer is being entered saves that one first.
        {"bank transfer, 新增 clicked",
         [this] {
             auto* t = static_cast<TFrmOtherBank*>(main_->OpenMdiChild(QStringLiteral("TFrmOtherBank")));
             t->BtAdd->click();
             return t;
         },
         [](QWidget* w) { return as<TFrmOtherBank>(w)->DateTime; }, QStringLiteral("日期"),
         [](QWidget* w) { qvtest::quickClickOn(as<TFrmOtherBank>(w)->BtAdd); },
         [this](QWidget* w) {
             return db().scalar(QStringLiteral("SELECT count(*) FROM GoodsBank")).toString() +
                    as<TFrmOtherBank>(w)->EditNo->text();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::setActiveWindow(w->window());
        QCoreApplication::processEvents();
        QDateEdit* field = c.field(w);
        // A date the window has not acted on yet: an action that went on
        // with it would show (a search, a stored date, a caption).
        const QDate held = field->date().addDays(-1);
        field->setDate(held);
        field->setFocus(Qt::TabFocusReason);
        const QString before = c.state(w);
        msgs().clear();

        QTest::keyClicks(field, QStringLiteral("2026-12-0"));
        c.act(w);
        QCoreApplication::processEvents();

        EXPECT_EQ(msgs().texts(), QStringList{c.caption + QStringLiteral("'2026-12-0'不是有效的日期!")});
        EXPECT_EQ(c.state(w), before);
        EXPECT_EQ(field->text(), QStringLiteral("2026-12-0"));
        EXPECT_TRUE(field->hasFocus()) << QApplication::focusWidget();

        // Given back its date, the window closes as usual.
        field->setDate(held);
        if (QMdiSubWindow* frame = TFrmMain::frameOf(w))
            frame->close();
        else
            delete w;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
