// Two workstations on one account set, each with its own connection and
// stores: a money document changed or deleted by the other since this one
// showed it is neither saved over nor deleted; the stored version stays
// the other's and the balances and ledger agree with it.
#include <functional>
#include <memory>

#include "foundation/common.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/version_stamp.h"
#include "fund_fixture.h"
#include "funds/bank_transfer.h"
#include "funds/fund_allocation.h"
#include "funds/partner_fund.h"
#include "funds/voucher.h"
#include "../masterdata/partner_test_support.h"
#include "masterdata/codelist_kinds.h"
#include "documents/bill_store.h"
#include "foundation/connection_settings.h"
#include "foundation/database_wait.h"

using qv::FundState;
using qv::FundStore;

namespace {

const QString kStale = QStringLiteral("单据已被其他用户修改,请重新打开后再修改");
const QString kDeleted = QStringLiteral("单据已被其他用户删除!");

// A money window's logic on one workstation: a voucher kind, or a payment
// or receipt (an advance, which settles no bill) with its allocation.
struct MoneyWindow {
    virtual ~MoneyWindow() = default;
    virtual FundStore& store() = 0;
    // Puts an amount into the header, as typed.
    virtual void enter(double amount) = 0;
    virtual bool show(const QString& no) = 0;
    // The stored amount of a document.
    virtual QString amountColumn() const = 0;
};

struct VoucherWindow : MoneyWindow {
    VoucherWindow(qv::Database& db, const qv::VoucherKind& kind, const QString& item) : v(db, kind, {}), item(item) {}
    qv::VoucherStore v;
    QString item;
    FundStore& store() override { return v; }
    void enter(double amount) override {
        v.header.date = QDate(2026, 12, 10);
        v.header.totalText = qv::formatNumber(amount);
        v.header.accountNo = "A";
        v.header.clerkCode = "E01";
        v.lines = {qv::Row{{"FareId", item}, {"ItemSum", amount}, {"Brief", QString()}}};
    }
    bool show(const QString& no) override { return v.show(no); }
    QString amountColumn() const override { return QStringLiteral("FareSum"); }
};

struct PartnerWindow : MoneyWindow {
    PartnerWindow(qv::Database& db, const qv::PartnerFundSide& side) : allocation(db), p(db, side, allocation) {}
    qv::FundAllocation allocation;
    qv::PartnerFundStore p;
    FundStore& store() override { return p; }
    void enter(double amount) override {
        qv::PartnerFundHeader& h = p.header;
        h.date = QDate(2026, 12, 10);
        h.partnerCode = p.side().receipt ? "C01" : "S01";
        h.partnerName = h.partnerCode;
        h.kind = qv::PayKind::Advance;
        h.amountText = qv::formatNumber(amount);
        h.accountNo = "A";
        h.clerkCode = "E01";
        p.PayKind = qv::PayKind::Advance;
        allocation.clear();
        allocation.open();
    }
    bool show(const QString& no) override { return p.show(no); }
    QString amountColumn() const override { return QStringLiteral("PaySum"); }
};

class MoneyEditedElsewhereTest : public qvtest::FundFixture {
protected:
    void SetUp() override {
        FundFixture::SetUp();
        db().execute("INSERT INTO Fare (Id) VALUES ('F01')");
        db().execute("INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入'), ('P01', '支出')");
        other_.open(db().fileName());
        qv::createWorkingTables(other_);
        msgs().setFallback(qv::Messages::Button::Ok);
    }
    void TearDown() override {
        other_.close();
        FundFixture::TearDown();
    }

    struct Kind {
        const char* name;
        std::function<std::unique_ptr<MoneyWindow>(qv::Database&)> open;
    };
    static QList<Kind> kinds() {
        return {
            {"fare", [](qv::Database& d) { return std::make_unique<VoucherWindow>(d, qv::VoucherKind::fare(), "F01"); }},
            {"income",
             [](qv::Database& d) { return std::make_unique<VoucherWindow>(d, qv::VoucherKind::otherIncome(), "R01"); }},
            {"expense",
             [](qv::Database& d) { return std::make_unique<VoucherWindow>(d, qv::VoucherKind::otherExpense(), "P01"); }},
            {"payment",
             [](qv::Database& d) { return std::make_unique<PartnerWindow>(d, qv::PartnerFundSide::payment()); }},
            {"receipt",
             [](qv::Database& d) { return std::make_unique<PartnerWindow>(d, qv::PartnerFundSide::receiptSide()); }},
        };
    }

