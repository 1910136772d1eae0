/*
 * Runs the dialog in which a user previews, prints and maintains the print formats of one document
 * kind. Showing it for the first time builds the format manager, fills the grid and loads the
 * document's data once; previews and prints then lay a freshly read template over that data.
 * Buttons reach their handlers through guarded, which turns a database error into a message and a
 * reloaded list. A new or renamed format lives in the grid and in pendingAdd_ or pendingRename_
 * until it is saved. The public query fields must be set before the first show, as they are read
 * just then.
 */
#include "components/report/print_format_manager_window.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/report/report_designer_window.h"
#include "components/report/report_renderer_ui.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv::report {

// Set by the constructor and cleared by the destructor, so it is non-null from construction on,
// even before the dialog is shown.
TFrmReport* FrmReport = nullptr;

// The list of formats; exposes committing an open name editor so "保存"
// takes what was typed even while the cell is still being edited.
class FormatGrid : public QTableView {
public:
    using QTableView::QTableView;
    // state() is protected in QAbstractItemView; this opens the one question the dialog needs for
    // its Escape handling.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Writes the typed text into the model and then closes the editor. Handlers that read names or
    // rebuild rows call it first, since the model holds the old text until the commit. Without an
    // open editor it does nothing.
    void commitOpenEditor() {
        if (state() != QAbstractItemView::EditingState) return;
        // The editor is looked up through the current index, so the cell being edited has to be
        // the current one; editName sees to that.
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

namespace {

const QColor kDialogColor(255, 242, 222);

// The button comes back without a parent; the toolbar or layout it is added to takes ownership.
QToolButton* toolButton(const QString& name, const QString& text) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // Taking the focus on a click closes an open name editor first.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace

// Builds the widgets and connections but touches neither the database nor the query fields, which
// the caller fills in after construction. Loading waits for the first show.
TFrmReport::TFrmReport(QWidget* parent) : QDialog(parent) {
    FrmReport = this;
    setObjectName(QStringLiteral("FrmReport"));
    setWindowTitle(QStringLiteral("报表打印"));
    // The fixed-size hint gives the window a thin, non-resizable frame on Windows, and the mask
    // removes the question-mark button from the title bar.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDialogColor);
    setPalette(pal);

    ToolBar1 = new QToolBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    BtAdd = toolButton(QStringLiteral("BtAdd"), QStringLiteral("新增"));
    BtEdit = toolButton(QStringLiteral("BtEdit"), QStringLiteral("修改"));
    BtDelete = toolButton(QStringLiteral("BtDelete"), QStringLiteral("删除"));
    BtSave = toolButton(QStringLiteral("BtSave"), QStringLiteral("保存"));
    BtReportModi = toolButton(QStringLiteral("BtReportModi"), QStringLiteral("设计"));
    BtPreview = toolButton(QStringLiteral("BtPreview"), QStringLiteral("打印预览"));
    BtPrint = toolButton(QStringLiteral("BtPrint"), QStringLiteral("打印"));
    BtExit = toolButton(QStringLiteral("BtExit"), QStringLiteral("退出"));
    Btmodi = toolButton(QStringLiteral("Btmodi"), QStringLiteral("编辑"));
    for (QToolButton* b : {BtAdd, BtEdit, BtDelete, BtSave, BtReportModi, BtPreview, BtPrint, BtExit, Btmodi})
        ToolBar1->addWidget(b);

    DBGrid = new FormatGrid;
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("报表名称")});
    for (int c = 0; c < 2; ++c) model_->setHeaderData(c, Qt::Horizontal, Qt::AlignCenter, Qt::TextAlignmentRole);
    DBGrid->setModel(model_);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Print mode allows no editing in place, so a double click is free to open the preview.
    // BtmodiClick swaps the triggers.
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setVisible(false);
    DBGrid->setColumnWidth(0, 60);
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    // The filter receives the grid's key presses before the grid does, which is how F9, F10 and
    // Escape work while the list has the focus.
    DBGrid->installEventFilter(this);
    connect(DBGrid, &QTableView::doubleClicked, this, [this] {
        if (!editMode_) guarded(&TFrmReport::BtPreviewClick);
    });

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(pal);
    Label1 = new QLabel(QStringLiteral("[ESC]退出  [F9]报表预览  [F10]报表打印"));
    Label1->setObjectName(QStringLiteral("Label1"));
    BtRepair = toolButton(QStringLiteral("BtRepair"), QStringLiteral("恢复默认"));
    BtBackup = toolButton(QStringLiteral("BtBackup"), QStringLiteral("导出"));
    BtRestore = toolButton(QStringLiteral("BtRestore"), QStringLiteral("导入"));
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(Label1);
    bottom->addStretch(1);
    bottom->addWidget(BtRepair);
    bottom->addWidget(BtBackup);
    bottom->addWidget(BtRestore);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(Panel1);
    resize(520, 360);

    connect(BtAdd, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtAddClick); });
    connect(BtEdit, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtEditClick); });
    connect(BtDelete, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtDeleteClick); });
    connect(BtSave, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtSaveClick); });
    connect(BtReportModi, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtReportModiClick); });
    connect(BtPreview, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtPreviewClick); });
    connect(BtPrint, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtPrintClick); });
    // Leaving runs no statement, so this button goes straight to reject without guarded.
    connect(BtExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(Btmodi, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtmodiClick); });
    connect(BtRepair, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtRepairClick); });
    connect(BtBackup, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtBackupClick); });
    connect(BtRestore, &QToolButton::clicked, this, [this] { guarded(&TFrmReport::BtRestoreClick); });

    // Preview, print, exit and Btmodi stay usable. BtSave is kept out of setEditButtons because it
    // follows a pending name, not the edit mode.
    setEditButtons(false);
    BtSave->setEnabled(false);
}

