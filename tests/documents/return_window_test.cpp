// The return windows and their bill chooser driven as a user drives them.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "components/controls/modal_driver.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/purchase_return_window.h"
#include "documents/return_source_dialog.h"
#include "documents/sales_return_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "return_fixture.h"

using qv::Messages;
using qv::Row;

namespace {

// Stored bills to choose from: two receipts of S01 this month, one of S02,
// one of S01 last month, and a sales issue.
class ReturnChooserTest : public qvtest::ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        // The work date is fixed because the chooser takes its starting period from it: 1 to 20
        // December, which leaves out the bill of 30 November.
        qv::session().WorkDate = QDateTime(QDate(2026, 12, 20), QTime());
        db().execute("INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S02', '供应商二', 1)");
        // The ticket numbers hold a quote, a percent sign and an underscore, characters with a
        // meaning of their own in SQL text or LIKE patterns; the search test looks for them.
        bill("GoodsIn", "DetailGsIn", "Supplier", "JH2612050001", "2026-12-05", "S01", "T'1", {"G1", "G2"});
        bill("GoodsIn", "DetailGsIn", "Supplier", "JH2612060001", "2026-12-06", "S01", "100%", {"G2"});
        bill("GoodsIn", "DetailGsIn", "Supplier", "JH2612070001", "2026-12-07", "S02", "X_1", {"G1"});
        bill("GoodsIn", "DetailGsIn", "Supplier", "JH2611300001", "2026-11-30", "S01", "", {"G1"});
        bill("GoodsOut", "DetailGsO", "Client", "XS2612080001", "2026-12-08", "C01", "", {"G1", "G2"});
    }
    // Writes a bill with one line per goods. Table and column names are set into the text, the
    // values are bound, so the ticket with the quote goes in as it is.
    void bill(const QString& master, const QString& detail, const QString& partner, const QString& no,
              const QString& date, const QString& who, const QString& ticket, const QStringList& goods) {
        db().execute(QString("INSERT INTO %1 (BillNo, Dates, %2, OriginalNo, TotalSum) VALUES (:b, :d, :p, :t, 9)")
                         .arg(master, partner),
                     {{"b", no}, {"d", date}, {"p", who}, {"t", ticket}});
        int i = 0;
        // Items count from 1. Each line is worth 4 x 10 x 0.9 x 1.17 = 42.12.
        for (const QString& g : goods)
            db().execute(QString("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Rebate, "
                                 "TaxRate, Sums) VALUES (:b, :i, :g, 'CK2', 4, 10, 0.9, 0.17, 42.12)")
                             .arg(detail),
                         {{"b", no}, {"i", ++i}, {"g", g}});
    }
    // Keeps the order of the list, so comparisons with it also check that the newest bill comes
    // first.
    QStringList listed(const qv::TFrmFindReturnBill& d) {
        QStringList l;
        for (const Row& r : d.bills()) l << r.value("BillNo").toString();
        return l;
    }
};

TEST_F(ReturnChooserTest, TheListStartsOnTheMonthAndTheSupplier) {
    qv::TFrmFindInBill d;
    // The partner is handed over before show(), which fills the list without a press on the search
    // button.
    d.ObjCode = "S01";
    d.ObjName = QStringLiteral("供应商一");
    d.show();
    EXPECT_EQ(d.Date1->date(), QDate(2026, 12, 1));
    EXPECT_EQ(d.Date2->date(), QDate(2026, 12, 20));
    EXPECT_EQ(d.LbObj->text(), QStringLiteral("供应商"));
    EXPECT_EQ(d.EditObj->text(), QStringLiteral("供应商一"));
    // The supplier leaves out the bill of S02, the period that of November.
    EXPECT_EQ(listed(d), (QStringList{"JH2612060001", "JH2612050001"}));

    // The sales return's chooser starts on every client's issues.
    qv::TFrmFindOutBill o;
    o.show();
    EXPECT_EQ(o.LbObj->text(), QStringLiteral("客户"));
    EXPECT_EQ(listed(o), QStringList{"XS2612080001"});
}