    double stored(MoneyWindow& w, const QString& no) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE FundBillNo = :n")
                               .arg(w.amountColumn(), w.store().MasterTable()),
                           {{"n", no}})
            .toDouble();
    }
    bool save(MoneyWindow& w, FundState state, const QString& no, double amount) {
        w.enter(amount);
        return w.store().Save(state, no);
    }

    // One document on both workstations: the owner saved it at 100 and,
    // once the clerk's window showed it, again at 90, so that the clerk's
    // window shows a version that is no longer stored.
    struct Shown {
        std::unique_ptr<MoneyWindow> owner, clerk;
        QString no;
    };
    void changedAfterTheClerkShowedIt(const Kind& k, Shown& d) {
        d.owner = k.open(db());
        d.clerk = k.open(other_);
        ASSERT_TRUE(save(*d.owner, FundState::Add, qv::kNewFundBillNo, 100)) << msgs().lastText().toStdString();
        d.no = d.owner->store().CurFundBillNo;
        ASSERT_TRUE(d.clerk->show(d.no));
        ASSERT_TRUE(save(*d.owner, FundState::Edit, d.no, 90)) << msgs().lastText().toStdString();
    }

    // December closed (1) or reopened (0) at the other workstation, as the
    // close and its undo mark the month's documents in `tables` (admin's
    // MonthClosing, which this program does not link).
    void markDecember(int closed, const QStringList& tables) {
        if (closed)
            other_.execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 12)");
        else
            other_.execute("DELETE FROM Monstat WHERE Years = 2026 AND Months = 12");
        for (const QString& table : tables)
            other_.execute(QStringLiteral("UPDATE %1 SET Confirms = :c, %2 = %3 WHERE Dates LIKE '2026-12-%'")
                               .arg(table, QString::fromLatin1(qv::kVerStampColumn), qv::monthMarkedStampSql(":c")),
                           {{"c", closed}});
    }
    // Runs `action` here while the other workstation holds the set; at the
    // action's first try to get it, the other lets go and closes December
    // in `tables`: the action waited behind the close.
    void closeDecemberWhileWaiting(const QStringList& tables, const std::function<void()>& action) {
        bool closed = false;
        other_.begin();
        qv::LockWait::waitHook() = [&](std::chrono::milliseconds, const QString&) {
            if (closed) return;
            closed = true;
            other_.rollback();
            markDecember(1, tables);
        };
        action();
        qv::LockWait::waitHook() = nullptr;
        if (!closed) other_.rollback();
        EXPECT_TRUE(closed) << "the action never waited";
    }

    qv::Database other_;
};

TEST_F(MoneyEditedElsewhereTest, EveryMoneyKindRefusesToSaveOrDeleteOverAnotherWorkstationsChange) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        Shown d;
        ASSERT_NO_FATAL_FAILURE(changedAfterTheClerkShowedIt(k, d));
        auto& [owner, clerk, no] = d;
        const double balance = accountBalance("A");
        msgs().clear();
        EXPECT_FALSE(save(*clerk, FundState::Edit, no, 80));
        EXPECT_EQ(clerk->store().Delete(no), FundStore::DeleteResult::NotStarted);
        EXPECT_EQ(msgs().texts(), (QStringList{kStale, kStale}));
        EXPECT_DOUBLE_EQ(stored(*owner, no), 90);
        EXPECT_DOUBLE_EQ(accountBalance("A"), balance);
        EXPECT_TRUE(moneyHolds());

        // Shown again, the clerk's window saves; the owner's is stale now.
        msgs().clear();
        ASSERT_TRUE(clerk->show(no));
        ASSERT_TRUE(save(*clerk, FundState::Edit, no, 80)) << msgs().lastText().toStdString();
        EXPECT_FALSE(save(*owner, FundState::Edit, no, 70));
        EXPECT_EQ(msgs().texts(), QStringList{kStale});
        EXPECT_DOUBLE_EQ(stored(*owner, no), 80);

        // Deleted elsewhere: not saved back into being, and told so.
        ASSERT_EQ(clerk->store().Delete(no), FundStore::DeleteResult::Deleted);
        msgs().clear();
        ASSERT_TRUE(owner->show(no) == false);
        EXPECT_FALSE(save(*owner, FundState::Edit, no, 60));
        EXPECT_EQ(msgs().texts(), QStringList{kDeleted});
        EXPECT_EQ(count(owner->store().MasterTable(), "FundBillNo = :n", {{"n", no}}), 0);
        EXPECT_TRUE(moneyHolds());
    }
}

