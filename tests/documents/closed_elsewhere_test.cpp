// Two workstations on one account set: the document query lists bills of
// November, then the other workstation closes November, which marks them.
// A closed month does not stop a red reversal, so a bill whose only change
// since the listing is the close is reversed; a bill the other workstation
// edited or deleted is still refused with its own text.
#include <QHash>

#include "admin/month_closing.h"
#include "doc_fixture.h"
#include "documents/bill_audit.h"
#include "documents/bill_reversal.h"
#include "documents/bill_store.h"
#include "documents/loaded_version.h"
#include "foundation/database_wait.h"
#include "foundation/schema.h"
#include "foundation/session.h"

using namespace qv;
using K = DocumentQueryKind;

namespace {

const QString kStale = QStringLiteral("单据已被其他用户修改,请重新打开后再修改");
const QString kDeleted = QStringLiteral("单据已被其他用户删除!");
const QString kMonthClosed = QStringLiteral("单据已经月结,不能修改!");
const QString kClosedMonthDate = QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
const Row kNovember{{"Dates", "2026-11-20"}};

class ClosedElsewhereTest : public qvtest::DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        session().PostOnAudit = true;
        session().WorkMonthOpen = true;
        session().BillNoFormat = 0;
        addGoods("G1", 6);
        opening("G1", "CK1", 20, 120);
        opening("G1", "CK2", 20, 120);
        // Another workstation: the same file through a connection of its own.
        other_.open(db().fileName());
    }
    void TearDown() override {
        other_.close();
        DocFixture::TearDown();
    }
    Database& other() { return other_; }

    // Closes November at the other workstation, as its 月结 window does.
    void closeNovemberElsewhere() {
        ASSERT_TRUE(MonthClosing(other()).close({2026, 11}));
        msgs().clear();
    }
    // Runs `action` here while the other workstation holds the set; at
    // the action's first try to get it, the other lets go and closes
    // `months` in turn: the action waited behind the close.
    void closeWhileWaiting(const QList<YearMonth>& months, const std::function<void()>& action) {
        bool closed = false;
        Transaction hold(other());
        LockWait::waitHook() = [&](std::chrono::milliseconds, const QString&) {
            if (closed) return;
            closed = true;
            hold.rollback();
            for (const YearMonth& m : months) EXPECT_TRUE(MonthClosing(other()).close(m));
            msgs().clear();
        };
        action();
        LockWait::waitHook() = nullptr;
        EXPECT_TRUE(closed) << "the action never waited";
    }
    void reopen(const QList<YearMonth>& months) {
        for (auto m = months.crbegin(); m != months.crend(); ++m) ASSERT_TRUE(MonthClosing(other()).undo(*m));
    }
    QString stamp(int kind, const QString& no) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = :b")
                               .arg(QLatin1String(kVerStampColumn), documentQueryKind(kind).masterTable),
                           {{"b", no}})
            .toString();
    }
    // G1's quantity and cost in both warehouses.
    QString stockText() {
        return QStringLiteral("%1/%2 %3/%4")
            .arg(stockQty("G1", "CK1"))
            .arg(stockCost("G1", "CK1"))
            .arg(stockQty("G1", "CK2"))
            .arg(stockCost("G1", "CK2"));
    }
    // What a refused reversal must leave as it was.
    QString written(int kind) {
        const DocumentQueryKind& k = documentQueryKind(kind);
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(stockText())
            .arg(count("GsInOutDlt"))
            .arg(count(k.masterTable))
            .arg(count(k.lineTable))
            .arg(count(k.masterTable, "IFNULL(ChongNo, '') <> ''"));
    }

private:
    Database other_;
};

