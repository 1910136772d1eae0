// The multi-select partner pickers of the send window.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "components/grid/dbgrid_widget.h"
#include "sms/sms_partner_pickers_dialog.h"
#include "sms/sms_partner_search.h"
#include "sms_fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// Sets up partners that differ in role, category and state: C01 and C03 are clients, S01 is a
// supplier, C02 is both, and XC01 is both but stopped. The helpers either run the search statement
// alone or drive a real picker and collect what it returns.
class SmsPickerTest : public SmsFixture {
protected:
    void SetUp() override {
        SmsFixture::SetUp();
        // Three categories in two levels: 000101 lies under 0001, and 0001 and 0002 lie under the
        // root key 00.
        db().execute("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES ('0001', '华东', '00'), "
                     "('000101', '杭州', '0001'), ('0002', '华南', '00')");
        //          id      name            mobile   client supplier category  contact/tel/addr
        addPartner("C01", "杭州甲'公司", "13800000001", true, false, "000101", "西湖路100%");
        addPartner("C02", "上海乙公司", "13800000002", true, true, "0001", "南京路");
        addPartner("C03", "广州丙公司", "13800000003", true, false, "0002", "天河路");
        addPartner("S01", "供应商一", "13900000001", false, true, "0002", "西湖路");
        addPartner("XC01", "停用单位", "13900000009", true, true, "0001", "西湖路");
        db().execute("UPDATE Client SET IsStop = 1 WHERE Id = 'XC01'");
        // Spelling letters for C01 alone, so a search for "hzj" can tell it from the others.
        db().execute("UPDATE Client SET PY = 'HZJ' WHERE Id = 'C01'");
    }

    QStringList ids(PartnerRole role, int column, const QString& typed, const QString& key = {}) {
        const PickerQuery q = smsPickListQuery(role, column, typed, key);
        QStringList out;
        for (const Row& r : db().rows(q.sql, q.params)) out << r.value("Id").toString();
        // Sorted, so the tests compare which partners are found and say nothing of the order the
        // query gives.
        out.sort();
        return out;
    }

    // Shows a picker, lets `drive` act on it while it is open, and returns
    // what it handed back.
    template <class Picker>
    QList<SmsRecipient> pick(const std::function<void(Picker&)>& drive, int* mode = nullptr) {
        // The picker lives on the stack and exec() blocks, so the queued call can use p and drive
        // by reference. The drive function must close the picker, or exec() does not return. Mode
        // and rows are read afterwards, while p still exists.
        Picker p;
        QTimer::singleShot(0, &p, [&] { drive(p); });
        p.exec();
        if (mode) *mode = p.PickMode;
        return p.pickedRows();
    }
    static QStringList names(const QList<SmsRecipient>& rows) {
        QStringList out;
        for (const SmsRecipient& r : rows) out << r.ClientName;
        return out;
    }
};

}  // namespace

