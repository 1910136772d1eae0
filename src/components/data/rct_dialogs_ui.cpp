/*
 * Three modal dialogs that grids and lookups raise around item codes, and the wiring that lets the
 * rest of the program call them. One edits the current row of a grid in place, one builds a
 * tMaterial record in memory and writes it to the database, and one lists the items found for a
 * typed name. The picker and the new-item dialog hand their result back the same way: the code
 * goes into the caller's field, then that field's set-text handler runs. A name that matches
 * nothing passes from the search straight to the new-item dialog.
 */
#include "components/data/rct_dialogs_ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "components/controls/lookup_windows_ui.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_label_edit_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/data/db_module.h"
#include "components/data/rct_routines.h"
#include "components/data/rct_str.h"
#include "components/data/wz_ado_query.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/dbvgrid_widget.h"
#include "foundation/database.h"
#include "foundation/messages.h"
#include "foundation/spell_codes.h"

namespace qv {

namespace {

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Edit state is entered only when the dataset is not in it yet, so a pending edit or insert is
// carried on. A null dataset or an unknown field is passed over silently, and nothing is posted
// here.
void writeField(DataSet* ds, const QString& field, const QVariant& value) {
    if (!ds || !ds->hasField(field)) return;
    if (!ds->isEditing()) ds->edit();
    ds->setValue(field, value);
}

// The field's set-text handler, called with the field's own text.
void runSetText(DataSet* ds, const QString& field) {
    // Only a TWZRctStr has such a handler; for another dataset, or null, the written value stands
    // alone. The text is read back from the field, so the caller must store the new value first.
    auto* rct = qobject_cast<TWZRctStr*>(ds);
    if (!rct) return;
    const int f = rct->fieldIndex(field);
    if (rct->HasSetTextHandler(f)) rct->OnWZSetText(*rct, f, rct->value(f).toString());
}

// The library's message box: the text under the window's caption.
void libraryMessage(const QString& text, const QString& caption) {
    messages().show(text, caption, Messages::Icon::Information, {Messages::Button::Ok}, Messages::Button::Ok);
}

TWzButton* toolButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new TWzButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setLayout(GlyphTop);
    b->setFixedSize(70, 37);
    return b;
}

// Descendants count too, so the focus in a child of a grid is taken as the focus in the grid.
bool within(QWidget* focus, QWidget* w) { return focus && w && (focus == w || w->isAncestorOf(focus)); }

}  // namespace

// --- quantity ---------------------------------------------------------------

TFrmAddItemRct::TFrmAddItemRct(TWZCustomDBGrid* grid, QWidget* parent) : TFrmDlgBase(parent), grid_(grid) {
    setObjectName(QStringLiteral("FrmAddItemRct"));
    setWindowTitle(QStringLiteral("请输入数量"));
    auto* row = new QHBoxLayout(Pnlcenter());
    row->setContentsMargins(2, 1, 2, 1);
    btnSave_ = toolButton(QStringLiteral("BtnSave"), QStringLiteral("确定[F2]"), Pnlcenter());
    btnSave_->setToolTip(QStringLiteral("确定退出"));
    row->addWidget(btnSave_);
    row->addStretch(1);
    connect(btnSave_, &TWzButton::clicked, this, [this] { Save(); });
    resize(320, 150);
}

