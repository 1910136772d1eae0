/*
 * Runs a query window with a list of documents above and the lines of the current document below,
 * for a kind chosen in a combo box. A search asks for a condition, opens the master list and lets
 * a scheduler read the remaining rows in steps from the event loop. Moving in the upper grid sets
 * the model's current row, which in turn loads the lines. Because the list may be incomplete at
 * any moment, printing and exporting go through finishReading first, and whatever replaces the
 * list stops the scheduler beforehand.
 */
#include "queries/kind_query_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

#include "components/export/spreadsheet_export_ui.h"
#include "components/report/grid_print_ui.h"
#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "foundation/dataset_model.h"
#include "foundation/db_error.h"
#include "foundation/memory_return.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "foundation/step_scheduler.h"
#include "queries/conditions/date_cond_dialog.h"
#include "queries/documents/document_query.h"
#include "shell/command_registry.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"
#include "shell/window_metadata.h"
#include "shell/window_memory_ui.h"

namespace qv {

namespace {

// A plain child widget does not fill its own background, so the colour in the palette shows only
// with autoFillBackground on.
void paint(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// The model is set here because the view creates its selection model at that point. Connections to
// selectionModel() are therefore made after this call, and setting another model later would lose
// them.
QTableView* readOnlyGrid(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

}  // namespace

TFrmBaseKindQuery::TFrmBaseKindQuery(Database& database, const QStringList& kindNames, QWidget* parent)
    : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    const auto tool = [this, bar](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    BtPrint = tool("BtPrint", QStringLiteral(" 打印(&P) "), QStringLiteral("打印表格数据,快捷键[Alt+P]"));
    BtInterface = tool("BtInterface", QStringLiteral(" 界面(&I) "), QStringLiteral("界面显示控制及保存,,快捷键[Alt+I]"));
    BtExit = tool("BtExit", QStringLiteral(" 关闭(&E) "), QStringLiteral("关闭本窗口,快捷键[Alt+E]"));
    BtHelp = tool("BtHelp", QStringLiteral(" 帮助(&H) "), QStringLiteral("显示当前帮助,快捷键[Alt+H]"));
    PopupMenu2 = new QMenu(this);
    N1 = PopupMenu2->addAction(QStringLiteral("打印报表"));
    N4 = PopupMenu2->addAction(QStringLiteral("打印预览"));
    N7 = PopupMenu2->addAction(QStringLiteral("导入Excel"));
    BtPrint->setMenu(PopupMenu2);
    BtPrint->setPopupMode(QToolButton::InstantPopup);
    PopupMenu1 = new QMenu(this);
    N2 = PopupMenu1->addAction(QStringLiteral("界面保存"));
    N3 = PopupMenu1->addAction(QStringLiteral("上表格控制"));
    N5 = PopupMenu1->addAction(QStringLiteral("下表格控制"));
    BtInterface->setMenu(PopupMenu1);
    BtInterface->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(bar);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panelRow_ = new QHBoxLayout(panel_);
    panelRow_->addWidget(new QLabel(QStringLiteral("选择单据类型:"), panel_));
    CmbType = new QComboBox(panel_);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    CmbType->addItems(kindNames);
    panelRow_->addWidget(CmbType);
    LbCaption = new QLabel(QStringLiteral("日期："), panel_);
    LbCaption->setObjectName(QStringLiteral("LbCaption"));
    panelRow_->addWidget(LbCaption);
    panelRow_->addStretch(1);
    BtFind = addPanelButton("BtFind", QStringLiteral("查询条件"));
    layout->addWidget(panel_);

    AdoqBillMast = new SqlDataSet(this);
    AdoqBillDlt = new SqlDataSet(this);
    // The masters' steps are read from the event loop: the window paints,
    // scrolls and closes between them, and the set is let go meanwhile.
    steps_ = new StepScheduler(*AdoqBillMast, this);
    giveMemoryBackWhenGone(this);
    // Runs after each step read in the background, so the count and the reading label keep up with
    // the list.
    connect(AdoqBillMast, &SqlDataSet::stepRead, this, [this] {
        showCount();
        showReading();
    });
    connect(steps_, &StepScheduler::failed, this, [this](const QString& text) {
        // Set before showReading(), which picks the "unfinished" text by this flag, so the label
        // is already right when the message comes up.
        stepFailed_ = true;
        showReading();
        messages().error(text);
    });
    masterModel_ = new DataSetModel(AdoqBillMast, this);
    masterModel_->setReadOnly(true);
    lineModel_ = new DataSetModel(AdoqBillDlt, this);
    lineModel_->setReadOnly(true);
    auto* split = new QSplitter(Qt::Vertical, this);
    DBGridEh1 = readOnlyGrid(split, "DBGridEh1", masterModel_);
    DBGridEh2 = readOnlyGrid(split, "DBGridEh2", lineModel_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel3"));
    auto* bottomRow = new QHBoxLayout(bottom);
    LbBillQty = new QLabel(QStringLiteral("共计单据数:"), bottom);
    LbBillQty->setObjectName(QStringLiteral("LbBillQty"));
    bottomRow->addWidget(LbBillQty);
    LbReading = new QLabel(bottom);
    LbReading->setObjectName(QStringLiteral("LbReading"));
    LbReading->hide();
    bottomRow->addWidget(LbReading);
    bottomRow->addStretch(1);
    layout->addWidget(bottom);
    for (QWidget* w : {panel_, bottom}) paint(w, QColor(220, 232, 251));
    paint(bar, QColor(242, 228, 185));
    // Escape in the upper grid closes the window like anywhere else in it.
    bindFormKeys(DBGridEh1);

    // The kind's own condition dialog, registered under its class name.
    askCondition = [this](int) -> std::optional<std::pair<Condition, QString>> {
        // The dialog class is asked for at each search, not at construction, so it can follow the
        // current kind. No registered factory, or a widget that is not a TFrmBaseDateCond, ends
        // like a cancelled dialog: nullopt and no search. The condition and its caption are copied
        // out before the unique_ptr deletes the dialog.
        const WindowFactory make = commands().windowFactory(conditionDialogClass());
        std::unique_ptr<QWidget> made(make ? make(this) : nullptr);
        auto* dlg = qobject_cast<TFrmBaseDateCond*>(made.get());
        if (!dlg) return std::nullopt;
        prepareDialog(dlg);
        if (auto c = dlg->ask()) return std::make_pair(*c, dlg->dateCaption());
        return std::nullopt;
    };
    exportFileName = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出"), QString(), QStringLiteral("Excel (*.xlsx)"));
    };

    // `activated` fires only for a choice by the user. Setting the index in code, as InitForm
    // does, does not reach CmbTypeClick, so that code has to apply the kind itself.
    connect(CmbType, qOverload<int>(&QComboBox::activated), this, &TFrmBaseKindQuery::CmbTypeClick);
    connect(BtFind, &QPushButton::clicked, this, &TFrmBaseKindQuery::BtFindClick);
    connect(BtExit, &QToolButton::clicked, this, &TFrmBaseKindQuery::closeForm);
    connect(BtHelp, &QToolButton::clicked, this, [this] { openHelpFile(helpFileName()); });
    connect(N1, &QAction::triggered, this, &TFrmBaseKindQuery::N1Click);
    connect(N4, &QAction::triggered, this, &TFrmBaseKindQuery::N4Click);
    connect(N7, &QAction::triggered, this, &TFrmBaseKindQuery::N7Click);
    connect(N2, &QAction::triggered, this, &TFrmBaseKindQuery::N2Click);
    connect(N3, &QAction::triggered, this, [this] {
        if (ShowSetInterfaceT(MastTableCode)) layoutGrids();
    });
    connect(N5, &QAction::triggered, this, [this] {
        if (ShowSetInterfaceT(DltTableCode)) layoutGrids();
    });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // The comparison stops an echo: when the model's row was set first and the grid follows,
        // the rows already agree and nothing is set again.
        if (i.isValid() && i.row() != masterModel_->currentRow()) masterModel_->setCurrentRow(i.row());
    });
    connect(masterModel_, &DataSetModel::currentRowChanged, this, [this](int) { loadLines(); });
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        const QString f = masterModel_->columns().value(c).field;
        // masterSortOrder_ is joined straight to the field name, so it has to bring its own
        // leading blank, as " ASC" does for the lower grid. A click on a section without a field,
        // or with no list open, does nothing.
        if (!f.isEmpty() && AdoqBillMast->isActive()) AdoqBillMast->setSort(f + masterSortOrder_);
    });
    connect(DBGridEh2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        const QString f = lineModel_->columns().value(c).field;
        if (!f.isEmpty() && AdoqBillDlt->isActive()) AdoqBillDlt->setSort(f + QStringLiteral(" ASC"));
    });
}