// A voucher whose checks let the other workstation's whole save run before
// it takes the write lock: two saves pressed at the same moment.
class SteppedVoucher : public qv::VoucherStore {
public:
    using VoucherStore::VoucherStore;
    std::function<void()> afterCheck;

protected:
    bool ValidateBill() override {
        if (afterCheck) afterCheck();
        return VoucherStore::ValidateBill();
    }
};

TEST_F(MoneyEditedElsewhereTest, OfTwoSavesAtTheSameMomentOneIsStoredAndTheOtherRefused) {
    VoucherWindow adder(db(), qv::VoucherKind::fare(), "F01");
    ASSERT_TRUE(save(adder, FundState::Add, qv::kNewFundBillNo, 100));
    const QString no = adder.store().CurFundBillNo;

    SteppedVoucher first(db(), qv::VoucherKind::fare(), {});
    VoucherWindow second(other_, qv::VoucherKind::fare(), "F01");
    ASSERT_TRUE(first.show(no));
    ASSERT_TRUE(second.show(no));
    bool secondSaved = false;
    first.afterCheck = [&] { secondSaved = save(second, FundState::Edit, no, 70); };
    first.header.totalText = "40";
    first.lines = {qv::Row{{"FareId", "F01"}, {"ItemSum", 40.0}, {"Brief", QString()}}};
    msgs().clear();
    EXPECT_FALSE(first.Save(FundState::Edit, no));
    EXPECT_TRUE(secondSaved);
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_DOUBLE_EQ(stored(adder, no), 70);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 930);
    EXPECT_TRUE(moneyHolds());
}

// A transfer is never edited, but its number comes back once the largest
// one is deleted: a window still showing the deleted one must not delete
// the new transfer that carries its number.
TEST_F(MoneyEditedElsewhereTest, ATransferDeletedElsewhereIsNotMistakenForTheNextOneOfItsNumber) {
    const auto transfer = [](const char* amount) {
        qv::BankTransfer t;
        t.date = QDate(2026, 12, 10);
        t.amountText = QString::fromLatin1(amount);
        t.fromAccount = "A";
        t.toAccount = "B";
        t.clerkCode = "E01";
        return t;
    };
    qv::BankTransferStore owner(db());
    qv::BankTransferStore clerk(other_);
    QString no;
    ASSERT_EQ(owner.Save(transfer("100"), &no), qv::BankTransferStore::SaveResult::Saved);
    ASSERT_TRUE(clerk.Load(no));
    ASSERT_EQ(owner.Delete(no), qv::BankTransferStore::DeleteResult::Deleted);
    QString again;
    ASSERT_EQ(owner.Save(transfer("300"), &again), qv::BankTransferStore::SaveResult::Saved);
    ASSERT_EQ(again, no);

    msgs().clear();
    EXPECT_EQ(clerk.Delete(no), qv::BankTransferStore::DeleteResult::NotStarted);
    EXPECT_EQ(msgs().texts(), QStringList{kStale});
    EXPECT_EQ(count("GoodsBank"), 1);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 700);
    EXPECT_DOUBLE_EQ(accountBalance("B"), 800);
    // Shown afresh, it goes.
    ASSERT_TRUE(clerk.Load(no));
    EXPECT_EQ(clerk.Delete(no), qv::BankTransferStore::DeleteResult::Deleted);
    EXPECT_EQ(count("GoodsBank"), 0);
    EXPECT_TRUE(moneyHolds());
}

