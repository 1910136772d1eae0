/*
 * Runs the common life of a picker: a search box over a read-only grid over a row of buttons. The
 * constructor builds and wires the widgets, InitForm prepares columns and buttons, and the derived
 * pickers then open their statement with openList. Typing calls the virtual Edit1Change, which
 * derived classes answer with filterList on the rows already loaded. The current row lives both in
 * the grid and in DataSource1, and the two are kept in step in both directions. Confirming copies
 * that row into FindCode and FindName through takeCurrentRow.
 */
#include "masterdata/picker_base_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/base_data_edit_dialog.h"
#include "shell/command_registry.h"
#include "foundation/data_modules.h"
#include "shell/layout_editor_dialog.h"
#include "foundation/messages.h"
#include "shell/window_metadata.h"

namespace qv {

namespace {

const QColor kWindowColour(220, 232, 251);
const QString kTitleRowStyle = QStringLiteral("QHeaderView::section { background-color: rgb(242,228,185); }");

// Sets the palette and also turns on autoFillBackground, because a child widget such as Panel2
// does not paint its Window colour without it.
void fillBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both count.
bool isEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

TFrmFindCode::TFrmFindCode(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmFindCode"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);
    resize(560, 400);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(37);
    auto* searchRow = new QHBoxLayout(Panel2);
    searchRow->setContentsMargins(6, 6, 6, 6);
    Cbx1 = new QComboBox(Panel2);
    Cbx1->setObjectName(QStringLiteral("Cbx1"));
    Cbx1->addItem(QStringLiteral("按编码名称查"));
    Cbx1->setCurrentIndex(0);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, true);
    searchRow->addWidget(Cbx1);
    searchRow->addWidget(Edit1, 1);
    outer->addWidget(Panel2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    panel1Layout_ = new QVBoxLayout(Panel1);
    panel1Layout_->setContentsMargins(0, 0, 0, 0);
    ADOQuery1 = new SqlDataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setReadOnly(true);
    DataSource1 = new DataSetModel(ADOQuery1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setReadOnly(true);
    DBGrid1 = new QTableView(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    panel1Layout_->addWidget(DBGrid1);
    outer->addWidget(Panel1, 1);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(33);
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(6, 3, 6, 3);
    Sbtinterface = new QToolButton(Panel3);
    Sbtinterface->setObjectName(QStringLiteral("Sbtinterface"));
    Sbtinterface->setText(QStringLiteral("表格列"));
    Sbtinterface->setToolTip(QStringLiteral("表格列设置"));
    // Without focus of its own, a click on this button leaves the keyboard where it was, in the
    // search box or the grid.
    Sbtinterface->setFocusPolicy(Qt::NoFocus);
    BtAdd = new QPushButton(QStringLiteral("增加(&A)"), Panel3);
    BtAdd->setObjectName(QStringLiteral("BtAdd"));
    BtConfirm = new QPushButton(QStringLiteral("确定(&C)"), Panel3);
    BtConfirm->setObjectName(QStringLiteral("BtConfirm"));
    BtCancel = new QPushButton(QStringLiteral("取消(&E)"), Panel3);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    // Enter belongs to the search box and the grid, never to a button.
    for (QPushButton* b : {BtAdd, BtConfirm, BtCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(Sbtinterface);
    buttons->addStretch(1);
    buttons->addWidget(BtAdd);
    buttons->addWidget(BtConfirm);
    buttons->addWidget(BtCancel);
    outer->addWidget(Panel3);

    bindFormKeys(Edit1);
    bindFormKeys(DBGrid1);
    bindFormKeys(Cbx1);

    // The lambdas call virtual methods when the signal arrives, so the derived picker's override
    // runs although the connection is made in the base constructor.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    // `activated` comes only from the user, so filling the box in setSearchModes does not trigger
    // a mode change. It also comes when the entry already shown is picked again, which lets a
    // picker with a single entry react to it.
    connect(Cbx1, &QComboBox::activated, this, [this](int index) { Cbx1Change(index); });
    connect(BtConfirm, &QPushButton::clicked, this, &TFrmFindCode::BtConfirmClick);
    connect(BtCancel, &QPushButton::clicked, this, &TFrmFindCode::BtCancelClick);
    connect(BtAdd, &QPushButton::clicked, this, [this] { BtAddClick(); });
    connect(Sbtinterface, &QToolButton::clicked, this, &TFrmFindCode::SbtinterfaceClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { confirmFromGrid(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmFindCode::DBGrid1TitleClick);
    // Must follow setModel, which gives the view a new selection model. An invalid index is
    // skipped, so a grid that loses its current cell does not move the list's record.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) DataSource1->setCurrentRow(current.row());
            });
    // A view drops its current index when its model is reset; syncGridToList puts it back on the
    // list's record.
    connect(DataSource1, &QAbstractItemModel::modelReset, this, &TFrmFindCode::syncGridToList);
}

TFrmFindCode::~TFrmFindCode() {
    // The grid goes before the list: no more following the list's resets.
    disconnect(DataSource1, nullptr, this, nullptr);
}

void TFrmFindCode::InitForm() {
    TFrmBaseD::InitForm();
    fillBackground(this, kWindowColour);
    fillBackground(Panel2, kWindowColour);
    DBGrid1->horizontalHeader()->setStyleSheet(kTitleRowStyle);
    SearchColumn = 0;
    // Without a layout code there is no layout to edit. TableCode therefore has to be set before
    // this runs, as the employee picker does in its constructor.
    Sbtinterface->setVisible(!TableCode.isEmpty());
    // Tests the same conditions as BtAddClick, which checks them again because it is public and
    // can be called without the button.
    BtAdd->setEnabled(!addDialogClass_.isEmpty() && commands().hasWindow(addDialogClass_));
    buildGridColumns();
    Edit1->setFocus();
}

void TFrmFindCode::setSearchModes(const QStringList& entries) {
    Cbx1->clear();
    Cbx1->addItems(entries);
    Cbx1->setCurrentIndex(0);
}

void TFrmFindCode::setAddDialog(const QString& listModule, const QString& dialogClass) {
    addRightModule_ = listModule;
    addDialogClass_ = dialogClass;
}

void TFrmFindCode::buildGridColumns() {
    QList<DataSetModel::Column> columns;
    if (!TableCode.isEmpty()) {
        try {
            // Both flags count here: a column the layout editor does not
            // offer stays hidden.
            columns = WindowMetadata::modelColumns(WindowMetadata(db()).gridColumns(TableCode, true));
        } catch (const DbError& e) {
            // The message is shown and `columns` stays empty, so the form's own columns are used
            // below and the picker remains usable.
            messages().error(e.fullText());
        }
    }
    // A layout without shown rows would leave an empty grid: keep the form's.
    if (columns.isEmpty()) columns = formColumns_;
    DataSource1->setColumns(columns);
    // A width of 0 means none was given and leaves the section as it is. The code lists pass 200
    // for their one column; the employee picker passes 0 for its four.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).width > 0) DBGrid1->setColumnWidth(i, columns.at(i).width);
}

bool TFrmFindCode::openList(const PickerQuery& query) {
    try {
        ADOQuery1->clearSort();
        ADOQuery1->open(db(), query.sql, query.params);
        return true;
    } catch (const DbError& e) {
        messages().error(e.fullText());
    } catch (const DataSetError& e) {
        messages().error(e.message());
    }
    return false;
}

void TFrmFindCode::requery() {
    // No database means that no statement has been opened yet, so there is nothing to run again.
    if (!ADOQuery1->database()) return;
    try {
        ADOQuery1->refresh();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    } catch (const DataSetError& e) {
        messages().error(e.message());
    }
}

void TFrmFindCode::filterList(const MatchRule& rule, const QString& typed) {
    if (!ADOQuery1->isActive()) return;
    if (typed.isEmpty()) {
        ADOQuery1->clearFilter();
        return;
    }
    // Rule and text are captured by value because the data set keeps the filter after this call
    // has returned. A column of the rule that the list lacks yields an invalid QVariant instead of
    // a lookup of an unknown field.
    ADOQuery1->setFilter([rule, typed](const RecordRef& rec) {
        const DataSet& ds = rec.dataSet();
        return matchesRule(
            rule,
            [&](const QString& column) { return ds.hasField(column) ? rec.value(column) : QVariant(); },
            typed);
    });
}

void TFrmFindCode::syncGridToList() {
    const int row = DataSource1->currentRow();
    // A negative row means the list has no current record; the grid's current cell is then cleared
    // too.
    if (row >= 0)
        DBGrid1->setCurrentIndex(DataSource1->index(row, 0));
    else
        DBGrid1->setCurrentIndex(QModelIndex());
}

bool TFrmFindCode::takeCurrentRow() {
    if (!ADOQuery1->isActive() || ADOQuery1->isEmpty()) return false;
    const QModelIndex current = DBGrid1->currentIndex();
    // The grid's row wins, since it is the one the user sees marked. If neither side has a current
    // row, the first record is taken, so confirming straight after opening a filled list still
    // returns a row.
    if (current.isValid()) DataSource1->setCurrentRow(current.row());
    if (ADOQuery1->currentRow() < 0) ADOQuery1->first();
    // Read from the record by field name, not from the grid's cells, so the result does not depend
    // on which columns a layout shows.
    FindCode = ADOQuery1->value(QStringLiteral("Id")).toString();
    // With a single column FindName is not touched and keeps what it held before.
    if (DataSource1->columnCount() > 1 && ADOQuery1->hasField(QStringLiteral("Name")))
        FindName = ADOQuery1->value(QStringLiteral("Name")).toString();
    return true;
}

void TFrmFindCode::BtConfirmClick() {
    if (!takeCurrentRow()) {
        // Nothing listed, so nothing was chosen: the caller's field stays as it was.
        FindCode.clear();
        FindName.clear();
    }
    // The dialog result is Accepted even on an empty list, so a caller has to test FindCode and
    // not the value returned by exec.
    accept();
}

void TFrmFindCode::confirmFromGrid() {
    // Unlike the button, Enter or a double click on an empty list does nothing and the picker
    // stays open.
    if (!takeCurrentRow()) return;
    accept();
}

void TFrmFindCode::BtCancelClick() {
    // Emptying FindCode also discards the search text the caller put there. It happens before
    // reject, so handlers of the dialog's finish already see the empty results.
    FindCode.clear();
    FindName.clear();
    reject();
    // reject only hides the dialog and ends its event loop; this line still runs before exec
    // returns to the caller.
    ADOQuery1->close();
}

void TFrmFindCode::DBGrid1TitleClick(int column) { DataSource1->sort(column, Qt::AscendingOrder); }

void TFrmFindCode::SbtinterfaceClick() {
    if (TableCode.isEmpty()) return;
    if (!layoutRightModule_.isEmpty() && !CheckRight(layoutRightModule_, QStringLiteral("RFace"), true)) return;
    // A false result means the columns need no rebuilding.
    if (!ShowSetInterfaceT(TableCode)) return;
    buildGridColumns();
}

void TFrmFindCode::BtAddClick() {
    if (addDialogClass_.isEmpty() || !commands().hasWindow(addDialogClass_)) return;
    if (!addRightModule_.isEmpty() && !CheckRight(addRightModule_, QStringLiteral("Radd"), true)) return;
    {
        // The edit dialog is the picker's for one record: created, shown
        // modally in add mode and freed here.
        const QPointer<QWidget> dialog = commands().windowFactory(addDialogClass_)(this);
        // The mode has to be set before exec. The factory returns a plain QWidget, so the casts
        // pick out what the window supports and skip the step for other types.
        if (auto* edit = qobject_cast<TFrmBaseDataEdit*>(dialog.data())) edit->EditMode = 1;
        if (auto* modal = qobject_cast<QDialog*>(dialog.data())) modal->exec();
        // The QPointer turns null if the dialog was destroyed while it ran, and deleting null does
        // nothing.
        delete dialog.data();
    }
    // Runs whether or not a record was saved, since the result of exec is not looked at.
    requery();
}

bool TFrmFindCode::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handling of Esc would only call reject and leave FindCode filled; this way
        // the key ends like the cancel button.
        BtCancelClick();
        return true;
    }
    // The first Enter only moves from the search box to the grid and a second one there confirms,
    // so typing, Enter, Enter picks the marked row.
    if (source == Edit1 && (event->key() == Qt::Key_Down || isEnterKey(event))) {
        DBGrid1->setFocus();
        // A marked row is kept; only a grid without one is set to the list's current record.
        if (!DBGrid1->currentIndex().isValid()) syncGridToList();
        return true;
    }
    if (source == DBGrid1 && isEnterKey(event)) {
        confirmFromGrid();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

}  // namespace qv