// Binds one edit to each wanted field of the grid's own dataset, so typing works on the current
// row and there is no copy to write back. ItemCode is shown in any case; the other fields of the
// list appear only where the grid has a column for them.
void TFrmAddItemRct::AfterShow() {
    dsAddItemRct_ = grid_ ? grid_->dataSet() : nullptr;
    selectedField_ = grid_ ? grid_->SelectedFieldName() : QString();
    // The zero-length timer lets the running show step return to the event loop before reject()
    // closes the dialog.
    if (!dsAddItemRct_ || !sameText(selectedField_, "ItemCode")) {
        // Nothing to ask: the dialog goes at once.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    // A second show finds the edits already made and must not stack another set over them.
    if (!edits_.isEmpty()) return;
    auto add = [this](const QString& field, int top) {
        auto* e = new tWZDBLabelEdit(this);
        e->setObjectName(QStringLiteral("Edt") + field);
        e->setDataSource(dsAddItemRct_);
        e->setDataField(field);
        TWZColumn* column = grid_->ColumnByFieldName(field);
        e->setLabelCaption(column ? column->Title()->Caption() : field);
        e->setLabelColor(palette().color(QPalette::WindowText));
        e->setGeometry(80, top, 160, 21);
        e->show();
        edits_ << e;
        return e;
    };
    add(QStringLiteral("ItemCode"), 65);
    QStringList fields = {QStringLiteral("ItemName"), QStringLiteral("Model"),    QStringLiteral("Qty"),
                          QStringLiteral("MaxQty"),   QStringLiteral("minQty"),   QStringLiteral("DisCount"),
                          QStringLiteral("Price"),    QStringLiteral("Bprice")};
    int n = 0;
    tWZDBLabelEdit* active = nullptr;
    for (const QString& field : fields) {
        TWZColumn* column = grid_->ColumnByFieldName(field);
        if (!column) continue;
        // Edits stand 22 pixels apart below ItemCode at 65: the first one added lands at 87, the
        // second at 109. A field without a column leaves no gap, because n grows only when an edit
        // is added.
        tWZDBLabelEdit* e = add(field, 87 + 22 * n++);
        // A read-only column locks just these four. The name and the quantities take no lock here,
        // even when their column is read-only in the grid.
        const bool lockable = sameText(field, "Model") || sameText(field, "DisCount") || sameText(field, "Price") ||
                              sameText(field, "Bprice");
        if (lockable && column->ReadOnly()) e->setReadOnly(true);
        // Qty comes before MaxQty in the list, so MaxQty gets the focus when the grid shows both.
        if (sameText(field, "Qty") || sameText(field, "MaxQty")) active = e;
    }
    // This one window gets two more edits, chosen by the dataset's fields instead of the grid's
    // columns; without a column the caption falls back to the field name.
    if (grid_->window() && grid_->window()->objectName() == QLatin1String("FrmRpSOutItem")) {
        for (const QString& field : {QStringLiteral("Charger"), QStringLiteral("Class")}) {
            if (!dsAddItemRct_->hasField(field)) continue;
            add(field, 87 + 22 * n++)->setButtonVisible(true);
        }
    }
    // n counts the edits after ItemCode: with five of them the height is 87 + 110 + 40 = 237.
    resize(width(), 87 + 22 * n + 40);
    if (active) active->setFocus();
}

void TFrmAddItemRct::Save() {
    // The focused edit may hold text it has not passed to the field yet, so it is flushed before
    // the post. A refused value keeps the dialog open.
    for (tWZDBLabelEdit* e : edits_)
        if (e->hasFocus() && !e->updateRecord()) return;
    try {
        if (dsAddItemRct_ && dsAddItemRct_->isEditing()) dsAddItemRct_->post();
    } catch (const DataSetError& e) {
        // accept() is not reached after a refused post, so the user can correct the row and save
        // again.
        libraryMessage(TranslateDbError(e.message()), windowTitle());
        return;
    }
    accept();
}

// QDialog sends accept(), reject() and the window's close button through done(), so this one place
// covers each way out. An accepted result skips the cancel, since Save() has posted the row by
// then.
void TFrmAddItemRct::done(int result) {
    if (result != QDialog::Accepted && dsAddItemRct_ && dsAddItemRct_->isEditing()) dsAddItemRct_->cancel();
    TFrmDlgBase::done(result);
}

bool TFrmAddItemRct::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2: Save(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in an earlier edit is left to the base class; only the last one added saves.
        if (!edits_.isEmpty() && edits_.last()->hasFocus()) {
            Save();
            return true;
        }
        break;
    default: break;
    }
    return TFrmDlgBase::FormKeyDown(event);
}

