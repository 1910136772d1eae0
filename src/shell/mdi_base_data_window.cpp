/*
 * Runs a base-data list window: a grid over one data set, with buttons to add, edit, delete, find,
 * print, export and arrange columns. The ListBase in list_ holds the data set, the columns and the
 * rights, and the grid and the edit target both work on that same set. InitForm loads the layout
 * first, then builds the columns, then opens the data; without a layout the list stays empty.
 * Database work mostly runs inside guardedAction, whose result tells the caller whether to go on.
 * Printing opens a query of its own and hands it to a replaceable report handler.
 */
#include "shell/mdi_base_data_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "components/export/spreadsheet_export_ui.h"
#include "components/report/print_formats.h"
#include "components/report/report_data.h"
#include "components/report/report_designer_window.h"
#include "components/report/report_renderer_ui.h"
#include "shell/base_data_edit_dialog.h"
#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "shell/find_data_dialog.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"
#include "shell/list_base_grid_widget.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"
#include "shell/window_colours_ui.h"
#include "foundation/failure_box.h"

namespace qv {

namespace {

// The print query's rows as the report reads them, from the query itself
// (which stays open while the report is printed, previewed or designed): a
// list of any length is not copied before its first page.
class PrintQueryRows : public report::ReportRowSource {
public:
    explicit PrintQueryRows(const DataSet& data) : data_(data), rows_(data.recordCount()) {}
    // The smaller of the count at the start and the count now. With 500 rows at the start, a set
    // that shrinks to 480 reports 480, so no row past its end is read, and one that grows to 520
    // still reports 500.
    int rowCount() const override { return std::min(rows_, data_.recordCount()); }
    QVariant value(int row, int column) const override {
        // A cell outside the set gives an invalid QVariant instead of reaching valueAt; row ==
        // rowCount() is already outside.
        if (row < 0 || row >= rowCount() || column < 0 || column >= data_.fieldCount()) return {};
        return data_.valueAt(row, column);
    }

private:
    // Held by reference and not owned: the print query must outlive this object and the ReportData
    // that shares it.
    const DataSet& data_;
    const int rows_;
};

// The list's template laid over the print query (dataset "RPrint").
void reportLayerHandler(ListReportAction action, const ListReportJob& job, QWidget* parent) {
    report::ReportData data;
    QStringList columns;
    // The names go in by field definition order, because PrintQueryRows passes the report's column
    // number straight to valueAt. Sorting or filtering them here would put values under the wrong
    // names.
    for (const FieldDef& f : job.data->fieldDefs()) columns << f.name;
    data.add(report::ReportDataset(QStringLiteral("RPrint"), columns, std::make_shared<PrintQueryRows>(*job.data)));
    switch (action) {
    case ListReportAction::Print:
        report::printTemplate(parent, job.templateFile, data);
        break;
    case ListReportAction::Preview:
        report::previewTemplate(parent, job.templateFile, data);
        break;
    case ListReportAction::Design: {
        report::ReportDesignerWindow designer(parent);
        // A template that does not open ends the action before the designer is shown.
        if (!designer.openFile(job.templateFile)) return;
        designer.setSampleData(data);
        designer.exec();
        break;
    }
    }
}

ListReportHandler& reportHandler() {
    // The static starts with the report layer's handler, so printing works without any call to
    // setListReportHandler.
    static ListReportHandler h = reportLayerHandler;
    return h;
}

QFrame* panel(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    return f;
}

}  // namespace

void setListReportHandler(ListReportHandler handler) {
    // An empty handler restores the default, so runReport never calls an empty function.
    reportHandler() = handler ? std::move(handler) : ListReportHandler(reportLayerHandler);
}

TMDIBaseData::TMDIBaseData(QWidget* parent)
    : TFrmBaseD(parent), list_(std::make_unique<ListBase>(db())) {
    // The edit target and the grid below refer to the data set inside list_, so list_ has to exist
    // before either is made and must not be replaced while they are in use.
    editTarget_ = std::make_unique<ListEditTarget>(list_->data());
    // Qt deletes the window once its close is accepted, so it must be created with new, and a
    // plain pointer to it is stale after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    resize(721, 539);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = panel(this, QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    {
        QFont f = Panel2->font();
        f.setBold(true);
        f.setPixelSize(16);
        Panel2->setFont(f);
        QPalette p = Panel2->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        Panel2->setPalette(p);
    }
    auto* top = new QHBoxLayout(Panel2);
    top->setContentsMargins(4, 2, 4, 2);
    top->addStretch(1);
    BtHelp = new QToolButton(Panel2);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtHelp->setText(QStringLiteral("?"));
    BtHelp->setAutoRaise(true);
    BtHelp->setToolTip(QStringLiteral("当前帮助"));
    top->addWidget(BtHelp);
    layout->addWidget(Panel2);

