/*
 * Moves values between the controls of an edit dialog and the fields of one record, using a list
 * of bindings filled by the derived dialog. loadControls goes from record to controls,
 * storeControls goes back, and both walk the same list. The record source is wrapped by target_ on
 * showing or saving, which lets the editor have the controls reloaded when the record changes.
 * SaveData stores the controls before the base's save, whose hooks ValidateData and BeforePostData
 * hand over to the editor. checkedCode_, checking_ and saving_ together decide whether leaving the
 * code edit starts a test.
 */
#include "masterdata/codelist_edit_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

#include "components/controls/number_edit_widget.h"
#include "components/controls/wz_date_edit_widget.h"
#include "foundation/common.h"
#include "shell/column_width_ui.h"
#include "foundation/data_modules.h"

namespace qv {

namespace {

// The date a date edit shows for "no date".
const QDate kNoDate(1900, 1, 1);

// A blank value equals no number, so typing 0 into an empty field counts as a change and is
// written. The tolerance keeps tiny floating-point differences from being taken for an edit.
bool sameNumber(const QVariant& a, double b) { return !isBlankValue(a) && std::fabs(a.toDouble() - b) < 1e-12; }

}  // namespace

// The code edit is created here but neither placed nor bound: the derived dialog does both with
// addRow and bindText. Until it is bound, its text reaches no field.
TFrmRecordEdit::TFrmRecordEdit(RecordEditor& editor, const QString& table, QWidget* parent)
    : TFrmBaseDataEdit(parent), editor_(editor), table_(table) {
    auto* panelLayout = new QVBoxLayout(Panel1);
    GroupBox1 = new QGroupBox(QStringLiteral("基本信息"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    panelLayout->addWidget(GroupBox1);
    grid_ = new QGridLayout(GroupBox1);
    EditCode = new QLineEdit(GroupBox1);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    connect(EditCode, &QLineEdit::editingFinished, this, &TFrmRecordEdit::EditCodeExit);
}

// The derived part, with an editor kept there, is already destroyed when this body runs, so a late
// callback would reach a dead object.
TFrmRecordEdit::~TFrmRecordEdit() {
    // The record source must not call back into a dialog being destroyed.
    target_.onAppended = nullptr;
    target_.onEditing = nullptr;
}

// The record source and the editor must work on the same dataset, since storeControls asks the
// editor's dataset whether it is being edited; set it only through here.
void TFrmRecordEdit::setDataSet(SqlDataSet* data) {
    data_ = data;
    target_.setDataSet(data);
    editor_.setData(data);
}

void TFrmRecordEdit::useOwnQuery() {
    if (!AdoqEdit.isActive())
        openRecordData(AdoqEdit, db(), table_, QStringLiteral("SELECT * FROM %1").arg(table_));
    setDataSet(&AdoqEdit);
}

// Rows of the form's own grid are counted by nextRow_, while a grid passed in gets the row after
// its present ones. The caption sits in `column` and the control one to the right, so column 2
// means caption in 2 and control in 3. With an empty caption the result is null.
QLabel* TFrmRecordEdit::addRow(const QString& caption, QWidget* control, QGridLayout* grid, int column, int span) {
    QGridLayout* g = grid ? grid : grid_;
    const int row = grid ? g->rowCount() : nextRow_++;
    QLabel* label = nullptr;
    if (!caption.isEmpty()) {
        label = new QLabel(caption, control->parentWidget());
        label->setBuddy(control);
        g->addWidget(label, row, column, Qt::AlignRight);
    }
    g->addWidget(control, row, column + 1, 1, span);
    return label;
}

void TFrmRecordEdit::bindText(QLineEdit* edit, const QString& field, int maxBytes) {
    bindings_.append({Binding::Text, edit, field, 0});
    limitToColumn(edit, table_, field);
    if (maxBytes > 0) {
        // The limit counts bytes of the code page, not characters.
        connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString& text) {
            if (codePageLength(text) > maxBytes) edit->setText(cutToCodePageLength(text, maxBytes));
        });
    }
}

void TFrmRecordEdit::bindCheck(QCheckBox* box, const QString& field) { bindings_.append({Binding::Check, box, field, 0}); }

void TFrmRecordEdit::bindCombo(QComboBox* box, const QString& field) {
    bindings_.append({Binding::Combo, box, field, 0});
    limitToColumn(box, table_, field);
}

void TFrmRecordEdit::bindNumber(QLineEdit* edit, const QString& field, int decimals) {
    bindings_.append({Binding::Number, edit, field, decimals});
}

void TFrmRecordEdit::bindMemo(QPlainTextEdit* memo, const QString& field) {
    bindings_.append({Binding::Memo, memo, field, 0});
    limitToColumn(memo, table_, field);
}

void TFrmRecordEdit::bindDate(QDateEdit* edit, const QString& field) { bindings_.append({Binding::Date, edit, field, 0}); }

QLineEdit* TFrmRecordEdit::newNumberEdit(QWidget* parent, int decimals) { return new TNumberEdit(parent, decimals); }

// The edit shows its special text only while it stands at its minimum date, so kNoDate has to be
// the minimum for an empty date to look blank. That day therefore cannot be entered as a real
// date.
QDateEdit* TFrmRecordEdit::newDateEdit(QWidget* parent) {
    auto* edit = new TWZDateEdit(parent);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kNoDate);
    return edit;
}