int ShowAddItemRct(TWZCustomDBGrid* grid) {
    auto* dialog = new TFrmAddItemRct(grid);
    return dialog->exec();
}

// --- new item ---------------------------------------------------------------

TFrmNewMaterial::TFrmNewMaterial(DataSet* codeTable, const QString& codeField, const QString& itemCode,
                                 const QString& itemName, QWidget* parent)
    : TFrmDlgBase(parent), codeTable_(codeTable), codeField_(codeField), itemCode_(itemCode), itemName_(itemName) {
    setObjectName(QStringLiteral("FrmNewMaterial"));
    setWindowTitle(QStringLiteral("新件"));
    Pnlcenter()->setCaption(QStringLiteral("[F5] 保存"));
    auto* row = new QHBoxLayout(Pnlcenter());
    row->setContentsMargins(2, 1, 2, 1);
    btnAdd_ = toolButton(QStringLiteral("BtnAdd"), QStringLiteral("增加"), Pnlcenter());
    btnAdd_->hide();
    btnSave_ = toolButton(QStringLiteral("BtnSave"), QStringLiteral("保存"), Pnlcenter());
    row->addWidget(btnAdd_);
    row->addWidget(btnSave_);
    row->addStretch(1);
    connect(btnSave_, &TWzButton::clicked, this, [this] { Save(); });

    tblMaterial_ = new TWZRctStr(this);
    tblMaterial_->setObjectName(QStringLiteral("TblMaterial"));
    auto* grids = new QHBoxLayout(body());
    grids->setContentsMargins(2, 2, 2, 2);
    auto make = [&](const char* name) {
        auto* g = new TWZDBVGrid(body());
        g->setObjectName(QLatin1String(name));
        g->setDataSet(tblMaterial_);
        grids->addWidget(g, 1);
        return g;
    };
    // layoutGrids() matches these object names against the sections' DBControl, so a renamed grid
    // would lose its columns.
    dbvBase_ = make("DBVBase");
    base2_ = make("Base2");
    dbvPlus_ = make("dbvPlus");
    resize(760, 420);
}

// A section goes to the grid whose object name equals its DBControl, ignoring letter case and
// outer blanks; one that names none of the three is shown nowhere. It must run after
// OpenStructure(), which supplies the sections.
void TFrmNewMaterial::layoutGrids() {
    for (TWZDBVGrid* grid : {dbvBase_, base2_, dbvPlus_}) {
        QList<TWZDBGridColumnDef> defs;
        QList<bool> ellipsis;
        for (const TMstSection& s : tblMaterial_->MstSections()) {
            if (s.DBControl.trimmed().compare(grid->objectName(), Qt::CaseInsensitive) != 0) continue;
            defs.append({s.GetFieldName(), s.CFieldName, 0, true, s.IsReadOnly});
            // Runs parallel to defs, one entry per column, so that the buttons can be set by index
            // once setColumns() has built the columns. A read-only field gets no button even when
            // it has an action.
            ellipsis << (!s.IsReadOnly && !s.ActionType.isEmpty());
        }
        const bool plus = grid == dbvPlus_ && tblMaterial_->hasField(QStringLiteral("NewPriceMode"));
        // Added as the last column, which is why the pick list below can address it as Count() -
        // 1.
        if (plus) {
            defs.append({QStringLiteral("NewPriceMode"), QStringLiteral("价格取向"), 0});
            ellipsis << false;
        }
        grid->setColumns(defs);
        for (int i = 0; i < ellipsis.size() && i < grid->Columns().Count(); ++i)
            if (ellipsis[i]) grid->Columns()[i]->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
        if (plus)
            grid->Columns()[grid->Columns().Count() - 1]->SetPickList(
                {QStringLiteral("取旧价"), QStringLiteral("取新价")});
    }
}

