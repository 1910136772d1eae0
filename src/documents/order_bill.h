#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "documents/bill_store.h"

namespace qv {

// The header of a sales or purchase order as its window holds it.
struct OrderHeader {
    QDate date;
    QString partnerCode;  // client or supplier: the partner edit's code
    QString partnerName;  // its text
    QString clerkCode;
    QString clerkName;
    QString storageCode;  // the header warehouse: every line is stored with it
    QString originalNo;   // ticket number
    QDate giveDate;       // delivery date
    QString givePlace;    // delivery place
    QString advanceText;  // the advance as typed (EditPay)
    QString accountNo;    // the account the advance went through
};

// What a bill made from an order takes from it: the stored order's header
// and its lines still open, each with its open quantity and the order's
// number in OrderNo.
struct OrderForBill {
    QString orderNo;
    QString originalNo;
    QString partnerCode;
    QString partnerName;
    QString clerkCode;
    QString clerkName;
    QString givePlace;
    QString department;
    QString remark;
    QString storageCode;  // the first order line's warehouse
    QString storageName;
    QList<Row> lines;     // GoodsId ... Factory, Quantity open, OrderNo
};

// The sales order (GoodsOutOrder / DetailOutOrder) and the purchase order
// (GoodsInOrder / DetailInOrder): checks, the lines stored with the header's
// warehouse and their positions, the master row, and the advance.
//
// An advance is a fund bill of its own ("预收款" in GoodsGet for a sales
// order, "预付款" in GoodsPay for a purchase order) that the order's save
// creates, rewrites or deletes in the same transaction, moving the account's
// and the partner's balance by relative updates and keeping one fund-ledger
// row. An order that carries an advance cannot be deleted, nor can one that
// a bill made from it names. Orders move no stock.
//
// Orders are not bound to their month; their advance is: an advance whose
// fund bill lies in a closed month stays as it is (changing or removing it
// is refused), and a new one cannot be dated into a closed month.
//
// What the bills made from an order delivered (BeQuantity) is theirs: a
// save keeps it as stored, whatever the window shows, and refuses to lower
// a goods below it.
class OrderBill : public BillStore {
public:
    enum class Side { Sales, Purchase };
    OrderBill(Database& db, Side side);

    OrderHeader header;
    // The computer's calendar date, which advance numbers carry; tests set
    // their own.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    Side side() const { return side_; }
    // "Client" / "Supplier": the order's and the fund bill's partner column.
    QString partnerField() const;
    // GoodsGet / GoodsPay and their prefix and pay type.
    QString fundTable() const;
    QString fundPrefix() const;
    QString payType() const;

    // The advance as typed: nothing when the text is no number; 0 when empty.
    static std::optional<double> advanceOf(const QString& text);

    // The header of a loaded order with the names looked up; the warehouse
    // is the first line's.
    OrderHeader headerOf(const Row& master, const QList<Row>& lines);
    // What the partner owes (sales: the client's receivables) or is owed
    // (purchase), from the opening debt, the bills and the payments of the
    // partner named by code or by the edit's text; nothing when no row sums.
    QVariant partnerBalance(const QString& code, const QString& text);
    // The stored order `orderNo` read for the bill that fulfils it.
    OrderForBill forBill(const QString& orderNo);
    // Default price of a goods line just entered: the partner's last price
    // (rounded to the price decimals) with its rebate, else the goods' first
    // sales price (sales) or purchase price (purchase) and no rebate; the
    // account set's tax rate.
    void fillLinePrice(Row& line, const QString& partnerCode);

    static inline const char* const kSalesDeleteRefusal = "单据已经预收款,请先到收款单删除!";
    static inline const char* const kPurchaseDeleteRefusal = "单据已经预付款,请先到收款单删除!";

protected:
    bool ValidateBill(BillContext& ctx) override;
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    // Refused while the order carries an advance, or while a bill made from
    // it can still change what it delivered ("此单已有销售单XS…,不能删除!",
    // purchase "此单已有进货单JH…,不能删除!"): the bills name the order by
    // its number, which the next order takes again once it is deleted.
    bool CheckDelete(BillContext& ctx) override;
    // Inside the delete: the same test on the bills, throwing when one was
    // saved meanwhile.
    void DeleteBillLinks(BillContext& ctx) override;
    bool FollowsItsMonth() const override { return false; }

private:
    // What the save would do to the advance against its month: the refusal
    // to show (empty when none), and whether the stored advance lies in a
    // closed month and stays untouched.
    struct AdvanceMonth {
        QString refusal;
        bool keptClosed = false;
    };
    AdvanceMonth advanceMonth(const BillContext& ctx);
    // Before saving a stored order again: "G1已发货4,不能少于已发数量!"
    // (purchase: "已收货", "已收数量") when a goods would be left below what
    // was delivered of it.
    bool deliveredKept(BillContext& ctx);
    QString deliveredRefusal(const QString& goods, double quantity) const;
    // The first bill (by number) whose lines name the order and that is
    // neither reversed nor a reversal; empty when none.
    QString firstBillMadeFrom(const QString& orderNo);

    Side side_;
};

}  // namespace qv
