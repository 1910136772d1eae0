// Walking a header with Enter, Down and Up through its date field moves as
// the window's header keys have it and never changes the date; the wheel
// and the page keys change only what the user chose; a date half typed
// refuses a save whether the save took the focus (a click) or not.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "components/controls/wz_date_edit_widget.h"
#include "documents/purchase_receipt_window.h"
#include "documents/sales_issue_window.h"
#include "documents/single_stock_window.h"
#include "funds/partner_fund_window.h"
#include "funds/voucher_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "support/key_strokes.h"
#include "support/pointer_devices.h"
#include "window_support.h"

namespace {

// One header kind: its window, the date field, and where Enter, Down and
// Up from it go (nullptr: the focus stays in the date).
struct HeaderKind {
    const char* name;
    qv::TMDIBase* window = nullptr;
    QDateEdit* date = nullptr;
    QWidget* onEnter = nullptr;
    QWidget* onDown = nullptr;
    QWidget* onUp = nullptr;
    QList<QComboBox*> combos = {};  // the header's combo boxes
};

class HeaderDateKeysTest : public qvtest::FundWindowFixture {
protected:
    using FundWindowFixture::open;

    // Every header kind opened on a new document.
    QList<HeaderKind> kinds() {
        QList<HeaderKind> out;
        {
            auto* w = open<qv::TFrmBillOut>();
            out.append({"销售出库", w, w->DateTime, w->EditOriginal, w->EditOriginal, w->EditClient, {w->CmbPiao}});
        }
        {
            auto* w = open<qv::TFrmBillIn>();
            out.append({"进货入库", w, w->DateTime, w->EditOriginal, w->EditOriginal, w->EditSupplier, {w->CmbPiao}});
        }
        {
            auto* w = open<qv::TFrmBillOtherIn>();
            // The date is the header's first control.
            out.append({"其他入仓", w, w->DateTime, w->EditType, w->EditType, nullptr, {w->EditType}});
        }
        {
            auto* w = open<qvtest::Scripted<qv::TFrmFundPay>>();
            press(w->BtAdd);
            // The payment header moves on with Enter only.
            out.append({"付款单", w, w->DateTime, w->EditOriginal, nullptr, nullptr, {w->ComboBoxType}});
        }
        {
            auto* w = open<qvtest::Scripted<qv::TFrmFundGet>>();
            press(w->BtAdd);
            out.append({"收款单", w, w->DateTime, w->EditOriginal, w->EditOriginal, w->EditPay, {w->ComboBoxType}});
        }
        {
            auto* w = open<qv::TFrmOtherFare>();
            press(w->BtAdd);
            out.append({"费用单", w, w->DateTime, w->EditFareSum, w->EditFareSum, nullptr});
        }
        return out;
    }

    int stored() {
        int n = 0;
        for (const char* t : {"GoodsOut", "GoodsIn", "GoodsOtherIn", "GoodsPay", "GoodsGet", "GoodsFare"}) n += count(t);
        return n;
    }

    // A point inside character `position` of the date's text, where a click
    // puts the cursor.
    static QPoint atCharacter(QDateEdit* date, int position) {
        auto* line = date->findChild<QLineEdit*>();
        const int old = line->cursorPosition();
        line->setCursorPosition(position);
        const QPoint at = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(2, 0);
        line->setCursorPosition(old);
        return line->mapTo(date, at);
    }

    static QString focusName() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing");
    }
};

}  // namespace

TEST_F(HeaderDateKeysTest, EnterDownAndUpFromTheDateMoveAsTheHeaderHasItAndKeepTheDate) {
    for (const HeaderKind& k : kinds()) {
        for (const auto& [key, expected] : {std::pair{Qt::Key_Return, k.onEnter}, std::pair{Qt::Key_Down, k.onDown},
                                            std::pair{Qt::Key_Up, k.onUp}}) {
            SCOPED_TRACE(std::string(k.name) + " key " + std::to_string(int(key)));
            activate(k.date->window());
            // Walked into, as Enter, Tab or Down bring the cursor: the year
            // is the section under it.
            k.date->setFocus(Qt::TabFocusReason);
            const QDate before = k.date->date();
            QTest::keyClick(k.date, key);
            QCoreApplication::processEvents();
            EXPECT_EQ(k.date->date(), before);
            QWidget* focus = expected ? expected : k.date;
            EXPECT_TRUE(focus->hasFocus()) << "focus on "
                                           << (QApplication::focusWidget()
                                                   ? QApplication::focusWidget()->objectName().toStdString()
                                                   : std::string("nothing"));
            // Walking on and back through the field leaves it as it was.
            if (expected) {
                expected->setFocus(Qt::TabFocusReason);
                k.date->setFocus(Qt::BacktabFocusReason);
                QTest::keyClick(k.date, key);
                EXPECT_EQ(k.date->date(), before);
            }
        }
        // After the user put the cursor into the month, Down steps it.
        k.date->setFocus(Qt::TabFocusReason);
        const QDate before = k.date->date();
        QTest::keyClick(k.date, Qt::Key_Right);
        QTest::keyClick(k.date, Qt::Key_Down);
        EXPECT_EQ(k.date->date(), before.addMonths(-1)) << k.name;
        EXPECT_TRUE(k.date->hasFocus()) << k.name;
    }
}

