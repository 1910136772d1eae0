/*
 * Lets the user collect search conditions on one table and hands them back as a single bound
 * Condition. InitForm builds a fresh FindConditions for TableCode, whose columns fill DBGrid1 row
 * for row. Selecting a row shows the input that suits the column, BtAddClick passes its text to
 * find_, and DBGrid2 is redrawn from the rows kept there. The result lives in Cancelled and
 * FindCondition, which the OK, cancel and Escape paths set before the dialog ends and ask() reads
 * after exec(). The registry at the top maps table codes to category pickers for SpeedEdit
 * columns.
 */
#include "shell/find_data_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/data_modules.h"

namespace qv {

namespace {

// Built on the first call, so a picker can be registered even from another file's static
// initialiser, whatever order the files are initialised in.
QHash<QString, CategoryPicker>& pickers() {
    static QHash<QString, CategoryPicker> p;
    return p;
}

// The number of columns follows from the titles. Cells are read-only because the grids only mirror
// what find_ holds; an edit made there would not reach it.
QTableWidget* makeGrid(QWidget* parent, const QString& name, const QStringList& titles) {
    auto* g = new QTableWidget(0, titles.size(), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

}  // namespace

void registerCategoryPicker(const QString& tableCode, CategoryPicker picker) {
    // A second registration under the same code replaces the first.
    pickers().insert(tableCode, std::move(picker));
}

// An unknown code yields an empty std::function. pickCategory tests for that before the call,
// since calling an empty one throws std::bad_function_call.
CategoryPicker categoryPicker(const QString& tableCode) {
    // Table codes are compared exactly, as the windows name their tables.
    return pickers().value(tableCode);
}

std::optional<PickedCategory> pickCategory(const QString& tableCode, QWidget* parent, CategoryPickMode mode) {
    const CategoryPicker pick = categoryPicker(tableCode);
    if (!pick) return std::nullopt;
    return pick(parent, mode);
}

TFrmFindData::TFrmFindData(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmFindData"));
    setWindowTitle(QStringLiteral("查询条件设定"));
    auto* layout = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral("定义条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* define = new QHBoxLayout(GroupBox1);
    DBGrid1 = makeGrid(GroupBox1, QStringLiteral("DBGrid1"), {QStringLiteral("条件项目")});
    define->addWidget(DBGrid1, 1);

    auto* inputs = new QVBoxLayout;
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    inputs->addWidget(Label1);
    // Edit1, ComboBox1 and SpeedButton1 share this line; selectColumn shows just the ones the
    // selected column needs.
    auto* line = new QHBoxLayout;
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    line->addWidget(Edit1, 1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Otherwise Enter would insert the typed text into the list, among the names read from the
    // table.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    line->addWidget(ComboBox1, 1);
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    line->addWidget(SpeedButton1);
    inputs->addLayout(line);
    BtAdd = new QPushButton(QStringLiteral("加入条件"), GroupBox1);
    BtAdd->setObjectName(QStringLiteral("BtAdd"));
    inputs->addWidget(BtAdd);
    inputs->addStretch(1);
    define->addLayout(inputs, 1);
    layout->addWidget(GroupBox1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("已定义条件"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* defined = new QVBoxLayout(GroupBox2);
    DBGrid2 = makeGrid(GroupBox2, QStringLiteral("DBGrid2"), {QStringLiteral("条件项目"), QStringLiteral("条件值")});
    defined->addWidget(DBGrid2);
    layout->addWidget(GroupBox2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtOk = new QPushButton(QStringLiteral("确定"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtReset = new QPushButton(QStringLiteral("重置"), this);
    BtReset->setObjectName(QStringLiteral("BtReset"));
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    // Enter in an input is meant to add a condition through FormKeyDown; an auto-default button
    // could be pressed by that key instead.
    for (QPushButton* b : {BtAdd, BtOk, BtReset, BtCancel}) b->setAutoDefault(false);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtReset);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);
    resize(460, 400);

    // Escape anywhere closes with an empty condition; Enter in an input adds.
    for (QWidget* w : {static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(DBGrid2), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox1->lineEdit()),
                       static_cast<QWidget*>(BtAdd), static_cast<QWidget*>(BtOk), static_cast<QWidget*>(BtReset),
                       static_cast<QWidget*>(BtCancel), static_cast<QWidget*>(SpeedButton1)})
        bindFormKeys(w);

    // A click on the row that is already current changes no cell, so currentCellChanged alone
    // would miss it. That signal covers moves by keyboard, and its row test skips moves within a
    // row.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { selectColumn(row); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) selectColumn(row);
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BtAddClick(); });
    connect(BtAdd, &QPushButton::clicked, this, &TFrmFindData::BtAddClick);
    connect(BtOk, &QPushButton::clicked, this, &TFrmFindData::BtOkClick);
    connect(BtReset, &QPushButton::clicked, this, &TFrmFindData::BtResetClick);
    connect(BtCancel, &QPushButton::clicked, this, &TFrmFindData::BtCancelClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmFindData::SpeedButton1Click);
}

TFrmFindData::~TFrmFindData() = default;

const QList<FindColumn>& TFrmFindData::columns() const {
    // Before InitForm has run there is no find_; the static list gives the returned reference
    // something that outlives the call.
    static const QList<FindColumn> none;
    return find_ ? find_->columns() : none;
}

std::optional<Condition> TFrmFindData::ask() {
    exec();
    // The close box does not pass through BtCancelClick, so it returns the empty condition left by
    // InitForm, not nullopt.
    if (Cancelled) return std::nullopt;
    return FindCondition;
}

void TFrmFindData::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("查询条件设定"));
    Cancelled = false;
    FindCondition = Condition();
    // Replacing find_ drops the conditions of an earlier showing and invalidates column pointers
    // taken from the old object. The columns are fixed here, so TableCode has to be set by now.
    find_ = std::make_unique<FindConditions>(db(), TableCode);
    DBGrid1->setRowCount(0);
    for (const FindColumn& c : find_->columns()) {
        // Row n of DBGrid1 stands for columns().at(n). selectedColumn and selectColumn depend on
        // that, so this grid must not be sorted on its own.
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, new QTableWidgetItem(c.name));
    }
    refreshConditions();
    if (DBGrid1->rowCount() > 0) {
        DBGrid1->setCurrentCell(0, 0);
        selectColumn(0);
    } else {
        // Without columns, -1 hides and clears the inputs and then stops at the range check.
        selectColumn(-1);
    }
}

// The pointer leads into the list held by find_, so it must not be kept beyond the next InitForm.
// It is null when no row is current.
const FindColumn* TFrmFindData::selectedColumn() const {
    const int row = DBGrid1->currentRow();
    if (!find_ || row < 0 || row >= find_->columns().size()) return nullptr;
    return &find_->columns().at(row);
}

void TFrmFindData::clearInputs() {
    Edit1->clear();
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
    // BtAddClick passes this key along whatever the column, so a key picked for one column must
    // not survive the move to another.
    categoryKey_.clear();
}

// Hiding and clearing come before the range check, so an invalid row leaves no input of the former
// column on show.
void TFrmFindData::selectColumn(int row) {
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ComboBox1),
                       static_cast<QWidget*>(SpeedButton1)})
        w->setVisible(false);
    clearInputs();
    if (!find_ || row < 0 || row >= find_->columns().size()) return;
    if (DBGrid1->currentRow() != row) {
        // A caller may name a row that is not current yet. Unblocked, setCurrentCell would emit
        // currentCellChanged and run this method a second time from within itself.
        const QSignalBlocker quiet(DBGrid1);
        DBGrid1->setCurrentCell(row, 0);
    }
    const FindColumn& c = find_->columns().at(row);
    Label1->setText(c.name);
    Label1->setVisible(true);
    switch (c.input) {
    case FindInput::Edit:
        Edit1->setVisible(true);
        break;
    case FindInput::ComboBox:
        ComboBox1->addItems(find_->comboNames());
        // Adding items to an empty combo box makes the first one current. Without this reset,
        // BtAdd on an untouched box would add the first name as a condition; an empty text is
        // refused by add.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
        ComboBox1->setVisible(true);
        break;
    case FindInput::SpeedEdit:
        Edit1->setVisible(true);
        SpeedButton1->setVisible(true);
        break;
    }
}

