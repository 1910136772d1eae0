// Two workstations on one account set: each has its own connection to the
// file and its own stores, and loads a document before the other changes
// it. A save, delete, audit, un-audit or red reversal of a document that
// the other program changed, deleted, audited or reversed since it was
// loaded is refused with one text and writes nothing; the stored version
// stays the other's.
#include <functional>

#include "documents/bill_audit.h"
#include "documents/bill_reversal.h"
#include "documents/document_query_kinds.h"
#include "documents/line_stock_checks.h"
#include "documents/loaded_version.h"
#include "foundation/schema.h"
#include "sales_issue_fixture.h"
#include "test_bills.h"

using qv::BillState;
using qv::Row;

namespace {

const QString kStale = QStringLiteral("单据已被其他用户修改,请重新打开后再修改");
const QString kDeleted = QStringLiteral("单据已被其他用户删除!");

class EditedElsewhereTest : public qvtest::SalesIssueFixture {
protected:
    void SetUp() override {
        SalesIssueFixture::SetUp();
        // Another workstation: the same file through a connection of its own.
        other_.open(db().fileName());
    }
    void TearDown() override {
        other_.close();
        SalesIssueFixture::TearDown();
    }

    qv::Database& other() { return other_; }

    // Every table a save, delete, audit or reversal may touch, as text.
    QString snapshot() {
        QString out;
        for (const char* t : {"GoodsOut", "DetailGsO", "GoodsIn", "DetailGsIn", "GoodsStock", "GsInOutDlt",
                              "ClientPrice"}) {
            out += QString::fromLatin1(t) + ":\n";
            for (const Row& r : db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)))) {
                QStringList cells;
                for (auto it = r.cbegin(); it != r.cend(); ++it) cells << it.key() + "=" + it.value().toString();
                out += cells.join(",") + "\n";
            }
        }
        return out;
    }

    // A sales issue loaded on a workstation as its window holds it: the
    // stored master and lines, read through that workstation's connection.
    struct Loaded {
        Row master;
        QList<Row> lines;
    };
    Loaded load(qv::Database& on, const QString& no) {
        qv::SalesIssue reader(on);
        return {reader.StoredMaster(no), reader.StoredLines(no)};
    }

    // Saves `loaded` again on `on` with its line quantities set to `qty`;
    // `loaded` then holds what the window shows after the save.
    bool saveWith(qv::Database& on, const QString& no, Loaded& loaded, double qty) {
        qv::SalesIssue bill(on);
        prepare(bill, outHeader());
        for (Row& l : loaded.lines) {
            qv::setRowValue(l, "Quantity", qty);
            qv::LinePricing(on, qv::LinePricingProfile::salesIssue()).recompute(l, "Quantity");
        }
        return bill.SaveBill(BillState::Edit, no, loaded.master, loaded.lines);
    }
    bool saveFresh(qv::Database& on, const QString& no, double qty) {
        Loaded fresh = load(on, no);
        return saveWith(on, no, fresh, qty);
    }

    double storedQty(const QString& no) {
        return db().scalar("SELECT SUM(Quantity) FROM DetailGsO WHERE BillNo = :b", {{"b", no}}).toDouble();
    }

private:
    qv::Database other_;
};

// The owner and the clerk open the same issue of 100 and both press edit;
// the owner saves 90, the clerk 80 a moment later.
TEST_F(EditedElsewhereTest, TheLaterSaveOfAStaleWindowIsRefusedAndTheEarlierSaveStays) {
    opening("G1", "CK1", 500, 1000);
    const QString no = addOut({outLine("G1", "CK1", 100, 5)});
    ASSERT_FALSE(no.isEmpty());
    Loaded owner = load(db(), no);
    Loaded clerk = load(other(), no);

    ASSERT_TRUE(saveWith(db(), no, owner, 90));
    const QString afterOwner = snapshot();
    msgs().clear();
    EXPECT_FALSE(saveWith(other(), no, clerk, 80));
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_EQ(snapshot(), afterOwner);
    EXPECT_DOUBLE_EQ(storedQty(no), 90);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 410);

    // Deleting from the stale window is refused the same way.
    msgs().clear();
    qv::SalesIssue stale(other());
    EXPECT_FALSE(stale.DeleteBill(no, clerk.master, clerk.lines));
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_EQ(snapshot(), afterOwner);

    // Reopened, the clerk's window shows 90 and saves 80.
    msgs().clear();
    ASSERT_TRUE(saveFresh(other(), no, 80));
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_DOUBLE_EQ(storedQty(no), 80);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 420);
    // The owner's window, which showed 90 as saved, is stale now in turn.
    EXPECT_FALSE(saveWith(db(), no, owner, 70));
    EXPECT_DOUBLE_EQ(storedQty(no), 80);
    EXPECT_TRUE(stockHolds());
}