// The walk of a sales issue's header from the client on: the date the
// document is saved with is the business date the field showed.
TEST_F(HeaderDateKeysTest, WalkingTheSalesHeaderWithDownKeepsTheBusinessDate) {
    auto* w = open<qv::TFrmBillOut>();
    const QDate shown = w->DateTime->date();
    w->EditClient->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->EditClient, "C01");
    // Client, date, invoice number, date, client, date, invoice number.
    for (int k : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return, Qt::Key_Down}) key(w, k);
    EXPECT_TRUE(w->EditOriginal->hasFocus());
    EXPECT_EQ(w->DateTime->date(), shown);
}

// Wheel notches over the date and the combo boxes of a header while the
// focus is in another field change nothing and leave the focus where it
// is; a click into a section of the date lets the wheel step it; PageUp
// and PageDown in a date walked into by Tab change nothing.
TEST_F(HeaderDateKeysTest, TheWheelAndThePageKeysChangeOnlyWhatTheUserChose) {
    for (const HeaderKind& k : kinds()) {
        SCOPED_TRACE(k.name);
        activate(k.window);
        const QDate date = k.date->date();
        QStringList choices;
        for (QComboBox* c : k.combos) choices << c->currentText();
        QList<QWidget*> under{k.date};
        for (QComboBox* c : k.combos) under << c;
        // The focus in the lines grid, then in a header edit.
        for (QWidget* elsewhere : {static_cast<QWidget*>(k.window->DBGrid1), static_cast<QWidget*>(k.onEnter)}) {
            if (k.combos.contains(elsewhere)) continue;
            elsewhere->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(elsewhere->hasFocus()) << elsewhere->objectName().toStdString();
            // Two notches each way, the second finding the box as the
            // first left it.
            for (const int notch : {-1, 1}) {
                for (QWidget* target : under) {
                    qvtest::wheelOver(target, notch);
                    qvtest::wheelOver(target, notch);
                }
                EXPECT_EQ(k.date->date(), date);
                EXPECT_EQ(k.date->text(), date.toString("yyyy-MM-dd"));
                for (int i = 0; i < k.combos.size(); ++i) EXPECT_EQ(k.combos[i]->currentText(), choices[i]);
                EXPECT_TRUE(elsewhere->hasFocus()) << focusName().toStdString();
            }
        }
        QWidget* elsewhere = k.onEnter;

        // Walked into: neither the page keys nor the wheel step it.
        k.date->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageDown}) QTest::keyClick(k.date, key);
        qvtest::wheelOver(k.date, -1);
        EXPECT_EQ(k.date->date(), date);
        EXPECT_TRUE(k.date->hasFocus()) << focusName().toStdString();

        // A click into the month: the wheel steps the month.
        elsewhere->setFocus(Qt::TabFocusReason);
        qvtest::pressOn(k.date, atCharacter(k.date, 6));
        qvtest::releaseOn(k.date, atCharacter(k.date, 6));
        ASSERT_TRUE(k.date->hasFocus()) << focusName().toStdString();
        qvtest::wheelOver(k.date, -1);
        EXPECT_EQ(k.date->date(), date.addMonths(-1));
        qvtest::wheelOver(k.date, 1);
        EXPECT_EQ(k.date->date(), date);
        k.window->SetEditState(qv::DocState::Browse);
    }
}

// A date half typed, then the save: by its shortcut or a button that takes
// no focus, or by the mouse on the save button, whose press takes the focus
// from the field, the press and the release arriving apart or together; or
// a click into the lines grid. The user is told once, the field named as
// the window shows it, the cursor is back in the field with the text as
// typed, and nothing is saved.
TEST_F(HeaderDateKeysTest, AHalfTypedDateRefusesTheSaveHoweverTheFocusGoes) {
    enum Way { NoFocus, Apart, Together, Grid };
    for (const Way way : {NoFocus, Apart, Together, Grid}) {
        for (const HeaderKind& k : kinds()) {
            SCOPED_TRACE(std::string(k.name) + " way " + std::to_string(int(way)));
            activate(k.window);
            k.date->setFocus(Qt::TabFocusReason);
            msgs().clear();
            QTest::keyClicks(k.date, "2026-12-0");
            switch (way) {
            case NoFocus:
                k.window->BtSave->click();
                break;
            case Apart:
                qvtest::pressOn(k.window->BtSave);
                EXPECT_TRUE(k.date->hasFocus()) << focusName().toStdString();
                qvtest::releaseOn(k.window->BtSave);
                break;
            case Together:
                qvtest::quickClickOn(k.window->BtSave);
                break;
            case Grid:
                qvtest::pressOn(k.window->DBGrid1->viewport(), QPoint(5, 5));
                qvtest::releaseOn(k.window->DBGrid1->viewport(), QPoint(5, 5));
                break;
            }
            EXPECT_EQ(msgs().texts().size(), 1) << msgs().texts().join('|').toStdString();
            EXPECT_TRUE(msgs().lastText().endsWith(QStringLiteral("'2026-12-0'不是有效的日期!")))
                << msgs().lastText().toStdString();
            EXPECT_EQ(stored(), 0);
            EXPECT_NE(k.window->EditState, qv::DocState::Browse);
            EXPECT_EQ(k.date->text(), QStringLiteral("2026-12-0"));
            EXPECT_TRUE(k.date->hasFocus()) << focusName().toStdString();
            if (QByteArray(k.name) == "收款单")
                EXPECT_EQ(msgs().lastText(), QStringLiteral("收款日期'2026-12-0'不是有效的日期!"));
            if (QByteArray(k.name) == "销售出库")
                EXPECT_EQ(msgs().lastText(), QStringLiteral("日期'2026-12-0'不是有效的日期!"));
            k.window->SetEditState(qv::DocState::Browse);
        }
    }
}
