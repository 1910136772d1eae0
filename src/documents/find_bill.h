#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "foundation/database.h"

namespace qv {

class SqlDataSet;

// The operator whose documents alone a session may see: the user's name when
// the account set shows operators only their own documents (OwnBillsOnly)
// and the user's duty is "操作员"; empty when every document is shown. Every
// list of stock documents (the window's own list, its stepping and the search
// dialog) applies it, so a restricted user reaches no other user's document.
// Orders store the user's code rather than the name, so for the order
// tables (`masterTable`) the restriction compares the code.
QString ownBillsOperator(const QString& masterTable = QString());

// The stock-document kinds as the search dialog sorts them by master table.
enum class FindBillGroup {
    Purchase,    // GoodsInOrder, GoodsIn, GoodsInT: partner Supplier, clerk Operationer
    Sales,       // GoodsOutOrder, GoodsOut, GoodsOutT: partner Client, clerk Operationer
    CostAdjust,  // GoodsChgPrice: no partner, no clerk name
    Other,       // every other kind: no partner, clerk Clerk
};
FindBillGroup findBillGroup(const QString& masterTable);

// The kinds whose window hides the partner controls of the search dialog.
bool findBillHidesPartner(const QString& masterTable);
// The kinds whose amount column the search dialog shows only to users who
// may see cost prices (right "RRun" on "SysCostPrice").
bool findBillAmountIsCost(const QString& masterTable);

// What the user typed or picked in the search dialog. A picked record keeps
// its code beside the text; a code never picked is empty.
struct FindBillInput {
    QDate from;
    QDate to;
    QString billNo;  // part of the number or of the ticket number
    QString goodsText;
    QString goodsCode;
    QString partnerText;  // part of the partner's name
    QString partnerCode;
    QString department;  // compared with the stored code exactly
    QString clerkText;
    QString clerkCode;
    QString remark;  // part of the remark
};

// The list of the search dialog of stock documents: one row per document of
// the kind that has at least one line, with the columns Dates, BillNo,
// OriginalNo, ClientName, TotalSum (sum of the line amounts that meet the
// goods condition), ClerkName, Remark, Operator and Department, newest first.
//
// Typed texts are matched literally: "contains" conditions escape LIKE's
// wildcards, and every value is bound.
class FindBillQuery {
public:
    // Throws std::invalid_argument unless both names are plain table names.
    FindBillQuery(Database& db, const QString& masterTable, const QString& detailTable);

    FindBillGroup group() const { return group_; }
    const QString& masterTable() const { return master_; }
    const QString& detailTable() const { return detail_; }

    // The statement of the list in three parts, and its values. It gives a
    // row a document (the amount of its lines a value of the row), newest
    // first, so the list is read in short steps of whole days.
    struct Statement {
        QString select;  // with the sources
        QString where;   // the date range, each non-empty condition, sales
                         // lists without numbers beginning with "L", the
                         // own-bills restriction and the lines condition
        QString tail;    // the order
        Params params;
        QString text() const { return select + where + tail; }
    };
    Statement statement(const FindBillInput& input) const;

    // Runs the search into the dialog's dataset (replacing its rows): the
    // first step is read here, the rest by list.readStep() (the dialog
    // reads them from its event loop).
    void open(SqlDataSet& list, const FindBillInput& input) const;
    // The whole list at once.
    QList<Row> rows(const FindBillInput& input) const;

private:
    Database& db_;
    QString master_;
    QString detail_;
    FindBillGroup group_;
    bool detailHasSums_ = true;
};

// The search dialog of money documents, by master table:
//   GoodsGet (receipts)  partner "客户",  Client.Id = a.Client,       PaySum
//   GoodsPay (payments)  partner "供应商", Supplier.Id = a.Supplier,   PaySum
//   GoodsFare, GoodsIncome, GoodsOutcome   "经办人", Operationer.Id = a.Clerk, FareSum
//   GoodsBank (transfers)                  "经办人", Operationer.Id = a.Clerk, Sums
// Returned receipts and payments (PayType "退货" and "退货冲应收" / "退货冲应付")
// are never listed. Rows carry FundBillNo, Dates, Name (the partner's or
// clerk's name), the amount under its own column name, and Remarks.
class FindFundBillQuery {
public:
    // Throws std::invalid_argument for a table that is none of the six.
    FindFundBillQuery(Database& db, const QString& masterTable);

    const QString& masterTable() const { return master_; }
    // The partner column of the master table: Client, Supplier or Clerk.
    const QString& partnerField() const { return partnerField_; }
    // The partner label's and third column's text.
    const QString& partnerTitle() const { return partnerTitle_; }
    // The amount column shown fourth.
    const QString& amountField() const { return amountField_; }

    // Dates, then a number containing `billNo`, then the partner: a picked
    // partner by its code, typed text by any part of the partner code stored
    // in the document.
    Condition condition(const QDate& from, const QDate& to, const QString& billNo, const QString& partnerText,
                        const QString& partnerCode) const;
    QString statement(const Condition& condition) const;
    void open(SqlDataSet& list, const Condition& condition) const;
    QList<Row> rows(const Condition& condition) const;

private:
    Database& db_;
    QString master_;
    QString partnerField_;
    QString partnerTitle_;
    QString joinTable_;
    QString amountField_;
    QString returnType_;  // the second returned PayType; empty: no filter
};

}  // namespace qv