// The order matters: the structure gives the empty table and its fields, the grids are laid out
// from its sections, then a given item is loaded, and the caller's code and name are written over
// that.
void TFrmNewMaterial::AfterShow() {
    try {
        tblMaterial_->OpenStructure(QStringLiteral("EMaterial"), false);
        layoutGrids();
        if (!itemCode_.isEmpty() && tblMaterial_->isActive()) {
            SqlDataSet found;
            Condition c;
            c.addClause(QStringLiteral(" tMaterial.ItemCode=%1").arg(c.bind(itemCode_)));
            tblMaterial_->BuildSQL(c, found, QString(), &dmDatabase().BusinessConnection());
            // Closing the table marks a code that was not found: the fill below and saveItem()
            // both stop on an inactive table.
            if (found.recordCount() == 0) {
                tblMaterial_->close();
            } else {
                tblMaterial_->LoadFromDataSetNoEvents(&found, tblMaterial_, 0);
                tblMaterial_->first();
            }
        }
        if (codeTable_ && tblMaterial_->isActive()) {
            // The caller's code seeds all three code fields. writeField() also puts the record
            // into edit state, and saveItem() normalises the codes only in that state.
            const QString code = codeTable_->hasField(codeField_) ? codeTable_->value(codeField_).toString() : QString();
            writeField(tblMaterial_, QStringLiteral("itemCode"), code);
            writeField(tblMaterial_, QStringLiteral("PartsCode"), code);
            writeField(tblMaterial_, QStringLiteral("LevelCode"), code);
            writeField(tblMaterial_, QStringLiteral("itemName"), itemName_);
        }
    } catch (const std::exception& e) {
        libraryMessage(TranslateDbError(QString::fromUtf8(e.what())), windowTitle());
    }
    dbvBase_->setFocus();
}

// Normalises the record, then writes the name row and the item in one transaction. It returns
// false without a message when the table is inactive, and with one when the item is refused;
// errors from the name row go up to Save() as exceptions.
bool TFrmNewMaterial::saveItem() {
    TWZRctStr& t = *tblMaterial_;
    if (!t.isActive()) return false;
    auto text = [&](const char* field) {
        return t.hasField(QLatin1String(field)) ? t.value(QLatin1String(field)).toString() : QString();
    };
    auto set = [&](const char* field, const QVariant& v) {
        if (t.hasField(QLatin1String(field))) t.setValue(QLatin1String(field), v);
    };
    QString name;
    // With no edit pending the codes are left as they are and name stays empty, which also skips
    // the name row below.
    if (t.isEditing()) {
        set("ItemCode", text("ItemCode").trimmed());
        set("PartsCode", text("PartsCode").toUpper());
        set("Model", text("Model").toUpper());
        // An item without a code of its own takes the parts code, which is in upper case by now.
        if (text("ItemCode").isEmpty()) set("ItemCode", text("PartsCode"));
        const QString code = text("ItemCode").toUpper();
        set("ItemCode", code);
        // LevelCode is what follows the first blank, up to 30 characters, or the whole code when
        // it has no blank: "AB 123" gives "123", "AB123" gives "AB123".
        const qsizetype blank = code.indexOf(QLatin1Char(' '));
        set("LevelCode", blank >= 0 ? code.mid(blank + 1, 30) : code);
        name = text("ItemName");
        if (!name.isEmpty()) {
            QString py, wbh, wb;
            GetImeCodes(name, py, wbh, wb);
            set("PY", py);
            set("WBH", wbh);
            set("WB", wb);
        }
    }
    Database& conn = dmDatabase().BusinessConnection();
    // The name row and the item go together or not at all.
    Transaction guard(conn);
    if (!name.isEmpty()) {
        QString py, wbh, wb;
        GetImeCodes(name, py, wbh, wb);
        // OrderID is the length of the name, so ascending order puts the shorter names first.
        const Params values = {{QStringLiteral("n"), name},
                               {QStringLiteral("py"), py},
                               {QStringLiteral("wbh"), wbh},
                               {QStringLiteral("wb"), wb},
                               {QStringLiteral("o"), int(name.size())}};
        // The name is looked up first, so saving it again refreshes its row instead of adding a
        // second one.
        const QVariant row = conn.scalar(QStringLiteral("select rowid from tMaterialName where ItemName = :n"),
                                         {{QStringLiteral("n"), name}});
        if (row.isValid() && !row.isNull()) {
            Params p = values;
            p.insert(QStringLiteral("r"), row);
            conn.execute(QStringLiteral("update tMaterialName set ItemName = :n, PY = :py, WBH = :wbh, WB = :wb, "
                                        "OrderID = :o where rowid = :r"),
                         p);
        } else {
            conn.execute(QStringLiteral("insert into tMaterialName (ItemName, PY, WBH, WB, OrderID) "
                                        "values (:n, :py, :wbh, :wb, :o)"),
                         values);
        }
    }
    // Built after the normalising above, so it holds the final code. With false, SaveRows()
    // deletes the rows under that code and inserts the memory table's, so an item already stored
    // under it is replaced.
    Condition c;
    c.addClause(QStringLiteral("tmaterial.ItemCode = %1").arg(c.bind(text("ItemCode"))));
    if (!t.SaveRows(c, false)) {
        const QString why = t.LastError();
        guard.rollback();
        libraryMessage(TranslateDbError(why), windowTitle());
        return false;
    }
    guard.commit();
    return true;
}