    Panel1 = panel(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    layout->addWidget(Panel1);

    Panel4 = panel(this, QStringLiteral("Panel4"));
    auto* gridLayout = new QVBoxLayout(Panel4);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new ListGrid(&list_->data(), Panel4);
    DBGrid1->SetScrollBars(TScrollStyle::ssBoth);
    gridLayout->addWidget(DBGrid1);
    // Only the grid's panel has a stretch factor, so it takes the extra height when the window
    // grows.
    layout->addWidget(Panel4, 1);

    Panel3 = panel(this, QStringLiteral("Panel3"));
    auto* bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(6, 2, 6, 2);
    ChkAdd = new QCheckBox(QStringLiteral("新增时编码自动增加"), Panel3);
    ChkAdd->setObjectName(QStringLiteral("ChkAdd"));
    {
        QFont f = ChkAdd->font();
        f.setBold(true);
        ChkAdd->setFont(f);
        QPalette p = ChkAdd->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        ChkAdd->setPalette(p);
    }
    bottom->addWidget(ChkAdd);
    bottom->addStretch(1);
    Lbreco = new QLabel(QStringLiteral("记录数:0"), Panel3);
    Lbreco->setObjectName(QStringLiteral("Lbreco"));
    bottom->addWidget(Lbreco);
    layout->addWidget(Panel3);

    PanelBt = panel(this, QStringLiteral("PanelBt"));
    auto* bar = new QHBoxLayout(PanelBt);
    bar->setContentsMargins(6, 4, 6, 4);
    auto button = [this, bar](const QString& name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, PanelBt);
        b->setObjectName(name);
        b->setToolTip(hint);
        // In a dialog a push button is auto-default, and Enter would press one of them, such as
        // 新增, while the user works in the list.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    BtAdd = button(QStringLiteral("BtAdd"), QStringLiteral("新增(&A)"), QStringLiteral("新增记录,快捷键[Alt+A]"));
    BtEdit = button(QStringLiteral("BtEdit"), QStringLiteral("修改(&M)"), QStringLiteral("修改当前记录,快捷键[Alt+M]"));
    BtDelete =
        button(QStringLiteral("BtDelete"), QStringLiteral("删除(&D)"), QStringLiteral("删除当前记录,快捷键[Alt+D]"));
    BtFind = button(QStringLiteral("BtFind"), QStringLiteral("查找(&F)"),
                    QStringLiteral("查找符合条件的记录,快捷键[Alt+F]"));
    BtPrint = button(QStringLiteral("BtPrint"), QStringLiteral("打印(&P)"), QStringLiteral("打印当前资料,快捷键[Alt+P]"));
    BtInterface = button(QStringLiteral("BtInterface"), QStringLiteral("表格列(&I)"),
                         QStringLiteral("调整表格大小及显示控制,快捷键[Alt+I]"));
    BtExit = button(QStringLiteral("BtExit"), QStringLiteral("关闭(E)"), QStringLiteral("退出本窗口,快捷键[Alt+E]"));
    bar->addStretch(1);
    layout->addWidget(PanelBt);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    NPrint = PopupMenu2->addAction(QStringLiteral("报表打印"));
    NPrint->setObjectName(QStringLiteral("NPrint"));
    N4 = PopupMenu2->addAction(QStringLiteral("报表预览"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = PopupMenu2->addAction(QStringLiteral("报表设计"));
    N5->setObjectName(QStringLiteral("N5"));
    Excel1 = PopupMenu2->addAction(QStringLiteral("导出Excel"));
    Excel1->setObjectName(QStringLiteral("Excel1"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("表格保存"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("显示控制"));
    N2->setObjectName(QStringLiteral("N2"));

    // Replaceable, so an export can get its file name without the file dialog. Excel1Click treats
    // an empty function like a cancelled dialog.
    askExportFileName = [this](const QString& suggested) { return defaultExportFileName(suggested); };

    connect(BtAdd, &QPushButton::clicked, this, [this] { BtAddClick(); });
    connect(BtEdit, &QPushButton::clicked, this, [this] { BtEditClick(); });
    connect(BtDelete, &QPushButton::clicked, this, [this] { BtDeleteClick(); });
    connect(BtFind, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtPrint, &QPushButton::clicked, this, &TMDIBaseData::showPrintMenu);
    // With this policy a right click emits customContextMenuRequested, so both mouse buttons lead
    // to showPrintMenu and its check of the right.
    BtPrint->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BtPrint, &QWidget::customContextMenuRequested, this, &TMDIBaseData::showPrintMenu);
    connect(BtInterface, &QPushButton::clicked, this, &TMDIBaseData::showLayoutMenu);
    connect(BtExit, &QPushButton::clicked, this, &TMDIBaseData::BtExitClick);
    connect(BtHelp, &QToolButton::clicked, this, &TMDIBaseData::BtHelpClick);
    connect(NPrint, &QAction::triggered, this, &TMDIBaseData::NPrintClick);
    connect(N4, &QAction::triggered, this, &TMDIBaseData::N4Click);
    connect(N5, &QAction::triggered, this, &TMDIBaseData::N5Click);
    connect(Excel1, &QAction::triggered, this, &TMDIBaseData::Excel1Click);
    connect(N1, &QAction::triggered, this, &TMDIBaseData::N1Click);
    connect(N2, &QAction::triggered, this, &TMDIBaseData::N2Click);
    connect(DBGrid1, &ListGrid::titleClicked, this, &TMDIBaseData::DBGrid1TitleClick);
    // Goes through the button and not BtEditClick directly: click() does nothing on a disabled
    // button, so disabling BtEdit also turns off editing by double click.
    connect(DBGrid1, &ListGrid::recordDoubleClicked, BtEdit, &QPushButton::click);
    // Escape and F1 in the grid are the window's keys.
    bindFormKeys(DBGrid1);
}

TMDIBaseData::~TMDIBaseData() = default;

void TMDIBaseData::InitForm() {
    TFrmBaseD::InitForm();
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3)})
        fillBackground(w, kPanelColour);
    fillBackground(PanelBt, kBarColour);

    // The steps depend on their order: the caption is loaded before the title uses it, and the
    // entry is logged before the layout is read, so a layout that fails to load still leaves an
    // entry. A step that throws skips the rest, and layoutLoaded_ is then not set here.
    guardedAction([this] {
        bool found = false;
        list_->loadCaption(objectName(), &found);
        if (found) setWindowTitle(list_->ModuleName);
        list_->logEnter();
        layoutLoaded_ = list_->loadLayout();
    });
    if (!layoutLoaded_) return;
    buildGridColumns();
    openData();
}

QString TMDIBaseData::DataStatement() {
    // An empty text means there is no table to read; openData turns it into an error.
    if (TableCode().isEmpty() || !db().hasTable(TableCode())) return {};
    QString name = TableCode();
    // A table name cannot be bound as a parameter, so it is quoted, with inner quotes doubled: a"b
    // becomes "a""b". A table Goods with an Id column gives SELECT * FROM "Goods" ORDER BY Id;
    // without that column the order is left to the database.
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QString sql = QStringLiteral("SELECT * FROM \"") + name + QLatin1Char('"');
    if (db().hasColumn(TableCode(), QStringLiteral("Id"))) sql += QStringLiteral(" ORDER BY Id");
    return sql;
}

void TMDIBaseData::openData() {
    guardedAction([this] {
        const QString sql = DataStatement();
        // Thrown inside the guarded action so that a missing table takes the same path as a query
        // that fails to open. The count is refreshed in both cases.
        if (sql.isEmpty()) throw DbError(QStringLiteral("表不存在: ") + TableCode(), {}, TableCode());
        list_->open(sql, DataParams());
    });
    RefreshCount();
}

void TMDIBaseData::buildGridColumns() { DBGrid1->setLayoutColumns(list_->Columns); }

void TMDIBaseData::RefreshCount() { Lbreco->setText(list_->countText()); }

QString TMDIBaseData::currentCode() const {
    const SqlDataSet& ds = list_->data();
    if (!ds.isActive() || ds.isEmpty()) return {};
    // The key column is used when it is set and present in the set, else Id. With neither, or with
    // no current record, the code is empty, and canDeleteCode passes that empty text on.
    QString field = list_->KeyColumn;
    if (field.isEmpty() || !ds.hasField(field)) field = QStringLiteral("Id");
    return ds.hasField(field) ? ds.value(field).toString() : QString();
}

bool TMDIBaseData::canDeleteCode(CodeKind kind) { return CanDeleteCode(list_->database(), kind, currentCode()); }

// --- add, edit ----------------------------------------------------------------

bool TMDIBaseData::BtAddClick() {
    if (!list_->checkRight(QStringLiteral("Radd"))) return false;
    RefreshCount();
    runEditDialog(1);
    // True means that the right was held, not that a record was added: the dialog may have been
    // cancelled or not created at all.
    return true;
}

bool TMDIBaseData::BtEditClick() {
    if (!list_->checkRight(QStringLiteral("Redit"))) return false;
    runEditDialog(2);
    return true;
}

void TMDIBaseData::runEditDialog(int editMode) {
    SqlDataSet& ds = list_->data();
    if (!ds.isActive()) return;
    // The window owns the dialog it gets from CreateEditDialog; a null result means there is
    // nothing to edit with, and the list stays as it is.
    std::unique_ptr<TFrmBaseDataEdit> dlg(CreateEditDialog(editMode));
    if (!dlg) return;
    // The position is taken before the dialog can move the shared data set. Afterwards the list
    // returns to it, also after an add, unless there was no record or the mark is no longer valid.
    const RecordId mark = ds.bookmark();
    dlg->EditMode = editMode;
    dlg->DSEdit = editTarget_.get();
    dlg->exec();
    // The dialog is destroyed before the cursor moves back, so nothing in it is still attached to
    // the set at that moment.
    dlg.reset();
    if (mark != kNoRecord && ds.bookmarkValid(mark)) ds.gotoBookmark(mark);
    RefreshCount();
}

// --- delete -------------------------------------------------------------------

void TMDIBaseData::BtDeleteClick() {
    guardedAction([this] {
        // The window's own check and its preparation go in as callbacks. The preparation gets the
        // Database from deleteCurrent and should do its work on that one.
        list_->deleteCurrent([this] { return CanDeleteRecord(); },
                             [this](Database& database) { BeforeDeleteRecord(database); });
    });
    RefreshCount();
}

// --- find ---------------------------------------------------------------------

void TMDIBaseData::BtFindClick() {
    if (!list_->checkRight(QStringLiteral("RBrow"))) return;
    {
        TFrmFindData dlg(this);
        dlg.TableCode = TableCode();
        // A cancelled dialog gives no condition, and the list keeps the rows it has.
        if (const std::optional<Condition> cond = dlg.ask()) {
            guardedAction([&] { list_->applyFind(*cond); });
        }
    }
    RefreshCount();
}

// --- print and export ----------------------------------------------------------

void TMDIBaseData::showPrintMenu() {
    if (!PopupMenu2Popup()) return;
    PopupMenu2->popup(QCursor::pos());
}

bool TMDIBaseData::PopupMenu2Popup() {
    if (!list_->checkRight(QStringLiteral("Rprint"))) return false;
    // The print query is built each time the menu opens, so it follows the
    // last find.
    SqlDataSet print;
    // This set is dropped on return. Opening it only decides whether the menu appears; runReport
    // opens its own for the chosen item.
    return guardedAction([&] { list_->openPrintData(print); });
}

void TMDIBaseData::runReport(ListReportAction action) {
    // The right is checked again because the menu's actions are connected directly to this path
    // and can be triggered without the menu having been opened through PopupMenu2Popup.
    if (!list_->checkRight(QStringLiteral("Rprint"))) return;
    SqlDataSet print;
    if (!guardedAction([&] { list_->openPrintData(print); })) return;
    const ListReportHandler& handler = reportHandler();
    ListReportJob job;
    const QString folder = session().AppPath.isEmpty() ? programFolder() : session().AppPath;
    job.templateFile = report::findFileIgnoringCase(QDir(folder).filePath(QStringLiteral("Report")), ReportFile);
    job.title = windowTitle();
    // The job points to the local set, which ends with this method, so a handler must finish with
    // the data before it returns and must not keep the pointer.
    job.data = &print;
    handler(action, job, this);
}

void TMDIBaseData::NPrintClick() { runReport(ListReportAction::Print); }
void TMDIBaseData::N4Click() { runReport(ListReportAction::Preview); }
void TMDIBaseData::N5Click() { runReport(ListReportAction::Design); }

QString TMDIBaseData::defaultExportFileName(const QString& suggestedName) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"), suggestedName,
                                        QStringLiteral("Excel文件 (*.xlsx)"));
}