// Data sets, models and grids are all owned by the window and deleted after this body. With the
// models taken off first, the grids hold no pointer to one that is deleted before them.
TFrmBaseKindQuery::~TFrmBaseKindQuery() {
    DBGridEh1->setModel(nullptr);
    DBGridEh2->setModel(nullptr);
}

// Inserts in front of the date label, so buttons stand in the order they are added. The row starts
// as label 0, combo box 1, LbCaption 2: the first button takes place 2 and moves the label to 3,
// where the next button goes. LbCaption must therefore already be in the row.
QPushButton* TFrmBaseKindQuery::addPanelButton(const char* name, const QString& text) {
    auto* b = new QPushButton(text, panel_);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    panelRow_->insertWidget(panelRow_->indexOf(LbCaption), b);
    return b;
}

// logged_ keeps the entry to one per opening when the form is initialised again; closeEvent clears
// it, so a reopened window is logged anew. applyKind comes before layoutGrids, which reads the
// table codes as applyKind leaves them.
void TFrmBaseKindQuery::InitForm() {
    TFrmBaseD::InitForm();
    if (!logged_) {
        writeLog(logModule_, QStringLiteral("进入"));
        logged_ = true;
    }
    kind_ = 0;
    CmbType->setCurrentIndex(0);
    applyKind(kind_);
    layoutGrids();
}

