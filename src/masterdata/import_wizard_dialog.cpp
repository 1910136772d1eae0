/*
 * Drives a three-page wizard that reads a file into a preview table, lets the user map source
 * columns to target fields, and then runs the import. The object name of the current page decides
 * what the next and back buttons do. The base class holds the pages, the workspace and the reading
 * of the source; the derived classes supply the initial field map through fillFieldMapFromGrid and
 * the writing through runImport. ShowImportData must set the target table before exec, because
 * runImport uses it when the last page is confirmed.
 */
#include "masterdata/import_wizard_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/controls/wz_edit_widget.h"
#include "components/controls/wz_label_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/controls/wz_small_controls_widget.h"
#include "components/data/table_import.h"
#include "components/grid/dbgrid_widget.h"
#include "foundation/data_modules.h"
#include "foundation/sql_dataset.h"
#include "masterdata/master_import.h"
#include "shell/list_base_grid_widget.h"
#include "shell/startup.h"

namespace qv {

namespace {

// These three serve both as object names of the pages and as the keys showPage and the button
// handlers compare, so a page carrying another name could not be reached.
const QString kImportType = QStringLiteral("ImportType");
const QString kPreData = QStringLiteral("PreData");
const QString kSetField = QStringLiteral("SetField");
constexpr int kPreviewColumnWidth = 130;
// Column count for the read made on going back, whatever the column box says.
constexpr int kColsWhenGoingBack = 100;

QRadioButton* radio(QWidget* parent, const char* name, const char* caption, bool enabled = true) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(enabled);
    return b;
}

TWZEdit* numberEdit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new TWZEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Digits alone still allow an empty box or a number beyond int, so readNumbers checks the text
    // again.
    e->setValidChars(QStringLiteral("1234567890"));
    e->setText(text);
    return e;
}

