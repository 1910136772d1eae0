// A fund document's date typed into its header is the date it is saved
// with.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <variant>
#include <vector>

#include "funds/partner_fund_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "window_support.h"
#include "support/key_strokes.h"

namespace {

using Stroke = qvtest::KeyStroke;

class TypedFundDateTest : public qvtest::FundWindowFixture {
protected:
    // A new advance payment to S01 from account A, its amount still empty.
    qv::TFrmFundPay* newAdvancePayment() {
        auto* w = open<qvtest::Scripted<qv::TFrmFundPay>>();
        press(w->BtAdd);
        EXPECT_EQ(w->EditState, qv::DocState::Add);
        w->EditPartner->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->EditPartner, "S01");
        key(w, Qt::Key_Return);
        w->ComboBoxType->setCurrentIndex(1);  // 预付款: no bills to settle
        w->EditAccount->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->EditAccount, "A");
        key(w, Qt::Key_Return);
        return w;
    }

    // A new advance payment with its date typed with `keys`: the date stored
    // with it.
    QString saveTyped(const std::vector<Stroke>& keys) {
        qv::TFrmFundPay* w = newAdvancePayment();
        w->EditPay->setText("100");

        w->DateTime->setFocus(Qt::TabFocusReason);
        for (const Stroke& s : keys) {
            if (const auto* text = std::get_if<const char*>(&s))
                QTest::keyClicks(w->DateTime, QString::fromLatin1(*text));
            else
                key(w, std::get<Qt::Key>(s));
        }
        press(w->BtSave);
        const QString no = w->EditNo->text();
        EXPECT_TRUE(no.startsWith("FK")) << msgs().texts().join('|').toStdString();
        return db().row("SELECT Dates FROM GoodsPay WHERE FundBillNo = :b", {{"b", no}}).value("Dates").toString();
    }
};

}  // namespace

TEST_F(TypedFundDateTest, TheTypedDateIsTheSavedOne) {
    // A date after the business date is saved when the user says so.
    msgs().setFallback(qv::Messages::Button::Yes);
    const struct {
        std::vector<Stroke> keys;
        const char* stored;
    } cases[] = {
        {{"20270105"}, "2027-01-05"},
        {{"2027-01-05"}, "2027-01-05"},
        {{"2027-1-5"}, "2027-01-05"},
        {{"2027", Qt::Key_Right, "01", Qt::Key_Right, "05"}, "2027-01-05"},
        {{"20261201"}, "2026-12-01"},
        // Up and Down step the section under the cursor.
        {{Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}, "2026-11-15"},
        // Refused where it is typed: the business date stays.
        {{"20270230"}, "2026-12-14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        msgs().clear();
        EXPECT_EQ(saveTyped(c.keys), QString::fromLatin1(c.stored));
    }
}

// An amount typed with a Chinese input method in full width is the amount
// it shows, not a refusal at the save.
TEST_F(TypedFundDateTest, AFullWidthAmountIsTheAmount) {
    qv::TFrmFundPay* w = newAdvancePayment();
    w->EditPay->setFocus(Qt::TabFocusReason);
    qvtest::typeWide(w->EditPay, QString::fromUtf8("１２．５"));
    msgs().clear();
    press(w->BtSave);
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
    const QString no = w->EditNo->text();
    ASSERT_TRUE(no.startsWith("FK"));
    EXPECT_DOUBLE_EQ(db().row("SELECT PaySum FROM GoodsPay WHERE FundBillNo = :b", {{"b", no}}).value("PaySum").toDouble(),
                     12.5);
}
