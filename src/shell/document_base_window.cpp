#include "shell/document_base_window.h"

#include "shell/column_width_ui.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "components/controls/wz_date_edit_widget.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/window_colours_ui.h"

namespace qv {

namespace {

QFrame* makePanel(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

}  // namespace

QPushButton* TMDIBase::makeButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

TMDIBase::TMDIBase(QWidget* parent) : TFrmBaseD(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    resize(780, 520);

    // Header.
    Panel1 = makePanel(this, "Panel1");
    LbCaption = new QLabel(Panel1);
    LbCaption->setObjectName(QStringLiteral("LbCaption"));
    QFont cf = LbCaption->font();
    cf.setPixelSize(20);
    cf.setBold(true);
    LbCaption->setFont(cf);
    LbCaption->setAlignment(Qt::AlignCenter);
    Lbstate = new QLabel(QStringLiteral("状态:"), Panel1);
    Lbstate->setObjectName(QStringLiteral("Lbstate"));
    LbCheck = new QLabel(QStringLiteral("未审核"), Panel1);
    LbCheck->setObjectName(QStringLiteral("LbCheck"));
    auto* p1 = new QVBoxLayout(Panel1);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(Lbstate);
    titleRow->addWidget(LbCaption, 1);
    titleRow->addWidget(LbCheck);
    p1->addLayout(titleRow);

    // Tool strip.
    Panel5 = makePanel(this, "Panel5");
    BtHelp = makeButton(Panel5, "BtHelp", QStringLiteral("帮助(&H)"), QStringLiteral("显示当前帮助,快捷键[Alt+H]"));
    BtInterface = makeButton(Panel5, "BtInterface", QStringLiteral("表格列"), QStringLiteral("修改表格列宽度和名称"));
    BtPrior = makeButton(Panel5, "BtPrior", QStringLiteral("前单"), QStringLiteral("查看前一张单"));
    BtNext = makeButton(Panel5, "BtNext", QStringLiteral("后单"), QStringLiteral("查看后一张单"));
    BtFind = makeButton(Panel5, "BtFind", QStringLiteral("查单(&F)"), QStringLiteral("查找单据,快捷键[Alt+F]"));
    BtFirst = makeButton(Panel5, "BtFirst", QStringLiteral("首单"), QStringLiteral("查看第一张单"));
    BtLast = makeButton(Panel5, "BtLast", QStringLiteral("末单"), QStringLiteral("查看最后一张单"));
    BtFirst->hide();
    BtLast->hide();
    auto* p5 = new QHBoxLayout(Panel5);
    p5->setContentsMargins(4, 2, 4, 2);
    for (QPushButton* b : {BtHelp, BtInterface, BtPrior, BtNext, BtFind, BtFirst, BtLast}) p5->addWidget(b);
    p5->addStretch(1);

    // Lines.
    Panel3 = makePanel(this, "Panel3");
    DBGrid1 = new QTableView(Panel3);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->addWidget(DBGrid1);

    Panel4 = makePanel(this, "Panel4");
    auto* p4 = new QHBoxLayout(Panel4);
    p4->setContentsMargins(4, 2, 4, 2);

    // Button bar.
    PanelBt = makePanel(this, "PanelBt");
    LbOpr = new QLabel(docOperatorLabel(), PanelBt);
    LbOpr->setObjectName(QStringLiteral("LbOpr"));
    BtAdd = makeButton(PanelBt, "BtAdd", QStringLiteral("新增(&A)"), QStringLiteral("保存并增加新单,,快捷键[Alt+A]"));
    BtEdit = makeButton(PanelBt, "BtEdit", QStringLiteral("修改(&M)"), QStringLiteral("修改显示的单据,快捷键[Alt+M]"));
    BtSave = makeButton(PanelBt, "BtSave", QStringLiteral("保存(&S)"), QStringLiteral("保存新增或修改,快捷键[Alt+S]"));
    BtClose = makeButton(PanelBt, "BtClose", QStringLiteral("取消(&C)"),
                         QStringLiteral("取消前面操作,清除数据,快捷键[Alt+C]"));
    BtDelete = makeButton(PanelBt, "BtDelete", QStringLiteral("删除(&D)"), QStringLiteral("删除显示的单据,快捷键[Alt+D]"));
    BtPrint = makeButton(PanelBt, "BtPrint", QStringLiteral("打印(&P)"), QStringLiteral("打印当前单据,快捷键[Alt+P]"));
    BtCopy = makeButton(PanelBt, "BtCopy", QStringLiteral("复制(&Z)"), QStringLiteral("复制当前单据,快捷键[Alt+Z]"));
    BtExit = makeButton(PanelBt, "BtExit", QStringLiteral("关闭(&E)"), QStringLiteral("关闭本窗口,快捷键[Alt+E]"));
    auto* pb = new QHBoxLayout(PanelBt);
    pb->setContentsMargins(4, 2, 4, 2);
    pb->addWidget(LbOpr);
    pb->addStretch(1);
    for (QPushButton* b : {BtAdd, BtEdit, BtSave, BtClose, BtDelete, BtPrint, BtCopy, BtExit}) pb->addWidget(b);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel1);
    main->addWidget(Panel5);
    main->addWidget(Panel3, 1);
    main->addWidget(Panel4);
    main->addWidget(PanelBt);

