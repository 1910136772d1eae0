#pragma once

#include <QDate>
#include <QString>

#include "documents/bill_print.h"
#include "funds/fund_allocation.h"
#include "funds/fund_store.h"
#include "funds/partner_fund_side.h"

namespace qv {

// The header of a payment or receipt as the window holds it.
struct PartnerFundHeader {
    QDate date;
    QString partnerCode;
    QString partnerName;   // as the partner edit shows it
    int kind = PayKind::Settle;
    QString amountText;    // as typed
    QString accountNo;
    QString clerkCode;
    QString clerkName;
    QString originalNo;
    QString remarks;
};

// A payment to a supplier or a receipt from a client: the checks of a save,
// the posting of a saved document and its reversal, the edit refusals, a
// stored document read back for the screen, and its print statements.
//
// Posting, by kind (payment; the receipt's account moves the other way and
// its ledger row is a "销售收款" receipt):
//   kind 0 "应付款"      account −amount, one "进货付款" ledger row
//   kind 1 "预付款"      partner Balance +amount, account −amount, one ledger row
//   kind 2 "预付转应付"  partner Balance −amount, no account, no ledger row
// An account is moved and a ledger row written only when the header names
// one. Kinds 0 and 2 store one detail row per allocation row, kind 1 none;
// each row's discount (ThisDecSum) is added to its bill's DecSum, and their
// sum is the header's DecSum. Editing takes the stored version back (read
// inside the transaction) before posting anew under the same number;
// deleting takes it back for good and clears the link of the purchase or
// sales bill that paid directly with it, or of the order whose advance it
// is. A Balance update that meets no partner fails the save or delete.
//
// A kind-2 document spends the advance balance and no money: its amount is
// above zero and none of its allocation rows below it (a negative set-off
// would raise the advance with no money received), and its amount
// may not exceed the partner's Balance (an edited document's own stored
// amount counted back), or the bills would read as paid while the debt
// stays owed. The save refuses it before the transaction with a message
// naming the balance, and again inside it against the Balance as stored
// then, since another workstation may have spent the advance meanwhile.
// For the same reason no save or delete of an advance (kind 1) may take the
// Balance below zero where it lowers it: an advance already spent is not
// deleted or lowered below what was spent.
//
// In every kind, no allocation row may leave its bill with more received
// than it owes or less than nothing received (allocationRefusal): a
// negative amount of kind 0 is a refund of what the bill received, no
// more; nor may a delete (deleteRefusal). Refused before the transaction
// and again inside it, as stored then.
class PartnerFundStore : public FundStore {
public:
    PartnerFundStore(Database& db, const PartnerFundSide& side, FundAllocation& allocation);

    const PartnerFundSide& side() const { return side_; }
    FundAllocation& allocation() { return allocation_; }

    // The header the next save stores (the window collects it first).
    PartnerFundHeader header;
    // The kind of the header (set from the type at the start of a save).
    int PayKind = PayKind::Settle;

    // The amount of the header as it will be stored; nothing when the text
    // is empty or no number.
    std::optional<double> amount() const { return typedAmount(header.amountText); }

    // Reads a stored document into `header` (the partner's and clerk's
    // names, the amount as stored) and rebuilds the allocation from its
    // rows. `knownType` is false for a stored type other than the three
    // (kind 2 then). False when no such document is stored.
    bool show(const QString& fundBillNo, bool* knownType = nullptr);

    // The print statements and class of a shown document of a kind.
    PrintStatement printMaster(const QString& fundBillNo, int kind) const;
    QString reportClass(int kind) const;

    // The partner's advance balance (0 when there is none) and whether the
    // partner table has the code.
    double partnerBalance(const QString& code);
    bool partnerExists(const QString& code);

    // The partner's Balance once the stored document `editNo` (when it is
    // one of the partner's) is taken back: what a kind-2 document may
    // spend, what a kind-1 document adds to.
    double advanceAvailable(const QString& code, const QString& editNo);
    // The refusal of a kind-2 amount beyond the advance `available`.
    QString advanceShortText(double amount, double available) const;

    // The refusal of allocation `rows` (BillNo, ThisPay, ThisDecSum) of the
    // header's partner that would leave a bill, or the opening debt, with
    // more received than it owes or less than nothing received, counting
    // every stored document except `editNo` (the one the save replaces):
    // a bill owes its line amounts less what was returned against it, and
    // has received what the documents applied to it and its discount; the
    // opening debt owes the partner's FirstOwe and has received what the
    // partner's documents applied to it. A bill already beyond either end
    // (a return after it was paid) may be brought back towards its figure.
    // Empty when every bill stays within. `partner` owns the opening debt;
    // `deleting` words the refusal for the delete of `editNo` (its rows
    // then given with nothing applied).
    QString allocationRefusal(const QList<Row>& rows, const QString& editNo, const QString& partner,
                              bool deleting = false);
    // The same for deleting the stored document `no` of `partner`: its rows
    // taken off their bills (a refund deleted, a receipt deleted under a
    // refund).
    QString deleteRefusal(const QString& no, const QString& partner);

protected:
    bool ValidateBill() override;
    void WriteFundBill(FundContext& ctx) override;
    void StoreLines(FundContext& ctx) override;
    void UndoFundBill(FundContext& ctx) override;
    bool EditRefused(const Row& stored) override;
    bool CheckDelete(const QString& editNo) override;

private:
    // Takes back the stored document's balance, discounts, ledger rows and
    // account.
    void reverse(FundContext& ctx);
    void moveBalance(const QString& partner, double amount);
    // False (after the message) when a kind-2 `amount` exceeds `available`.
    bool advanceCovers(double amount, double available);
    // What a stored document added to its partner's Balance.
    double balanceEffect(const Row& stored) const;
    // A Balance going from `before` to `after` is lowered below zero.
    static bool advanceLostBelowZero(double before, double after);
    QString advanceBelowZeroText(double after, bool deleting) const;
    // Inside a save or delete: the partner's Balance, `before` it began, not
    // lowered below zero; else the message and FundRefused.
    void requireAdvanceKept(const QString& partner, double before, bool deleting);
    QString brief() const;
    // The refusal of a kind-2 amount that is not above zero, or of an
    // allocation row below zero; empty when there is none.
    QString setOffNotPositiveText(const QList<Row>& rows) const;
    // What a bill (or the opening debt of the header's partner) owes and
    // has received.
    struct BillFigures {
        double owed = 0;
        double received = 0;           // by every stored document
        double receivedElsewhere = 0;  // by the documents other than `editNo`
    };
    // The figures of each bill, in the order given.
    QList<BillFigures> billFigures(const QStringList& bills, const QString& editNo, const QString& partner);
    QString billLabel(const QString& billNo) const;

    const PartnerFundSide& side_;
    FundAllocation& allocation_;
    QList<Row> lines_;  // the allocation rows of the save in progress
    QList<Row> checkedRows_;  // the allocation rows ValidateBill checked
};

}  // namespace qv
