#pragma once

#include <QString>
#include <optional>

#include "components/report/grid_print_ui.h"
#include "components/report/report_engine.h"
#include "components/report/report_template.h"
#include "shell/footer_sums.h"
#include "shell/footer_sums_grid_widget.h"
#include "shell/query_base.h"
#include "shell/root_window.h"

class QAction;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace qv {

class StepScheduler;

// The base of the query and statistics windows: one statement's rows in a
// grid with a footer row of sums, under a caption line that repeats the
// condition, with printing, spreadsheet export, the layout menu and the
// calculator.
//
// A query window:
// - names itself through objectName() (its module code, e.g. "FrmQueryIn")
//   before it is first shown; the module's name, layout and columns come
//   from the window metadata when it is shown;
// - sets SelectText and OrderText (or overrides statementText) and
//   HelpFile in its InitForm, after calling the base;
// - is given its condition by its opener, or by its own find:
//
//     bool TFrmQueryIn::BtFindClick() {
//         if (!TMDIBaseQuery::BtFindClick()) return false;
//         TFrmInCond dlg(this);
//         if (auto c = dlg.ask()) openWith(*c, dateRangeCaption(dlg.from(), dlg.to()));
//         return true;
//     }
//
// The logic (fields, statement, rows, sorting, print texts) is the
// QueryWindowLogic part; the widgets show it.
//
// The window frees itself when it closes, so it is always made with new,
// also when an opener shows it modally with exec().
class TMDIBaseQuery : public TFrmBaseD, public QueryWindowLogic {
    Q_OBJECT
public:
    explicit TMDIBaseQuery(QWidget* parent = nullptr);
    ~TMDIBaseQuery() override;

    // --- components ------------------------------------------------------
    QFrame* Panel1;
    QLabel* LbCaption;     // the date caption
    QToolBar* ToolBar1;
    QToolButton* BtExit;
    QToolButton* BtFind;
    QToolButton* BtPrint;
    QToolButton* BtInterface;
    QToolButton* BtHelp;
    FooterSumsGrid* DBGridEh1;
    QFrame* Panel2;        // totals of the windows
    QLabel* LbReading;     // says that rows are still being read, and how many are
    SumList* DBSumList1;   // sums of the summed columns over ADOQueryBill
    QMenu* PopupMenu2;     // print menu
    QAction* N1;           // "打印报表"
    QAction* N4;           // "打印预览"
    QAction* NPageSet;     // "页面设置"
    QAction* NSJ;          // "报表设计"
    QAction* N7;           // "导出Excel"
    QMenu* PopupMenu1;     // layout menu
    QAction* N2;           // "表格保存"
    QAction* N3;           // "显示控制"

    // Takes a condition (from the opener or the window's find), shows the
    // date caption and runs the statement. Returns whether the rows came.
    bool openWith(const Condition& cond, const QString& dateCaption);
    // Runs the statement again with the present condition; a failing
    // statement is shown in the error box and the window stays as it was.
    // The first rows are shown at once; the rest are read in steps from the
    // event loop (the window paints, scrolls and closes meanwhile, and its
    // footers sum the rows read), LbReading saying so until the last step.
    bool runStatement();
    // Reads the steps left now (the window still paints between them):
    // what prints or is exported is every row. False when a step failed
    // (told, with what is not done); the window then says its rows are not
    // whole, and print, preview and export stop.
    bool finishReading();

    // The page the grid prints on, for the window's life ("页面设置" and
    // "报表设计" change it).
    report::PageSetup PageLayout;
    // The grid as a report: a page header of report title, module name, an
    // empty line, date caption and condition caption; the visible columns
    // and rows with "合计:" and the footer sums; a page footer naming the
    // operator and the time of printing.
    report::GridTable gridReportTable() const;
    report::ReportTemplate gridReportTemplate(const report::GridTable& table, const QDateTime& now) const;
    // What prints: the design saved in "报表设计" laid over the grid as it
    // is now (kept for the window's life), or else the grid as a report.
    report::ReportTemplate printedTemplate(const report::GridTable& table, const QDateTime& now) const;
    report::PreparedReport prepareGridReport(const QDateTime& now = QDateTime::currentDateTime()) const;

    // --- handlers --------------------------------------------------------
    // Checks the browse right, ends the typing in the window's date fields
    // (one half typed is refused, named: settleDateFields) and, on a window
    // carrying its own date range (setDateRange), refuses a range that ends
    // before it starts, leaving the rows as they were (false); then empties
    // the condition and its caption, and the window's override asks its
    // condition dialog or reads its own fields.
    virtual bool BtFindClick();
    // Empties the caption line and closes the rows.
    void BtClearClick();
    // Print and preview of the grid as a report.
    virtual bool N1Click();
    virtual bool N4Click();
    void NPageSetClick();
    void NSJClick();
    // Spreadsheet export of the grid (print right).
    bool N7Click();
    bool BtExcelClick() { return N7Click(); }
    // Checks the print right and reads the rows left; the print menu opens
    // when granted and every row is there.
    bool BtPrintClick();
    // Checks the layout right; the layout menu opens when granted.
    bool BtInterfaceClick();
    bool N2Click();
    bool N3Click();
    // Sorts by the column whose title was clicked.
    virtual void DBGridEh1TitleClick(int column);
    // Starts the calculator.
    void CaculateClick();
    void BtExitClick();
    void BtHelpClick();

protected:
    // The date range of a condition carried on the window itself.
    void setDateRange(QDateTimeEdit* from, QDateTimeEdit* to);
    // acceptDateRange of that range: every run or drill-down that reads the
    // window's dates asks it first.
    bool dateRangeAccepted();

    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The close action: the "退出" row under the window's own name.
    virtual bool FormClose();

    // Builds the grid's columns and footer from the layout.
    void buildGridColumns(bool withFooter);

    // The spreadsheet file the export writes; empty when the user cancels.
    // Asks with a save dialog.
    virtual QString exportFileName();

private:
    // LbReading shows the rows read while steps are left (or that the rows
    // are not whole, after a failed step), else hides.
    void showReading();

    // Reads the steps left from the event loop; a step that comes due while
    // the connection is busy inside a statement or a job waits for its end.
    StepScheduler* steps_;
    // The last step read from the event loop failed (shown): the steps left
    // are read again only when every row is needed (finishReading).
    bool stepFailed_ = false;

    bool entered_ = false;
    bool left_ = false;
    QDateTimeEdit* rangeFrom_ = nullptr;
    QDateTimeEdit* rangeTo_ = nullptr;
    // The design saved in "报表设计" and the print it was made over.
    std::optional<report::ReportTemplate> design_;
    report::ReportTemplate designBase_;
};

}  // namespace qv