void TFrmNewMaterial::Save() {
    try {
        if (!saveItem()) return;
        // Set right after the commit: if the caller's handler throws below, the dialog stays open
        // but the item still counts as written.
        saved_ = true;
        if (codeTable_) {
            writeField(codeTable_, codeField_, tblMaterial_->value(QStringLiteral("itemCode")));
            runSetText(codeTable_, codeField_);
        }
        accept();
    } catch (const std::exception& e) {
        // Both error types carry a fuller text than what(), so they are told apart here through
        // their common base.
        const auto* data = dynamic_cast<const DataSetError*>(&e);
        const auto* db = dynamic_cast<const DbError*>(&e);
        const QString text = data ? data->message() : db ? db->fullText() : QString::fromUtf8(e.what());
        libraryMessage(TranslateDbError(text), windowTitle());
    }
}

bool TFrmNewMaterial::FormKeyDown(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    switch (event->key()) {
    case Qt::Key_F2:
        // A hidden button's click still runs its handler.
        emit btnAdd_->clicked();
        return true;
    case Qt::Key_F5:
        btnSave_->setFocus();  // the grid's pending cell text is written first
        btnSave_->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Before a grid's last column Enter is left to the base class. On the last one the focus
        // goes to the first column of the next grid, and from the third grid it goes to the save
        // button, which is clicked.
        const QList<TWZDBVGrid*> order = {dbvBase_, base2_, dbvPlus_};
        for (int i = 0; i < order.size(); ++i) {
            TWZDBVGrid* grid = order[i];
            if (!within(focus, grid) || grid->SelectedIndex() < grid->Columns().Count() - 1) continue;
            if (i + 1 < order.size()) {
                order[i + 1]->setFocus();
                order[i + 1]->SetSelectedIndex(0);
            } else {
                btnSave_->setFocus();
                btnSave_->click();
            }
            return true;
        }
        break;
    }
    default: break;
    }
    return TFrmDlgBase::FormKeyDown(event);
}

void ShowNewMaterial(DataSet* codeTable, const QString& codeField, const QString& itemCode, const QString& itemName) {
    auto* dialog = new TFrmNewMaterial(codeTable, codeField, itemCode, itemName);
    dialog->exec();
}

// --- item picker -----------------------------------------------------------