TFrmReport::~TFrmReport() {
    // A window created later may have taken the pointer over; in that case it must stay as it is.
    if (FrmReport == this) FrmReport = nullptr;
}

// Loading hangs on the first show. Hiding and showing the same object again keeps the list, the
// data and the edit mode, and does not pick up changed query fields.
void TFrmReport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shownOnce_) return;
    shownOnce_ = true;
    // Centres the dialog on the parent's top-level window: the centre of that window minus half of
    // the dialog's own size gives the new top left corner.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    FormShow();
}

// The list and the print data are read in separate try blocks, so a failure of one still lets the
// other load.
void TFrmReport::FormShow() {
    ReportPath = QDir(session().AppPath).filePath(QStringLiteral("Report")) + QLatin1Char('/');
    manager_ = std::make_unique<PrintFormatManager>(db(), session().AppPath, ReportClass);
    try {
        reload();
    } catch (const DbError& err) {
        messages().error(err.fullText());
    }
    // A non-empty dataError_ marks data_ as unusable. prepareCurrent checks it and shows the same
    // text again instead of printing a document without its data.
    dataError_.clear();
    try {
        data_ = PrintFormatManager::loadPrintData(db(), MasterSQL, MasterParams, DetailSQL, DetailParams,
                                                  session().CurrentAcctName);
    } catch (const DbError& err) {
        dataError_ = err.fullText();
        messages().error(dataError_);
    }
    BtSave->setEnabled(false);
}

// Rebuilds the rows from the database, which also drops a row that was added but not saved. The
// selection goes to selectCode, or to the code that was current before, or else to the first row.
// With GoodsIn1 and GoodsIn2 listed, "goodsin2" selects row 1.
void TFrmReport::reload(const QString& selectCode) {
    if (!manager_) return;
    // The current code has to be read before the rows are removed, because it is stored in them.
    const QString keep = selectCode.isEmpty() ? currentCode() : selectCode;
    // The query comes before removeRows: if it throws, the grid still shows its old rows.
    formats_ = manager_->formats();
    model_->removeRows(0, model_->rowCount());
    int select = formats_.isEmpty() ? -1 : 0;
    for (int i = 0; i < formats_.size(); ++i) {
        auto* order = new QStandardItem(QString::number(formats_[i].OrderId));
        order->setTextAlignment(Qt::AlignCenter);
        order->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The code travels with the row as hidden data, so currentCode also works for an added row
        // that formats_ does not contain.
        order->setData(formats_[i].ReportCode, Qt::UserRole);
        auto* name = new QStandardItem(formats_[i].ReportName);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        model_->appendRow({order, name});
        if (!keep.isEmpty() && formats_[i].ReportCode.compare(keep, Qt::CaseInsensitive) == 0) select = i;
    }
    setCurrentFormat(select);
}