// The same window saving twice holds the version its own save stored.
TEST_F(EditedElsewhereTest, AWindowsOwnSaveKeepsItsVersion) {
    opening("G1", "CK1", 500, 1000);
    qv::SalesIssue bill(other());
    prepare(bill, outHeader());
    Row master{{"BillNo", qv::kNewBillNo}};
    QList<Row> lines{outLine("G1", "CK1", 10, 5)};
    ASSERT_TRUE(bill.SaveBill(BillState::Add, qv::kNewBillNo, master, lines));
    const QString no = bill.CurrentBillNo();
    EXPECT_EQ(qv::billStamp(master), qv::billStamp(load(db(), no).master));
    EXPECT_FALSE(qv::billStamp(master).isEmpty());
    for (double qty : {12.0, 14.0}) {
        for (Row& l : lines) {
            qv::setRowValue(l, "Quantity", qty);
            qv::LinePricing(other(), qv::LinePricingProfile::salesIssue()).recompute(l, "Quantity");
        }
        const QString before = qv::billStamp(master);
        ASSERT_TRUE(bill.SaveBill(BillState::Edit, no, master, lines)) << qty;
        EXPECT_NE(qv::billStamp(master), before);
    }
    EXPECT_DOUBLE_EQ(storedQty(no), 14);
    EXPECT_TRUE(msgs().texts().isEmpty());
}

// Done the other way round: the clerk's window still shows 300 while the
// issue holds 200 and the warehouse 160. Saving 250 there is refused as
// stale, not as a shortage; a window opened afresh may issue 250, as
// 160 + 200 cover it, and entering 250 tells of no shortage.
TEST_F(EditedElsewhereTest, AStaleWindowIsRefusedAsStaleNotForAShortageTheFreshOneMeets) {
    opening("G1", "CK1", 360, 720);
    const QString no = addOut({outLine("G1", "CK1", 300, 5)});
    ASSERT_FALSE(no.isEmpty());
    Loaded clerk = load(other(), no);
    ASSERT_TRUE(saveFresh(db(), no, 200));
    ASSERT_DOUBLE_EQ(stockQty("G1", "CK1"), 160);

    // The quantity typed into the stale window's line, whose Id the
    // owner's save has replaced.
    Row typed = clerk.lines.first();
    qv::setRowValue(typed, "Quantity", 250);
    EXPECT_FALSE(qv::quantityLeftNotice(other(), {"DetailGsO"}, BillState::Edit, no, typed, "CK1"));

    msgs().clear();
    const QString before = snapshot();
    EXPECT_FALSE(saveWith(other(), no, clerk, 250));
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_EQ(snapshot(), before);

    msgs().clear();
    Loaded fresh = load(other(), no);
    Row line = fresh.lines.first();
    qv::setRowValue(line, "Quantity", 250);
    EXPECT_FALSE(qv::quantityLeftNotice(other(), {"DetailGsO"}, BillState::Edit, no, line, "CK1"));
    ASSERT_TRUE(saveWith(other(), no, fresh, 250));
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 110);
    // 111 is more than 110 + 250.
    line = load(other(), no).lines.first();
    qv::setRowValue(line, "Quantity", 361);
    const auto notice = qv::quantityLeftNotice(other(), {"DetailGsO"}, BillState::Edit, no, line, "CK1");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text.endsWith(QStringLiteral("库存为:110,少了1")));
    EXPECT_TRUE(stockHolds());
}

