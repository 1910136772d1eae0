#pragma once

#include <QDate>
#include <QString>

#include "foundation/database.h"
#include "support/fixture.h"

namespace qvtest {

// An account set with suppliers (in both partner registers), clients,
// clerks and two accounts, helpers that store purchase and sales bills
// directly, and the money check.
class FundFixture : public AcctSetFixture {
protected:
    void SetUp() override;

    // A purchase receipt (GoodsIn) of a supplier with one line per amount;
    // `back` returned on the first line, `discount` its DecSum.
    void purchaseBill(const QString& no, const QDate& date, const QString& supplier, const QList<double>& sums,
                      double back = 0, double discount = 0);
    // A sales issue (GoodsOut) of a client with `limitday` days of credit.
    void salesBill(const QString& no, const QDate& date, const QString& client, const QList<double>& sums,
                   int limitDays = 0, double back = 0, double discount = 0);

    int count(const QString& table, const QString& where = QString(), const qv::Params& params = {});
    double value(const QString& sql, const qv::Params& params = {});
    double accountBalance(const QString& account);
    double supplierBalance(const QString& supplier);
    double clientBalance(const QString& client);
    double billDiscount(const QString& table, const QString& billNo);

    // Every account's balance agrees with its ledger rows and every
    // partner's advance balance with its advance documents.
    ::testing::AssertionResult moneyHolds();
};

}  // namespace qvtest
