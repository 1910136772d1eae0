#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// What sets the payment to a supplier and the receipt from a client apart:
// their tables, texts and signs. Everything else of the two documents is
// one logic over one of these.
struct PartnerFundSide {
    bool receipt = false;
    QString moduleCode;      // "FrmFundPay" / "FrmFundGet"
    QString masterTable;     // GoodsPay / GoodsGet
    QString detailTable;     // DetailPay / DetailGet
    QString partnerColumn;   // Supplier / Client (of the master)
    QString partnerTable;    // Supplier / Client
    QString billTable;       // GoodsIn / GoodsOut: the bills settled
    QString billLines;       // DetailGsIn / DetailGsO
    QString orderTable;      // GoodsInOrder / GoodsOutOrder: orders holding an advance
    QStringList payTypes;    // the three payment types, index = kind
    QString openingBillNo;   // "期初欠付" / "期初欠收"
    QString ledgerType;      // "进货付款" / "销售收款"
    QString partnerWord;     // "供应商" / "客户"
    QString caption;         // "进货付款单" / "销售收款单"

    // Messages of the checks.
    QString noPartnerToSelect;  // select bills without a partner
    QString partnerOrAmountMissing;
    QString allocationMissing;
    QString allocationMismatch;
    QString paidOnBill;      // edit refused: made by a bill
    QString advanceOfOrder;  // edit refused: an order's advance

    // The print classes of settling payments (kinds 0 and 2) and advances.
    QString reportClassSettle;
    QString reportClassAdvance;

    static const PartnerFundSide& payment();
    static const PartnerFundSide& receiptSide();

    // Kind of a stored pay type: 0 and 1 by their texts, 2 for the third
    // type and any other text.
    int kindOf(const QString& payType) const;
};

// Payment kinds (the index of the payment type).
namespace PayKind {
constexpr int Settle = 0;   // "应付款" / "应收款": settles bills through an account
constexpr int Advance = 1;  // "预付款" / "预收款": raises the partner's advance balance
constexpr int Apply = 2;    // "预付转应付" / "预收转应收": spends the advance on bills
}  // namespace PayKind

// Pay types no operation writes, which the payment and receipt windows
// skip when stepping through their documents.
bool isReturnPayType(const QString& payType);

}  // namespace qv