// Typed wildcards have to be matched as plain characters: an unescaped % or _ would list all the
// December receipts instead of one.
TEST_F(ReturnChooserTest, SearchesMatchTypedTextLiterally) {
    qv::TFrmFindInBill d;
    d.show();
    struct Case {
        const char* what;
        QString bill, partner, goods;
        QStringList expected;
    };
    // No supplier is given to this chooser, so all three December receipts can be found. The
    // search for G1 leaves out the November bill, which holds G1 but lies before the period.
    const Case cases[] = {
        {"a quote", "T'", "", "", {"JH2612050001"}},
        {"a percent sign", "%", "", "", {"JH2612060001"}},
        {"an underscore", "_", "", "", {"JH2612070001"}},
        {"part of the number", "0600", "", "", {"JH2612060001"}},
        {"partner code typed", "", "02", "", {"JH2612070001"}},
        {"goods: each bill once", "", "", "G1", {"JH2612070001", "JH2612050001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three fields are set in every round, blank ones too, so that no text of the case
        // before narrows the next.
        d.ed_billno->setText(c.bill);
        d.EditObj->setText(c.partner);
        d.EditGoods->setText(c.goods);
        d.bt_findClick();
        EXPECT_EQ(listed(d), c.expected);
    }
    // A bill found by its goods shows all of its lines.
    d.selectBill(1);
    EXPECT_EQ(d.AdoqFindDlt.size(), 2);
    EXPECT_EQ(d.DBGrid2->rowCount(), 2);
}

// The chooser works on a copy of the bill's lines: ticks and changed quantities live there until
// another bill is selected, and the stored bill is not touched.
TEST_F(ReturnChooserTest, TicksAndQuantitiesStayInTheCopy) {
    qv::TFrmFindInBill d;
    d.show();
    // The row must not be 0, since row 0 serves as the other bill to move to.
    const int a = listed(d).indexOf("JH2612050001");
    ASSERT_GE(a, 1);
    d.selectBill(a);
    ASSERT_EQ(d.AdoqFindDlt.size(), 2);
    // Column 0 is the tick; the copy follows the grid at once.
    d.DBGrid2->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(d.AdoqFindDlt[1].value("IsSelect").toBool());
    // Moving to another bill and back: nothing is ticked.
    d.selectBill(0);
    d.selectBill(a);
    EXPECT_FALSE(d.AdoqFindDlt[1].value("IsSelect").toBool());
    d.BtAllClick();
    EXPECT_TRUE(d.AdoqFindDlt[0].value("IsSelect").toBool());
    EXPECT_TRUE(d.AdoqFindDlt[1].value("IsSelect").toBool());
    // A lowered quantity; text that is no number is refused.
    d.DBGrid2->item(0, 6)->setText("1.5");
    EXPECT_DOUBLE_EQ(d.AdoqFindDlt[0].value("Quantity").toDouble(), 1.5);
    // The refused text leaves the copy at the last good figure, 1.5.
    d.DBGrid2->item(0, 6)->setText("abc");
    EXPECT_DOUBLE_EQ(d.AdoqFindDlt[0].value("Quantity").toDouble(), 1.5);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("'abc'不是有效的数值"));
    d.bt_okClick();
    EXPECT_EQ(d.SelBillNo, "JH2612050001");
    // No partner was set beforehand, so code and name come from the chosen bill.
    EXPECT_EQ(d.ObjCode, "S01");
    EXPECT_EQ(d.ObjName, QStringLiteral("供应商一"));
    EXPECT_EQ(db().scalar("SELECT Quantity FROM DetailGsIn WHERE BillNo = 'JH2612050001' AND ItemIndex = 1").toDouble(),
              4)
        << "nothing is written";

    qv::TFrmFindInBill cancelled;
    cancelled.show();
    cancelled.reject();
    EXPECT_TRUE(cancelled.SelBillNo.isEmpty());
}

// A return window whose chooser is answered by the test: the bill, the lines
// to tick and the quantities to change.
template <class Window>
class ScriptedReturn : public Window {
public:
    // Left empty, the chooser is cancelled.
    QString chooseBill;
    // Rows of the chooser's line grid, counted from 0; lowered uses the same rows as keys.
    QList<int> tick;
    QHash<int, double> lowered;
    QString passedCode;
    std::optional<double> costAnswer = 2.0;

protected:
    // Answers the chooser without a modal loop: it is only shown, filled in and closed by code.
    // The partner code is noted first because OK overwrites ObjCode with that of the chosen bill.
    // Ticks and quantities come after the search, as selecting a bill loads its lines anew and
    // would drop them.
    void execSourceDialog(qv::TFrmFindReturnBill& d) override {
        passedCode = d.ObjCode;
        d.show();
        d.ed_billno->setText(chooseBill);
        d.bt_findClick();
        for (int i : tick) d.DBGrid2->item(i, 0)->setCheckState(Qt::Checked);
        for (auto it = lowered.begin(); it != lowered.end(); ++it)
            d.DBGrid2->item(it.key(), 6)->setText(QString::number(it.value()));
        if (chooseBill.isEmpty())
            d.reject();
        else
            d.bt_okClick();
    }
    std::optional<double> askCostPrice(const QString&, const QString&) override { return costAnswer; }
};

class ReturnWindowTest : public ReturnChooserTest {
protected:
    void SetUp() override {
        ReturnChooserTest::SetUp();
        qv::session().MaxBillRows = 80;
        // With a default of 0, a tax rate seen on a pulled line can only come from the source
        // bill.
        qv::session().DefaultTaxRate = 0;
        msgs().setFallback(Messages::Button::Ok);
    }
    // Enters text the way a cell editor does, through setData with the edit role, and hands back
    // whether the model took it.
    template <class W>
    bool type(W* w, int row, const QString& field, const QString& text) {
        auto* m = w->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }
};

// Pulls one receipt line into a new purchase return, lowers it and saves, checking what the window
// takes over from the receipt: number, supplier, warehouse, rebate and tax.
TEST_F(ReturnWindowTest, APurchaseReturnTakenFromAReceiptSaves) {
    opening("G1", "CK2", 10, 100);
    opening("G2", "CK2", 10, 100);
    auto* w = new ScriptedReturn<qv::TFrmBillInT>;
    w->show();
    ASSERT_EQ(w->EditState, qv::DocState::Add);
    EXPECT_EQ(w->BtOrder->text(), QStringLiteral("调进货单(&O)"));
    EXPECT_TRUE(w->BtOrder->isEnabled());
    w->EditPartner->setText("S01");
    w->EditPartner->setHint("S01");
    w->EditPartner->lookupText();
    // A line typed first is dropped by the pull.
    w->lineEntry().appendLine();
    ASSERT_TRUE(type(w, 0, "GoodsId", "G2"));

    w->chooseBill = "JH2612050001";
    // Row 1 of the receipt is G2, and its quantity is lowered from 4 to 3.
    w->tick = {1};
    w->lowered = {{1, 3}};
    w->BtOrderClick();
    EXPECT_EQ(w->passedCode, "S01") << "the supplier goes to the chooser";
    EXPECT_EQ(w->EditSourceNo->text(), "JH2612050001");
    EXPECT_EQ(w->EditPartner->Hint(), "S01");
    qv::DataSet& lines = w->logic().lines();
    // One line only: the G2 typed by hand has gone and the unticked G1 was not brought along.
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.valueAt(0, "GoodsId").toString(), "G2");
    EXPECT_EQ(lines.valueAt(0, "StorageNo").toString(), "CK2") << "the receipt line's warehouse";
    EXPECT_EQ(w->EditStorage->Hint(), "CK2") << "the return warehouse is the receipt's";
    EXPECT_EQ(w->EditStorage->text(), "CK2");
    // Leaving the quantity checks the stock of that warehouse: 10 are there.
    const int shown = msgs().texts().size();
    w->DBGrid1ColExit("Quantity");
    EXPECT_EQ(msgs().texts().size(), shown) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Quantity").toDouble(), 3);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Rebate").toDouble(), 0.9);
    // 3 x 10 x 0.9 x 1.17
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Sums").toDouble(), 31.59);
    EXPECT_EQ(w->Edit2->text(), "31.59");

    ASSERT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
    const QString no = w->EditNo->text();
    EXPECT_TRUE(no.startsWith("JT"));
    // 10 - 3 = 7: the lowered quantity is posted, not the receipt's 4.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), 7);
    EXPECT_EQ(db().scalar("SELECT BackQty FROM DetailGsIn WHERE BillNo = 'JH2612050001' AND GoodsId = 'G2'").toDouble(),
              3);
    EXPECT_EQ(storedBackMaster(Kind::Purchase, no).value("BillInno").toString(), "JH2612050001");
    EXPECT_EQ(storedBack(Kind::Purchase, no).value(0).value("StorageNo").toString(), "CK2");
    EXPECT_TRUE(stockHolds());
    w->SetEditState(qv::DocState::Browse);
    delete w;
}