int TFrmReport::currentFormat() const {
    const QModelIndex i = DBGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFrmReport::setCurrentFormat(int row) {
    // Out-of-range rows are ignored, so callers may pass -1 for an empty list.
    if (row < 0 || row >= model_->rowCount()) return;
    DBGrid->setCurrentIndex(model_->index(row, 1));
    DBGrid->selectRow(row);
}

QString TFrmReport::currentCode() const {
    const int row = currentFormat();
    if (row < 0) return {};
    return model_->index(row, 0).data(Qt::UserRole).toString();
}

// Switches the buttons that change formats. Their handlers test editMode_ themselves as well,
// since they are public slots that can be called without a button.
void TFrmReport::setEditButtons(bool on) {
    for (QToolButton* b : {BtAdd, BtEdit, BtDelete, BtReportModi, BtRepair, BtBackup, BtRestore}) b->setEnabled(on);
}

bool TFrmReport::eventFilter(QObject* obj, QEvent* e) {
    if (obj == DBGrid && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_F9: guarded(&TFrmReport::BtPreviewClick); return true;
            case Qt::Key_F10: guarded(&TFrmReport::BtPrintClick); return true;
            case Qt::Key_Escape:
                // While a name is being edited, Escape belongs to the editor and cancels the
                // typing; otherwise it closes the dialog.
                if (!DBGrid->isEditing()) {
                    reject();
                    return true;
                }
                break;
            default: break;
        }
    }
    return QDialog::eventFilter(obj, e);
}

// The template is read from disk on each call, so a format changed by the designer or an import
// shows its new form at the next preview. *out is written only on success.
bool TFrmReport::prepareCurrent(PreparedReport* out) {
    const QString code = currentCode();
    if (code.isEmpty() || !manager_) return false;
    if (!dataError_.isEmpty()) {
        messages().error(dataError_);
        return false;
    }
    ReportTemplate t;
    QString error;
    if (!manager_->loadFormat(code, &t, &error)) {
        ShowInfoMsg(error);
        return false;
    }
    *out = prepareReport(t, data_);
    return true;
}

void TFrmReport::BtPreviewClick() {
    PreparedReport r;
    if (prepareCurrent(&r)) showPreview(r);
}

void TFrmReport::BtPrintClick() {
    PreparedReport r;
    if (prepareCurrent(&r)) printReport(r);
}

// Nothing sets editMode_ back, so the window stays in edit mode for the rest of its life. From
// here on a double click edits the name instead of opening the preview.
void TFrmReport::BtmodiClick() {
    editMode_ = true;
    setEditButtons(true);
    DBGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
}

// Opens the name cell of a row for typing and enables saving. The caller has already recorded what
// is pending, which BtSaveClick relies on to tell an insert from a rename.
void TFrmReport::editName(int row) {
    setCurrentFormat(row);
    const QModelIndex name = model_->index(row, 1);
    DBGrid->setFocus();
    // Selecting the whole row can leave another column current, so the name cell is made current
    // again; commitOpenEditor finds the editor through it.
    DBGrid->setCurrentIndex(name);
    DBGrid->edit(name);
    BtSave->setEnabled(true);
}

// Puts a new row in the grid without touching the table. beginAdd counts stored formats only, so
// pressing the button twice without saving proposes the same code and number again, and the first
// row is replaced.
void TFrmReport::BtAddClick() {
    if (!editMode_ || !manager_) return;
    DBGrid->commitOpenEditor();
    PrintFormat f;
    if (!manager_->beginAdd(&f)) return;
    if (pendingAdd_) reload();  // an earlier unsaved row is dropped
    pendingAdd_ = f;
    // At most one of pendingAdd_ and pendingRename_ is set: adding clears the rename, and
    // BtEditClick refuses while an add is pending.
    pendingRename_.clear();
    auto* order = new QStandardItem(QString::number(f.OrderId));
    order->setTextAlignment(Qt::AlignCenter);
    order->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    order->setData(f.ReportCode, Qt::UserRole);
    auto* name = new QStandardItem;
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    model_->appendRow({order, name});
    editName(model_->rowCount() - 1);
}

void TFrmReport::BtEditClick() {
    if (!editMode_ || !manager_ || currentFormat() < 0 || pendingAdd_) return;
    if (!manager_->beginRename()) return;
    // The code is remembered rather than the row, so the name still goes to the right format if
    // another row is selected before saving.
    pendingRename_ = currentCode();
    editName(currentFormat());
}