// Runs the statement without a window. The two roles differ in more than their partners: the
// client code matches from its start and the supplier code anywhere, while for the address it is
// the other way round.
TEST_F(SmsPickerTest, SearchColumnsOfBothPickers) {
    const auto C = PartnerRole::Client;
    const auto S = PartnerRole::Supplier;
    const struct {
        PartnerRole role;
        int column;
        QString typed;
        QStringList ids;
    } cases[] = {
        {C, 0, "C0", {"C01", "C02", "C03"}},
        {C, 0, "01", {}},                    // the client code must begin with the text
        {S, 0, "01", {"S01"}},               // the supplier code may hold it anywhere
        {C, 0, "hzj", {"C01"}},              // spelling letters
        {C, 0, "甲'", {"C01"}},              // a quote is a character like any other
        {C, 0, "%", {}},                     // and so is %
        {C, 1, "100%", {"C01"}},
        {C, 1, QStringLiteral("路1%"), {}},  // % is no wildcard
        {C, 2, "南京", {"C02"}},
        {C, 3, "湖路", {"C01"}},             // client address: anywhere
        {S, 3, "湖路", {}},                  // supplier address: from the start
        {S, 3, "西湖", {"S01"}},
        {C, 7, "C03", {"C03"}},              // a column outside 0..3 counts as 0
        {C, 0, "", {"C01", "C02", "C03"}},  // stopped partners never
        {S, 0, "", {"C02", "S01"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(c.role, c.column, c.typed), c.ids)
            << int(c.role) << " " << c.column << " " << c.typed.toStdString();
    // The key takes in its sub-categories: C02 sits in 0001 itself and C01 in 000101. XC01 is in
    // 0001 too but stays out, being stopped.
    EXPECT_EQ(ids(C, 0, "", "0001"), (QStringList{"C01", "C02"}));
    EXPECT_EQ(ids(C, 0, "", "00"), (QStringList{"C01", "C02", "C03"}));
    EXPECT_EQ(smsPickOrderField(2), "Tel");
    // An unknown column falls back to the code, the same as column 0.
    EXPECT_EQ(smsPickOrderField(9), "Id");
}

TEST_F(SmsPickerTest, EachEndingSetsItsPickMode) {
    // Starts at a value no ending sets, so the 0 expected after a cancel must have come from the
    // picker.
    int mode = -1;
    // Cancel and Escape: nothing.
    EXPECT_TRUE(pick<TFrmFindClient1>([](TFrmFindClient1& p) { QTest::mouseClick(p.BtCancel, Qt::LeftButton); }, &mode)
                    .isEmpty());
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(pick<TFrmFindClient1>([](TFrmFindClient1& p) { QTest::keyClick(p.Edit1, Qt::Key_Escape); }, &mode)
                    .isEmpty());
    EXPECT_EQ(mode, 0);
    // Confirm takes the current row.
    auto rows = pick<TFrmFindClient1>(
        [](TFrmFindClient1& p) {
            // Typing narrows the list to C02, which makes it the current row that the confirm
            // button takes.
            QTest::keyClicks(p.Edit1, "C02");
            QTest::mouseClick(p.BtConfirm, Qt::LeftButton);
        },
        &mode);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().ClientName, QStringLiteral("上海乙公司"));
    // The partner's name fills both ClientName and UserName, and its mobile number goes to
    // HandTel.
    EXPECT_EQ(rows.first().UserName, QStringLiteral("上海乙公司"));
    EXPECT_EQ(rows.first().HandTel, "13800000002");
    // Confirm on an empty list: one empty row.
    rows = pick<TFrmFindClient1>(
        [](TFrmFindClient1& p) {
            QTest::keyClicks(p.Edit1, "none");
            QTest::mouseClick(p.BtConfirm, Qt::LeftButton);
        },
        &mode);
    EXPECT_EQ(mode, 1);
    // An empty search still hands back one recipient, with mode 1. Code that uses the rows must
    // look at HandTel and not just at the number of rows.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().HandTel.isEmpty());
    // The root category takes every partner with a category, suppliers and
    // stopped ones too.
    rows = pick<TFrmFindClient1>([](TFrmFindClient1& p) { QTest::mouseClick(p.BtSortOk, Qt::LeftButton); }, &mode);
    EXPECT_EQ(mode, 3);
    // No node was clicked, so the root applies. The five partners are C01, C02, C03, S01 and XC01,
    // more than the grid of this picker lists.
    EXPECT_EQ(rows.size(), 5);
    // A category node and its sub-categories.
    rows = pick<TFrmFindClient1>(
        [](TFrmFindClient1& p) {
            // The category nodes lie below the root item, so the search has to be recursive; the
            // text must match exactly.
            QTreeWidgetItem* node = p.Tvtemp->findItems(QStringLiteral("华东"), Qt::MatchRecursive).value(0);
            ASSERT_NE(node, nullptr);
            p.Tvtemp->setCurrentItem(node);
            p.TvtempClick(node);
            // The grid lists C01 and C02 and leaves out the stopped XC01, yet the category button
            // also takes XC01, so three names come back.
            EXPECT_EQ(p.ADOQuery1->recordCount(), 2);
            QTest::mouseClick(p.BtSortOk, Qt::LeftButton);
        },
        &mode);
    EXPECT_EQ(names(rows), (QStringList{QStringLiteral("杭州甲'公司"), QStringLiteral("上海乙公司"),
                                         QStringLiteral("停用单位")}));
}

// A tick is stored in Client.IsSelect and not in the picker. It therefore outlives the window, and
// a second picker, opened without ticking anything, returns C03 again.
TEST_F(SmsPickerTest, ClientTicksAreKeptAndOnlyTickedRowsAreTaken) {
    int mode = -1;
    // Nothing ticked: nothing added.
    EXPECT_TRUE(pick<TFrmFindClient1>([](TFrmFindClient1& p) { QTest::mouseClick(p.BtMutiOk, Qt::LeftButton); }, &mode)
                    .isEmpty());
    EXPECT_EQ(mode, 2);
    // Tick C03 in the grid.
    pick<TFrmFindClient1>([](TFrmFindClient1& p) {
        // The toggle works on the current cell: locate() chooses the row and SetSelectedField the
        // column.
        ASSERT_TRUE(p.ADOQuery1->locate("Id", "C03"));
        p.DBGridEh1->SetSelectedField("IsSelect");
        EXPECT_TRUE(p.DBGridEh1->ToggleBooleanCell());
        QTest::mouseClick(p.BtMutiOk, Qt::LeftButton);
    });
    EXPECT_EQ(db().scalar("SELECT IsSelect FROM Client WHERE Id = 'C03'").toInt(), 1);
    // A later pick still finds the tick.
    const auto rows = pick<TFrmFindClient1>([](TFrmFindClient1& p) { QTest::mouseClick(p.BtMutiOk, Qt::LeftButton); });
    EXPECT_EQ(names(rows), QStringList{QStringLiteral("广州丙公司")});
}

// Ticked with the mouse as in any tick column: a click ticks, a second
// click unticks, and "多选加入" takes the rows ticked.
TEST_F(SmsPickerTest, ClicksOnTheTicksChooseTheClientsMultiSelectTakes) {
    // Clicks go to C01, C02, C03 and C02 again. The second click on C02 takes its tick away, so
    // C01 and C03 remain.
    const auto rows = pick<TFrmFindClient1>([](TFrmFindClient1& p) {
        TWZDBGrid* grid = p.DBGridEh1;
        int tick = -1;
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (grid->Columns().Items(i)->FieldName().compare("IsSelect", Qt::CaseInsensitive) == 0) tick = i;
        ASSERT_GE(tick, 0);
        const auto clickTick = [&](const QString& id) {
            int row = -1;
            for (int r = 0; r < p.ADOQuery1->recordCount(); ++r)
                if (p.ADOQuery1->valueAt(r, "Id").toString() == id) row = r;
            ASSERT_GE(row, 0) << id.toStdString();
            // Column and record numbers are not grid positions, so both are converted before the
            // cell's rectangle is asked for.
            const QPoint at = grid->CellRect(grid->GridColOf(tick), grid->GridRowOf(row)).center();
            QWidget* target = grid->childAt(at);
            ASSERT_NE(target, nullptr);
            // The event must reach the child widget under the point, in that child's own
            // coordinates, as a real click would.
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid, at));
        };
        for (const char* id : {"C01", "C02", "C03", "C02"}) clickTick(id);
        QTest::mouseClick(p.BtMutiOk, Qt::LeftButton);
    });
    EXPECT_EQ(names(rows), (QStringList{QStringLiteral("杭州甲'公司"), QStringLiteral("广州丙公司")}));
    // Confirms the same two ticks in the database, apart from what the picker returned.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Client WHERE IsSelect = 1").toInt(), 2);
}