TWZBitBtn* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new TWZBitBtn(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons inside a QDialog are auto-default, so without this Enter in an edit box could
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------

TFrmImportBase::TFrmImportBase(QWidget* parent, const QString& windowName, const QString& gridName)
    : TFrmDlgBase(parent), windowName_(windowName), gridName_(gridName) {
    // The field map is not filled here: that takes the virtual fillFieldMapFromGrid, which a base
    // constructor cannot dispatch to the derived class. InitForm does it later.
    setWindowTitle(QStringLiteral("数据导入"));
    resize(620, 440);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);

    Notebook = new QStackedWidget(body());
    Notebook->setObjectName(QStringLiteral("Notebook"));
    layout->addWidget(Notebook, 1);

    // Source kind, file and range.
    auto* typePage = new QWidget(Notebook);
    typePage->setObjectName(kImportType);
    auto* typeLayout = new QVBoxLayout(typePage);
    auto* kinds = new QGridLayout;
    RbBtnExcel = radio(typePage, "RbBtnExcel", "Excel");
    RadioButton2 = radio(typePage, "RadioButton2", "Word", false);
    RadioButton3 = radio(typePage, "RadioButton3", "HTML", false);
    RbBtndbf = radio(typePage, "RbBtndbf", "DBF");
    RadioButton5 = radio(typePage, "RadioButton5", "Txt", false);
    RBtnDefault = radio(typePage, "RBtnDefault", "本系统格式");
    // The radio buttons share one parent, so Qt keeps them mutually exclusive and one source kind
    // is set from here on.
    RbBtnExcel->setChecked(true);
    kinds->addWidget(RbBtnExcel, 0, 0);
    kinds->addWidget(RadioButton2, 0, 1);
    kinds->addWidget(RadioButton3, 0, 2);
    kinds->addWidget(RbBtndbf, 1, 0);
    kinds->addWidget(RadioButton5, 1, 1);
    kinds->addWidget(RBtnDefault, 1, 2);
    typeLayout->addLayout(kinds);
    auto* fileRow = new QHBoxLayout;
    auto* WZLabel1 = new TWZLabel(QStringLiteral("选择源文件:"), typePage);
    WZLabel1->setObjectName(QStringLiteral("WZLabel1"));
    EdtFile = new TWZEdit(typePage);
    EdtFile->setObjectName(QStringLiteral("EdtFile"));
    EdtFile->setDataType(edtFind);
    EdtFile->setToolTip(QStringLiteral("请点击此按钮选定或设定数据..."));
    EdtFile->OnButtonClick = [this] { EdtFileButtonClick(); };
    fileRow->addWidget(WZLabel1);
    fileRow->addWidget(EdtFile, 1);
    typeLayout->addLayout(fileRow);
    auto* NotePar = new QWidget(typePage);
    NotePar->setObjectName(QStringLiteral("Excel"));
    auto* par = new QGridLayout(NotePar);
    EdtFirstRow = numberEdit(NotePar, "EdtFirstRow", QStringLiteral("1"));
    EdtRows = numberEdit(NotePar, "EdtRows", QStringLiteral("30"));
    EdtFirstCol = numberEdit(NotePar, "EdtFirstCol", QStringLiteral("1"));
    EdtCols = numberEdit(NotePar, "EdtCols", QStringLiteral("20"));
    const QList<std::pair<const char*, TWZEdit*>> pars = {
        {"开始行：", EdtFirstRow}, {"估计行数:", EdtRows}, {"开始列：", EdtFirstCol}, {"估计列数：", EdtCols}};
    // Two label and box pairs per grid row: i = 3 goes to row 1 with the label in column 2, the
    // box in column 3 and the name WZLabel5. The names start at WZLabel2 because the file label
    // already has WZLabel1.
    for (int i = 0; i < pars.size(); ++i) {
        auto* l = new TWZLabel(QString::fromUtf8(pars[i].first), NotePar);
        l->setObjectName(QStringLiteral("WZLabel%1").arg(i + 2));
        par->addWidget(l, i / 2, (i % 2) * 2);
        par->addWidget(pars[i].second, i / 2, (i % 2) * 2 + 1);
    }
    typeLayout->addWidget(NotePar);
    typeLayout->addStretch(1);
    Notebook->addWidget(typePage);

    // Preview.
    auto* prePage = new QWidget(Notebook);
    prePage->setObjectName(kPreData);
    auto* preLayout = new QVBoxLayout(prePage);
    preLayout->setContentsMargins(0, 0, 0, 0);
    dbgImportdata = new TWZDBGrid(prePage);
    dbgImportdata->setObjectName(QStringLiteral("dbgImportdata"));
    dbgImportdata->SetReadOnly(true);
    preLayout->addWidget(dbgImportdata);
    // The row count limits what is read: rows left below it are named here.
    LblUnreadRows = new QLabel(prePage);
    LblUnreadRows->setObjectName(QStringLiteral("LblUnreadRows"));
    LblUnreadRows->setWordWrap(true);
    QPalette warning = LblUnreadRows->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    LblUnreadRows->setPalette(warning);
    LblUnreadRows->hide();
    preLayout->addWidget(LblUnreadRows);
    Notebook->addWidget(prePage);

    // Field map.
    auto* setPage = new QWidget(Notebook);
    setPage->setObjectName(kSetField);
    auto* setLayout = new QVBoxLayout(setPage);
    setLayout->setContentsMargins(0, 0, 0, 0);
    auto* WZPanel1 = new TWZPanel(setPage);
    WZPanel1->setObjectName(QStringLiteral("WZPanel1"));
    auto* top = new QHBoxLayout(WZPanel1);
    auto* Label3 = new TWZLabel(QStringLiteral("注意：请选择相应的导入字段对应字段描述列！"), WZPanel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    ckbUpdate = new TWZCheckBox(QStringLiteral("覆盖"), WZPanel1);
    ckbUpdate->setObjectName(QStringLiteral("ckbUpdate"));
    top->addWidget(Label3, 1);
    top->addWidget(ckbUpdate);
    setLayout->addWidget(WZPanel1);
    dbgSetFields = new TWZDBGrid(setPage);
    dbgSetFields->setObjectName(QStringLiteral("dbgSetFields"));
    setLayout->addWidget(dbgSetFields, 1);
    Notebook->addWidget(setPage);

    // Buttons and progress.
    Panel1 = new TWZPanel(body());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bottom = new QHBoxLayout(Panel1);
    Process = new QProgressBar(Panel1);
    Process->setObjectName(QStringLiteral("Process"));
    Process->setValue(0);
    BtnPre = button(Panel1, "BtnPre", "<<上一步");
    BtnNext = button(Panel1, "BtnNext", "下一步>>");
    BtnCancel = button(Panel1, "BtnCancel", "取消");
    bottom->addWidget(Process, 1);
    bottom->addWidget(BtnPre);
    bottom->addWidget(BtnNext);
    bottom->addWidget(BtnCancel);
    layout->addWidget(Panel1);
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
    connect(BtnPre, &QPushButton::clicked, this, [this] { BtnPreClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });

    dbgSetFields->setDataSet(&tblSetFields());
    dbgSetFields->setColumns({{QStringLiteral("FieldName"), QStringLiteral("字段名称"), 100, false, true},
                              {QStringLiteral("CFieldName"), QStringLiteral("字段描述"), 130, true, true},
                              {QStringLiteral("PreValue"), QStringLiteral("前导码"), 80},
                              {QStringLiteral("SFieldName"), QStringLiteral("导入字段"), 130},
                              {QStringLiteral("DefaultValue"), QStringLiteral("默认值"), 110}});
}

QString TFrmImportBase::currentPage() const {
    return Notebook->currentWidget() ? Notebook->currentWidget()->objectName() : QString();
}

// A name that no page carries leaves the current page as it is.
void TFrmImportBase::showPage(const QString& name) {
    for (int i = 0; i < Notebook->count(); ++i)
        if (Notebook->widget(i)->objectName() == name) Notebook->setCurrentIndex(i);
}

void TFrmImportBase::InitForm() {
    showPage(kImportType);
    // Each pair of window and grid has its own map: window "FrmA" with grid "DBGrid1" gives a path
    // ending in bmp/FrmA-DBGrid1.
    MapFile = programFolder() + QStringLiteral("bmp/") + windowName_ + QLatin1Char('-') + gridName_;
    // A map that loads is taken as it stands; the derived class is asked for one only when loading
    // returns false.
    if (!data.loadFieldMap(MapFile)) fillFieldMapFromGrid();
    // Detaching first makes the next call a real change of dataset, now that the map table has
    // been loaded or filled anew.
    dbgSetFields->setDataSet(nullptr);
    dbgSetFields->setDataSet(&tblSetFields());
    dbgSetFields->setColumns({{QStringLiteral("FieldName"), QStringLiteral("字段名称"), 100, false, true},
                              {QStringLiteral("CFieldName"), QStringLiteral("字段描述"), 130, true, true},
                              {QStringLiteral("PreValue"), QStringLiteral("前导码"), 80},
                              {QStringLiteral("SFieldName"), QStringLiteral("导入字段"), 130},
                              {QStringLiteral("DefaultValue"), QStringLiteral("默认值"), 110}});
    tblSetFields().first();
}

QList<std::pair<TWZEdit*, QString>> TFrmImportBase::numberBoxes() const {
    // readNumbers checks the boxes in this order and stops at the first bad one, so the order
    // decides which message the user sees.
    return {{EdtFirstRow, QStringLiteral("开始行")},
            {EdtRows, QStringLiteral("估计行数")},
            {EdtFirstCol, QStringLiteral("开始列")},
            {EdtCols, QStringLiteral("估计列数")}};
}

// All four boxes must convert, even the column box whose value forBack replaces. The results are
// written only after every box has passed, so a false return leaves the caller's variables
// unchanged. Only the conversion is tested here, so zero passes.
bool TFrmImportBase::readNumbers(int& firstRow, int& firstCol, int& cols, int& rows, bool forBack) {
    QHash<TWZEdit*, int> values;
    for (const auto& [edit, caption] : numberBoxes()) {
        bool ok = false;
        const int v = edit->text().trimmed().toInt(&ok);
        // An empty box and a number too large for int, such as 99999999999, both fail here but get
        // different messages.
        if (!ok) {
            showPlainMessage(edit->text().trimmed().isEmpty() ? QStringLiteral("请输入%1！").arg(caption)
                                                             : QStringLiteral("'%1'不是有效的数值").arg(edit->text()));
            edit->setFocus();
            return false;
        }
        values.insert(edit, v);
    }
    firstRow = values.value(EdtFirstRow);
    firstCol = values.value(EdtFirstCol);
    // With 20 in the box, a forward read uses 20 columns and a read on going back uses 100.
    cols = forBack ? kColsWhenGoingBack : values.value(EdtCols);
    rows = values.value(EdtRows);
    return true;
}

bool TFrmImportBase::readSource(bool forBack) {
    const QString file = EdtFile->text().trimmed();
    ImportReadResult result;
    // Detached so that the grid does not follow the table while its fields and rows are being
    // replaced.
    dbgImportdata->setDataSet(nullptr);
    // RBtnDefault has no branch here, because BtnNextClick does not call this function for it.
    if (RbBtnExcel->isChecked() || forBack) {
        int firstRow = 1, firstCol = 1, cols = 0, rows = 0;
        if (!readNumbers(firstRow, firstCol, cols, rows, forBack)) return false;
        result = data.readSheet(file, firstRow, firstCol, cols, rows);
    } else if (RbBtndbf->isChecked()) {
        result = data.readTable(file);
    }
    // The grid and the label below it are brought up to date before the result is checked, so they
    // show the workspace's present state even after a failed read. The columns follow whatever
    // fields the source produced.
    QList<TWZDBGridColumnDef> columns;
    for (const QString& f : tblImportData().fieldNames()) columns << TWZDBGridColumnDef{f, f, kPreviewColumnWidth};
    dbgImportdata->setDataSet(&tblImportData());
    dbgImportdata->setColumns(columns);
    LblUnreadRows->setText(data.unreadRowsText());
    LblUnreadRows->setVisible(!LblUnreadRows->text().isEmpty());
    if (!result.ok) {
        showPlainMessage(result.messageText());
        return false;
    }
    return true;
}

void TFrmImportBase::BtnNextClick() {
    const QString page = currentPage();
    if (page == kImportType) {
        const QString file = EdtFile->text().trimmed();
        // "本系统格式" reads no file: the preview keeps what it holds.
        if (!RBtnDefault->isChecked()) {
            // isFile turns away a folder as well as a name that does not exist; the wizard then
            // stays on this page.
            if (file.isEmpty() || !QFileInfo(file).isFile()) return;
            // The message has been shown by readSource already.
            if (!readSource(false)) return;
        }
        // Set after the read because each file can bring other field names. An inactive preview
        // gives an empty list, so no names of an earlier source remain on offer.
        if (TWZColumn* c = dbgSetFields->ColumnByFieldName(QStringLiteral("SFieldName")))
            c->SetPickList(tblImportData().isActive() ? tblImportData().fieldNames() : QStringList());
        showPage(kPreData);
    } else if (page == kPreData) {
        showPage(kSetField);
    } else if (page == kSetField) {
        // Settles a map row still being edited in the grid before runImport reads the map.
        tblSetFields().checkBrowseMode();
        if (runImport()) accept();
    }
}

void TFrmImportBase::BtnPreClick() {
    const QString page = currentPage();
    if (page == kPreData) {
        // Back to the source: a spreadsheet is read again over a wide range.
        const QString file = EdtFile->text().trimmed();
        // The page changes whether or not this read succeeds, so an unreadable file cannot hold
        // the user in the preview.
        if (RbBtnExcel->isChecked() && !file.isEmpty() && QFileInfo(file).isFile()) readSource(true);
        showPage(kImportType);
    } else if (page == kSetField) {
        // The same step as before an import: no map row stays in edit mode on a page that is about
        // to be hidden.
        tblSetFields().checkBrowseMode();
        showPage(kPreData);
    }
}

void TFrmImportBase::EdtFileButtonClick() {
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), EdtFile->text());
    // Cancelling the file dialog returns an empty string, and the box then keeps its text.
    if (!chosen.isEmpty()) EdtFile->setText(chosen);
}

