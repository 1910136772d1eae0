#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "documents/bill_store.h"
#include "foundation/condition.h"
#include "foundation/sql_dataset.h"

namespace qv {

// The documents a stock-document window keeps in its list and steps through.
struct BillListScope {
    enum class Kind {
        Month,  // the business date's month (set-up)
        Range,  // the date range of the last search
        All,    // every document (the recipe bill)
        Bill,   // one document by its number (opened from a query)
        None,   // no stored documents (an entry without dated masters: the opening stock)
    };
    Kind kind = Kind::Month;
    QDate from;
    QDate to;
    QString billNo;  // Kind::Bill
};

// The logic under a stock-document window (TMDIBaseBill): the document list
// and the lines on screen, the number shown, and the actions of the window's
// buttons on them. The saving, deleting and their guards are the document
// kind's BillStore; this class hands it the rows on screen and writes back
// what the save stored.
//
// The two datasets hold copies of stored rows and are never written back
// themselves:
//   master()  the list (AdoqBillMast): every column of the master table, in
//             date order; in add state an in-memory "新单" row is appended;
//   lines()   the lines of the current document (AdoqBillDlt): the line
//             table's columns and the goods columns joined in.
//
// Every list is restricted to the user's own documents when the session says
// so (ownBillsOperator), so neither the list nor stepping through it reaches
// another user's document.
class BillWindowLogic {
public:
    BillWindowLogic(Database& db, BillStore& store);

    Database& database() { return db_; }
    BillStore& store() { return store_; }
    const BillTables& tables() const { return store_.tables(); }

    SqlDataSet& master() { return master_; }
    SqlDataSet& lines() { return lines_; }

    // The number shown (EditNo): "新单" for a document not yet saved, the
    // stored number of the document on screen, or empty when none is shown.
    QString EditNo;

    // --- the lines' statement ------------------------------------------------
    // The statement of one document's lines with the value bound to
    // ":BillNo", ordered by ItemIndex. By default every line column with the
    // goods' Name (as GoodsName), Unit, Barcode, Factory, Standard, Model,
    // Brand, Unit1 and QtyRate, and the warehouse's name as StorageName when
    // the lines have a StorageNo. A kind with other joins sets its own.
    void setLineStatement(const QString& sql) { lineSql_ = sql; }
    const QString& lineStatement() const { return lineSql_; }
    static QString defaultLineStatement(Database& db, const BillTables& tables);

    // --- the list -------------------------------------------------------------
    // The business month's documents (all of them for the recipe bill).
    void openMonthList();
    // The documents dated from..to (after a search).
    void openRange(const QDate& from, const QDate& to);
    // The one document of that number (without regard to case), as a query
    // window shows it; an empty list when there is none (or it is another
    // user's where the session keeps users to their own documents).
    void openBill(const QString& billNo);
    // Reads the list again with its present scope; the first row is current.
    void reloadList();
    // Run between two steps of a long list, which is read in short steps
    // (a window turns its event loop there, so it keeps painting).
    std::function<void()> betweenSteps;
    const BillListScope& scope() const { return scope_; }
    // The list's condition (dates and own documents).
    Condition listCondition() const;

    // The document standing in the list: EditNo, the store's CurrentBillNo
    // and the lines follow the current row of master().
    void showCurrent();
    // Puts the list on a number (without regard to case) and shows it; false
    // when the number is not in the list.
    bool locate(const QString& billNo);

    // Lines of the current row of master(), read afresh.
    void loadLines();
    // The grid empty (lines closed).
    void closeLines() { lines_.close(); }

    enum class Move { Prior, Next, First, Last };
    struct StepResult {
        bool shown = false;    // a document is on screen after the step
        bool hitStart = false; // the list's start was hit (prior, first)
        bool hitEnd = false;   // the list's end was hit (next, last)
    };
    // Steps through the list and shows the document reached. Prior and next
    // count the start or end as hit only when they could not move; first
    // and last always do. An empty list shows nothing.
    StepResult step(Move move);

    // --- the rows handed to the store -------------------------------------------
    Row currentMaster() const;
    // The lines in grid order.
    QList<Row> lineRows() const;

    // --- the buttons' actions ---------------------------------------------------
    // Add: the list read again, an in-memory "新单" row appended and current,
    // no lines, EditNo "新单". (The add right is the window's check.)
    void startNew();
    // Copy: the store's copy guards; on true EditNo is "新单" and the master
    // row has lost the copied document's marks, the lines stay.
    bool beginCopy(BillState state);
    // Edit: the store's edit right and guards against the stored row.
    // `shownAgain`: the document was changed or deleted elsewhere since it
    // was loaded, and the list and lines now hold it as stored (nothing,
    // when deleted); the window shows them.
    bool beginEdit(bool* shownAgain = nullptr);
    // Save: the store's save of the rows on screen. On success the rows on
    // screen take what was stored (the number, what the hooks wrote, the
    // lines read back with their new Ids) and EditNo the saved number; on failure they stay as they were, and the
    // next attempt starts over.
    bool save(BillState state);
    // Delete: the store's delete of the document on screen. True when
    // deleted. A delete that reached its transaction, whether committed or
    // rolled back (deleteEnded()), ends with the window's cancel: browse with
    // nothing shown. A refusal before it leaves the document on screen.
    bool deleteBill();
    bool deleteEnded() const { return store_.DeleteWasAttempted(); }
    // Cancel: the list read again, nothing shown (lines closed, EditNo empty).
    void cancel();

    // --- footer -----------------------------------------------------------------
    // Whether a line worked out from a typed number may replace the current
    // line: every figure of it fits (FigureFits), and so does every total of
    // the lines on screen with it in place of the current one.
    bool lineFits(const Row& line) const;
    // Every figure of the rows fits, and so does every column's total.
    static bool linesFit(const QList<Row>& rows);
    // Sums of Quantity and Sums over the lines on screen (a pending edit
    // included), rounded to the account set's quantity and amount decimals.
    double quantityTotal() const;
    double amountTotal() const;
    // The totals as the footer shows them (general number form).
    QString quantityTotalText() const;
    QString amountTotalText() const;

private:
    void openList(const BillListScope& scope);
    void writeBack(const Row& master, const QList<Row>& lines);
    static void writeRecord(DataSet& ds, const Row& values);

    Database& db_;
    BillStore& store_;
    SqlDataSet master_;
    SqlDataSet lines_;
    QString lineSql_;
    BillListScope scope_;
};

}  // namespace qv
