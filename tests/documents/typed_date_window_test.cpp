// A document's date typed into its header is the date the document is
// saved with.
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <variant>
#include <vector>

#include "documents/bill_base_grid_ui.h"
#include "documents/sales_issue_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "sales_issue_fixture.h"
#include "support/key_strokes.h"
#include "support/pointer_devices.h"

namespace {

using Stroke = qvtest::KeyStroke;

// Among the keys: the save button clicked by a shortcut, which takes no
// focus; and clicked with the mouse, whose press takes the focus before
// the release clicks.
constexpr Qt::Key kSave = Qt::Key_F35;
constexpr Qt::Key kClickSave = Qt::Key_F34;

class TypedBillDateTest : public qvtest::SalesIssueFixture {
protected:
    void SetUp() override {
        SalesIssueFixture::SetUp();
        qv::session().MaxBillRows = 80;
        qv::session().DefaultTaxRate = 0;
        opening("G1", "CK1", 100, 200);
        // A date after the business date is saved when the user says so.
        msgs().setFallback(qv::Messages::Button::Yes);
    }

    // A new sales issue with one line, its date typed with `keys`; the date
    // stored with it.
    QString saveTyped(const std::vector<Stroke>& keys) {
        qv::TFrmBillOut w;
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.EditState, qv::DocState::Add);
        for (auto [edit, code] : {std::pair{w.EditClient, "C01"}, std::pair{w.EditStorage, "CK1"}}) {
            edit->setText(code);
            edit->setHint(code);
            edit->lookupText();
        }
        w.CurrentStorageNo = "CK1";
        w.lineEntry().appendLine();
        auto* m = w.linesModel();
        EXPECT_TRUE(m->setData(m->index(0, m->columnOfField("GoodsId")), "G1", Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(0, m->columnOfField("Quantity")), "1", Qt::EditRole));

        w.DateTime->setFocus(Qt::TabFocusReason);
        for (const Stroke& s : keys) {
            if (s == Stroke(kSave) || s == Stroke(kClickSave)) {
                const int before = db().row("SELECT COUNT(*) AS n FROM GoodsOut").value("n").toInt();
                msgs().clear();
                if (s == Stroke(kSave)) {
                    w.BtSave->click();
                } else {
                    qvtest::pressOn(w.BtSave);
                    qvtest::releaseOn(w.BtSave);
                }
                EXPECT_EQ(msgs().texts().size(), 1) << msgs().texts().join('|').toStdString();
                EXPECT_EQ(msgs().lastText(), QStringLiteral("日期'%1'不是有效的日期!").arg(w.DateTime->text()));
                EXPECT_EQ(db().row("SELECT COUNT(*) AS n FROM GoodsOut").value("n").toInt(), before);
                EXPECT_EQ(w.EditState, qv::DocState::Add);
                EXPECT_TRUE(w.DateTime->hasFocus());
                continue;
            }
            qvtest::typeStrokes(w.DateTime, {s});
        }
        w.BtSave->click();
        const QString no = w.EditNo->text();
        EXPECT_TRUE(no.startsWith("XS")) << msgs().texts().join('|').toStdString();
        const QString stored = db().row("SELECT Dates FROM GoodsOut WHERE BillNo = :b", {{"b", no}})
                                   .value("Dates").toString();
        w.SetEditState(qv::DocState::Browse);
        return stored;
    }
};

}  // namespace

TEST_F(TypedBillDateTest, TheTypedDateIsTheSavedOne) {
    const struct {
        std::vector<Stroke> keys;
        const char* stored;
    } cases[] = {
        {{"20270105"}, "2027-01-05"},
        {{"2027-01-05"}, "2027-01-05"},
        {{"2027-1-5"}, "2027-01-05"},
        {{"2027", Qt::Key_Right, "01", Qt::Key_Right, "05"}, "2027-01-05"},
        {{"20261201"}, "2026-12-01"},
        {{"2026-12-3", Qt::Key_Return}, "2026-12-03"},
        // Once Right put the cursor into a section, Up and Down step it;
        // they do not move on through the header.
        {{Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}, "2026-11-15"},
        // A whole date typed after the cursor was put into the month.
        {{Qt::Key_Right, "20270105"}, "2027-01-05"},
        {{Qt::Key_End, "2027-01-05"}, "2027-01-05"},
        // Half typed when the save comes: refused first, then finished.
        {{"2027-01-0", kSave, "5"}, "2027-01-05"},
        {{"2026-12-0", kClickSave, "5"}, "2026-12-05"},
        {{"2026-12-0", kClickSave, kClickSave, "5"}, "2026-12-05"},
        // Refused where it is typed: the document keeps the business date.
        {{"20270230"}, "2026-12-14"},
        {{"2027-02-30"}, "2026-12-14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        msgs().clear();
        EXPECT_EQ(saveTyped(c.keys), QString::fromLatin1(c.stored));
    }
    // The save asked about the typed date itself.
    msgs().clear();
    saveTyped({"20270105"});
    EXPECT_TRUE(msgs().texts().join('|').contains("2027-01-05")) << msgs().texts().join('|').toStdString();
}