void TFrmImportBase::showProgress(int position, int max) {
    // The maximum has to come first, since QProgressBar ignores a value outside its range: with
    // the maximum still at 100, position 300 of 500 would be dropped.
    if (Process->maximum() != max) Process->setMaximum(max);
    Process->setValue(position);
}

void TFrmImportBase::closingFigures(const QString& summary) {
    // Nothing left behind unsaid: the rows the row count did not read too.
    const QString unread = data.unreadRowsNote();
    // The note gets a line of its own under the summary; when every row was read, the summary
    // stands alone.
    showPlainMessage(unread.isEmpty() ? summary : summary + QLatin1Char('\n') + unread);
}

void TFrmImportBase::refusedImport(const QString& message) {
    // Nothing of the refused run was kept: the bar does not claim otherwise.
    Process->setValue(Process->minimum());
    showPlainMessage(message);
}

// ---------------------------------------------------------------------------

TFrmImportData::TFrmImportData(QWidget* parent, ListGrid* grid, const QString& windowName)
    : TFrmImportBase(parent, windowName,
                     grid && !grid->objectName().isEmpty() ? grid->objectName() : QStringLiteral("DBGrid1")),
      SourceGrid(grid) {
    // A missing or unnamed grid has been given the name "DBGrid1" above, so the map file name has
    // a grid part in either case.
    setObjectName(QStringLiteral("FrmImportData"));
}