void TMDIBaseData::Excel1Click() {
    // The suggested name is the module's name, or its code when it has none: FrmGoods without a
    // name suggests "FrmGoods.xlsx". The export reads the grid's own source, not the print query.
    const QString base = ModuleName().isEmpty() ? ModuleCode() : ModuleName();
    const QString fileName = askExportFileName ? askExportFileName(base + QStringLiteral(".xlsx")) : QString();
    if (fileName.isEmpty()) return;
    TWZExcelExport().ExportGrid(DBGrid1->exportSource(), fileName);
}

// --- layout -------------------------------------------------------------------

void TMDIBaseData::showLayoutMenu() {
    if (!BtInterfaceClick()) return;
    PopupMenu1->popup(QCursor::pos());
}

bool TMDIBaseData::BtInterfaceClick() { return list_->checkRight(QStringLiteral("RFace")); }

void TMDIBaseData::N1Click() {
    if (!layoutLoaded_) {
        list_->checkRight(QStringLiteral("RFace"));
        return;
    }
    guardedAction([this] {
        GridLayoutStore::save(list_->database(), ModuleCode(), TableCode(), DBGrid1->presentLayout());
    });
}

void TMDIBaseData::N2Click() {
    if (!list_->checkRight(QStringLiteral("RFace"))) return;
    if (!ShowSetInterface(ModuleCode())) return;
    // If the reload fails, the grid keeps its present columns and SortField still matches them.
    if (!guardedAction([this] { list_->reloadColumns(); })) return;
    buildGridColumns();
    // The rebuilt grid takes its titles from the reloaded columns, so there is no earlier sort
    // mark left for the next title click to remove.
    SortField.clear();
}