void TFrmFindData::SpeedButton1Click() {
    const FindColumn* c = selectedColumn();
    if (!c || c->input != FindInput::SpeedEdit) return;
    // Both no picker and no choice leave the earlier text and key untouched. Key and name are set
    // together: for "饮料" with key "0102" the box shows the name while the key goes into the
    // condition.
    if (const std::optional<PickedCategory> chosen = pickCategory(TableCode, this); chosen && chosen->chosen()) {
        categoryKey_ = chosen->key;
        Edit1->setText(chosen->name);
    }
}

void TFrmFindData::BtAddClick() {
    const FindColumn* c = selectedColumn();
    if (!c || !find_) return;
    const QString value = c->input == FindInput::ComboBox ? ComboBox1->currentText() : Edit1->text();
    // add refuses an empty value and a second condition on the same column, and the grid then
    // stays as it is. After "abc" on Name, for example, "abd" on Name changes nothing until
    // BtResetClick.
    if (find_->add(c->code, value, categoryKey_)) refreshConditions();
}

void TFrmFindData::refreshConditions() {
    // Rebuilt from find_ each time, so the grid shows the conditions in the order they were added,
    // without their category keys.
    DBGrid2->setRowCount(0);
    if (!find_) return;
    for (const FindRow& r : find_->rows()) {
        const int row = DBGrid2->rowCount();
        DBGrid2->insertRow(row);
        DBGrid2->setItem(row, 0, new QTableWidgetItem(r.columnName));
        DBGrid2->setItem(row, 1, new QTableWidgetItem(r.value));
    }
}

void TFrmFindData::BtOkClick() {
    Cancelled = false;
    // Built from the collected conditions alone: text still in an input that was not added has no
    // effect.
    FindCondition = find_ ? find_->condition() : Condition();
    accept();
}

void TFrmFindData::BtResetClick() {
    // Dropping the conditions also frees their columns to be used again. The dialog stays open.
    if (find_) find_->reset();
    FindCondition = Condition();
    refreshConditions();
}

void TFrmFindData::BtCancelClick() {
    Cancelled = true;
    FindCondition = Condition();
    reject();
}

bool TFrmFindData::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Closing this way gives an empty condition, not a cancel.
        Cancelled = false;
        FindCondition = Condition();
    }
    // The Escape result is set above, before the base class handles the key. Enter gets past this
    // line only if the base class did not take it.
    if (TFrmBaseD::FormKeyDown(source, event)) return true;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (source == Edit1 || source == ComboBox1 || source == ComboBox1->lineEdit())) {
        BtAddClick();
        return true;
    }
    return false;
}

}  // namespace qv