void TFrmImportData::fillFieldMapFromGrid() {
    // Without a grid or a dataset the field list stays empty, so there is no field for which the
    // callback below would use SourceGrid.
    DataSet* ds = SourceGrid ? SourceGrid->dataSet() : nullptr;
    const QStringList fields = ds ? ds->fieldNames() : QStringList();
    // Only fields the list shows can be mapped; a hidden column's field gets no row.
    data.fillFieldMap(fields, [this](const QString& field) {
        // A field with no column at all is treated like a hidden one: its empty caption keeps it
        // out of the map.
        TWZColumn* c = SourceGrid->ColumnByFieldName(field);
        return c && c->Visible() ? c->Title()->Caption() : QString();
    });
}

bool TFrmImportData::runImport() {
    // TargetTable is still empty in the constructor and is assigned before exec, so the importer
    // is created here, anew for each attempt.
    MasterImport import(db(), TargetTable);
    // The map, the preview and the overwrite box are read at this moment, so corrections made
    // after a refused run take effect on the next click.
    const MasterImport::Result r =
        import.run(data.mapRows(), tblImportData(), ckbUpdate->isChecked(),
                   [this](int pos, int max) { showProgress(pos, max); }, data.rowNumbers());
    // Returning here skips the list refresh and the closing figures, which apply to a completed
    // run only.
    if (!r.ok) {
        refusedImport(r.message);
        return false;
    }
    // The list shows the new rows.
    if (auto* list = SourceGrid ? dynamic_cast<SqlDataSet*>(SourceGrid->dataSet()) : nullptr)
        if (list->database()) list->refresh();
    closingFigures(r.summaryText());
    return true;
}