void TFrmBaseKindQuery::closeEvent(QCloseEvent* event) {
    if (logged_) {
        // Cleared before the entry is written, so a further close event does not log the exit
        // twice.
        logged_ = false;
        closingStep([this] { writeLog(logModule_, QStringLiteral("退出")); });
    }
    TFrmBaseD::closeEvent(event);
    // No step is read for a window that is gone; the pages its reads left
    // in the connection's cache go back.
    if (event->isAccepted()) {
        steps_->stop();
        giveMemoryBack(&db_);
    }
}

// Reads the column layout again for both grids, so it also serves after the layout editor has
// changed it. A width of zero or less is not applied and leaves the grid's own width.
void TFrmBaseKindQuery::layoutGrids() {
    WindowMetadata meta(db_);
    masterModel_->setColumns(WindowMetadata::modelColumns(meta.gridColumns(MastTableCode)));
    lineModel_->setColumns(WindowMetadata::modelColumns(meta.gridColumns(DltTableCode)));
    for (auto [grid, model] : {std::pair{DBGridEh1, masterModel_}, std::pair{DBGridEh2, lineModel_}})
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->columnWidth(c) > 0) grid->setColumnWidth(c, model->columnWidth(c));
}

// The scheduler is stopped before the list is closed, so that no step is read into a closed set.
// Both lists are emptied because their rows belong to the previous kind, whose columns and key may
// differ.
void TFrmBaseKindQuery::CmbTypeClick() {
    steps_->stop();
    AdoqBillMast->close();
    showReading();
    AdoqBillDlt->close();
    kind_ = CmbType->currentIndex();
    applyKind(kind_);
    layoutGrids();
}

// A cancelled dialog leaves the list, its caption and any reading under way as they are.
void TFrmBaseKindQuery::BtFindClick() {
    if (auto chosen = askCondition(kind_))
        runFind(chosen->first, chosen->second);
    else
        showCount();
}

// A closed list counts as 0 documents.
void TFrmBaseKindQuery::showCount() {
    LbBillQty->setText(DocumentQuery::countText(AdoqBillMast->isActive() ? AdoqBillMast->recordCount() : 0));
}

void TFrmBaseKindQuery::showReading() {
    // Rows still to come are said to be coming, or, once a step failed, to
    // be missing: the list shown never passes for the whole result.
    const bool reading = AdoqBillMast->isActive() && AdoqBillMast->isReading();
    if (reading) LbReading->setText(stepFailed_ ? unfinishedText(*AdoqBillMast) : readingText(*AdoqBillMast));
    LbReading->setVisible(reading);
}

// Reads the rest of the list at once, for output that needs all of it. The scheduler is stopped
// first so that only one reader steps through the set. The window can be deleted while the steps
// are read; the QPointer notices, and no member is touched after that. On false the scheduler
// stays stopped and, if the window still exists, the label says what is missing.
bool TFrmBaseKindQuery::finishReading() {
    QPointer<TFrmBaseKindQuery> self(this);
    steps_->stop();
    stepFailed_ = false;
    const bool read = readRemainingSteps(this, *AdoqBillMast, {}, unfinishedOutputText());
    if (!self) return false;
    stepFailed_ = !read;
    showReading();
    return read;
}

