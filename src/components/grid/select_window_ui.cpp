#include "components/grid/select_window_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/controls/caption_language.h"
#include "components/controls/date_choice_dialog.h"
#include "components/controls/ini_file.h"
#include "components/controls/library_context.h"
#include "components/controls/lookup_windows_ui.h"
#include "components/controls/record_structure.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_db_edit_widget.h"
#include "components/controls/wz_edit_widget.h"
#include "components/controls/wz_label_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/dbvgrid_widget.h"
#include "components/grid/ime_window_ui.h"
#include "components/grid/rct_grid_ui.h"
#include "foundation/database.h"
#include "foundation/messages.h"
#include "foundation/sql_dataset.h"

namespace qv {

namespace {

const QString kNoStructure = QStringLiteral("请先设置数据浏览结构!!");

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Bytes of a text in the Chinese code page: two per character beyond ASCII.
int gbkBytes(const QString& text) {
    int n = 0;
    for (QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

TWzButton* toolButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new TWzButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setLayout(GlyphTop);
    return b;
}

// The calling control's dataset and field.
struct Caller {
    DataSet* ds = nullptr;
    QString field;
    TWZCustomDBGrid* grid = nullptr;
};

Caller callerOf(QWidget* control) {
    Caller c;
    if (auto* edit = qobject_cast<TWZDBEDIT*>(control)) {
        c.ds = edit->DataSource();
        c.field = edit->DataField();
    } else if (auto* grid = qobject_cast<TWZCustomDBGrid*>(control)) {
        c.grid = grid;
        c.ds = grid->dataSet();
        c.field = grid->SelectedFieldName();
    } else if (auto* host = dynamic_cast<TDBCellHost*>(control)) {
        // The vertical grid: its current field row.
        c.ds = host->dataSet();
        c.field = host->CurrentColumn() ? host->CurrentColumn()->FieldName() : QString();
    }
    return c;
}

// Writes the value into the field of the current record, putting the
// dataset into edit mode first.
void writeField(DataSet* ds, const QString& field, const QVariant& value, bool appendWhenBrowsing = false) {
    if (!ds || !ds->hasField(field)) return;
    if (!ds->isEditing()) {
        if (appendWhenBrowsing) ds->append();
        else ds->edit();
    }
    ds->fieldByName(field).setValue(value);
}

}  // namespace

QString& TFrmSelect::SettingsFile() {
    static QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/ConnectSQL.ini");
    return file;
}

TFrmSelect::TFrmSelect(QWidget* control, const QString& structureCode, const QString& returnField, QWidget* parent)
    : TFrmBase(parent), control_(control), code_(structureCode), returnField_(returnField) {
    setObjectName(QStringLiteral("FrmSelect"));
    setWindowTitle(QStringLiteral("请选择资料"));
    resize(651, 406);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* tool = new TWZPanel(this);
    tool->setObjectName(QStringLiteral("PnlTool"));
    tool->setFixedHeight(39);
    auto* toolRow = new QHBoxLayout(tool);
    toolRow->setContentsMargins(2, 1, 2, 1);
    btnAdd_ = toolButton(QStringLiteral("BtnAdd"), QStringLiteral("增加"), tool);
    btnEdit_ = toolButton(QStringLiteral("BtnEdit"), QStringLiteral("编辑"), tool);
    btnSave_ = toolButton(QStringLiteral("BtnSave"), QStringLiteral("保存窗口"), tool);
    btnSave_->setToolTip(QStringLiteral("保存当前单据，快捷键[F5]"));
    btnClose_ = toolButton(QStringLiteral("BtnClose"), QStringLiteral("退出"), tool);
    btnAdd_->hide();
    btnEdit_->hide();
    for (TWzButton* b : {btnAdd_, btnEdit_, btnSave_}) toolRow->addWidget(b);
    toolRow->addStretch(1);
    toolRow->addWidget(btnClose_);

    notebook_ = new QStackedWidget(this);
    notebook_->setObjectName(QStringLiteral("Notebook"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tool);
    layout->addWidget(notebook_, 1);

    conditions_ = new TWZRctStr(this);
    conditions_->setObjectName(QStringLiteral("MMTCondition"));
    tblSelect_ = new SqlDataSet(this);
    tblSelect_->setObjectName(QStringLiteral("TblSelect"));
    buildConditionPage();
    buildFindPage();

    connect(btnAdd_, &TWzButton::clicked, this, [this] {
        if ((sameText(code_, "BMaterial") || sameText(code_, "BStock")) && lookupWindows().ShowNewMaterial)
            lookupWindows().ShowNewMaterial(code_, QString());
    });
    connect(btnSave_, &TWzButton::clicked, this, [this] { SavePosition(); });
    connect(btnClose_, &TWzButton::clicked, this, [this] { close(); });
}

TFrmSelect::~TFrmSelect() = default;

void TFrmSelect::buildConditionPage() {
    pageCondition_ = new QWidget(notebook_);
    pageCondition_->setObjectName(QStringLiteral("Condition"));
    conditions_->setFieldDefs({
        {QStringLiteral("FieldName"), QMetaType::QString, 30},
        {QStringLiteral("CFieldName"), QMetaType::QString, 20},
        {QStringLiteral("TableName"), QMetaType::QString, 20},
        {QStringLiteral("LogicChar"), QMetaType::QString, 20},
        {QStringLiteral("FieldValue"), QMetaType::QString, 60},
        {QStringLiteral("FieldType"), QMetaType::QString, 20},
        {QStringLiteral("InputType"), QMetaType::QString, 30},
        {QStringLiteral("OperateChar"), QMetaType::QString, 20},
    });
    dbgCondition_ = new TWZDBGrid(pageCondition_);
    dbgCondition_->setObjectName(QStringLiteral("dbgCondition"));
    dbgCondition_->setDataSet(conditions_);
    dbgCondition_->setColumns({{QStringLiteral("CFieldName"), QStringLiteral("字段名称"), 140, true, true},
                               {QStringLiteral("OperateChar"), QStringLiteral("比较符"), 100, true, true},
                               {QStringLiteral("FieldValue"), QStringLiteral("数据值"), 300}});
    dbgCondition_->Columns()[0]->SetColor(colors::clSilver);
    dbgCondition_->Columns()[1]->SetColor(colors::clSilver);
    dbgCondition_->Columns()[2]->SetButtonStyle(TWZColumnButtonStyle::cbsEllipsis);
    dbgCondition_->SetOptions(dbgCondition_->Options() & ~dgConfirmDelete);
    dbgCondition_->OnEditButtonClick = [this] { ConditionButtonClick(); };
    connect(dbgCondition_, &TWZDBGrid::dblClick, this, [this] { GoFind(); });
    btnNext_ = toolButton(QStringLiteral("BtnNext"), QStringLiteral("下一步>>[F12]"), pageCondition_);
    connect(btnNext_, &TWzButton::clicked, this, [this] { GoFind(); });
    auto* l = new QVBoxLayout(pageCondition_);
    l->addWidget(dbgCondition_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnNext_);
    l->addLayout(row);
    notebook_->addWidget(pageCondition_);
}

void TFrmSelect::buildFindPage() {
    pageFind_ = new QWidget(notebook_);
    pageFind_->setObjectName(QStringLiteral("Find"));
    lblTip_ = new TWZLabel(QStringLiteral("提示:"), pageFind_);
    lblTip_->setObjectName(QStringLiteral("LblTip"));
    edtFind_ = new TWZEdit(pageFind_);
    edtFind_->setObjectName(QStringLiteral("EdtFind"));
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("Menu"));
    btnFind_ = toolButton(QStringLiteral("BtnFind"), QStringLiteral("查找字段"), pageFind_);
    btnFind_->setButtonStyle(sbsRightButton);
    btnFind_->setPopupMenu(menu_);
    connect(btnFind_, &TWzButton::clicked, this, [this] { menu_->popup(btnFind_->mapToGlobal(QPoint(0, btnFind_->height()))); });
    dbGrid_ = new TWZDBGrid(pageFind_);
    dbGrid_->setObjectName(QStringLiteral("DBGrid"));
    dbGrid_->SetOptions(dbGrid_->Options() | dgRowSelect);
    dbGrid_->SetReadOnly(true);
    dbGrid_->SetDefaultRowHeight(20);
    dbGrid_->setDataSet(tblSelect_);
    dbGrid_->OnTitleClick = [this](TWZColumn* column) {
        if (column && tblSelect_->hasField(column->FieldName()))
            tblSelect_->setSort(column->FieldName() + QStringLiteral(" ASC"));
    };
    connect(dbGrid_, &TWZDBGrid::dblClick, this, [this] { BtnOkClick(); });
    pnlHot_ = new TWZPanel(pageFind_);
    pnlHot_->setObjectName(QStringLiteral("PnlHot"));
    pnlHot_->setFixedHeight(32);
    btnOk_ = toolButton(QStringLiteral("BtnOk"), QStringLiteral("确定[Enter]"), pnlHot_);
    btnPre_ = toolButton(QStringLiteral("BtnPre"), QStringLiteral("<<上一步[F12]"), pnlHot_);
    btnPre_->setToolTip(QStringLiteral("设置条件"));
    btnAddRct_ = toolButton(QStringLiteral("BtnAddRct"), QStringLiteral("加入[+]"), pnlHot_);
    btnAddRct_->setToolTip(QStringLiteral("[+]键加入，[Enter]确定退出,[F6]切换条件"));
    connect(btnOk_, &TWzButton::clicked, this, [this] { BtnOkClick(); });
    connect(btnPre_, &TWzButton::clicked, this, [this] { GoConditions(); });
    connect(btnAddRct_, &TWzButton::clicked, this, [this] { BtnAddRctClick(); });
    auto* hot = new QHBoxLayout(pnlHot_);
    hot->setContentsMargins(2, 1, 2, 1);
    hot->addStretch(1);
    for (TWzButton* b : {btnAddRct_, btnPre_, btnOk_}) hot->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addWidget(lblTip_);
    top->addWidget(edtFind_, 1);
    top->addWidget(btnFind_);
    auto* l = new QVBoxLayout(pageFind_);
    l->setContentsMargins(0, 2, 0, 0);
    l->addLayout(top);
    // The current record beside the list, read-only; hidden until wanted.
    dbvgrid_ = new TWZDBVGrid(pageFind_);
    dbvgrid_->setObjectName(QStringLiteral("dbvgrid"));
    dbvgrid_->SetReadOnly(true);
    dbvgrid_->setDataSet(tblSelect_);
    dbvgrid_->hide();
    auto* lists = new QHBoxLayout;
    lists->addWidget(dbGrid_, 1);
    lists->addWidget(dbvgrid_);
    l->addLayout(lists, 1);
    l->addWidget(pnlHot_);
    notebook_->addWidget(pageFind_);
    connect(edtFind_, &QLineEdit::textChanged, this, [this] { FindText(); });
}

TWzButton* TFrmSelect::button(const QString& name) const { return findChild<TWzButton*>(name); }

void TFrmSelect::loadConditions() {
    conditions_->close();
    conditions_->LoadStructure(code_);
    conditions_->open();
    for (const TFindsection& s : conditions_->FindSections()) {
        conditions_->append();
        conditions_->fieldByName(QStringLiteral("FieldName")).setValue(s.FieldName);
        conditions_->fieldByName(QStringLiteral("CFieldName")).setValue(TranslateText(s.CFieldName));
        conditions_->fieldByName(QStringLiteral("TableName")).setValue(s.TableName);
        conditions_->fieldByName(QStringLiteral("FieldValue")).setValue(s.FieldValue);
        conditions_->fieldByName(QStringLiteral("LogicChar")).setValue(TranslateText(s.logicChar));
        conditions_->fieldByName(QStringLiteral("OperateChar")).setValue(TranslateText(s.OperateChar));
        conditions_->fieldByName(QStringLiteral("InputType")).setValue(s.InPutType);
        conditions_->fieldByName(QStringLiteral("FieldType")).setValue(s.FieldType);
        conditions_->post();
    }
    conditions_->first();
}

void TFrmSelect::AfterShow() {
    step_ = 1;
    btnAddRct_->hide();
    const Caller caller = callerOf(control_);
    const bool material = sameText(code_, "BMaterial") || sameText(code_, "BStock");
    if (caller.grid && qobject_cast<TWZDBGrid*>(caller.grid) && material && sameText(caller.field, "ItemCode"))
        btnAddRct_->show();
    btnAdd_->setVisible(material);
    loadConditions();
    if (conditions_->recordCount() > 0) {
        btnPre_->show();
        notebook_->setCurrentWidget(pageCondition_);
        dbgCondition_->setFocus();
        dbgCondition_->SetSelectedIndex(2);
    } else {
        btnPre_->hide();
        GoFind();
    }
}

void TFrmSelect::ConditionButtonClick() {
    if (conditions_->currentRow() < 0) return;
    const QString type = conditions_->fieldByName(QStringLiteral("InputType")).asString();
    const QString field = conditions_->fieldByName(QStringLiteral("FieldName")).asString();
    if (type.isEmpty()) return;
    QString picked;
    if (sameText(type, "BPYWB")) picked = ShowIME(QStringLiteral("I") + field, QString(), QString());
    else picked = ShowSelectByCode(field, type);
    if (!picked.isEmpty()) writeField(conditions_, QStringLiteral("FieldValue"), picked);
}

bool TFrmSelect::GoFind() {
    conditions_->checkBrowseMode();
    TFindsections rows;
    const int keep = conditions_->currentRow();
    for (conditions_->first(); !conditions_->eof(); conditions_->next()) {
        TFindsection s;
        s.FieldName = conditions_->fieldByName(QStringLiteral("FieldName")).asString();
        s.TableName = conditions_->fieldByName(QStringLiteral("TableName")).asString();
        s.FieldValue = conditions_->fieldByName(QStringLiteral("FieldValue")).asString();
        s.FieldType = conditions_->fieldByName(QStringLiteral("FieldType")).asString();
        s.OperateChar = conditions_->fieldByName(QStringLiteral("OperateChar")).asString();
        rows << s;
    }
    if (keep >= 0) conditions_->setRecNo(keep);
    Database* db = libraryContext().BusinessConnection;
    if (!db || conditions_->MstSQL().trimmed().isEmpty()) {
        ShowInfoMsg(kNoStructure);
        return false;
    }
    try {
        const Condition condition = BuildFindCondition(rows, db);
        tblSelect_->open(*db, conditions_->SearchSQL(condition, SearchRowLimit(code_)), condition.params);
    } catch (const DataSetError& e) {
        ShowInfoMsg(e.message());
        return false;
    } catch (const DbError& e) {
        ShowInfoMsg(QString::fromUtf8(e.what()));
        return false;
    }
    notebook_->setCurrentWidget(pageFind_);
    step_ = 2;
    setupResultGrid();
    dbvgrid_->hide();
    rebuildMenu();
    searchField_.clear();
    edtFind_->setFocus();
    return true;
}

void TFrmSelect::GoConditions() {
    notebook_->setCurrentWidget(pageCondition_);
    step_ = 1;
    dbgCondition_->setFocus();
}

void TFrmSelect::setupResultGrid() {
    if (!conditions_->MstSections().isEmpty()) {
        SetupGrid(*conditions_, *dbGrid_);
        return;
    }
    QList<TWZDBGridColumnDef> defs;
    for (int i = 0; i < tblSelect_->fieldCount(); ++i) defs.append({tblSelect_->fieldDef(i).name, QString(), 0});
    dbGrid_->setColumns(defs);
}

void TFrmSelect::rebuildMenu() {
    menu_->clear();
    const TWZDBGridColumns& columns = dbGrid_->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        TWZColumn* c = columns[i];
        const int f = tblSelect_->fieldIndex(c->FieldName());
        if (f < 0 || tblSelect_->fieldDef(f).type != QMetaType::QString) continue;
        QAction* a = menu_->addAction(c->Title()->Caption());
        a->setData(c->FieldName());
        connect(a, &QAction::triggered, this, [this, a] { ChooseSearchField(a->data().toString()); });
    }
}

void TFrmSelect::ChooseSearchField(const QString& fieldName) {
    if (!tblSelect_->hasField(fieldName)) return;
    searchField_ = fieldName;
    TWZColumn* c = dbGrid_->ColumnByFieldName(fieldName);
    const QString tip = (c ? c->Title()->Caption() : fieldName) + QStringLiteral("输入:");
    lblTip_->setText(tip);
    lblTip_->setFixedWidth(6 * gbkBytes(tip));
    tblSelect_->setSort(fieldName + QStringLiteral(" ASC"));
}

void TFrmSelect::toggleSpellingField() {
    ToggleImeMode();
    const int kind = libraryContext().SysControl.ImeType;
    static const char* fields[] = {"PY", "WB", "WBH"};
    static const char* tips[] = {"拼音输入:", "五笔输入:", "五笔划输入:"};
    if (kind >= 0 && kind <= 2) {
        const int f = tblSelect_->fieldIndex(QLatin1String(fields[kind]));
        if (f < 0) return;
        searchField_ = tblSelect_->fieldDef(f).name;
        const QString tip = QString::fromUtf8(tips[kind]);
        lblTip_->setText(tip);
        lblTip_->setFixedWidth(6 * gbkBytes(tip));
    } else if (!menu_->actions().isEmpty()) {
        menu_->actions().first()->trigger();
    }
}

void TFrmSelect::FindText() {
    if (!tblSelect_->isActive()) return;
    const QString text = edtFind_->text().trimmed();
    if (edtFind_->text().isEmpty()) {
        tblSelect_->first();
        return;
    }
    if (searchField_.isEmpty()) {
        if (menu_->actions().isEmpty()) return;
        menu_->actions().first()->trigger();
    }
    const int f = tblSelect_->fieldIndex(searchField_);
    if (f < 0) return;
    if (tblSelect_->fieldDef(f).size > 0) edtFind_->setMaxLength(tblSelect_->fieldDef(f).size);
    const bool found = tblSelect_->locate(searchField_, text, LocateOption::CaseInsensitive | LocateOption::PartialKey);
    QPalette p = edtFind_->palette();
    p.setColor(QPalette::Text, found ? Qt::black : Qt::blue);
    edtFind_->setPalette(p);
    pnlHot_->setCaption(found ? QStringLiteral("[") + tblSelect_->fieldByName(searchField_).asString() +
                                    QStringLiteral("]")
                              : QString());
}

void TFrmSelect::writeBack() {
    const Caller caller = callerOf(control_);
    if (!caller.ds || caller.field.isEmpty()) return;
    const bool stock = sameText(code_, "BStock");
    const bool worker = sameText(code_, "BWorker");
    if (tblSelect_->hasField(caller.field))
        writeField(caller.ds, caller.field, tblSelect_->fieldByName(caller.field).value());
    if (stock && caller.grid && tblSelect_->hasField(QStringLiteral("StockIndex")))
        writeField(caller.ds, QStringLiteral("StockIndex"), tblSelect_->fieldByName(QStringLiteral("StockIndex")).value());
    if (worker && tblSelect_->hasField(QStringLiteral("Name")))
        writeField(caller.ds, caller.field, tblSelect_->fieldByName(QStringLiteral("Name")).value());
}

void TFrmSelect::BtnOkClick() {
    if (step_ != 2) return;
    if (!tblSelect_->isActive() || tblSelect_->recordCount() == 0) {
        reject();
        return;
    }
    if (!returnField_.isEmpty()) {
        if (tblSelect_->hasField(returnField_)) result_ = tblSelect_->fieldByName(returnField_).asString();
        accept();
        return;
    }
    try {
        writeBack();
    } catch (const std::exception& e) {
        ShowInfoMsg(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void TFrmSelect::BtnAddRctClick() {
    const Caller caller = callerOf(control_);
    if (step_ != 2 || !caller.grid || !caller.ds || !tblSelect_->hasField(caller.field) ||
        tblSelect_->recordCount() == 0)
        return;
    try {
        writeField(caller.ds, caller.field, tblSelect_->fieldByName(caller.field).value(), true);
        if (caller.ds->hasField(QStringLiteral("Location")) && tblSelect_->hasField(QStringLiteral("Location")))
            writeField(caller.ds, QStringLiteral("Location"), tblSelect_->fieldByName(QStringLiteral("Location")).value());
        if (caller.ds->hasField(QStringLiteral("Costprice")) && tblSelect_->hasField(QStringLiteral("CostPrice")))
            writeField(caller.ds, QStringLiteral("Costprice"), tblSelect_->fieldByName(QStringLiteral("CostPrice")).value());
        if (caller.ds->hasField(QStringLiteral("StockIndex")) && tblSelect_->hasField(QStringLiteral("StockIndex")))
            writeField(caller.ds, QStringLiteral("StockIndex"),
                       tblSelect_->fieldByName(QStringLiteral("StockIndex")).value());
    } catch (const std::exception& e) {
        ShowInfoMsg(QString::fromUtf8(e.what()));
        return;
    }
    if (lookupWindows().ShowAddItemRct) lookupWindows().ShowAddItemRct(caller.grid);
}

bool TFrmSelect::FormKeyDown(QKeyEvent* event) {
    const bool findPage = notebook_->currentWidget() == pageFind_;
    QWidget* focus = QApplication::focusWidget();
    auto within = [focus](QWidget* w) { return focus && (focus == w || w->isAncestorOf(focus)); };
    switch (event->key()) {
        case Qt::Key_Plus:
            if ((event->modifiers() & Qt::KeypadModifier) && findPage && btnAddRct_->isVisible()) {
                BtnAddRctClick();
                return true;
            }
            break;
        case Qt::Key_F2: btnAdd_->click(); return true;
        case Qt::Key_F3: btnEdit_->click(); return true;
        case Qt::Key_F6:
            if (findPage) toggleSpellingField();
            else ToggleImeMode();
            return true;
        case Qt::Key_F10: edtFind_->setFocus(); return true;
        case Qt::Key_F12:
            if (findPage) GoConditions();
            else GoFind();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (findPage && within(dbGrid_)) {
                BtnOkClick();
                return true;
            }
            if (!findPage && within(dbgCondition_) && dbgCondition_->SelectedIndex() == 2 &&
                conditions_->currentRow() == conditions_->recordCount() - 1) {
                GoFind();
                return true;
            }
            break;
        default: break;
    }
    return TFrmBase::FormKeyDown(event);
}

void TFrmSelect::RestorePosition() {
    const QString section = QStringLiteral("选择窗口") + code_;
    QRect g = geometry();
    auto read = [&](const char* key) -> int {
        try {
            return ReadIniValue(SettingsFile(), section, QLatin1String(key), 0).toInt();
        } catch (const EConvertError&) {
            return 0;
        }
    };
    if (const int v = read("Top"); v > 0) g.moveTop(v);
    if (const int v = read("Left"); v > 0) g.moveLeft(v);
    if (const int v = read("Width"); v > 0) g.setWidth(v);
    if (const int v = read("Height"); v > 0) g.setHeight(v);
    setGeometry(g);
}

void TFrmSelect::SavePosition() {
    const QString section = QStringLiteral("选择窗口") + code_;
    const QRect g = geometry();
    WriteIniString(SettingsFile(), section, QStringLiteral("Top"), QString::number(g.top()));
    WriteIniString(SettingsFile(), section, QStringLiteral("left"), QString::number(g.left()));
    WriteIniString(SettingsFile(), section, QStringLiteral("Width"), QString::number(g.width()));
    WriteIniString(SettingsFile(), section, QStringLiteral("Height"), QString::number(g.height()));
}

void ShowSelect(QWidget* control) {
    const Caller caller = callerOf(control);
    auto* rct = qobject_cast<TWZRctStr*>(caller.ds);
    if (!rct) return;
    const int i = rct->MstSections().IndexOfField(caller.field);
    const QString kind = i >= 0 ? rct->MstSections().at(i).ActionType.trimmed() : QString();
    if (kind.isEmpty()) {
        ShowInfoMsg(kNoStructure);
        return;
    }
    try {
        if (sameText(kind, "BPYWB")) {
            const QString picked = ShowIME(QStringLiteral("I") + caller.field, QString(), QString());
            if (!picked.isEmpty()) writeField(caller.ds, caller.field, picked);
        } else if (sameText(kind, "BGetDate")) {
            TFrmSetQueryDate::ShowSetQueryDate(control->window(), [&](const QString& text) {
                writeField(caller.ds, caller.field, text);
            });
        } else {
            TFrmSelect window(control, kind);
            window.RestorePosition();
            window.exec();
        }
    } catch (const std::exception& e) {
        ShowInfoMsg(QString::fromUtf8(e.what()));
    }
}

QString ShowSelectByCode(const QString& returnField, const QString& structureCode) {
    TFrmSelect window(nullptr, structureCode, returnField);
    window.RestorePosition();
    return window.exec() == QDialog::Accepted ? window.ResultText() : QString();
}

void InstallLookupWindows() {
    TLookupWindows& w = lookupWindows();
    w.ShowSelect = [](QWidget* control) { ShowSelect(control); };
    w.ShowSelectByCode = [](const QString& field, const QString& code) { return ShowSelectByCode(field, code); };
    w.ShowIME = [](const QString& kind, const QString& value, const QString& text) {
        return ShowIME(kind, value, text);
    };
}

}  // namespace qv