TFrmImportData3::TFrmImportData3(QWidget* parent, const LineImportSink& sink, const QString& windowName,
                                 const QString& gridName, const QString& lineTableCode)
    : TFrmImportBase(parent, windowName, gridName), LineTableCode(lineTableCode),
      sink_(sink) {
    setObjectName(QStringLiteral("FrmImportData3"));
    // Replaces the base class's preset of 20 columns; the user can still change it.
    EdtCols->setText(QStringLiteral("10"));
    // This class's runImport passes no overwrite flag on, so the box would have no effect.
    ckbUpdate->hide();
    if (TWZColumn* c = dbgSetFields->ColumnByFieldName(QStringLiteral("PreValue"))) c->SetVisible(false);
}

void TFrmImportData3::fillFieldMapFromGrid() {
    // Without a line dataset there are no fields, which leaves the map without rows.
    const QStringList fields = sink_.lines ? sink_.lines->fieldNames() : QStringList();
    data.fillFieldMap(fields, [this](const QString& field) {
        // Captions come from TableStructure here, not from grid columns. A field without a visible
        // entry for this table code gives an empty text and so gets no map row. TableOrder settles
        // which entry comes first if a field has several. The query runs once for each field asked
        // about.
        return db().scalar(QStringLiteral("SELECT ColumnsName FROM TableStructure WHERE TableCode = :code AND "
                                          "ColumnsCode = :field AND IsVisible = 1 ORDER BY TableOrder"),
                           {{QStringLiteral("code"), LineTableCode}, {QStringLiteral("field"), field}})
            .toString();
    });
}

bool TFrmImportData3::runImport() {
    // With no dataset to append to, the run counts as done, and the wizard closes without showing
    // figures.
    if (!sink_.lines) return true;
    const LineImportResult r = importDocumentLines(data.mapRows(), tblImportData(), sink_,
                                                   [this](int pos, int max) { showProgress(pos, max); },
                                                   data.rowNumbers());
    if (!r.ok) {
        refusedImport(r.message);
        return false;
    }
    closingFigures(r.summaryText());
    return true;
}

void ShowImportData(QWidget* owner, ListGrid* grid, const QString& mode, const QString& targetTable) {
    // The owner's object name becomes the window part of the map file name, so renaming that
    // window makes the wizard look for a different map file. A null owner gives an empty part.
    auto* dlg = new TFrmImportData(owner, grid, owner ? owner->objectName() : QString());
    dlg->ImportMode = mode;
    dlg->TargetTable = targetTable;
    // The dialog frees itself on closing, so dlg must not be used after this call.
    dlg->exec();
}

void ShowImportData3(QWidget* owner, const LineImportSink& sink, const QString& windowName, const QString& gridName,
                     const QString& lineTableCode) {
    // The caller names both parts of the map file itself, as there is no ListGrid here to take a
    // name from. The dialog keeps its own copy of the sink, but the dataset behind sink.lines has
    // to stay alive until exec returns.
    auto* dlg = new TFrmImportData3(owner, sink, windowName, gridName, lineTableCode);
    dlg->exec();
}

}  // namespace qv
