#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "foundation/database.h"
#include "support/fixture.h"

namespace qvtest {

// An account set whose documents, ledgers and balances are written straight
// into the tables, for the period-closing tests.
class AdminFixture : public AcctSetFixture {
protected:
    void SetUp() override;

    // INSERT of one row; column names are the test's own literals.
    void insert(const QString& table, const qv::Row& row);
    int count(const QString& table, const QString& where = QString(), const qv::Params& params = {});
    double number(const QString& sql, const qv::Params& params = {});
    ::testing::AssertionResult stockHolds();

    // A document master with the given key and date, and optionally one
    // line of `sums` in `lines` (cost `costSum`).
    void document(const QString& master, const QString& billNo, const QString& date, const qv::Row& extra = {});
    void line(const QString& lines, const QString& billNo, double sums, const qv::Row& extra = {});
    // A fund document (keyed by FundBillNo).
    void fund(const QString& master, const QString& billNo, const QString& date, const qv::Row& extra);
    void ledger(const QString& date, const QString& opType, const QString& goods, const QString& storage,
                double inQty, double inCost, double outQty, double outCost);
    // Opening stock that makes every stock row agree with its ledger.
    void balanceOpeningStock();

    // The stock documents that carry one line table each.
    struct Kind {
        QString master;
        QString lines;
    };
    static const QList<Kind>& lineKinds();

    // Seeds February to April 2024 with every kind of document. See the
    // figures in admin_fixture.cpp.
    void seedQuarter();
};

// Another program holding an account-set file open: this test program run
// as a child (test AcctFileHolder.HoldsTheSetUntilItsInputCloses) that opens
// the file and, with `mark`, also puts its in-use mark into the file's
// folder, as a running program does; it holds both until it is destroyed.
class SetHolder {
public:
    // The mark the program keeps in the set's folder.
    enum class Mark { None, InUse, Job };
    explicit SetHolder(const QString& file, Mark mark = Mark::None);
    ~SetHolder();
    bool ready() const { return ready_; }

    static constexpr const char* kFileEnv = "QV_HOLD_ACCT_FILE";
    static constexpr const char* kMarkEnv = "QV_HOLD_MARK";

private:
    QProcess proc_;
    QByteArray out_;
    bool ready_ = false;
};

}  // namespace qvtest