// Runs when the record changes and again in SaveData, after the editor may have altered fields. It
// overwrites whatever the controls hold, so unsaved input has to be stored first.
void TFrmRecordEdit::loadControls() {
    for (const Binding& b : bindings_) {
        const QVariant v = editor_.value(b.field);
        switch (b.kind) {
        case Binding::Text:
            static_cast<QLineEdit*>(b.widget)->setText(v.toString());
            break;
        case Binding::Check:
            static_cast<QCheckBox*>(b.widget)->setChecked(v.toBool());
            break;
        case Binding::Combo: {
            auto* box = static_cast<QComboBox*>(b.widget);
            const int i = box->findText(v.toString());
            // A value that is not in the list can still be shown by an editable combo, which takes
            // it as free text.
            if (i >= 0)
                box->setCurrentIndex(i);
            else if (box->isEditable())
                box->setCurrentText(v.toString());
            else
                box->setCurrentIndex(-1);
            break;
        }
        case Binding::Number:
            static_cast<QLineEdit*>(b.widget)->setText(isBlankValue(v) ? QString() : formatFixed(v.toDouble(), b.decimals));
            break;
        case Binding::Memo:
            static_cast<QPlainTextEdit*>(b.widget)->setPlainText(v.toString());
            break;
        case Binding::Date: {
            const QDate d = parseDate(v);
            static_cast<QDateEdit*>(b.widget)->setDate(d.isValid() ? d : kNoDate);
            break;
        }
        }
    }
    // The code just shown counts as tested, so passing through the edit without a change starts no
    // test.
    checkedCode_ = EditCode->text();
}

void TFrmRecordEdit::storeControls() {
    // This comes before the test for a dataset, so the derived dialog's own state reaches the
    // editor in every case.
    beforeStore();
    DataSet* data = editor_.data();
    if (!data || !data->isEditing()) return;
    auto storeText = [&](const QString& field, const QString& text) {
        const QVariant now = editor_.value(field);
        // Null and empty text count as equal here. An empty edit over a null field writes nothing
        // and does not mark the record as changed; clearing a filled one writes null.
        if ((now.isNull() ? QString() : now.toString()) == text) return;
        editor_.setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
    };
    for (const Binding& b : bindings_) {
        // A dataset may lack a bound column; such a control is left out.
        if (!data->hasField(b.field)) continue;
        switch (b.kind) {
        case Binding::Text:
            storeText(b.field, static_cast<QLineEdit*>(b.widget)->text());
            break;
        case Binding::Combo:
            storeText(b.field, static_cast<QComboBox*>(b.widget)->currentText());
            break;
        case Binding::Memo:
            storeText(b.field, static_cast<QPlainTextEdit*>(b.widget)->toPlainText());
            break;
        case Binding::Check: {
            const bool checked = static_cast<QCheckBox*>(b.widget)->isChecked();
            const QVariant now = editor_.value(b.field);
            if (!now.isNull() && now.toBool() == checked) break;
            // An unticked box over a null field leaves the null; only ticking it writes a value.
            if (now.isNull() && !checked) break;
            editor_.setValue(b.field, checked);
            break;
        }
        case Binding::Number: {
            const QString text = static_cast<QLineEdit*>(b.widget)->text().trimmed();
            const QVariant now = editor_.value(b.field);
            if (text.isEmpty()) {
                if (!now.isNull()) editor_.setValue(b.field, QVariant());
                break;
            }
            // SaveData has refused every number that is no figure.
            const auto d = ParseFigure(text);
            if (!d || sameNumber(now, *d)) break;
            editor_.setValue(b.field, *d);
            break;
        }
        case Binding::Date: {
            const QDate d = static_cast<QDateEdit*>(b.widget)->date();
            const QDate now = parseDate(editor_.value(b.field));
            // The blank date becomes null, but only when the record holds a date; otherwise
            // nothing is written.
            if (d == kNoDate) {
                if (now.isValid()) editor_.setValue(b.field, QVariant());
            } else if (d != now) {
                editor_.setValue(b.field, dateText(d));
            }
            break;
        }
        }
    }
}

