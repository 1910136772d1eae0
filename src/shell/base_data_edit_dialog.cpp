/*
 * Runs an add-or-edit dialog around one pending record held by DSEdit. The first showing opens the
 * record with append or edit; keys then walk through the editors on Panel1, while the save buttons
 * and the navigator go through saveTyped to SaveData, which settles the typing, runs the checks
 * and posts in one transaction. Only a successful save lets the dialog close with accept, start
 * another record or move, and done() cancels what is still pending. DSEdit and EditMode have to be
 * set before the first show, as they are read there.
 */
#include "shell/base_data_edit_dialog.h"

#include "components/controls/number_edit_widget.h"
#include "components/controls/wz_date_edit_widget.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/failure_text.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {
const QColor kDialogBackground(255, 242, 222);
}

TFrmBaseDataEdit::TFrmBaseDataEdit(QWidget* parent) : TFrmBaseD(parent) {
    setFixedWidth(499);
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Box);
    layout->addWidget(Panel1, 1);

    auto* bar = new QHBoxLayout;
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    nav->addWidget(navButton(QStringLiteral("NavFirst"), QStringLiteral("|◀"), QStringLiteral("首记录"), EditTarget::Move::First));
    nav->addWidget(navButton(QStringLiteral("NavPrior"), QStringLiteral("◀"), QStringLiteral("前记录"), EditTarget::Move::Prior));
    nav->addWidget(navButton(QStringLiteral("NavNext"), QStringLiteral("▶"), QStringLiteral("后记录"), EditTarget::Move::Next));
    nav->addWidget(navButton(QStringLiteral("NavLast"), QStringLiteral("▶|"), QStringLiteral("末记录"), EditTarget::Move::Last));
    bar->addWidget(DBNavigator1);
    bar->addStretch(1);

    BtSaveAdd = new QPushButton(QStringLiteral("保存增加(&A)"), this);
    BtSaveAdd->setObjectName(QStringLiteral("BtSaveAdd"));
    BtSaveAdd->setToolTip(QStringLiteral("保存操作并新增一条记录"));
    BtSaveExit = new QPushButton(QStringLiteral("保存退出(&S)"), this);
    BtSaveExit->setObjectName(QStringLiteral("BtSaveExit"));
    BtSaveExit->setToolTip(QStringLiteral("保存操作并退出"));
    BtCancelExit = new QPushButton(QStringLiteral("取消退出(&E)"), this);
    BtCancelExit->setObjectName(QStringLiteral("BtCancelExit"));
    BtCancelExit->setToolTip(QStringLiteral("取消操作并退出"));
    for (QPushButton* b : {BtSaveAdd, BtSaveExit, BtCancelExit}) {
        // With auto-default on, Enter in an editor could press one of these buttons and save or
        // close; here Enter is meant to move to the next field.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    layout->addLayout(bar);

    // Tab order: the editors on Panel1 come first, then the buttons.
    setTabOrder(BtSaveAdd, BtSaveExit);
    setTabOrder(BtSaveExit, BtCancelExit);

    connect(BtSaveAdd, &QPushButton::clicked, this, &TFrmBaseDataEdit::BtSaveAddClick);
    connect(BtSaveExit, &QPushButton::clicked, this, &TFrmBaseDataEdit::BtSaveExitClick);
    connect(BtCancelExit, &QPushButton::clicked, this, &TFrmBaseDataEdit::BtCancelExitClick);
}

// DBNavigator1 must exist before this is called, as it becomes the button's parent. The direction
// is captured by value, so one handler serves the different buttons.
QToolButton* TFrmBaseDataEdit::navButton(const QString& name, const QString& text, const QString& hint,
                                          EditTarget::Move where) {
    auto* b = new QToolButton(DBNavigator1);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    // A click leaves the cursor in the editor, so that field may still hold unfinished typing when
    // the handler runs; saveTyped ends it first.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, where] { DBNavigator1Click(where); });
    return b;
}

// Keys are bound to the editors found on Panel1 at this moment, so a subclass has to place them
// before this runs; one added later is not bound here.
void TFrmBaseDataEdit::InitForm() {
    TFrmBaseD::InitForm();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kDialogBackground);
    setPalette(p);
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(p);
    // The editors the subclass placed on the panel answer the dialog's keys.
    for (QWidget* w : Panel1->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            // A combo box's own line edit reports to the combo box.
            if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
            bindFormKeys(w);
        }
    }
}

void TFrmBaseDataEdit::showEvent(QShowEvent* event) {
    TFrmBaseD::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Without these tests a second show would call append or edit again on a record
    // already being typed.
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    if (!DSEdit) return;
    if (EditMode == 1)
        DSEdit->append();
    else
        DSEdit->edit();
}

bool TFrmBaseDataEdit::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (TFrmBaseD::FormKeyDown(source, event)) return true;
    // Keys that reach the dialog itself have no editor to move on from, so they are left
    // unhandled.
    if (source == this) return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // A number that is refused keeps the cursor in its edit.
        if (auto* number = qobject_cast<TNumberEdit*>(source); number && !number->accept()) return true;
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return true;
    default:
        return false;
    }
}

bool TFrmBaseDataEdit::NumbersAccepted() {
    for (TNumberEdit* number : Panel1->findChildren<TNumberEdit*>())
        if (!number->accept()) return false;
    return true;
}

bool TFrmBaseDataEdit::SaveData() {
    // Dates and numbers are settled before ValidateData, so the subclass checks finished values;
    // the first refusal ends the save with the database untouched.
    if (!settleDateFields(this) || !NumbersAccepted()) return false;
    if (!ValidateData()) return false;
    if (!DSEdit) return false;
    Session& s = session();
    // The post needs an open database, so a closed one is opened from the session's path first.
    // Only a DbError is turned into a message here.
    if (!db().isOpen()) {
        try {
            DMData().open(s.AcctDataPath);
        } catch (const DbError& e) {
            ShowInfoMsg(failureText(QStringLiteral("存盘失败！"), e));
            return false;
        }
    }
    return saveEditedRecord(db(), *DSEdit, [this] { BeforePostData(); });
}

bool TFrmBaseDataEdit::saveTyped() {
    // The buttons and their shortcuts, and the navigator, may act with the
    // cursor still in a date field: the typing ends before a dialog reads
    // its controls, which some do before the base's save.
    return settleDateFields(this) && SaveData();
}

void TFrmBaseDataEdit::BtSaveAddClick() {
    if (!saveTyped()) return;
    // Saving an edited record this way turns the dialog into an adding one: EditMode goes from 2
    // to 1 and a new record starts.
    EditMode = 1;
    if (DSEdit) DSEdit->append();
}

// accept() ends in done(), whose cancel() finds nothing pending after the post, so the saved
// record is kept.
void TFrmBaseDataEdit::BtSaveExitClick() {
    if (!saveTyped()) return;
    accept();
}

void TFrmBaseDataEdit::BtCancelExitClick() { reject(); }

void TFrmBaseDataEdit::DBNavigator1Click(EditTarget::Move where) {
    if (!saveTyped()) return;
    EditMode = 2;
    if (DSEdit) {
        // The result of move is not used: when Next finds no further record, edit() is still
        // called, because the post has ended the earlier edit state.
        DSEdit->move(where);
        DSEdit->edit();
    }
}

void TFrmBaseDataEdit::done(int result) {
    // However the dialog closes, a record still pending is discarded.
    if (DSEdit) DSEdit->cancel();
    TFrmBaseD::done(result);
}

}  // namespace qv