// 修改 on a money document the other workstation changed, closed or
// deleted since this window showed it: told before anything is typed.
TEST_F(MoneyEditedElsewhereTest, EditingAChangedClosedOrDeletedMoneyDocumentIsToldWhenEditingStarts) {
    using Standing = qv::LoadedVersion::Standing;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        Shown d;
        ASSERT_NO_FATAL_FAILURE(changedAfterTheClerkShowedIt(k, d));
        auto& [owner, clerk, no] = d;
        Standing standing = Standing::Current;
        msgs().clear();
        EXPECT_FALSE(clerk->store().BeginEdit(no, &standing));
        EXPECT_EQ(standing, Standing::Changed);
        EXPECT_EQ(msgs().texts(), QStringList{qv::kChangedBillShownText});
        ASSERT_TRUE(clerk->show(no));
        EXPECT_TRUE(clerk->store().BeginEdit(no, &standing));

        // Its month closed elsewhere: the save says so first.
        db().execute(QStringLiteral("UPDATE %1 SET Confirms = 1 WHERE FundBillNo = :n").arg(owner->store().MasterTable()),
                     {{"n", no}});
        msgs().clear();
        EXPECT_FALSE(save(*clerk, FundState::Edit, no, 80));
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经月结,不能修改!")});
        db().execute(QStringLiteral("UPDATE %1 SET Confirms = 0 WHERE FundBillNo = :n").arg(owner->store().MasterTable()),
                     {{"n", no}});

        ASSERT_TRUE(clerk->show(no));
        ASSERT_TRUE(owner->show(no));
        ASSERT_EQ(owner->store().Delete(no), FundStore::DeleteResult::Deleted);
        msgs().clear();
        EXPECT_FALSE(clerk->store().BeginEdit(no, &standing));
        EXPECT_EQ(standing, Standing::Deleted);
        EXPECT_EQ(msgs().texts(), QStringList{kDeleted});
    }
}

// The other workstation closes December and undoes the close (月结, then
// 反月结), which marks the money documents and unmarks them: one the clerk
// showed before, untouched since, is edited, saved and deleted as if
// nothing had happened; one the owner changed before the close is still
// refused as changed.
TEST_F(MoneyEditedElsewhereTest, AMonthClosedAndReopenedElsewhereChangesNoMoneyDocument) {
    using Standing = qv::LoadedVersion::Standing;
    const auto closeAndReopen = [&](const QString& table) {
        for (const int closed : {1, 0}) markDecember(closed, {table});
    };
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<MoneyWindow> owner = k.open(db()), clerk = k.open(other_);
        ASSERT_TRUE(save(*owner, FundState::Add, qv::kNewFundBillNo, 100)) << msgs().lastText().toStdString();
        const QString no = owner->store().CurFundBillNo;
        const QString table = owner->store().MasterTable();
        ASSERT_TRUE(clerk->show(no));
        closeAndReopen(table);
        msgs().clear();
        Standing standing = Standing::Changed;
        EXPECT_TRUE(clerk->store().BeginEdit(no, &standing));
        EXPECT_EQ(standing, Standing::Current);
        EXPECT_TRUE(save(*clerk, FundState::Edit, no, 80));
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
        EXPECT_DOUBLE_EQ(stored(*owner, no), 80);

        // Changed by the owner's window, which showed 100, then closed and
        // reopened: the owner's save is refused, its delete too.
        closeAndReopen(table);
        EXPECT_FALSE(save(*owner, FundState::Edit, no, 70));
        EXPECT_EQ(owner->store().Delete(no), FundStore::DeleteResult::NotStarted);
        EXPECT_EQ(msgs().texts(), (QStringList{kStale, kStale}));

        // The clerk's window, untouched since its save, deletes.
        closeAndReopen(table);
        msgs().clear();
        EXPECT_EQ(clerk->store().Delete(no), FundStore::DeleteResult::Deleted) << msgs().texts().join('|').toStdString();
        EXPECT_EQ(count(table, "FundBillNo = :n", {{"n", no}}), 0);
        EXPECT_TRUE(moneyHolds());
    }
}

