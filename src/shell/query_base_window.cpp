/*
 * Builds a query window's widgets and joins them to the rows of ADOQueryBill, which the grid and
 * the sum list both read. A condition comes in through openWith, runStatement shows the first
 * rows, and steps_ reads the others from the event loop while LbReading tells how far it is.
 * Export and the print menu first go through finishReading, so they work on whole results.
 * InitForm needs objectName() set, because it opens the module under that name. FormClose undoes
 * that entry when the window closes.
 */
#include "shell/query_base_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QCoreApplication>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/controls/wz_date_edit_widget.h"
#include "components/export/spreadsheet_export_ui.h"
#include "components/export/view_grid_ui.h"
#include "foundation/data_modules.h"
#include "shell/base_cond_dialog.h"
#include "shell/mdi_base.h"
#include "shell/window_memory_ui.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/step_scheduler.h"
#include "shell/window_colours_ui.h"

namespace qv {

namespace {

// The bar owns the button, so callers keep the pointer without deleting it. An "&" in the text
// makes the next letter the Alt shortcut that the hint names.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

}  // namespace

TMDIBaseQuery::TMDIBaseQuery(QWidget* parent) : TFrmBaseD(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    resize(780, 520);
    // Narrow margins all round (38 screen pixels), so wide grids keep room.
    PageLayout.leftMargin = PageLayout.topMargin = PageLayout.rightMargin = PageLayout.bottomMargin = 10;

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    BtExit = toolButton(ToolBar1, "BtExit", QStringLiteral("关闭(&E)"), QStringLiteral("关闭本窗口,快捷键[Alt+E]"));
    BtFind = toolButton(ToolBar1, "BtFind", QStringLiteral(" 查询(&F)"), QStringLiteral("按条件进行查询,,快捷键[Alt+F]"));
    BtPrint = toolButton(ToolBar1, "BtPrint", QStringLiteral("打印(&P)"), QStringLiteral("打印表格数据,快捷键[Alt+P]"));
    BtInterface = toolButton(ToolBar1, "BtInterface", QStringLiteral("表格列(&I)"),
                             QStringLiteral("界面显示控制及保存,,快捷键[Alt+I]"));
    BtHelp = toolButton(ToolBar1, "BtHelp", QStringLiteral("帮助(&H)"), QStringLiteral("显示当前帮助,快捷键[Alt+H]"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    LbCaption = new QLabel(QStringLiteral("日期："), Panel1);
    LbCaption->setObjectName(QStringLiteral("LbCaption"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(6, 4, 6, 4);
    p1->addWidget(LbCaption, 1);

    DBGridEh1 = new FooterSumsGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid and DBSumList1 share this one data set, so a run or a step serves both without rows
    // being copied between them.
    DBGridEh1->setDataSet(&ADOQueryBill);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(4, 2, 4, 2);
    LbReading = new QLabel(Panel2);
    LbReading->setObjectName(QStringLiteral("LbReading"));
    LbReading->hide();
    p2->addWidget(LbReading);
    p2->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(ToolBar1);
    main->addWidget(Panel1);
    // Only the grid has a stretch factor, so extra height goes to the rows and the panels keep
    // theirs.
    main->addWidget(DBGridEh1, 1);
    main->addWidget(Panel2);

    DBSumList1 = new SumList(this);
    DBSumList1->setDataSet(&ADOQueryBill);
    connect(&ADOQueryBill, &SqlDataSet::stepRead, this, [this] { showReading(); });
    steps_ = new StepScheduler(ADOQueryBill, this);
    // stepFailed_ is set before showReading, which picks its wording by it. The label behind the
    // error box then already says that rows are missing.
    connect(steps_, &StepScheduler::failed, this, [this](const QString& text) {
        stepFailed_ = true;
        showReading();
        messages().error(text);
    });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N1 = menuItem(PopupMenu2, "N1", QStringLiteral("打印报表"));
    N4 = menuItem(PopupMenu2, "N4", QStringLiteral("打印预览"));
    NPageSet = menuItem(PopupMenu2, "NPageSet", QStringLiteral("页面设置"));
    NSJ = menuItem(PopupMenu2, "NSJ", QStringLiteral("报表设计"));
    N7 = menuItem(PopupMenu2, "N7", QStringLiteral("导出Excel"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N2 = menuItem(PopupMenu1, "N2", QStringLiteral("表格保存"));
    N3 = menuItem(PopupMenu1, "N3", QStringLiteral("显示控制"));

    connect(BtExit, &QToolButton::clicked, this, [this] { BtExitClick(); });
    // The call inside the lambda is virtual, so a click reaches the override of the derived window
    // although the connection is made here.
    connect(BtFind, &QToolButton::clicked, this, [this] { BtFindClick(); });
    connect(BtHelp, &QToolButton::clicked, this, [this] { BtHelpClick(); });
    // The menus open only for a user who holds the right: their items have
    // no check of their own.
    connect(BtPrint, &QToolButton::clicked, this, [this] {
        if (BtPrintClick()) PopupMenu2->popup(QCursor::pos());
    });
    connect(BtInterface, &QToolButton::clicked, this, [this] {
        if (BtInterfaceClick()) PopupMenu1->popup(QCursor::pos());
    });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(); });
    connect(NPageSet, &QAction::triggered, this, [this] { NPageSetClick(); });
    connect(NSJ, &QAction::triggered, this, [this] { NSJClick(); });
    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(DBGridEh1, &FooterSumsGrid::titleClicked, this, [this](int column) { DBGridEh1TitleClick(column); });
    // Escape in the grid closes the window like everywhere else.
    bindFormKeys(DBGridEh1->view());
    // The grid's own memory (its rows' sections) goes with the window.
    giveMemoryBackWhenGone(this);
}

TMDIBaseQuery::~TMDIBaseQuery() = default;

// --- initialisation ---------------------------------------------------------

void TMDIBaseQuery::InitForm() {
    TFrmBaseD::InitForm();
    fillBackground(Panel1, kPanelColour);
    fillBackground(Panel2, kPanelColour);
    fillBackground(ToolBar1, kBarColour);
    DBGridEh1->setFixedColor(kBarColour);

    openModule(objectName());
    // Set only after openModule has returned. FormClose relies on it to write the leaving row just
    // for a window that wrote its entering row.
    entered_ = true;
    if (ModuleKnown) setWindowTitle(ModuleName);
    buildGridColumns(true);
}

// Columns must already hold the wanted layout, since the grid, the sums and readFields() are all
// fed from the logic part here. Without a footer both the cells and the summed fields are emptied,
// so no sums are kept for a row that is not shown.
void TMDIBaseQuery::buildGridColumns(bool withFooter) {
    DBGridEh1->setEnabled(false);
    DBGridEh1->setColumns(Columns, withFooter ? footerCells() : QList<FooterCell>{});
    DBSumList1->setFields(withFooter ? summedFields() : QStringList{});
    DBGridEh1->setEnabled(true);
    // Rows that hold only the columns shown before are read again when a
    // column the statement has is shown now.
    if (ReadAllColumns || !ADOQueryBill.isActive()) return;
    // A field missing from the rows counts only if the statement can return it; otherwise running
    // again could not bring it. Example: the rows hold A and B, and the layout now shows C and X.
    // If the statement has C but not X, C causes one new run and X none.
    for (const QString& f : readFields())
        if (!ADOQueryBill.hasField(f) && ADOQueryBill.statementColumns().contains(f, Qt::CaseInsensitive)) {
            // One run reads the whole of readFields(), so the first missing field is enough and
            // the loop ends here.
            runStatement();
            return;
        }
}

// An opener may call setCondition before the window is shown. That changes DateCaption but not the
// label, so the label is brought up to date here.
void TMDIBaseQuery::showEvent(QShowEvent* event) {
    TFrmBaseD::showEvent(event);
    LbCaption->setText(DateCaption);
}

// --- condition and statement ------------------------------------------------

bool TMDIBaseQuery::openWith(const Condition& cond, const QString& dateCaption) {
    setCondition(cond, dateCaption);
    LbCaption->setText(DateCaption);
    return runStatement();
}

// Both failure paths leave before stepFailed_ and the scheduler are touched, so the state kept for
// the rows still on screen goes on describing them.
bool TMDIBaseQuery::runStatement() {
    try {
        startQuery();
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    } catch (const DataSetError& e) {
        messages().error(e.message());
        return false;
    }
    // A failure mark left from the rows before would make showReading call the new rows
    // unfinished, so it goes first.
    stepFailed_ = false;
    showReading();
    steps_->start();
    return true;
}

// Works only from the data set's state and stepFailed_, so a caller changes stepFailed_ before
// calling it. The label hides once the last step is read or the rows are closed.
void TMDIBaseQuery::showReading() {
    // Rows still to come are said to be coming, or, once a step failed, to
    // be missing: the rows shown never pass for the whole result.
    const bool reading = ADOQueryBill.isActive() && ADOQueryBill.isReading();
    if (reading) LbReading->setText(stepFailed_ ? unfinishedText(ADOQueryBill) : readingText(ADOQueryBill));
    LbReading->setVisible(reading);
}

bool TMDIBaseQuery::finishReading() {
    // The window handles events between steps and deletes itself on close, so it may be gone when
    // the reading returns.
    QPointer<TMDIBaseQuery> self(this);
    stepFailed_ = false;
    const bool read = readRemainingSteps(this, ADOQueryBill, [this] { showReading(); }, unfinishedOutputText());
    // No member may be touched past this point if the window is gone. Callers must likewise return
    // at once on false, without using the window again.
    if (!self) return false;
    stepFailed_ = !read;
    showReading();
    return read;
}

bool TMDIBaseQuery::BtFindClick() {
    // The rights and date checks come before clearCondition, so a refused find leaves the present
    // condition in force. Half-typed dates are settled first, because the range check must judge
    // the finished values.
    if (!CheckRight(ModuleCode, QStringLiteral("RBrow"), true)) return false;
    // The find button takes no focus: the cursor may still be in a date.
    if (!settleDateFields(this) || !dateRangeAccepted()) return false;
    clearCondition();
    return true;
}

// Keeps the pointers and not the dates, so a later check sees what the fields hold at that moment.
// Both fields must live as long as the window can ask for its range.
void TMDIBaseQuery::setDateRange(QDateTimeEdit* from, QDateTimeEdit* to) {
    rangeFrom_ = from;
    rangeTo_ = to;
}

bool TMDIBaseQuery::dateRangeAccepted() { return acceptDateRange(rangeFrom_, rangeTo_); }

void TMDIBaseQuery::BtClearClick() {
    LbCaption->setText(QStringLiteral("日期:"));
    clearQuery();
}

// --- sorting ----------------------------------------------------------------

void TMDIBaseQuery::DBGridEh1TitleClick(int column) {
    const QString field = DBGridEh1->columnField(column);
    // A column that shows no field cannot be sorted.
    if (field.isEmpty()) return;
    const auto step = titleClick(field, DBGridEh1->columnTitle(column));
    if (!step) return;
    // With A sorted and B clicked, previousField is A: its title loses the mark, then B gets the
    // title with the ascending one. The clicked title is written last, so taking off an old mark
    // cannot undo the new one.
    if (!step->previousField.isEmpty()) {
        const int prev = DBGridEh1->columnOfField(step->previousField);
        // The column sorted before may have left the layout since; then there is no title to
        // strip.
        if (prev >= 0) DBGridEh1->setColumnTitle(prev, stripSortMark(DBGridEh1->columnTitle(prev)));
    }
    DBGridEh1->setColumnTitle(column, step->title);
}

// --- print, export, layout --------------------------------------------------

bool TMDIBaseQuery::BtPrintClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("RPrint"), true)) return false;
    return finishReading();
}

bool TMDIBaseQuery::BtInterfaceClick() { return CheckRight(ModuleCode, QStringLiteral("RFace"), true); }

// Proposes the module's name in the home directory, or its code when the name is empty:
// "FrmQueryIn" gives "FrmQueryIn.xlsx". The dialog itself asks before an existing file is
// replaced.
QString TMDIBaseQuery::exportFileName() {
    const QString proposed = QDir::home().filePath((ModuleName.isEmpty() ? ModuleCode : ModuleName) +
                                                   QStringLiteral(".xlsx"));
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"), proposed,
                                        QStringLiteral("Excel 文件 (*.xlsx)"));
}

// Checks the right itself, since BtExcelClick gets here without the print menu. The file name is
// asked before the remaining rows are read, so cancelling costs no reading.
bool TMDIBaseQuery::N7Click() {
    if (!CheckRight(ModuleCode, QStringLiteral("RPrint"), true)) return false;
    const QString name = exportFileName();
    if (name.isEmpty()) return false;
    if (!finishReading()) return false;
    // Must stay alive until ExportGrid returns, as the export reads from its source().
    ViewGrid grid(DBGridEh1->view());
    return TWZExcelExport().ExportGrid(QString(), QString(), grid.source(), name);
}

void TMDIBaseQuery::CaculateClick() { startCalculator(); }

void TMDIBaseQuery::BtExitClick() { closeForm(); }

void TMDIBaseQuery::BtHelpClick() { openHelpFile(QStringLiteral("Quorvantixqvx.chm")); }

// --- keys and closing -------------------------------------------------------

bool TMDIBaseQuery::FormKeyDown(QWidget* source, QKeyEvent* event) {
    const bool f1 = event->key() == Qt::Key_F1;
    const bool handled = TFrmBaseD::FormKeyDown(source, event);
    // Goes through the button, so a disabled BtHelp also silences F1. The base handler's answer is
    // returned unchanged.
    if (f1) BtHelp->click();
    return handled;
}

// left_ is set before closeModule, so a second close cannot write the leaving row again. A window
// that never entered, or has already left, just closes its rows. An override that returns false
// keeps the window open, because closeEvent then ignores the event.
bool TMDIBaseQuery::FormClose() {
    if (entered_ && !left_) {
        left_ = true;
        closeModule();
    } else {
        clearQuery();
    }
    return true;
}

void TMDIBaseQuery::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    TFrmBaseD::closeEvent(event);
}

}  // namespace qv