// Every kind the reversal handles. Per kind: a bill posted by its audit and
// listed, then November closed elsewhere: reversed, its stock taken back; a
// bill listed, then saved again elsewhere (and November closed after it):
// refused as changed; a bill listed, then deleted elsewhere: refused as
// deleted. November is reopened for the next kind.
TEST_F(ClosedElsewhereTest, AReversalGoesAheadAfterAClosingElsewhereButNotAfterAnEditOrADeletion) {
    const Row line{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    const Row moved{{"GoodsId", "G1"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"},
                    {"Quantity", 2},   {"Price", 9},          {"Sums", 18}};
    for (int kind : {K::PurchaseReceipt, K::PurchaseReturn, K::SalesIssue, K::SalesReturn, K::Transfer,
                     K::OtherReceipt, K::OtherIssue, K::MaterialIssue, K::MaterialReturn, K::ProductionReceipt,
                     K::BorrowedIn, K::LentOut, K::Assembly}) {
        const DocumentQueryKind& k = documentQueryKind(kind);
        SCOPED_TRACE(k.name.toStdString());
        const Row l = kind == K::Transfer ? moved : line;
        const QString posted = k.prefix + "1", edited = k.prefix + "2", deleted = k.prefix + "3";
        BillAudit here(db(), kind);
        const QString stockBefore = stockText();
        document(kind, posted, {l}, kNovember);
        ASSERT_TRUE(here.audit(posted));
        const QString stockPosted = stockText();
        document(kind, edited, {l}, kNovember);
        document(kind, deleted, {l}, kNovember);
        const Row postedRow = here.storedMaster(posted);
        const Row editedRow = here.storedMaster(edited);
        const Row deletedRow = here.storedMaster(deleted);

        BillStore there(other(), {k.masterTable, k.lineTable, "BillNo"}, k.moduleId);
        Row m = there.StoredMaster(edited);
        QList<Row> lines = there.StoredLines(edited);
        setRowValue(lines[0], "Quantity", 3);
        ASSERT_TRUE(there.Save(BillState::Edit, edited, m, lines)) << msgs().texts().join('|').toStdString();
        msgs().answer(Messages::Button::Ok);
        ASSERT_TRUE(there.Delete(deleted, there.StoredMaster(deleted))) << msgs().texts().join('|').toStdString();
        closeNovemberElsewhere();
        // The close marked the bill: its stamp is not the one listed (the
        // assembly bill is no document a close marks).
        if (kind != K::Assembly) {
            EXPECT_TRUE(isTrue(here.storedMaster(posted).value("Confirms")));
            EXPECT_NE(stamp(kind, posted), billStamp(postedRow));
        }

        // Edited elsewhere before the close, and deleted: refused, nothing
        // written.
        BillReversal reversal(db(), kind);
        const QString before = written(kind);
        msgs().clear();
        EXPECT_TRUE(reversal.reverse(edited, here.listedVersion(editedRow)).isEmpty());
        EXPECT_TRUE(reversal.reverse(deleted, here.listedVersion(deletedRow)).isEmpty());
        EXPECT_EQ(msgs().texts(), (QStringList{kStale, kDeleted}));
        EXPECT_EQ(written(kind), before);

        // Closed only: reversed.
        msgs().clear();
        const QString red = reversal.reverse(posted, here.listedVersion(postedRow));
        ASSERT_FALSE(red.isEmpty()) << msgs().texts().join(' ').toStdString();
        EXPECT_EQ(msgs().texts(), QStringList{"红冲成功!"});
        const Row source = here.storedMaster(posted);
        const Row copy = here.storedMaster(red);
        EXPECT_EQ(source.value("ChongNo").toString(), red);
        EXPECT_EQ(copy.value("ChongNo").toString(), posted);
        EXPECT_TRUE(isTrue(copy.value("isRed")));
        // The red bill carries the source's marks, its closed month included.
        EXPECT_EQ(isTrue(copy.value("Confirms")), isTrue(source.value("Confirms")));
        EXPECT_EQ(copy.value("Dates").toString(), "2026-11-20");
        const QList<Row> redLines = here.storedLines(red);
        ASSERT_EQ(redLines.size(), 1);
        EXPECT_DOUBLE_EQ(redLines[0].value("Quantity").toDouble(), -2);
        EXPECT_DOUBLE_EQ(redLines[0].value("Sums").toDouble(), -18);
        // The stock is what it was before the bill was posted.
        EXPECT_EQ(stockText(), stockBefore) << "posted: " << stockPosted.toStdString();
        EXPECT_TRUE(stockHolds());

        ASSERT_TRUE(MonthClosing(other()).undo({2026, 11}));
    }
}

// The document query's audit and un-audit, listed before November was
// closed elsewhere: where the closed month stops them they are told so;
// where it does not (an audit that posts nothing), the audit goes ahead.
TEST_F(ClosedElsewhereTest, AuditAndUnauditListedBeforeAClosingElsewhereAreToldTheMonthOrGoAhead) {
    const Row line{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    const int kind = K::SalesIssue;
    BillAudit here(db(), kind);
    document(kind, "XS1", {line}, kNovember);  // audited with nothing to post
    document(kind, "XS2", {line}, kNovember);  // audited, posting
    document(kind, "XS3", {line}, kNovember);  // audited before the listing
    ASSERT_TRUE(here.audit("XS3"));
    const Row none = here.storedMaster("XS1"), posting = here.storedMaster("XS2"), audited = here.storedMaster("XS3");
    closeNovemberElsewhere();
    const QString stockAfterClose = stockText();

    session().PostOnAudit = false;
    EXPECT_TRUE(here.audit("XS1", here.listedVersion(none)));
    EXPECT_EQ(msgs().texts(), QStringList{"审核成功!"});

    session().PostOnAudit = true;
    msgs().clear();
    EXPECT_FALSE(here.audit("XS2", here.listedVersion(posting)));
    EXPECT_FALSE(here.unaudit("XS3", here.listedVersion(audited)));
    EXPECT_EQ(msgs().texts(), (QStringList{kMonthClosed, kMonthClosed}));
    EXPECT_EQ(stockText(), stockAfterClose);
    EXPECT_EQ(here.storedMaster("XS2").value("CheckStr").toString(), "未审核");
    EXPECT_EQ(here.storedMaster("XS3").value("CheckStr").toString(), "已审核");

    // Reopened elsewhere: the listing taken while closed is current again
    // for the un-audit.
    const Row closedListing = here.storedMaster("XS3");
    ASSERT_TRUE(MonthClosing(other()).undo({2026, 11}));
    msgs().clear();
    EXPECT_TRUE(here.unaudit("XS3", here.listedVersion(closedListing)));
    EXPECT_EQ(msgs().texts(), QStringList{"反审核成功!"});
    EXPECT_TRUE(stockHolds());
}

// The other workstation closes November and undoes the close (月结, then
// 反月结): bills loaded before, untouched since, are edited, saved and
// deleted here as if nothing had happened; one the other workstation
// edited before the close is still refused as changed, and one it audited
// is told as audited.
TEST_F(ClosedElsewhereTest, AMonthClosedAndReopenedElsewhereChangesNoBill) {
    const Row line{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    const Row moved{{"GoodsId", "G1"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"},
                    {"Quantity", 2},   {"Price", 9},          {"Sums", 18}};
    for (int kind : {K::PurchaseReceipt, K::SalesIssue, K::Transfer, K::OtherIssue}) {
        const DocumentQueryKind& k = documentQueryKind(kind);
        SCOPED_TRACE(k.name.toStdString());
        const Row l = kind == K::Transfer ? moved : line;
        const QString saved = k.prefix + "1", gone = k.prefix + "2", edited = k.prefix + "3", audited = k.prefix + "4";
        for (const QString& no : {saved, gone, edited, audited}) document(kind, no, {l}, kNovember);
        BillStore here(db(), {k.masterTable, k.lineTable, "BillNo"}, k.moduleId);
        BillStore there(other(), {k.masterTable, k.lineTable, "BillNo"}, k.moduleId);
        QHash<QString, Row> loaded;
        for (const QString& no : {saved, gone, edited, audited}) loaded.insert(no, here.StoredMaster(no));
        {
            Row m = there.StoredMaster(edited);
            QList<Row> lines = there.StoredLines(edited);
            setRowValue(lines[0], "Quantity", 3);
            ASSERT_TRUE(there.Save(BillState::Edit, edited, m, lines)) << msgs().texts().join('|').toStdString();
        }
        ASSERT_TRUE(MonthClosing(other()).close({2026, 11}));
        ASSERT_TRUE(MonthClosing(other()).undo({2026, 11}));
        ASSERT_TRUE(BillAudit(other(), kind).audit(audited));
        msgs().clear();

        LoadedVersion::Standing standing = LoadedVersion::Standing::Changed;
        EXPECT_TRUE(here.BeginEdit(saved, loaded[saved], &standing));
        EXPECT_EQ(standing, LoadedVersion::Standing::Current);
        QList<Row> lines = here.StoredLines(saved);
        setRowValue(lines[0], "Quantity", 4);
        Row m = loaded[saved];
        EXPECT_TRUE(here.Save(BillState::Edit, saved, m, lines));
        msgs().answer(Messages::Button::Ok);
        EXPECT_TRUE(here.Delete(gone, loaded[gone], here.StoredLines(gone)));
        EXPECT_EQ(msgs().texts(), QStringList{"是否确定删除此单据？"});
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT Quantity FROM %1 WHERE BillNo = :b").arg(k.lineTable),
                                     {{"b", saved}})
                             .toDouble(),
                         4);
        EXPECT_EQ(count(k.masterTable, "BillNo = :b", {{"b", gone}}), 0);

        msgs().clear();
        for (const QString& no : {edited, audited}) {
            QList<Row> ls = here.StoredLines(no);
            Row lm = loaded[no];
            EXPECT_FALSE(here.Save(BillState::Edit, no, lm, ls));
        }
        EXPECT_EQ(msgs().texts(), (QStringList{kStale, "单据已经审核,不能修改!"}));
        EXPECT_TRUE(stockHolds());
    }
}

// The rule itself, on stamps written by hand: a stamp whose own part is the
// one loaded is current once its month is open again, and while it is
// closed for a version passing month marks.
TEST_F(ClosedElsewhereTest, OnlyTheMonthMarkOfAStampPassesAsCurrent) {
    using S = LoadedVersion::Standing;
    document(K::SalesIssue, "XS1", {}, kNovember);
    struct Case {
        const char* loaded;
        const char* stored;
        S strict, passing;
    } cases[] = {
        {"a1", "a1", S::Current, S::Current},      {"a1", "a1.1", S::Changed, S::Current},
        {"a1.1", "a1.0", S::Current, S::Current},  {"a1", "a1.0", S::Current, S::Current},
        {"a1.0", "a1.1", S::Changed, S::Current},  {"a1", "b2", S::Changed, S::Changed},
        {"a1", "b2.1", S::Changed, S::Changed},    {"a1.1", "b2.1", S::Changed, S::Changed},
        {"a1.1", "b2.0", S::Changed, S::Changed},
        // A row from before stamps were kept: none until it changes.
        {"", ".1", S::Changed, S::Current},        {"", ".0", S::Current, S::Current},
        {"", "b2", S::Changed, S::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loaded) + " -> " + c.stored);
        db().execute("UPDATE GoodsOut SET VerStamp = :s WHERE BillNo = 'XS1'", {{"s", c.stored}});
        const LoadedVersion v("GoodsOut", "BillNo", "XS1", c.loaded);
        EXPECT_EQ(v.standing(db(), "XS1"), c.strict);
        EXPECT_EQ(v.passingMonthMarks().standing(db(), "XS1"), c.passing);
    }
    db().execute("DELETE FROM GoodsOut");
    EXPECT_EQ(LoadedVersion("GoodsOut", "BillNo", "XS1", "a1").passingMonthMarks().standing(db(), "XS1"), S::Deleted);
}

// A new document whose month the other workstation closed while this
// save waited for the set is refused as one dated in a closed month,
// nothing of it written; every kind of stock document.
TEST_F(ClosedElsewhereTest, ANewBillWhoseMonthWasClosedWhileItsSaveWaitedIsToldTheClosedMonth) {
    const Row line{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"},
                   {"Quantity", 2},   {"Price", 9},          {"Sums", 18}};
    QList<BillTables> tables;
    QStringList modules;
    for (const DocumentQueryKind& k : documentQueryKinds()) {
        tables << BillTables{k.masterTable, k.lineTable, "BillNo"};
        modules << k.moduleId;
    }
    for (int i = 0; i < tables.size(); ++i) {
        const BillTables& t = tables[i];
        SCOPED_TRACE(t.masterTable.toStdString());
        BillStore here(db(), t, modules[i]);
        const QString before = stockText();
        const int ledger = count("GsInOutDlt"), masters = count(t.masterTable), lines = count(t.detailTable);
        Row m = kNovember;
        QList<Row> ls{line};
        msgs().clear();
        closeWhileWaiting({{2026, 11}}, [&] { EXPECT_FALSE(here.Save(BillState::Add, QString(), m, ls)); });
        EXPECT_EQ(msgs().texts(), QStringList{kClosedMonthDate});
        EXPECT_EQ(count(t.masterTable), masters);
        EXPECT_EQ(count(t.detailTable), lines);
        EXPECT_EQ(count("GsInOutDlt"), ledger);
        EXPECT_EQ(stockText(), before);
        reopen({{2026, 11}});
    }
}

// Audit, un-audit and reversal that waited behind a close of the month they
// would post into are told the closed month, nothing posted.
TEST_F(ClosedElsewhereTest, AuditUnauditAndReversalThatWaitedBehindAClosingAreToldTheClosedMonth) {
    const Row line{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    const int kind = K::SalesIssue;
    BillAudit here(db(), kind);
    document(kind, "XS1", {line}, kNovember);  // to be audited
    document(kind, "XS2", {line}, kNovember);  // audited, to be un-audited
    document(kind, "XS3", {line}, {{"Dates", "2026-12-01"}});  // audited, to be reversed
    ASSERT_TRUE(here.audit("XS2"));
    ASSERT_TRUE(here.audit("XS3"));
    const QString stockBefore = stockText();
    const int ledger = count("GsInOutDlt");
    const QList<YearMonth> november{{2026, 11}}, toDecember{{2026, 11}, {2026, 12}};

    msgs().clear();
    closeWhileWaiting(november, [&] { EXPECT_FALSE(here.audit("XS1", here.listedVersion(here.storedMaster("XS1")))); });
    EXPECT_EQ(msgs().texts(), QStringList{kMonthClosed});
    EXPECT_EQ(here.storedMaster("XS1").value("CheckStr").toString(), "未审核");
    reopen(november);

    msgs().clear();
    closeWhileWaiting(november, [&] { EXPECT_FALSE(here.unaudit("XS2", here.listedVersion(here.storedMaster("XS2")))); });
    EXPECT_EQ(msgs().texts(), QStringList{kMonthClosed});
    EXPECT_EQ(here.storedMaster("XS2").value("CheckStr").toString(), "已审核");
    reopen(november);

    // The reversal posts on the business date, in December.
    msgs().clear();
    BillReversal reversal(db(), kind);
    closeWhileWaiting(toDecember, [&] {
        EXPECT_TRUE(reversal.reverse("XS3", here.listedVersion(here.storedMaster("XS3"))).isEmpty());
    });
    EXPECT_EQ(msgs().texts(), QStringList{"2026年12月已经月结,不能再录入数据!"});
    EXPECT_TRUE(here.storedMaster("XS3").value("ChongNo").toString().isEmpty());
    reopen(toDecember);

    EXPECT_EQ(stockText(), stockBefore);
    EXPECT_EQ(count("GsInOutDlt"), ledger);
    EXPECT_TRUE(stockHolds());
}

}  // namespace