// Goes through the chooser three times in one new return, cancelled, with nothing ticked and with
// a line ticked, then once more while editing the saved bill.
TEST_F(ReturnWindowTest, ASalesReturnTakesTheChosenBillsClient) {
    opening("G1", "CK2", 10, 100);
    auto* w = new ScriptedReturn<qv::TFrmBillOutT>;
    w->show();
    ASSERT_EQ(w->EditState, qv::DocState::Add);
    EXPECT_EQ(w->BtOrder->text(), QStringLiteral("调销售单(&O)"));
    EXPECT_EQ(w->BtData->text(), QStringLiteral("客户(&Z)"));

    // Cancelled: nothing changes.
    w->BtOrderClick();
    EXPECT_TRUE(w->EditSourceNo->text().isEmpty());

    // OK with nothing ticked: the header follows the bill, no line comes.
    w->chooseBill = "XS2612080001";
    w->BtOrderClick();
    EXPECT_TRUE(w->passedCode.isEmpty()) << "the sales return passes no client";
    EXPECT_EQ(w->EditSourceNo->text(), "XS2612080001");
    EXPECT_EQ(w->EditPartner->text(), QStringLiteral("客户一"));
    EXPECT_EQ(w->logic().lines().recordCount(), 0);

    EXPECT_EQ(w->EditStorage->Hint(), "CK2") << "the issue's warehouse, also with nothing ticked";
    w->tick = {0};
    w->BtOrderClick();
    ASSERT_EQ(w->logic().lines().recordCount(), 1);
    EXPECT_EQ(w->EditStorage->Hint(), "CK2");
    ASSERT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
    const QString no = w->EditNo->text();
    EXPECT_TRUE(no.startsWith("XT"));
    // Nothing was lowered, so the full 4 of the issue comes back: 10 + 4 = 14.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 14);
    EXPECT_EQ(db().scalar("SELECT BackQty FROM DetailGsO WHERE BillNo = 'XS2612080001' AND GoodsId = 'G1'").toDouble(),
              4);
    EXPECT_TRUE(stockHolds());

    // Editing the stored return: its stored line comes back, the ticked line
    // follows it.
    ASSERT_TRUE(w->BtEditClick());
    w->tick = {1};
    w->BtOrderClick();
    // Unlike a pull into a new bill, which drops the lines typed before, a pull while editing
    // keeps the stored line and adds to it.
    ASSERT_EQ(w->logic().lines().recordCount(), 2);
    EXPECT_EQ(w->logic().lines().valueAt(0, "GoodsId").toString(), "G1");
    EXPECT_EQ(w->logic().lines().valueAt(1, "GoodsId").toString(), "G2");
    w->SetEditState(qv::DocState::Browse);
    delete w;
}