// Another workstation holds the set for the whole busy wait (its own save,
// or a report or backup reading it): a save says so, in Chinese first, and
// to try again, and writes nothing.
TEST_F(MoneyEditedElsewhereTest, ASaveThatWaitedOutAnotherWorkstationSaysTheSetIsInUse) {
    const QString busy = QStringLiteral("存盘失败！\n帐套数据正被其他用户使用,请稍后再试。\ndatabase is locked");
    struct Case {
        const char* what;
        std::function<bool()> save;
        QString table;  // where the save would have written
    };
    std::unique_ptr<MoneyWindow> voucher = kinds()[0].open(db());
    std::unique_ptr<MoneyWindow> payment = kinds()[3].open(db());
    qv::BillStore bill(db(), {"GoodsIn", "DetailGsIn", "BillNo"}, "FrmBillIn");
    qvtest::EditRun<qv::CodeListEditor> record(QStringLiteral("Fare"), qv::CodeListKind::Fare);
    bool recordPending = false;
    qv::BankTransferStore transfers(db());
    const Case cases[] = {
        {"bill",
         [&] {
             qv::Row master{{"BillNo", qv::kNewBillNo}, {"Dates", "2026-12-10"}};
             QList<qv::Row> lines{qv::Row{{"GoodsId", "G1"}, {"Quantity", 1.0}, {"ItemIndex", 1}}};
             return bill.Save(qv::BillState::Add, qv::kNewBillNo, master, lines);
         },
         "GoodsIn"},
        {"voucher", [&] { return save(*voucher, FundState::Add, qv::kNewFundBillNo, 10); }, voucher->store().MasterTable()},
        {"payment", [&] { return save(*payment, FundState::Add, qv::kNewFundBillNo, 10); }, payment->store().MasterTable()},
        {"bank transfer",
         [&] {
             qv::BankTransfer t;
             t.date = QDate(2026, 12, 10);
             t.amountText = "10";
             t.fromAccount = "A";
             t.toAccount = "B";
             return transfers.Save(t) == qv::BankTransferStore::SaveResult::Saved;
         },
         "GoodsBank"},
        {"master record",
         [&] {
             // A record whose save failed stays pending, to be saved again.
             if (!recordPending) record.add();
             recordPending = true;
             record.set(QStringLiteral("Id"), QStringLiteral("F02"));
             return record.save();
         },
         "Fare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = count(c.table);
        other_.begin();
        // The busy wait, cut short.
        db().exec("PRAGMA busy_timeout = 0");
        msgs().clear();
        EXPECT_FALSE(c.save());
        EXPECT_EQ(msgs().texts(), QStringList{busy});
        db().exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qv::kBusyWait.count()));
        other_.rollback();
        EXPECT_EQ(count(c.table), before);
    }
    // Once the other lets go, the same saves go through.
    msgs().clear();
    for (const Case& c : cases) EXPECT_TRUE(c.save()) << c.what << " " << msgs().lastText().toStdString();
}

// The other workstation closes December while a save or delete here
// waits for the set: a new document is refused as dated in a closed month,
// a delete as of a closed month, nothing written or taken back.
TEST_F(MoneyEditedElsewhereTest, AMoneyDocumentWhoseMonthWasClosedWhileItsSaveWaitedIsToldTheClosedMonth) {
    const QString closedDate = QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
    const QString closedDelete = QStringLiteral("单据已经月结,不能删除!");
    const QString question = QStringLiteral("是否确定删除此单据？");
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<MoneyWindow> w = k.open(db());
        const QString table = w->store().MasterTable();
        ASSERT_TRUE(save(*w, FundState::Add, qv::kNewFundBillNo, 100)) << msgs().lastText().toStdString();
        const QString shown = w->store().CurFundBillNo;
        const int documents = count(table);
        const double balance = accountBalance("A");
        msgs().clear();
        closeDecemberWhileWaiting({table}, [&] { EXPECT_FALSE(save(*w, FundState::Add, qv::kNewFundBillNo, 50)); });
        markDecember(0, {table});
        ASSERT_TRUE(w->show(shown));
        closeDecemberWhileWaiting({table}, [&] { EXPECT_EQ(w->store().Delete(shown), FundStore::DeleteResult::Failed); });
        EXPECT_EQ(msgs().texts(), (QStringList{closedDate, question, closedDelete}));
        EXPECT_EQ(count(table), documents);
        EXPECT_DOUBLE_EQ(accountBalance("A"), balance);
        markDecember(0, {table});
        EXPECT_TRUE(moneyHolds());
    }

    qv::BankTransferStore transfers(db());
    qv::BankTransfer t;
    t.date = QDate(2026, 12, 10);
    t.amountText = "100";
    t.fromAccount = "A";
    t.toAccount = "B";
    QString shown;
    ASSERT_EQ(transfers.Save(t, &shown), qv::BankTransferStore::SaveResult::Saved);
    const double from = accountBalance("A");
    msgs().clear();
    closeDecemberWhileWaiting({"GoodsBank"}, [&] {
        EXPECT_EQ(transfers.Save(t), qv::BankTransferStore::SaveResult::Failed);
    });
    markDecember(0, {"GoodsBank"});
    ASSERT_TRUE(transfers.Load(shown));
    closeDecemberWhileWaiting({"GoodsBank"}, [&] {
        EXPECT_EQ(transfers.Delete(shown), qv::BankTransferStore::DeleteResult::Failed);
    });
    EXPECT_EQ(msgs().texts(), (QStringList{closedDate, question, closedDelete}));
    EXPECT_EQ(count("GoodsBank"), 1);
    EXPECT_DOUBLE_EQ(accountBalance("A"), from);
    markDecember(0, {"GoodsBank"});
    EXPECT_TRUE(moneyHolds());
}

}  // namespace
