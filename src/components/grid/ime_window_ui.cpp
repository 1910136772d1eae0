/*
 * Runs a modal lookup in which typing queries the list again and the chosen row's first column
 * becomes the result. ShowIME prepares the window and empties the shared result before exec;
 * AfterShow then fills the list, and each later text change goes through RefreshList. TakeRow
 * stores the value before it accepts, so closing the window without a pick returns an empty
 * string.
 */
#include "components/grid/ime_window_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "components/controls/ime_lookup.h"
#include "components/controls/library_context.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_edit_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/grid/dbgrid_widget.h"
#include "foundation/database.h"
#include "foundation/sql_dataset.h"

namespace qv {

TFrmIME::TFrmIME(QWidget* parent) : TFrmDlgBase(parent) {
    setObjectName(QStringLiteral("FrmIME"));
    setWindowTitle(QStringLiteral("拼音五笔输入"));
    resize(344, 349);
    BtnClose()->hide();
    edtIME_ = new TWZEdit(Pnlcenter());
    edtIME_->setObjectName(QStringLiteral("EdtIME"));
    auto* top = new QHBoxLayout(Pnlcenter());
    top->addWidget(edtIME_);
    qry_ = new SqlDataSet(this);
    qry_->setObjectName(QStringLiteral("QryIME"));
    grid_ = new TWZDBGrid(body());
    grid_->setObjectName(QStringLiteral("dbgrid"));
    grid_->SetOptions(grid_->Options() | dgRowSelect);
    grid_->SetReadOnly(true);
    grid_->SetDefaultRowHeight(20);
    grid_->setDataSet(qry_);
    hint_ = new TWZPanel(body());
    hint_->setObjectName(QStringLiteral("WZPanel1"));
    hint_->setCaption(QStringLiteral("[F10]输入[F6]切换拼音五笔[ENTER]确定[ESC]取消"));
    hint_->setFixedHeight(24);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_, 1);
    layout->addWidget(hint_);
    connect(edtIME_, &QLineEdit::textChanged, this, [this] { RefreshList(); });
    connect(grid_, &TWZDBGrid::dblClick, this, [this] { TakeRow(); });
}

// One string shared by all instances, handed out by reference so that ShowIME can clear it and
// TakeRow can assign it.
QString& TFrmIME::Result() {
    static QString result;
    return result;
}

void TFrmIME::setKind(const QString& kind) { kind_ = ImeLookupKind(kind); }

// Closing the query and forgetting the first field come first, so every early return leaves an
// empty list and no stale field name for TakeRow.
void TFrmIME::RefreshList() {
    qry_->close();
    firstField_.clear();
    Database* db = libraryContext().BusinessConnection;
    const auto query = BuildImeQuery(kind_, libraryContext().SysControl.ImeType, edtIME_->text());
    if (!db || !query) return;
    try {
        qry_->open(*db, query->sql, query->params);
    } catch (const std::exception&) {
        // A database without the lookup's table lists nothing.
        return;
    }
    if (qry_->fieldCount() > 0) firstField_ = qry_->fieldDef(0).name;
}

void TFrmIME::TakeRow() {
    // With the query closed, the result keeps the empty value ShowIME gave it; the window is
    // accepted either way.
    if (qry_->isActive())
        Result() = qry_->recordCount() > 0 && !firstField_.isEmpty() ? qry_->fieldByName(firstField_).asString()
                                                                      : QString();
    accept();
}

void TFrmIME::AfterShow() {
    RefreshList();
    edtIME_->setFocus();
    // Moves the caret to the end without selecting, so further typing extends the text passed in
    // instead of replacing it.
    edtIME_->end(false);
}

bool TFrmIME::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: TakeRow(); return true;
        case Qt::Key_F6: ToggleImeMode(); return true;
        case Qt::Key_F10: edtIME_->setFocus(); return true;
        default: return TFrmDlgBase::FormKeyDown(event);
    }
}

QString ShowIME(const QString& kind, const QString& value, const QString& text) {
    if (ImeLookupKind(kind).isEmpty()) return QString();
    TFrmIME* window = nullptr;
    // The constructor's object name "FrmIME" matches here because case is ignored, and the cast
    // confirms the type. A window made below has no parent and is not deleted here, so a later
    // call can find it again.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().compare(QLatin1String("FRMIME"), Qt::CaseInsensitive) == 0)
            if (auto* ime = qobject_cast<TFrmIME*>(w)) window = ime;
    if (!window) window = new TFrmIME;
    window->setKind(kind);
    window->Value = value;
    {
        // Without the blocker, setting the text would already run RefreshList through textChanged,
        // and AfterShow would then repeat the query.
        const QSignalBlocker block(window->EdtIME());
        window->EdtIME()->setText(text);
    }
    TFrmIME::Result().clear();
    window->exec();
    return TFrmIME::Result();
}

}  // namespace qv