// A receipt whose checks run a step of another workstation in between:
// what happens when two saves are pressed at the same moment, the other one
// getting the write lock first.
class SteppedReceipt : public qvtest::TestReceipt {
public:
    using TestReceipt::TestReceipt;
    std::function<void()> afterCheck;
    std::function<void()> beforeDeleteQuestion;

protected:
    bool ValidateBill(qv::BillContext& ctx) override {
        if (afterCheck) afterCheck();
        return TestReceipt::ValidateBill(ctx);
    }
    bool CheckDelete(qv::BillContext& ctx) override {
        if (beforeDeleteQuestion) beforeDeleteQuestion();
        return TestReceipt::CheckDelete(ctx);
    }
};

TEST_F(EditedElsewhereTest, OfTwoSavesAtTheSameMomentOneIsStoredAndTheOtherRefused) {
    qvtest::TestReceipt adder(db());
    Row master = qvtest::billMaster(QDate(2026, 12, 10));
    QList<Row> lines{qvtest::billLine("G1", "CK1", 10, 20)};
    ASSERT_TRUE(adder.Save(BillState::Add, qv::kNewBillNo, master, lines));
    const QString no = adder.CurrentBillNo();

    // Both windows hold the same version; the other one's whole save runs
    // after this one passed its checks and before it takes the write lock.
    Row mine = adder.StoredMaster(no);
    Row theirs = qv::BillStore(other(), {"GoodsIn", "DetailGsIn", "BillNo"}, "FrmBillIn").StoredMaster(no);
    SteppedReceipt first(db());
    qvtest::TestReceipt second(other());
    bool secondSaved = false;
    first.afterCheck = [&] {
        QList<Row> l{qvtest::billLine("G1", "CK1", 7, 14)};
        secondSaved = second.Save(BillState::Edit, no, theirs, l);
    };
    QList<Row> mineLines{qvtest::billLine("G1", "CK2", 3, 9)};
    msgs().clear();
    EXPECT_FALSE(first.Save(BillState::Edit, no, mine, mineLines));
    EXPECT_TRUE(secondSaved);
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 7);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 0);
    EXPECT_EQ(count("DetailGsIn", "BillNo = :b AND StorageNo = 'CK1' AND Quantity = 7", {{"b", no}}), 1);
    EXPECT_EQ(count("DetailGsIn"), 1);

    // A delete whose question is open while the other workstation saves.
    Row shown = first.StoredMaster(no);
    first.afterCheck = nullptr;
    first.beforeDeleteQuestion = [&] {
        QList<Row> l{qvtest::billLine("G1", "CK1", 5, 10)};
        Row again = second.StoredMaster(no);
        secondSaved = second.Save(BillState::Edit, no, again, l);
    };
    msgs().clear();
    msgs().answer(qv::Messages::Button::Ok);
    EXPECT_FALSE(first.Delete(no, shown, first.StoredLines(no)));
    EXPECT_TRUE(secondSaved);
    EXPECT_TRUE(msgs().texts().contains(kStale));
    EXPECT_FALSE(msgs().texts().contains(QStringLiteral("删除出错！")));
    EXPECT_EQ(count("GoodsIn", "BillNo = :b", {{"b", no}}), 1);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 5);
    EXPECT_TRUE(stockHolds());
}