TEST_F(SmsPickerTest, OnlyTheTickColumnIsEditable) {
    pick<TFrmFindClient1>([](TFrmFindClient1& p) {
        for (int i = 0; i < p.DBGridEh1->Columns().Count(); ++i) {
            TWZColumn* c = p.DBGridEh1->Columns().Items(i);
            // The two sides must agree for each column: read-only exactly when the field is not
            // IsSelect.
            EXPECT_EQ(c->ReadOnly(), c->FieldName().compare("IsSelect", Qt::CaseInsensitive) != 0)
                << c->FieldName().toStdString();
        }
        p.reject();
    });
}

// Nothing is ticked here, unlike with clients: the multi-select button takes the rows the search
// left. The text fits S01 but not C02, the other active supplier.
TEST_F(SmsPickerTest, SupplierMultiSelectTakesEveryRowFound) {
    const auto rows = pick<TFrmFindSupplier1>([](TFrmFindSupplier1& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("选择供应商"));
        p.Edit1->insert(QStringLiteral("供应商"));
        QTest::mouseClick(p.BtMutiOk, Qt::LeftButton);
    });
    EXPECT_EQ(names(rows), QStringList{QStringLiteral("供应商一")});
}

TEST_F(SmsPickerTest, TheSearchColumnIsKeptPerPicker) {
    pick<TFrmFindSupplier1>([](TFrmFindSupplier1& p) {
        p.Cbx1->setCurrentIndex(2);
        // Setting the index from code does not emit activated(), which Qt sends for a user's
        // choice, so the test emits it.
        emit p.Cbx1->activated(2);
        EXPECT_EQ(p.OrderField, "Tel");
        p.reject();
    });
    // The column is kept in OrderNo under the picker's own module code, so the client picker's
    // entry stays at 0.
    EXPECT_EQ(db().scalar("SELECT OrderNo FROM ModuleTable WHERE ModuleCode = 'FrmFindSupplier'").toString(), "2");
    EXPECT_EQ(db().scalar("SELECT OrderNo FROM ModuleTable WHERE ModuleCode = 'FrmFindClient'").toString(), "0");
    // A new picker reads the stored 2 at once, before anything is chosen.
    pick<TFrmFindSupplier1>([](TFrmFindSupplier1& p) {
        EXPECT_EQ(p.SearchColumn, 2);
        // F6 applies the item of the present column.
        QTest::keyClick(p.Edit1, Qt::Key_F6);
        EXPECT_EQ(p.SearchColumn, 2);
        p.reject();
    });
    // A stored number outside the columns must not break the picker: 9 opens as column 0 with the
    // order field Id.
    db().execute("UPDATE ModuleTable SET OrderNo = '9' WHERE ModuleCode = 'FrmFindClient'");
    pick<TFrmFindClient1>([](TFrmFindClient1& p) {
        EXPECT_EQ(p.SearchColumn, 0);
        EXPECT_EQ(p.OrderField, "Id");
        p.reject();
    });
}

TEST_F(SmsPickerTest, ATreeClickOnTheRootListsAllAndTypingSearchesAll) {
    pick<TFrmFindClient1>([](TFrmFindClient1& p) {
        QTreeWidgetItem* south = p.Tvtemp->findItems(QStringLiteral("华南"), Qt::MatchRecursive).value(0);
        p.TvtempClick(south);
        // S01 is in this category too, but it is no client, so only C03 is listed.
        EXPECT_EQ(p.ADOQuery1->recordCount(), 1);
        p.TvtempClick(p.Tvtemp->topLevelItem(0));
        EXPECT_EQ(p.ADOQuery1->recordCount(), 3);
        // Goes back to the category with one client before typing. The three rows found for "C0"
        // show that typing drops the category; had it stayed, C03 alone would be listed.
        p.TvtempClick(south);
        QTest::keyClicks(p.Edit1, "C0");
        EXPECT_EQ(p.ADOQuery1->recordCount(), 3);
        p.reject();
    });
}