    DBSumList1 = new SumList(this);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N4 = PopupMenu2->addAction(QStringLiteral("报表预览"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = PopupMenu2->addAction(QStringLiteral("报表修改"));
    N5->setObjectName(QStringLiteral("N5"));

    PopupMenu6 = new QMenu(this);
    PopupMenu6->setObjectName(QStringLiteral("PopupMenu6"));
    Nbgsave = PopupMenu6->addAction(QStringLiteral("表格保存"));
    Nbgsave->setObjectName(QStringLiteral("Nbgsave"));
    Nbgshow = PopupMenu6->addAction(QStringLiteral("表格控制"));
    Nbgshow->setObjectName(QStringLiteral("Nbgshow"));

    // Every button goes through its virtual handler, so a derived window's
    // version runs (and calls the base first).
    connect(BtAdd, &QPushButton::clicked, this, [this] { BtAddClick(); });
    connect(BtEdit, &QPushButton::clicked, this, [this] { BtEditClick(); });
    connect(BtCopy, &QPushButton::clicked, this, [this] { BtCopyClick(); });
    connect(BtSave, &QPushButton::clicked, this, [this] { BtSaveClick(); });
    connect(BtFind, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtPrior, &QPushButton::clicked, this, [this] { BtPriorClick(); });
    connect(BtNext, &QPushButton::clicked, this, [this] { BtNextClick(); });
    connect(BtFirst, &QPushButton::clicked, this, [this] { BtFirstClick(); });
    connect(BtLast, &QPushButton::clicked, this, [this] { BtLastClick(); });
    connect(BtDelete, &QPushButton::clicked, this, [this] { BtDeleteClick(); });
    connect(BtPrint, &QPushButton::clicked, this, [this] { BtPrintClick(); });
    connect(BtClose, &QPushButton::clicked, this, [this] { BtCloseClick(); });
    connect(BtExit, &QPushButton::clicked, this, [this] { BtExitClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
    connect(BtInterface, &QPushButton::clicked, this, [this] {
        if (BtInterfaceClick()) PopupMenu6->popup(BtInterface->mapToGlobal(QPoint(0, BtInterface->height())));
    });
    connect(Nbgsave, &QAction::triggered, this, [this] { NbgsaveClick(); });
    connect(Nbgshow, &QAction::triggered, this, [this] { NbgshowClick(); });
}

TMDIBase::~TMDIBase() = default;

// --- initialisation ---------------------------------------------------------

void TMDIBase::InitForm() {
    TFrmBaseD::InitForm();
    SetEditState(DocState::Browse);
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel4), static_cast<QWidget*>(Panel5)})
        fillBackground(w, kPanelColour);
    fillBackground(PanelBt, kBarColour);
    QPalette hp = DBGrid1->horizontalHeader()->palette();
    hp.setColor(QPalette::Button, kBarColour);
    hp.setColor(QPalette::Window, kBarColour);
    DBGrid1->horizontalHeader()->setPalette(hp);
    DBGrid1->verticalHeader()->setPalette(hp);

    ModuleCode = objectName();
    module_.enter(ModuleCode);
    entered_ = true;
    ModuleName = module_.ModuleName;
    IntoTime = module_.IntoTime;
    session().CurrentModuleName = ModuleName;
    if (module_.known) setWindowTitle(ModuleName);
}

// --- state ------------------------------------------------------------------

void TMDIBase::SetEditState(int state) {
    EditState = state;
    Lbstate->setText(docStateLabel(state));
}

QPushButton* TMDIBase::stateButton(DocButton button) const {
    switch (button) {
    case DocButton::BtAdd:
        return BtAdd;
    case DocButton::BtEdit:
        return BtEdit;
    case DocButton::BtSave:
        return BtSave;
    case DocButton::BtClose:
        return BtClose;
    case DocButton::BtDelete:
        return BtDelete;
    case DocButton::BtPrint:
        return BtPrint;
    case DocButton::BtCopy:
        return BtCopy;
    case DocButton::BtFind:
        return BtFind;
    case DocButton::BtPrior:
        return BtPrior;
    case DocButton::BtNext:
        return BtNext;
    case DocButton::BtFirst:
        return BtFirst;
    case DocButton::BtLast:
        return BtLast;
    }
    return nullptr;
}

void TMDIBase::LockForLooking() {
    Panel5->setEnabled(false);
    for (QPushButton* b : {BtAdd, BtEdit, BtDelete, BtPrint}) b->setEnabled(false);
}

void TMDIBase::applyButtonSet(DocButtonSet set) {
    for (DocButton b : docStateButtons()) stateButton(b)->setEnabled(docButtonEnabled(set, b));
}

void TMDIBase::setLineGridReadOnly(bool readOnly) {
    DBGrid1->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void TMDIBase::SetBrowseButtons() { applyButtonSet(DocButtonSet::Browse); }

void TMDIBase::CancelEdit() {
    SetEditState(DocState::Browse);
    LbOpr->setText(docOperatorLabel());
}

bool TMDIBase::EnterEditState() {
    if (!BeforeEdit()) return false;
    applyButtonSet(DocButtonSet::Edit);
    return true;
}

void TMDIBase::EnterAddState() {
    Panel1->setEnabled(true);
    setLineGridReadOnly(false);
    Panel4->setEnabled(true);
    applyButtonSet(DocButtonSet::Add);
}

bool TMDIBase::checkActionRight(DocAction action) const {
    const QString right = docActionRight(action);
    return right.isEmpty() || CheckRight(ModuleCode, right, true);
}

// --- handlers ---------------------------------------------------------------

bool TMDIBase::BtAddClick() {
    if (!checkActionRight(DocAction::Add)) return false;
    EnterAddState();
    SetEditState(DocState::Add);
    LbOpr->setText(docOperatorLabel(session().CurrentUserName));
    return true;
}

bool TMDIBase::BtEditClick() {
    if (!checkActionRight(DocAction::Edit)) return false;
    if (!EnterEditState()) return false;
    SetEditState(DocState::Edit);
    return true;
}

bool TMDIBase::BtCopyClick() {
    // The header and lines on screen stay as the new document's start.
    if (!checkActionRight(DocAction::Copy)) return false;
    EnterAddState();
    SetEditState(DocState::Add);
    return true;
}

bool TMDIBase::BtSaveClick() {
    // A save by its shortcut takes no focus: a date still being typed is
    // taken, or refuses the save, before anything reads the header.
    if (!settleDateFields(this)) return false;
    BeforeSave();
    return true;
}

bool TMDIBase::BtFindClick() { return checkActionRight(DocAction::Find); }

bool TMDIBase::BtPriorClick() {
    if (!checkActionRight(DocAction::Prior)) return false;
    BtPrint->setEnabled(true);
    return true;
}

bool TMDIBase::BtNextClick() {
    if (!checkActionRight(DocAction::Next)) return false;
    BtPrint->setEnabled(true);
    return true;
}

bool TMDIBase::BtFirstClick() {
    if (!checkActionRight(DocAction::First)) return false;
    BtPrint->setEnabled(true);
    return true;
}

bool TMDIBase::BtLastClick() {
    if (!checkActionRight(DocAction::Last)) return false;
    BtPrint->setEnabled(true);
    return true;
}

bool TMDIBase::NbgsaveClick() { return checkActionRight(DocAction::LayoutSave); }

bool TMDIBase::NbgshowClick() { return checkActionRight(DocAction::LayoutShow); }

bool TMDIBase::BtDeleteClick() { return checkActionRight(DocAction::Delete); }

bool TMDIBase::BtPrintClick() { return checkActionRight(DocAction::Print); }

void TMDIBase::BtCloseClick() {
    CancelEdit();
    SetBrowseButtons();
}

bool TMDIBase::BtInterfaceClick() { return checkActionRight(DocAction::Interface); }

void TMDIBase::BtExitClick() { closeForm(); }

void TMDIBase::BtHelpClick() { openHelpFile(QStringLiteral("Quorvantixqvx.chm")); }

bool TMDIBase::PopupMenu2Popup() { return checkActionRight(DocAction::PrintMenu); }

void TMDIBase::popupPrintMenu(const QPoint& globalPos) {
    if (PopupMenu2Popup()) PopupMenu2->popup(globalPos);
}

// --- keys and closing -------------------------------------------------------

bool TMDIBase::FormKeyDown(QWidget* source, QKeyEvent* event) {
    const bool f1 = event->key() == Qt::Key_F1;
    const bool handled = TFrmBaseD::FormKeyDown(source, event);
    if (f1) BtHelp->click();
    return handled;
}

bool TMDIBase::FormClose() {
    if (docCloseAsksUnsaved(EditState) && !ConfirmExitUnsaved()) return false;
    DBSumList1->setActive(false);
    if (entered_ && !left_) {
        left_ = true;
        module_.leave();
    }
    return true;
}

void TMDIBase::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    TFrmBaseD::closeEvent(event);
}

void TMDIBase::bindHeaderColumn(QWidget* editor, const QString& column) { headerColumns_.append({editor, column}); }

void TMDIBase::applyHeaderWidths(const QString& masterTable) {
    for (const auto& [editor, column] : std::as_const(headerColumns_)) limitToColumn(editor, masterTable, column);
}

}  // namespace qv