// Ends the reading of the previous search and forgets its failure before the new list is opened.
// An error is reported and the method goes on, so that lines, count and label are brought in line
// with whatever the list then holds.
void TFrmBaseKindQuery::runFind(const Condition& c, const QString& caption) {
    dateCaption_ = caption;
    LbCaption->setText(caption);
    steps_->stop();
    stepFailed_ = false;
    try {
        openKindMasters(*AdoqBillMast, db_, masterStatement(c), c.params);
        AdoqBillMast->first();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    // Called directly rather than left to currentRowChanged, so the lines are loaded even when the
    // new list stands on the same row number as the old one.
    loadLines();
    showCount();
    showReading();
    steps_->start();
}

// An empty string stands for "no current document"; loadLines and refreshList both rely on that.
QString TFrmBaseKindQuery::currentKey() const {
    if (!AdoqBillMast->isActive() || AdoqBillMast->isEmpty()) return {};
    return AdoqBillMast->value(keyField_).toString();
}

Row TFrmBaseKindQuery::currentMasterRow() const {
    Row r;
    if (!AdoqBillMast->isActive() || AdoqBillMast->isEmpty()) return r;
    for (int i = 0; i < AdoqBillMast->fieldCount(); ++i) r.insert(AdoqBillMast->fieldDef(i).name, AdoqBillMast->value(i));
    return r;
}

// The lower grid is emptied when there is no current document or the kind has no line statement.
void TFrmBaseKindQuery::loadLines() {
    const QString key = currentKey();
    const QString statement = lineStatement();
    if (key.isEmpty() || statement.isEmpty()) {
        AdoqBillDlt->close();
        return;
    }
    try {
        // The key is passed under the name in keyField_, so the text from lineStatement() has to
        // use a parameter of exactly that name: with keyField_ "BillNo", the parameter is BillNo.
        AdoqBillDlt->open(db_, statement, {{keyField_, key}});
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

// Row, column and key are noted before the refresh, which may move or drop the current row.
void TFrmBaseKindQuery::refreshList() {
    const int row = AdoqBillMast->currentRow();
    const int column = DBGridEh1->currentIndex().column();
    const QString key = currentKey();
    AdoqBillMast->refresh();
    // The same bill by its number: a bill added meanwhile (a reversal) may
    // have taken its row. One gone meanwhile leaves the row it stood on.
    if (key.isEmpty() || !AdoqBillMast->locate(keyField_, key)) {
        // currentRow() counts from 0 and setRecNo() from 1: row 4 is record 5.
        if (row >= 0) AdoqBillMast->setRecNo(row + 1);
    }
    // The grid shows the selection where the list stands.
    const int at = AdoqBillMast->isActive() ? AdoqBillMast->currentRow() : -1;
    // The column is -1 when the grid had no current cell, and an index with it would be invalid;
    // qMax then takes column 0.
    if (at >= 0) DBGridEh1->setCurrentIndex(masterModel_->index(at, qMax(0, column)));
    loadLines();
    // A reversal may have joined the list: the count follows it.
    showCount();
}

// Saves the columns of both grids in the order seen on the screen. `v` is the place on the screen
// and logicalIndex turns it into the model's column: if column 2 was dragged to the front, v = 0
// gives c = 2 and its field is stored first.
void TFrmBaseKindQuery::N2Click() {
    for (auto [grid, model, table] : {std::tuple{DBGridEh1, masterModel_, MastTableCode},
                                      std::tuple{DBGridEh2, lineModel_, DltTableCode}}) {
        QList<GridColumnState> present;
        for (int v = 0; v < grid->horizontalHeader()->count(); ++v) {
            const int c = grid->horizontalHeader()->logicalIndex(v);
            const QString field = model->columns().value(c).field;
            if (!field.isEmpty()) present << GridColumnState{field, grid->columnWidth(c)};
        }
        // Each grid on its own: a failure leaves the other to be written.
        try {
            // A grid without columns is skipped, so its stored layout is not overwritten with an
            // empty one.
            if (!present.isEmpty()) GridLayoutStore::write(db_, table, present);
        } catch (const DbError&) {
        }
    }
}

void TFrmBaseKindQuery::N1Click() {
    // The right is looked up under the window's object name, so a subclass that sets
    // printNeedsRight_ needs an object name matching its right.
    if (printNeedsRight_ && !CheckRight(objectName(), QStringLiteral("RPrint"))) return;
    // False can also mean that the window no longer exists, so nothing of it may be used after
    // this return.
    if (!finishReading()) return;
    report::printGrid(this, *DBGridEh1, printTitle(), dateCaption_);
}

// A preview asks for the same print right as printing and also needs the whole list.
void TFrmBaseKindQuery::N4Click() {
    if (printNeedsRight_ && !CheckRight(objectName(), QStringLiteral("RPrint"))) return;
    if (!finishReading()) return;
    report::previewGrid(this, *DBGridEh1, printTitle(), dateCaption_);
}

void TFrmBaseKindQuery::N7Click() {
    if (printNeedsRight_ && !CheckRight(objectName(), QStringLiteral("RPrint"))) return;
    // The file is asked for before the remaining rows are read, so a cancelled dialog costs no
    // reading.
    const QString file = exportFileName();
    if (file.isEmpty()) return;
    if (!finishReading()) return;
    TWZExcelExport().ExportGrid(QString(), QString(), ExportSource(masterModel_), file);
}

}  // namespace qv
