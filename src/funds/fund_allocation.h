#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "documents/bill_print.h"
#include "foundation/database.h"
#include "foundation/sql_dataset.h"
#include "funds/partner_fund_side.h"

namespace qv {

// The allocation of one payment or receipt window over open bills: its rows
// of the working table TmpFund (BillNo, Dates, TotalSum, BackSum, BePay,
// NotPay, DecSum, ThisDecSum, ThisPay, Settle), kept apart from every other
// window's by the window's own Owner value.
//
// rows() is the grid's dataset (in the order the rows were added). Edits
// posted to it, and rows deleted from it, reach TmpFund at once, so what a
// print statement reads is what the grid shows. Only ThisPay, ThisDecSum
// and Settle are meant to be edited.
class FundAllocation {
public:
    explicit FundAllocation(Database& db);
    // The window's rows leave TmpFund with it.
    ~FundAllocation();
    FundAllocation(const FundAllocation&) = delete;
    FundAllocation& operator=(const FundAllocation&) = delete;

    const QString& owner() const { return owner_; }
    SqlDataSet& rows() { return rows_; }

    // Reads the window's rows into the dataset (opens it).
    void open();
    void close() { rows_.close(); }
    // Deletes the window's rows; an open dataset is read again (empty).
    void clear();
    bool isEmpty();

    // The rows ticked in TmpSelBill that are not present yet, appended with
    // ThisPay and ThisDecSum 0; the dataset is read again and put on its
    // first row. Returns the rows added.
    int addSelected();

    // Rebuilds the rows of a stored payment or receipt `fundBillNo` of the
    // partner `partnerCode` from its allocation rows: the settled bill's
    // date (sales: due date), amount, returns and discount, the opening
    // debt's date and amount from the partner, BePay what the partner's
    // documents with a smaller number applied to the bill, NotPay TotalSum
    // less BackSum less BePay; the stored ThisPay and ThisDecSum. A bill
    // that no longer exists keeps empty figures.
    void rebuild(const PartnerFundSide& side, const QString& partnerCode, const QString& fundBillNo);

    // The rows in grid order (a pending edit posted first).
    QList<Row> allocationRows();
    // The sum of a field over the rows (a pending edit included).
    double sum(const QString& field) const;

    // Enter in the ThisPay cell of the current row: ThisPay is capped at
    // NotPay less ThisDecSum (a smaller ThisPay stays); the row is posted
    // and the next row becomes current. False on the last row.
    bool capThisPay();
    // Auto pay: ThisPay := NotPay on every row, each posted. Returns the sum
    // of NotPay (the amount to pay). With a `limit` the rows are paid in
    // their order until it is spent: a row takes the least of its NotPay
    // and what is left (a row owing nothing takes 0), and the sum paid is
    // returned.
    double autoPay(std::optional<double> limit = std::nullopt);
    // True when auto pay has bills to pay: the rows are read and hold one.
    bool hasBillsToPay();
    // What auto pay lacks when it has no bill to pay: the partner, without
    // whom no bill can be chosen, else the bills themselves.
    static QString autoPayMissingText(const PartnerFundSide& side, bool partnerChosen);
    // Double click on the ThisPay cell of the current row with the amount of
    // the document: the rest is the amount less `allocated`; more than
    // NotPay gives NotPay, else the payment adds the rest to ThisPay and the
    // receipt sets ThisPay to the rest. The row is left in edit.
    void fillFromAmount(double amount, double allocated, bool receipt);

    // The print statement of the rows, under the printed captions.
    PrintStatement printStatement(bool receipt) const;

private:
    void persist(DataSet& ds);
    Params ownerParam() const { return {{QStringLiteral("o"), owner_}}; }

    Database& db_;
    QString owner_;
    SqlDataSet rows_;
};

}  // namespace qv