// A return that is only being looked at has its partner field locked, yet the partner button stays
// usable and opens that partner's card.
TEST_F(ReturnWindowTest, AShownReturnOpensItsPartnersCard) {
    db().execute("INSERT INTO GoodsInT (BillNo, Dates, Supplier, isRk) VALUES ('JT2612100001', '2026-12-10', 'S01', 1)");
    db().execute("INSERT INTO GoodsOutT (BillNo, Dates, Client, isRk) VALUES ('XT2612100001', '2026-12-10', 'C01', 1)");
    struct Case {
        // The common base class lets both windows run through the same steps.
        qv::TReturnBillWindow* w;
        QString no, name;
    };
    for (const Case& c : {Case{new qv::TFrmBillInT, "JT2612100001", QStringLiteral("供应商一")},
                          Case{new qv::TFrmBillOutT, "XT2612100001", QStringLiteral("客户一")}}) {
        SCOPED_TRACE(c.no.toStdString());
        c.w->show();
        ASSERT_TRUE(c.w->ShowBillFromQuery(c.no));
        EXPECT_FALSE(c.w->EditPartner->isEnabled());
        EXPECT_TRUE(c.w->BtData->isEnabled());
        QString shownName;
        // The handler has to be in place before the click: the card opens modally, and the click
        // does not return until it is closed.
        qvtest::ModalDriver card;
        card.onNextModal([&](QWidget* modal) {
            if (auto* name = modal->findChild<QLineEdit*>("EditName")) shownName = name->text();
            modal->close();
        });
        QTest::mouseClick(c.w->BtData, Qt::LeftButton);
        // Tells a card that never opened from one that opened with an empty name.
        EXPECT_TRUE(card.ran());
        EXPECT_EQ(shownName, c.name);
        delete c.w;
    }
}

// A bill flagged isRed can be shown but not edited; the attempt fails with a message of its own.
TEST_F(ReturnWindowTest, RedReversalsAreRefused) {
    db().execute("INSERT INTO GoodsInT (BillNo, Dates, Supplier, isRed, isRk) "
                 "VALUES ('JT2612100001', '2026-12-10', 'S01', 1, 1)");
    db().execute("INSERT INTO DetailGsInT (BillNo, ItemIndex, GoodsId, StorageNo, Quantity) "
                 "VALUES ('JT2612100001', 1, 'G1', 'CK1', -1)");
    auto* w = new qv::TFrmBillInT;
    w->show();
    // A window just shown starts on a new bill, so it is set to browsing before a stored one is
    // loaded.
    w->SetEditState(qv::DocState::Browse);
    ASSERT_TRUE(w->ShowBillFromQuery("JT2612100001"));
    EXPECT_EQ(w->EditPartner->text(), QStringLiteral("供应商一"));
    // The row was stored without a receipt number, which shows as an empty field.
    EXPECT_EQ(w->EditSourceNo->text(), "");
    // Cleared so that the message read below can only come from the edit.
    msgs().clear();
    EXPECT_FALSE(w->BtEditClick());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单是红冲单,不能修改!"));
    delete w;
}

}  // namespace
