// A saved document opened for editing in its window. Leaving a line's
// quantity, in the window of every document kind with lines, as the clerk
// does it: the stored lines are read by the kind's own columns (no SQLite
// text ever reaches the user), and the stock notice is the one a new
// document gets, with what the stored document took counted back. And
// 修改 on a document another workstation changed or deleted since the
// window loaded it.
#include <QLineEdit>
#include <memory>

#include "bill_window_fixture.h"
#include "documents/bill_base_window.h"
#include "documents/bill_kinds.h"
#include "documents/document_registration_ui.h"
#include "documents/line_entry_pickers.h"
#include "documents/loaded_version.h"
#include "shell/command_registry.h"

namespace {

class EditedLineExitTest : public qvtest::BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        auto& s = qv::session();
        s.QuantityDecimals = 2;
        s.AmountDecimals = 2;
        s.PriceDecimals = 2;
        msgs().setFallback(qv::Messages::Button::Ok);
        qv::registerDocumentWindows();
    }
    void TearDown() override {
        qv::commands().clearRegistrations();
        qv::setGoodsPickers({}, {});
        BillWindowFixture::TearDown();
    }

    // A stored, unaudited document of the window's kind dated today: one
    // line of 5 of G1 taken from (or put into) CK1.
    QString storeBill(const qv::TMDIBaseBill& w, const QString& prefix) {
        const QString no = prefix + QStringLiteral("26121000001");
        db().execute(QStringLiteral("INSERT INTO %1 (BillNo, Dates) VALUES (:b, :d)").arg(w.MasterTable()),
                     {{"b", no}, {"d", qv::dateText(qv::session().workDay())}});
        const QString detail = w.DetailTable();
        QStringList cols{"BillNo", "ItemIndex", "GoodsId", "Quantity"};
        QStringList vals{":b", "1", "'G1'", "5"};
        for (const auto& [col, val] : {std::pair{"StorageNo", "'CK1'"}, std::pair{"StorageNo1", "'CK1'"},
                                       std::pair{"StorageNo2", "'CK2'"}})
            if (db().hasColumn(detail, QString::fromLatin1(col))) {
                cols << QString::fromLatin1(col);
                vals << QString::fromLatin1(val);
            }
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(detail, cols.join(","), vals.join(",")),
                     {{"b", no}});
        return no;
    }
};

TEST_F(EditedLineExitTest, LeavingAQuantityOfASavedDocumentTellsTheStockOfEveryKindByItsOwnColumns) {
    // The kinds whose lines take goods out of the header warehouse warn;
    // the others say nothing.
    const QStringList warns{"TFrmBillOut", "TFrmBillInT", "TFrmBillMove", "TFrmBillMatOut", "TFrmBillBorrOut",
                            "TFrmBillOtherOut"};
    const QString shortBy1 = QStringLiteral("G1 库存数量不足!\r库存为:3,少了1");
    int warned = 0;
    for (const qv::BillKind& kind : qv::billKinds()) {
        SCOPED_TRACE(kind.windowClass.toStdString());
        const qv::WindowFactory factory = qv::commands().windowFactory(kind.windowClass);
        ASSERT_TRUE(factory);
        std::unique_ptr<QWidget> made(factory(nullptr));
        auto* w = qobject_cast<qv::TMDIBaseBill*>(made.get());
        ASSERT_NE(w, nullptr);
        w->show();
        db().execute("DELETE FROM GoodsStock");
        setStock("G1", "CK1", 3, 2, 6);
        const QString no = storeBill(*w, kind.prefix);

        msgs().clear();
        // The window opens on a new document: dropped, the stored one is
        // stepped to.
        w->BtCloseClick();
        w->BtLastClick();
        ASSERT_EQ(w->EditNo->text(), no) << msgs().lastText().toStdString();
        ASSERT_TRUE(w->BtEditClick()) << msgs().lastText().toStdString();
        ASSERT_GT(w->logic().lines().recordCount(), 0);
        w->logic().lines().first();

        // 3 on hand and the stored 5 cover 8, not 9.
        for (const auto& [typed, expected] : {std::pair{"8", QString()}, std::pair{"9", shortBy1}}) {
            msgs().clear();
            ASSERT_TRUE(w->typeLineValue("Quantity", QString::fromLatin1(typed))) << msgs().lastText().toStdString();
            w->DBGrid1ColExit(QStringLiteral("Quantity"));
            const bool warnsHere = warns.contains(kind.windowClass);
            EXPECT_EQ(msgs().texts(), warnsHere && !expected.isEmpty() ? QStringList{expected} : QStringList{})
                << typed;
            if (warnsHere && !expected.isEmpty()) ++warned;
        }
        w->BtCloseClick();
        made.reset();
    }
    EXPECT_EQ(warned, warns.size()) << "every warning kind is among the document kinds";
}

// The clerk's window shows an issue; the owner's program then changes it,
// and later deletes it. 修改 tells each before anything is typed, and the
// window shows the issue as stored (nothing, once deleted).
TEST_F(EditedLineExitTest, EditingADocumentChangedElsewhereShowsItAsStoredFirst) {
    std::unique_ptr<QWidget> made(qv::commands().windowFactory("TFrmBillOut")(nullptr));
    auto* w = qobject_cast<qv::TMDIBaseBill*>(made.get());
    ASSERT_NE(w, nullptr);
    w->show();
    setStock("G1", "CK1", 30, 2, 60);
    const QString no = storeBill(*w, "XS");
    w->BtCloseClick();
    w->BtLastClick();
    ASSERT_EQ(w->EditNo->text(), no);
    const auto shownQuantity = [&] { return w->logic().lines().valueAt(0, "Quantity").toDouble(); };
    ASSERT_DOUBLE_EQ(shownQuantity(), 5);

    // Another workstation's save: new lines, and a new version of the row.
    qv::Database other;
    other.open(db().fileName());
    other.execute("UPDATE DetailGsO SET Quantity = 7 WHERE BillNo = :b", {{"b", no}});
    other.execute("UPDATE GoodsOut SET Remark = 'changed' WHERE BillNo = :b", {{"b", no}});
    msgs().clear();
    EXPECT_FALSE(w->BtEditClick());
    EXPECT_EQ(msgs().texts(), QStringList{qv::kChangedBillShownText});
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_EQ(w->EditNo->text(), no);
    EXPECT_DOUBLE_EQ(shownQuantity(), 7) << "the stored version is on screen";
    msgs().clear();
    ASSERT_TRUE(w->BtEditClick()) << msgs().lastText().toStdString();
    EXPECT_EQ(w->EditState, qv::DocState::Edit);
    w->BtCloseClick();

    w->BtLastClick();
    ASSERT_EQ(w->EditNo->text(), no);
    other.execute("DELETE FROM DetailGsO WHERE BillNo = :b", {{"b", no}});
    other.execute("DELETE FROM GoodsOut WHERE BillNo = :b", {{"b", no}});
    other.close();
    msgs().clear();
    EXPECT_FALSE(w->BtEditClick());
    EXPECT_EQ(msgs().texts(), QStringList{qv::kDeletedBillText});
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    EXPECT_EQ(w->logic().lines().isActive() ? w->logic().lines().recordCount() : 0, 0);
}

}  // namespace