// --- sorting ------------------------------------------------------------------

void TMDIBaseData::DBGrid1TitleClick(int column) {
    SqlDataSet& ds = list_->data();
    if (!ds.isActive() || ds.isEmpty() || column < 0 || column >= DBGrid1->columnCount()) return;
    const QString field = DBGrid1->fieldName(column);
    if (field.compare(SortField, Qt::CaseInsensitive) != 0) {
        // Sorting is by one column, so the mark leaves the old title when another is clicked.
        // After a sort by Name, a click on Code makes Name's title plain again; an old column that
        // is no longer in the grid gives a negative index and is passed over.
        const int previous = SortField.isEmpty() ? -1 : DBGrid1->columnOfField(SortField);
        if (previous >= 0) DBGrid1->setTitle(previous, ListBase::plainTitle(DBGrid1->title(previous)));
        SortField = field;
    }
    Qt::SortOrder order = Qt::AscendingOrder;
    // clickedTitle reads the title as shown now and gives back both the new title and the order.
    // The mark in the title is thus the only record of the direction, which is why a second click
    // on the same column leaves it in place above.
    const QString title = ListBase::clickedTitle(DBGrid1->title(column), &order);
    if (!guardedAction([&] { ds.setSort(QList<SortKey>{SortKey{field, order}}); })) return;
    // Set only after the sort succeeded, so the title does not show an order the rows do not have.
    DBGrid1->setTitle(column, title);
}

// --- keys, help, close --------------------------------------------------------

void TMDIBaseData::BtHelpClick() { openHelpFile(helpFileName()); }

void TMDIBaseData::closeEvent(QCloseEvent* event) {
    list_->data().close();
    // The exit row is written as a closing step so that a failed write does not keep the event
    // from reaching the base class.
    closingStep([this] { list_->logExit(); });
    TFrmBaseD::closeEvent(event);
}

}  // namespace qv