// Finishes whichever change is pending, then reloads with the affected format selected. The
// pending state is copied and cleared before the statement runs.
void TFrmReport::BtSaveClick() {
    if (!manager_) return;
    DBGrid->commitOpenEditor();
    BtSave->setEnabled(false);
    if (pendingAdd_) {
        PrintFormat f = *pendingAdd_;
        // A pending row is appended at the end, and a reload that would remove it goes with a new
        // or cleared pendingAdd_, so its name is in the last row.
        f.ReportName = model_->index(model_->rowCount() - 1, 1).data().toString();
        pendingAdd_.reset();
        manager_->saveNew(f);
        reload(f.ReportCode);
    } else if (!pendingRename_.isEmpty()) {
        const QString code = pendingRename_;
        pendingRename_.clear();
        for (int i = 0; i < model_->rowCount(); ++i)
            if (model_->index(i, 0).data(Qt::UserRole).toString() == code)
                manager_->rename(code, model_->index(i, 1).data().toString());
        reload(code);
    }
}

void TFrmReport::BtDeleteClick() {
    if (!editMode_ || !manager_) return;
    DBGrid->commitOpenEditor();
    if (pendingAdd_) {
        // The unsaved new row simply goes away.
        pendingAdd_.reset();
        BtSave->setEnabled(false);
        reload();
        return;
    }
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // The row is noted before the reload so that the selection stays near the deleted place.
    // Deleting row 2 of three leaves two rows, and min(2, 1) selects row 1; an emptied list gives
    // -1, which setCurrentFormat ignores.
    const int row = currentFormat();
    if (!manager_->deleteFormat(code)) return;
    pendingRename_.clear();
    BtSave->setEnabled(false);
    reload();
    setCurrentFormat(std::min(row, model_->rowCount() - 1));
}

void TFrmReport::BtReportModiClick() {
    if (!editMode_ || !manager_) return;
    const QString code = currentCode();
    // An unsaved format has no table row yet and cannot be designed; other formats still can while
    // it is pending.
    if (code.isEmpty() || (pendingAdd_ && pendingAdd_->ReportCode == code)) return;
    QString file;
    if (!manager_->prepareDesign(code, &file)) return;
    openDesigner(file);
}

void TFrmReport::BtRepairClick() {
    if (!editMode_ || !manager_) return;
    const QString code = currentCode();
    if (!code.isEmpty()) manager_->restoreDefault(code);
}

void TFrmReport::BtBackupClick() {
    if (!editMode_ || !manager_) return;
    const QString code = currentCode();
    if (code.isEmpty() || !manager_->mayExport()) return;
    // mayExport has already created the backup folder, so the dialog can open in it with a name
    // such as GoodsIn1.rmf proposed.
    const QString target = chooseExportFile(manager_->backupPath() + code + QStringLiteral(".rmf"));
    if (!target.isEmpty()) manager_->exportFormat(code, target);
}

void TFrmReport::BtRestoreClick() {
    if (!editMode_ || !manager_) return;
    const QString code = currentCode();
    if (code.isEmpty() || !manager_->mayImport()) return;
    const QString source = chooseImportFile(manager_->backupPath());
    if (!source.isEmpty()) manager_->importFormat(code, source);
}

// Catches DbError only; other exceptions pass through. Code that calls a handler slot directly,
// not through a button or key, has to catch DbError itself.
void TFrmReport::guarded(void (TFrmReport::*handler)()) {
    try {
        (this->*handler)();
    } catch (const DbError& err) {
        // A failed statement leaves no half-entered row behind.
        messages().error(err.fullText());
        pendingAdd_.reset();
        pendingRename_.clear();
        BtSave->setEnabled(false);
        // The reload may fail for the same reason as the statement did. The user has seen the
        // first error, so the second is dropped.
        try {
            reload();
        } catch (const DbError&) {
        }
    }
}

void TFrmReport::showPreview(const PreparedReport& report) { previewReport(report, this); }

void TFrmReport::printReport(const PreparedReport& report) { printWithDialog(report, this); }

void TFrmReport::openDesigner(const QString& file) { designReport(this, file, data_); }

QString TFrmReport::chooseExportFile(const QString& proposed) {
    // The copy never overwrites, so the dialog does not offer to.
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出报表"), proposed, QStringLiteral("Bak file (*.rmf)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

QString TFrmReport::chooseImportFile(const QString& folder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("选择导入报表"), folder, QStringLiteral("Bak file (*.rmf)"));
}

}  // namespace qv::report