void TFrmRecordEdit::recordShown() { EditCode->setFocus(); }

void TFrmRecordEdit::InitForm() {
    TFrmBaseDataEdit::InitForm();
    // Tab order: the controls of the form in the order they were made, then
    // the buttons.
    QWidget* prev = nullptr;
    for (QWidget* w : Panel1->findChildren<QWidget*>()) {
        // isVisibleTo asks whether a control would show along with the dialog, so the test also
        // works before the dialog is on screen. Controls hidden on purpose drop out of the order.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(this)) continue;
        // The inner line edit of an editable combo or of a date edit belongs to its parent, which
        // already has a place in the order.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (prev) setTabOrder(prev, w);
        prev = w;
    }
    if (prev) setTabOrder(prev, BtSaveAdd);
}

// Can be called repeatedly: the editor is attached once, and the source is wrapped only while
// DSEdit is not yet target_. A source set by the caller becomes the inner one, so its work goes on
// behind target_.
void TFrmRecordEdit::wrapTarget() {
    if (!attached_) {
        // The editor is a member of the derived dialog: it exists from here.
        attached_ = true;
        editor_.attach(target_, [this] {
            // The controls are filled first, as recordShown may set focus or state according to
            // what they show.
            loadControls();
            recordShown();
        });
    }
    if (DSEdit == &target_) return;
    if (DSEdit) target_.setInner(DSEdit);
    DSEdit = &target_;
}

void TFrmRecordEdit::showEvent(QShowEvent* event) {
    // Spontaneous events come from the window system, such as restoring a minimized window, and
    // need no wrapping. It has to happen before the base's handler, so that the base finds target_
    // in DSEdit.
    if (!event->spontaneous()) wrapTarget();
    TFrmBaseDataEdit::showEvent(event);
}

void TFrmRecordEdit::applyCodeEdit(const RecordRefusal& refusal) {
    switch (refusal.codeEdit) {
    case RecordRefusal::CodeEdit::Keep:
        break;
    case RecordRefusal::CodeEdit::Focus:
        EditCode->setFocus();
        break;
    case RecordRefusal::CodeEdit::Empty:
        EditCode->clear();
        break;
    case RecordRefusal::CodeEdit::EmptyAndFocus:
        EditCode->clear();
        EditCode->setFocus();
        break;
    case RecordRefusal::CodeEdit::RestoreOld:
        EditCode->setText(editor_.OldCode);
        break;
    }
    // Whatever text is left counts as tested. If "A01" is refused with Focus, leaving the edit
    // again with "A01" asks nothing more; the save still checks it.
    checkedCode_ = EditCode->text();
}

// editingFinished comes on Enter and again on losing the focus, and a message takes the focus
// away. Noting the code before the test and holding checking_ during it keeps one entry from being
// refused twice.
void TFrmRecordEdit::EditCodeExit() {
    if (checking_ || saving_) return;
    const QString code = EditCode->text();
    if (code == checkedCode_) return;
    checking_ = true;
    checkedCode_ = code;
    const RecordRefusal r = editor_.codeExit(code);
    if (r.refused()) {
        r.show();
        applyCodeEdit(r);
    }
    checking_ = false;
}

bool TFrmRecordEdit::ValidateData() {
    const RecordRefusal r = editor_.validate();
    if (!r.refused()) return true;
    r.show();
    applyCodeEdit(r);
    return false;
}

void TFrmRecordEdit::BeforePostData() { editor_.beforePost(); }

bool TFrmRecordEdit::SaveData() {
    // Numbers are tested before anything is written, so a bad figure leaves the record as it was.
    if (!NumbersAccepted()) return false;
    // Needed for a save without a preceding show; otherwise it changes nothing.
    wrapTarget();
    storeControls();
    if (editor_.data() && editor_.data()->isEditing()) {
        // The editor may fill or alter fields here, so the controls are loaded again to match what
        // will be saved.
        editor_.beforeValidate();
        loadControls();
    }
    // The save's own checks stand for the test of leaving the code edit.
    checkedCode_ = EditCode->text();
    // Messages during the save can take the focus from the code edit; the flag keeps that from
    // starting the leave test.
    saving_ = true;
    const bool ok = TFrmBaseDataEdit::SaveData();
    saving_ = false;
    if (ok) editor_.afterSave();
    return ok;
}

}  // namespace qv
