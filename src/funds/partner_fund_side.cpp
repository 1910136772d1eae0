/*
 * Supplies the two fixed descriptions, one for paying suppliers and one for collecting from
 * clients, that let a single window, store and bill dialog serve both documents. Each accessor
 * fills its record once and hands out a reference to it, and the shared code then reads table
 * names, texts and the receipt flag from there. Pay types are matched by their stored text, so the
 * strings here have to agree with what the database holds.
 */
#include "funds/partner_fund_side.h"

namespace qv {

const PartnerFundSide& PartnerFundSide::payment() {
    // The lambda runs once, on the first call, and the static then lives until the program ends.
    // That lifetime is what lets windows and dialogs keep a plain reference to the side.
    static const PartnerFundSide s = [] {
        PartnerFundSide p;
        p.receipt = false;
        p.moduleCode = QStringLiteral("FrmFundPay");
        p.masterTable = QStringLiteral("GoodsPay");
        p.detailTable = QStringLiteral("DetailPay");
        p.partnerColumn = QStringLiteral("Supplier");
        p.partnerTable = QStringLiteral("Supplier");
        p.billTable = QStringLiteral("GoodsIn");
        p.billLines = QStringLiteral("DetailGsIn");
        p.orderTable = QStringLiteral("GoodsInOrder");
        // The order is significant: index 0, 1 and 2 must match PayKind::Settle, Advance and
        // Apply, because the type combo is filled from this list and its index is used as the
        // kind.
        p.payTypes = {QStringLiteral("应付款"), QStringLiteral("预付款"), QStringLiteral("预付转应付")};
        p.openingBillNo = QStringLiteral("期初欠付");
        p.ledgerType = QStringLiteral("进货付款");
        p.partnerWord = QStringLiteral("供应商");
        p.caption = QStringLiteral("进货付款单");
        p.noPartnerToSelect = QStringLiteral("请先选择供应商!");
        p.partnerOrAmountMissing = QStringLiteral("请输入供应商和付款金额,否则不能保存!");
        p.allocationMissing = QStringLiteral("请点击'选择应付进货单'对单付款,否则不能保存!");
        p.allocationMismatch = QStringLiteral("总金额和对单付款明细金额累计不相等,请重新分配!");
        p.paidOnBill = QStringLiteral("此单为进货单直接付款,不能修改!");
        p.advanceOfOrder = QStringLiteral("此单为订货单直接预付款,不能修改!");
        p.reportClassSettle = QStringLiteral("GoodsPay1");
        p.reportClassAdvance = QStringLiteral("GoodsPay2");
        return p;
    }();
    return s;
}

const PartnerFundSide& PartnerFundSide::receiptSide() {
    static const PartnerFundSide s = [] {
        PartnerFundSide p;
        p.receipt = true;
        p.moduleCode = QStringLiteral("FrmFundGet");
        p.masterTable = QStringLiteral("GoodsGet");
        p.detailTable = QStringLiteral("DetailGet");
        p.partnerColumn = QStringLiteral("Client");
        p.partnerTable = QStringLiteral("Client");
        p.billTable = QStringLiteral("GoodsOut");
        p.billLines = QStringLiteral("DetailGsO");
        p.orderTable = QStringLiteral("GoodsOutOrder");
        p.payTypes = {QStringLiteral("应收款"), QStringLiteral("预收款"), QStringLiteral("预收转应收")};
        p.openingBillNo = QStringLiteral("期初欠收");
        p.ledgerType = QStringLiteral("销售收款");
        p.partnerWord = QStringLiteral("客户");
        p.caption = QStringLiteral("销售收款单");
        p.noPartnerToSelect = QStringLiteral("请先选择客户!");
        p.partnerOrAmountMissing = QStringLiteral("请输入客户编码和收款金额,不能保存!");
        p.allocationMissing = QStringLiteral("请点击'选择应收销售单据'对单付款,否则不能保存!");
        p.allocationMismatch = QStringLiteral("收款总金额和对单收款明细金额累计不相等,请重新分配!");
        p.paidOnBill = QStringLiteral("此单为销售单直接收款,不能修改!");
        p.advanceOfOrder = QStringLiteral("此单为订货单直接预收款,不能修改!");
        p.reportClassSettle = QStringLiteral("GoodsGet1");
        p.reportClassAdvance = QStringLiteral("GoodsGet2");
        return p;
    }();
    return s;
}

int PartnerFundSide::kindOf(const QString& payType) const {
    // value() yields an empty string instead of asserting if the list is too short. On the payment
    // side "预付款" gives 1, while "预付转应付" falls through to 2.
    if (payType == payTypes.value(PayKind::Settle)) return PayKind::Settle;
    if (payType == payTypes.value(PayKind::Advance)) return PayKind::Advance;
    return PayKind::Apply;
}

bool isReturnPayType(const QString& payType) {
    return payType == QStringLiteral("退货") || payType == QStringLiteral("退货冲应收") ||
           payType == QStringLiteral("退货冲应付");
}

}  // namespace qv
