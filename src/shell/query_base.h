#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "shell/footer_sums.h"
#include "foundation/sql_dataset.h"
#include "shell/window_metadata.h"

namespace qv {

// "日期: 从2026-12-01 到 2026-12-14": the date caption of a query window.
QString dateRangeCaption(const QDate& from, const QDate& to);

// The marks a sorted column's title ends with.
QString sortMarkAscending();   // "▲"
QString sortMarkDescending();  // "▼"
// The title without a trailing sort mark (blanks at the end ignored).
QString stripSortMark(const QString& title);

// Sorting a grid by clicking its column titles: the first click on a column
// sorts ascending and marks its title "▲", the next descending with "▼",
// and so on; clicking another column first takes the mark off the column
// sorted before.
struct TitleSortStep {
    QString previousField;  // column whose mark goes (empty: none)
    QString sortText;       // "Field ASC" / "Field DESC" for DataSet::setSort
    QString title;          // the clicked column's new title
};
TitleSortStep titleSortStep(QString& sortField, const QString& clickedField, const QString& clickedTitle);

// The logic of a query window: its module, its layout, its condition and
// statement, the rows of the last run and the texts its print carries.
// The window shows what this holds; everything that touches the database
// runs here.
//
// A query window sets SelectText and OrderText (or overrides statementText
// for a statement of another shape); its opener, or its own find, hands
// over the condition:
//
//   q.setCondition(dialog.condition(), dateRangeCaption(from, to));
//   q.runQuery();
class QueryWindowLogic {
public:
    QueryWindowLogic();
    virtual ~QueryWindowLogic();
    QueryWindowLogic(const QueryWindowLogic&) = delete;
    QueryWindowLogic& operator=(const QueryWindowLogic&) = delete;

    // --- fields the windows and their openers read and write --------------
    QString ModuleCode;   // the window's component name: module id of its rights
    QString ModuleName;   // from SystemModule: caption, log name, printed subtitle
    bool ModuleKnown = false;
    QString TableCode;    // layout code from ModuleTable (empty without a row)
    Condition Where;      // the condition (text without WHERE, bound values)
    QString DateCaption;  // the date range as readable text
    QString CondCaption;  // the other conditions as readable text
    QString HelpFile;     // the window's help page name
    QString SortField;    // field of the column the rows are sorted by

    // The fixed parts of the window's statement. FixedWhere, when set, is a
    // clause of the window's own (no typed values) that always stands in
    // front of the condition, such as the open lines of an order query.
    QString SelectText;
    QString FixedWhere;
    QString OrderText;

    // The rows of the last run (read-only).
    SqlDataSet ADOQueryBill;
    // The visible layout columns, in order.
    QList<GridColumn> Columns;

    QString WhereText() const { return Where.whereText; }

    // --- window life -----------------------------------------------------
    // Reads the module's name, writes the "进入" row under it and reads the
    // layout (code and visible columns) from the window metadata.
    void openModule(const QString& moduleCode);
    // Reads the layout's visible columns again (after the layout editor).
    void reloadColumns();
    // Writes the "退出" row under the window's own name and closes the rows.
    void closeModule();

    // Fields a window sums in its footer besides those the window metadata
    // names (exact names).
    QStringList FooterSumFields;
    // Columns of the statement that hold money: each run declares them
    // numbers in the set's amount decimals ("金额小数", DecimalMask), so
    // their cells, footer totals, print and exports show every amount in
    // that one format. Each must be a column the statement returns.
    QStringList MoneyFields;

    // The footer cells of the layout's columns (a window with footers of its
    // own gives them here).
    virtual QList<FooterCell> footerCells() const;
    // The summed fields, in column order.
    QStringList summedFields() const;

    // --- condition and statement -----------------------------------------
    // The find button's first step: the condition and its caption go, the
    // date caption and the rows shown stay.
    void clearCondition();
    // Takes a condition dialog's result; CondCaption is its caption.
    void setCondition(const Condition& cond, const QString& dateCaption);
    // The statement run: SelectText + FixedWhere and the condition + OrderText.
    virtual QString statementText() const;
    // The WHERE clause of the statement (FixedWhere and the condition).
    QString statementWhere() const;
    // Runs the statement with the condition's values on the account-set
    // connection and keeps the rows, sorted again by the column sorted
    // before. Throws DbError; the rows shown before stay then.
    //
    // The rows are read in steps (SqlDataSet::openInSteps), each a short
    // read of its own, so a long query never holds the account set against
    // another workstation's save. runQuery() reads every step before it
    // returns; startQuery() reads the first and leaves the rest to
    // ADOQueryBill.readStep() (a window reads them from its event loop).
    // A grouped statement is staged the same way (SqlDataSet::openStatement):
    // its rows come with the last step.
    // A window whose rows come from a core of its own (not from its
    // statement text) opens them in its override, in steps the same way.
    void runQuery();
    virtual void startQuery();
    // The fields the window reads besides its visible columns and sums
    // (drill-down keys, fields its own code reads by name); the rows hold
    // only the columns of these, the layout's visible columns, the summed
    // fields, the declared fields and the order. Empty with
    // ReadAllColumns set (the default): every column is read.
    QStringList KeptFields;
    bool ReadAllColumns = true;
    // The fields the rows hold (empty: all).
    QStringList readFields() const;
    // Declares MoneyFields in the set's amount decimals as they are now.
    void declareMoneyFields();
    // Closes the rows (the clear button).
    void clearQuery();

    // --- sorting ---------------------------------------------------------
    // A click on the title of the column showing `field`; nothing (no step)
    // while there are no rows. Sorts the rows already loaded.
    std::optional<TitleSortStep> titleClick(const QString& field, const QString& title);

    // --- printing --------------------------------------------------------
    // The page header: report title, module name, an empty line, the date
    // caption and the condition caption.
    virtual QStringList printHeaderLines() const;
    // The page footer: "操作员:" + user + "  打印时间:" + time.
    QString printFooterLine(const QDateTime& now = QDateTime::currentDateTime()) const;
};

}  // namespace qv