// A document deleted elsewhere is not saved back into being, nor deleted
// twice, and the user is told it was deleted.
TEST_F(EditedElsewhereTest, ADocumentDeletedElsewhereIsNeitherSavedAgainNorDeletedTwice) {
    opening("G1", "CK1", 50, 100);
    const QString no = addOut({outLine("G1", "CK1", 10, 5)});
    Loaded clerk = load(other(), no);
    ASSERT_TRUE(deleteOut(no));
    const QString before = snapshot();
    msgs().clear();
    EXPECT_FALSE(saveWith(other(), no, clerk, 20));
    qv::SalesIssue stale(other());
    EXPECT_FALSE(stale.DeleteBill(no, clerk.master, clerk.lines));
    EXPECT_EQ(msgs().texts(), (QStringList{kDeleted, kDeleted}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 50);
}

// Every kind of stock document and order: its master carries the stamp,
// renewed by any change of the row, and the document base refuses a window
// that loaded an earlier version.
TEST_F(EditedElsewhereTest, EveryDocumentKindRefusesAWindowThatLoadedAnEarlierVersion) {
    qv::session().PostOnAudit = true;  // nothing moves stock: only the base's work is looked at
    QStringList masters;
    for (const qv::DocumentQueryKind& k : qv::documentQueryKinds()) masters << k.masterTable + "|" + k.lineTable;
    masters << "GoodsInOrder|DetailInOrder" << "GoodsOutOrder|DetailOutOrder" << "GoodsChgPrice|DetailChgPrice"
            << "GoodsMix|DetailGsMix";
    masters.removeDuplicates();
    for (const QString& pair : std::as_const(masters)) {
        SCOPED_TRACE(pair.toStdString());
        const QString master = pair.section('|', 0, 0);
        const QString detail = pair.section('|', 1, 1);
        ASSERT_TRUE(db().hasColumn(master, QString::fromLatin1(qv::kVerStampColumn)));
        const qv::BillTables tables{master, detail, "BillNo"};
        qv::BillStore here(db(), tables, "FrmBillIn");
        qv::BillStore there(other(), tables, "FrmBillIn");
        Row m{{"BillNo", qv::kNewBillNo}, {"Dates", "2026-12-10"}};
        QList<Row> lines{Row{{"GoodsId", "G1"}, {"Quantity", 1.0}, {"ItemIndex", 1}}};
        ASSERT_TRUE(here.Save(BillState::Add, qv::kNewBillNo, m, lines));
        const QString no = here.CurrentBillNo();

        // Any change of the row is a new version: a save elsewhere, and an
        // update of the row by a statement of its own (an audit's mark).
        Row stale = there.StoredMaster(no);
        QList<Row> l{Row{{"GoodsId", "G1"}, {"Quantity", 2.0}, {"ItemIndex", 1}}};
        ASSERT_TRUE(there.Save(BillState::Edit, no, stale, l));
        Row old = here.StoredMaster(no);
        db().execute(QStringLiteral("UPDATE %1 SET Dates = Dates WHERE BillNo = :b").arg(master), {{"b", no}});
        EXPECT_NE(qv::billStamp(here.StoredMaster(no)), qv::billStamp(old));

        msgs().clear();
        msgs().answer(qv::Messages::Button::Ok);
        QList<Row> mine{Row{{"GoodsId", "G1"}, {"Quantity", 3.0}, {"ItemIndex", 1}}};
        EXPECT_FALSE(here.Save(BillState::Edit, no, m, mine));
        EXPECT_FALSE(here.Delete(no, old));
        EXPECT_EQ(msgs().texts(), (QStringList{kStale, kStale}));
        EXPECT_DOUBLE_EQ(
            db().scalar(QStringLiteral("SELECT Quantity FROM %1 WHERE BillNo = :b").arg(detail), {{"b", no}}).toDouble(),
            2);
    }
}

// The clerk has a sales issue of December open with a line added; the owner
// closes December at the other computer, which marks the issue. The
// clerk's save is told what happened, not that the issue was edited.
TEST_F(EditedElsewhereTest, ABillWhoseMonthWasClosedElsewhereIsToldTheMonthIsClosed) {
    opening("G1", "CK1", 100, 200);
    const QString no = addOut({outLine("G1", "CK1", 10, 5)});
    ASSERT_FALSE(no.isEmpty());
    const auto closeDecember = [&] {
        other().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 12)");
        other().execute("UPDATE GoodsOut SET Confirms = 1 WHERE BillNo = :b", {{"b", no}});
    };
    struct Case {
        const char* what;
        QDate date;  // the date on the clerk's screen
        QString text;
    } cases[] = {
        {"dated in the closed month", QDate(2026, 12, 10), QStringLiteral("此月数据已经月结,请将录单日期修改正确!")},
        {"dated into an open month", QDate(2027, 1, 5), QStringLiteral("单据已经月结,不能修改!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded clerk = load(other(), no);
        closeDecember();
        const QString before = snapshot();
        qv::SalesIssue bill(other());
        prepare(bill, outHeader(c.date));
        clerk.lines << outLine("G1", "CK1", 2, 5);
        msgs().clear();
        EXPECT_FALSE(bill.SaveBill(BillState::Edit, no, clerk.master, clerk.lines));
        EXPECT_EQ(msgs().texts(), QStringList{c.text});
        EXPECT_EQ(snapshot(), before);
        // Deleting from that window is told the same.
        msgs().clear();
        EXPECT_FALSE(bill.DeleteBill(no, clerk.master, clerk.lines));
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经月结,不能删除!")});
        other().execute("DELETE FROM Monstat");
        other().execute("UPDATE GoodsOut SET Confirms = 0");
    }
}

// 修改 on a window whose document the other workstation has changed or
// deleted since it was loaded is refused before anything is typed, told
// which; the window then shows the stored version (the window tests) and
// its next 修改 goes ahead.
TEST_F(EditedElsewhereTest, EditingAChangedOrDeletedBillIsToldWhenEditingStarts) {
    opening("G1", "CK1", 100, 200);
    const QString no = addOut({outLine("G1", "CK1", 10, 5)});
    Loaded clerk = load(other(), no);
    ASSERT_TRUE(saveFresh(db(), no, 12));
    qv::SalesIssue bill(other());
    qv::LoadedVersion::Standing standing = qv::LoadedVersion::Standing::Current;
    msgs().clear();
    EXPECT_FALSE(bill.BeginEdit(no, clerk.master, &standing));
    EXPECT_EQ(standing, qv::LoadedVersion::Standing::Changed);
    EXPECT_EQ(msgs().texts(), QStringList{qv::kChangedBillShownText});
    clerk = load(other(), no);
    msgs().clear();
    EXPECT_TRUE(bill.BeginEdit(no, clerk.master, &standing));
    EXPECT_EQ(standing, qv::LoadedVersion::Standing::Current);
    EXPECT_TRUE(msgs().texts().isEmpty());

    // Audited elsewhere: told by its own guard.
    ASSERT_TRUE(qv::BillAudit(db(), qv::DocumentQueryKind::SalesIssue).audit(no));
    msgs().clear();
    EXPECT_FALSE(bill.BeginEdit(no, clerk.master, &standing));
    EXPECT_EQ(standing, qv::LoadedVersion::Standing::Changed);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经审核,不能修改!")});
    ASSERT_TRUE(qv::BillAudit(db(), qv::DocumentQueryKind::SalesIssue).unaudit(no));

    clerk = load(other(), no);
    ASSERT_TRUE(deleteOut(no));
    msgs().clear();
    EXPECT_FALSE(bill.BeginEdit(no, clerk.master, &standing));
    EXPECT_EQ(standing, qv::LoadedVersion::Standing::Deleted);
    EXPECT_EQ(msgs().texts(), QStringList{kDeleted});
}

// A sales issue whose checks let the owner audit it just before the save
// takes the write lock.
class AuditedAfterItsChecks : public qv::SalesIssue {
public:
    AuditedAfterItsChecks(qv::Database& on, qv::Database& owner, QString no)
        : SalesIssue(on), owner_(owner), no_(std::move(no)) {}

protected:
    bool ValidateBill(qv::BillContext& ctx) override {
        if (!SalesIssue::ValidateBill(ctx)) return false;
        EXPECT_TRUE(qv::BillAudit(owner_, qv::DocumentQueryKind::SalesIssue).audit(no_));
        return true;
    }

private:
    qv::Database& owner_;
    QString no_;
};

// The owner audits an issue the clerk is editing, before the clerk presses
// 保存 or while the save checks it: the save and the delete are told that
// it was audited, as 修改 tells it, not that it changed; nothing is written.
TEST_F(EditedElsewhereTest, ABillAuditedElsewhereIsToldAsAuditedAtSaveAndDelete) {
    opening("G1", "CK1", 100, 200);
    for (const bool whileChecked : {false, true}) {
        SCOPED_TRACE(whileChecked ? "audited while the save checks it" : "audited before 保存");
        const QString no = addOut({outLine("G1", "CK1", 10, 5)});
        Loaded clerk = load(other(), no);
        ASSERT_TRUE(qv::SalesIssue(other()).BeginEdit(no, clerk.master));
        msgs().clear();
        if (whileChecked) {
            AuditedAfterItsChecks bill(other(), db(), no);
            prepare(bill, outHeader());
            const QString before = snapshot();
            EXPECT_FALSE(bill.SaveBill(BillState::Edit, no, clerk.master, clerk.lines));
            const QString audited = snapshot();
            EXPECT_NE(audited, before);  // the audit's own writes
            EXPECT_EQ(msgs().texts().value(1), QStringLiteral("单据已经审核,不能修改!")) << msgs().texts().join('|').toStdString();
            EXPECT_EQ(snapshot(), audited);
        } else {
            ASSERT_TRUE(qv::BillAudit(db(), qv::DocumentQueryKind::SalesIssue).audit(no));
            const QString before = snapshot();
            msgs().clear();
            EXPECT_FALSE(saveWith(other(), no, clerk, 8));
            EXPECT_FALSE(qv::SalesIssue(other()).DeleteBill(no, clerk.master, clerk.lines));
            EXPECT_EQ(msgs().texts(),
                      (QStringList{QStringLiteral("单据已经审核,不能修改!"), QStringLiteral("单据已经审核,不能删除!")}));
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// Every column of a stamped master table is a new version of the document,
// but for what payments and receipts write into the bills they settle: a
// column added later is watched unless it is one of those. (The document's
// key is no content of it: only its insert writes it.)
TEST_F(EditedElsewhereTest, EveryColumnOfAStampedTableButThePaymentsOnesRenewsTheStamp) {
    const QString stamp = QString::fromLatin1(qv::kVerStampColumn);
    const QStringList paymentColumns{"DecSum", "PaySum", "FundBillNo"};
    const QStringList settledByPayments{"GoodsIn", "GoodsOut"};
    QStringList tables;
    for (const Row& t : db().rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        if (db().hasColumn(t.value("name").toString(), stamp)) tables << t.value("name").toString();
    for (const char* t : {"GoodsIn", "GoodsOut", "GoodsMove", "GoodsBank", "GoodsPay"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(t))) << t;
    for (const QString& table : std::as_const(tables)) {
        SCOPED_TRACE(table.toStdString());
        const QString key = db().hasColumn(table, "BillNo") ? "BillNo" : "FundBillNo";
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('STAMP1')").arg(table, key));
        const auto stampNow = [&] {
            return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = (SELECT max(rowid) FROM %2)")
                                   .arg(stamp, table))
                .toString();
        };
        ASSERT_FALSE(stampNow().isEmpty());
        for (const Row& c : db().rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table))) {
            const QString column = c.value("name").toString();
            if (column.compare(stamp, Qt::CaseInsensitive) == 0 ||
                column.compare(QLatin1String(qv::kDocKeyColumn), Qt::CaseInsensitive) == 0)
                continue;
            const QString before = stampNow();
            db().execute(QStringLiteral("UPDATE %1 SET \"%2\" = \"%2\" WHERE rowid = (SELECT max(rowid) FROM %1)")
                             .arg(table, column));
            const bool kept = settledByPayments.contains(table) && paymentColumns.contains(column, Qt::CaseInsensitive);
            EXPECT_EQ(stampNow() == before, kept) << column.toStdString();
        }
        db().execute(QStringLiteral("DELETE FROM %1").arg(table));
    }
}

// The document query window's audit, un-audit and red reversal act on the
// document as listed.
TEST_F(EditedElsewhereTest, AuditUnauditAndReversalOfAChangedDocumentAreRefused) {
    opening("G1", "CK1", 100, 200);
    const QString no = addOut({outLine("G1", "CK1", 10, 5)});
    const int kind = qv::DocumentQueryKind::SalesIssue;
    qv::BillAudit here(db(), kind);
    qv::BillAudit there(other(), kind);

    // Listed here, then saved again elsewhere.
    Row listed = here.storedMaster(no);
    ASSERT_TRUE(saveFresh(other(), no, 12));
    QString before = snapshot();
    msgs().clear();
    EXPECT_FALSE(here.audit(no, here.listedVersion(listed)));
    EXPECT_TRUE(qv::BillReversal(db(), kind).reverse(no, here.listedVersion(listed)).isEmpty());
    EXPECT_EQ(msgs().texts(), (QStringList{kStale, kStale}));
    EXPECT_EQ(snapshot(), before);

    // Audited elsewhere after it was listed: not audited twice, nor told
    // that it already is; listed again, un-audit works.
    listed = here.storedMaster(no);
    ASSERT_TRUE(there.audit(no, there.listedVersion(there.storedMaster(no))));
    msgs().clear();
    EXPECT_FALSE(here.audit(no, here.listedVersion(listed)));
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    listed = here.storedMaster(no);
    EXPECT_TRUE(here.unaudit(no, here.listedVersion(listed)));

    // Un-audited elsewhere between the listing and this un-audit.
    ASSERT_TRUE(there.audit(no, there.listedVersion(there.storedMaster(no))));
    listed = here.storedMaster(no);
    ASSERT_TRUE(there.unaudit(no, there.listedVersion(there.storedMaster(no))));
    before = snapshot();
    msgs().clear();
    EXPECT_FALSE(here.unaudit(no, here.listedVersion(listed)));
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_EQ(snapshot(), before);

    // Reversed elsewhere: a second reversal from the old listing is refused
    // as stale, and the listing taken afresh refuses it as reversed.
    listed = here.storedMaster(no);
    ASSERT_FALSE(qv::BillReversal(other(), kind).reverse(no, there.listedVersion(there.storedMaster(no))).isEmpty());
    before = snapshot();
    msgs().clear();
    EXPECT_TRUE(qv::BillReversal(db(), kind).reverse(no, here.listedVersion(listed)).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(stockHolds());

    // Listed audited, then its month closed elsewhere: the un-audit is told
    // the month is closed, not that someone edited the bill.
    const QString closed = addOut({outLine("G1", "CK1", 1, 5)});
    ASSERT_TRUE(there.audit(closed, there.listedVersion(there.storedMaster(closed))));
    listed = here.storedMaster(closed);
    other().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 12)");
    other().execute("UPDATE GoodsOut SET Confirms = 1 WHERE BillNo = :b", {{"b", closed}});
    before = snapshot();
    msgs().clear();
    EXPECT_FALSE(here.unaudit(closed, here.listedVersion(listed)));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经月结,不能修改!")});
    EXPECT_EQ(snapshot(), before);
    other().execute("DELETE FROM Monstat");

    // Deleted elsewhere after it was listed: told as deleted.
    const QString gone = addOut({outLine("G1", "CK1", 1, 5)});
    listed = here.storedMaster(gone);
    qv::SalesIssue elsewhere(other());
    ASSERT_TRUE(elsewhere.DeleteBill(gone, elsewhere.StoredMaster(gone)));
    msgs().clear();
    EXPECT_FALSE(here.audit(gone, here.listedVersion(listed)));
    EXPECT_FALSE(here.unaudit(gone, here.listedVersion(listed)));
    EXPECT_TRUE(qv::BillReversal(db(), kind).reverse(gone, here.listedVersion(listed)).isEmpty());
    EXPECT_EQ(msgs().texts(), (QStringList{kDeleted, kDeleted, kDeleted}));
}

}  // namespace
