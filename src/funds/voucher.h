#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "documents/bill_print.h"
#include "funds/fund_store.h"

namespace qv {

// What sets the three vouchers apart: the expense voucher (items of Fare,
// money out), the other-income voucher (income types of OtherType, money
// in) and the other-expense voucher (expense types of OtherType, money out).
struct VoucherKind {
    QString moduleCode;    // FrmOtherFare / FrmOtherInCome / FrmOtherOutCome
    QString caption;       // "费用单" / "其他收入单" / "其他支出单"
    QString masterTable;   // GoodsFare / GoodsIncome / GoodsOutcome
    QString detailTable;   // DetailFare / DetailIncome / DetailOutcome
    QString itemTable;     // Fare / OtherType
    QString itemType;      // the OtherType kind the item picker lists ("支出" / "收入")
    bool income = false;   // money into the account
    QString ledgerType;    // "费用支出" / "其他收入" / "其他支出"
    QString totalLabel;    // "费用总额:" / "收入总额:" / "支出总额:"
    QString accountLabel;  // "付款帐户:" / "收款帐户:"
    QString zeroTotal;     // the refusal of a total of 0
    QString reportClass;   // GoodsFare / GoodsInCome / GoodsOutCome
    QString accountTitle;  // print caption of the account: 付款帐号 / 收入帐号 / 支出帐号
    QString itemWord;      // print captions of the lines and the missing item: 费用 / 收入 / 支出
    // The footer total shows the account set's amount decimals (the
    // expense voucher); otherwise its shortest form.
    bool fixedFooter = false;

    static const VoucherKind& fare();
    static const VoucherKind& otherIncome();
    static const VoucherKind& otherExpense();
};

// The header of a voucher as the window holds it.
struct VoucherHeader {
    QDate date;
    QString totalText;  // as typed
    QString accountNo;
    QString clerkCode;
    QString clerkName;
    QString originalNo;
    QString remarks;
    QString department;
};

// One voucher kind's logic: the checks of a save, the posting and its
// reversal, a stored voucher read back, the item look-up and the print
// statements. The lines (FareId, ItemSum, Brief) come from the window in
// grid order. Every line must name its item: a save with a line without one
// is refused ("第n行费用项目不能为空!", the kind's own word for the item).
//
// Posting of a voucher that names an account: its total off the account
// (income: onto it), one ledger row per line with the line amount as money
// out (income: in) under the voucher's number, briefed with the item code,
// the line's summary and the clerk. A voucher without an account posts
// nothing. Editing takes the stored version back (its account and total as
// stored, read inside the transaction), deletes its lines and ledger rows,
// and posts anew under the same number; deleting takes it back for good.
class VoucherStore : public FundStore {
public:
    VoucherStore(Database& db, const VoucherKind& kind, const FundTables& tables);

    const VoucherKind& kind() const { return kind_; }

    // What the next save stores.
    VoucherHeader header;
    QList<Row> lines;

    // The total as it will be stored; nothing when it is no number.
    std::optional<double> total() const;

    // Reads a stored voucher into `header` and `lines`; false when none.
    bool show(const QString& fundBillNo);

    // Whether the item code is one the kind's lines may carry (Fare, or
    // OtherType of any type).
    bool itemExists(const QString& code);

    PrintStatement printMaster(const QString& fundBillNo) const;
    PrintStatement printDetail(const QString& fundBillNo) const;

protected:
    bool ValidateBill() override;
    void WriteFundBill(FundContext& ctx) override;
    void StoreLines(FundContext& ctx) override;
    void UndoFundBill(FundContext& ctx) override;

private:
    void reverse(FundContext& ctx);

    const VoucherKind& kind_;
};

}  // namespace qv