TFrmSelectItemName::TFrmSelectItemName(DataSet* table, const QString& field, QWidget* parent)
    : TFrmDlgBase(parent), table_(table), field_(field) {
    setObjectName(QStringLiteral("FrmSelectItemName"));
    setWindowTitle(QStringLiteral("请选择品种"));
    qryItemName_ = new TWZADOQuery(this);
    qryItemName_->setObjectName(QStringLiteral("QryItemName"));
    grid_ = new TWZDBGrid(body());
    grid_->setObjectName(QStringLiteral("dbgridItemName"));
    grid_->SetOptions(grid_->Options() | dgRowSelect);
    grid_->SetReadOnly(true);
    grid_->setDataSet(qryItemName_);
    auto* l = new QVBoxLayout(body());
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(grid_);
    connect(grid_, &TWZDBGrid::dblClick, this, [this] { Choose(); });
    resize(420, 360);
}

void TFrmSelectItemName::Choose() {
    if (!qryItemName_->isActive() || qryItemName_->recordCount() == 0) return;
    try {
        // "编号" is the alias SelectItemName() gives ItemCode in its statement, so the two texts
        // must stay equal.
        writeField(table_, field_, qryItemName_->value(QStringLiteral("编号")));
        runSetText(table_, field_);
    } catch (const std::exception& e) {
        // The dialog stays open after a failed write, so another item can be chosen.
        ShowInfoMsg(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

bool TFrmSelectItemName::FormKeyDown(QKeyEvent* event) {
    // Enter chooses only while the focus is in the list; elsewhere it keeps the base class's
    // meaning.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        within(QApplication::focusWidget(), grid_)) {
        Choose();
        return true;
    }
    return TFrmDlgBase::FormKeyDown(event);
}

void SelectItemName(const QString& name, const QString& model, DataSet* table, const QString& field) {
    if (!table) return;
    // A blank name empties the field and still runs its handler, so that fields depending on it
    // can follow.
    if (name.trimmed().isEmpty()) {
        writeField(table, field, QVariant());
        runSetText(table, field);
        return;
    }
    Condition c;
    // The ESCAPE clause names the backslash as the character that makes % and _ literal in the
    // pattern.
    c.addClause(QStringLiteral("itemName Like %1 ESCAPE '\\'").arg(c.bind(likeContains(name.trimmed()))));
    if (!model.isEmpty() && dmDatabase().ModelFilter) c.addClause(QStringLiteral("Model = %1").arg(c.bind(model)));
    auto* dialog = new TFrmSelectItemName(table, field);
    // The query belongs to the dialog, so the dialog is built before it is known whether there is
    // anything to choose from. It is shown only for two or more matches, and the list ends at 200
    // rows.
    dialog->QryItemName()->open(
        dmDatabase().BusinessConnection(),
        TopToLimit(QStringLiteral("Select Top 200 ItemCode as 编号,ItemName as 名称,Model as 车型 from tMaterial") +
                   c.whereClause()),
        c.params);
    const int found = dialog->QryItemName()->recordCount();
    if (found == 1) {
        // The code is copied out before the dialog is deleted, since its query goes with it.
        writeField(table, field, dialog->QryItemName()->value(QStringLiteral("编号")));
        delete dialog;
        runSetText(table, field);
    } else if (found == 0) {
        delete dialog;
        writeField(table, field, QVariant());
        runSetText(table, field);
        // The code is left empty and the name passed on: the dialog starts a new record with this
        // name and later writes its code into the same field.
        ShowNewMaterial(table, field, QString(), name);
    } else {
        dialog->exec();
    }
}

void InstallRctDialogs() {
    RctSelectItemName() = [](const QString& name, const QString& model, TWZRctStr& table, const QString& field) {
        SelectItemName(name, model, &table, field);
    };
    TLookupWindows& w = lookupWindows();
    w.ShowNewMaterial = [](const QString&, const QString& itemCode) {
        // With no caller's table there is no field to fill; the dialog only loads the item by its
        // code and saves it.
        ShowNewMaterial(nullptr, QString(), itemCode, QString());
    };
    w.ShowAddItemRct = [](QWidget* grid) {
        // A widget of another class is ignored.
        if (auto* g = qobject_cast<TWZCustomDBGrid*>(grid)) ShowAddItemRct(g);
    };
}

}  // namespace qv
