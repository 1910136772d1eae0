/*
 * Binds a line edit to one field of a dataset's current record. refresh() brings the field into
 * the edit, the first editing key puts the dataset into edit mode, and updateRecord() takes the
 * text back when the focus leaves. In between, modified_ tells whether an edited text waits to be
 * written, and selfChange_ holds refresh() off while the edit itself changes the dataset. With a
 * lookup enabled, focused_ decides which of two fields is meant, so its order around refresh() and
 * updateRecord() matters.
 */
#include "components/controls/wz_db_edit_widget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>

#include "components/controls/field_link_ui.h"
#include "components/controls/lookup_windows_ui.h"
#include "foundation/common.h"
#include "foundation/messages.h"

namespace qv {

TWZDBEDIT::TWZDBEDIT(QWidget* parent) : TWZEdit(parent) {
    QLineEdit::setReadOnly(true);
    // setText() does not emit textEdited, so what refresh() shows never counts as an edit;
    // PopupAccept() emits it by hand to make a pad's value count.
    connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

void TWZDBEDIT::setDataSource(DataSet* ds) {
    linkDataSet(ds_, ds, this, [this] { refresh(); });
    refresh();
}

void TWZDBEDIT::setDataField(const QString& field) {
    // A length taken from the previous field goes with it.
    setMaxLength(32767);
    dataField_ = field;
    refresh();
}

void TWZDBEDIT::setReadOnly(bool on) {
    readOnly_ = on;
    refresh();
}

QString TWZDBEDIT::boundField() const {
    if (LookupField.Enabled) return focused_ ? LookupField.CodeField : LookupField.NameField;
    return dataField_;
}

int TWZDBEDIT::fieldIndex() const { return linkedFieldIndex(ds_, boundField()); }

bool TWZDBEDIT::CanModify() const { return linkedFieldWritable(ds_, fieldIndex(), readOnly_); }

// Clears modified_, so a call that gets past the guard gives up any text not yet written.
void TWZDBEDIT::refresh() {
    // The edit's own start of an edit or write shows nothing new.
    if (selfChange_) return;
    const int f = fieldIndex();
    QLineEdit::setReadOnly(!CanModify());
    modified_ = false;
    if (f < 0 || ds_->currentRow() < 0) {
        setText(QString());
        return;
    }
    const FieldDef& def = ds_->fieldDef(f);
    if (def.type == QMetaType::QString && def.size > 0) setMaxLength(def.size);
    const Field field(ds_, f);
    setText(hasFocus() && CanModify() ? field.asString() : field.displayText());
}

void TWZDBEDIT::startEdit() {
    if (!ds_ || !CanModify() || ds_->isEditing()) return;
    selfChange_ = true;
    ds_->edit();
    selfChange_ = false;
}

// Judges one character, not the whole text: "1-2" passes key by key in an integer field and is
// left for updateRecord() to parse.
bool TWZDBEDIT::acceptsChar(QChar typed) const {
    const int f = fieldIndex();
    if (f < 0) return true;
    // Full-width digits and signs are the digits and signs they stand for.
    const QChar c = HalfWidthFigure(QString(typed)).at(0);
    switch (ds_->fieldDef(f).type) {
        case QMetaType::Int:
        case QMetaType::LongLong: return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+');
        case QMetaType::Double:
            return c.isDigit() || QStringLiteral("+-.eE").contains(c);
        case QMetaType::QDate: return c.isDigit() || c == QLatin1Char('-');
        case QMetaType::QDateTime:
        case QMetaType::QTime: return c.isDigit() || QStringLiteral("-: ").contains(c);
        default: return true;
    }
}

void TWZDBEDIT::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    const bool printable = !t.isEmpty() && t.at(0).isPrint();
    if (printable && CanModify() && !acceptsChar(t.at(0))) {
        QApplication::beep();
        event->accept();
        return;
    }
    const int key = event->key();
    if (CanModify() && (printable || key == Qt::Key_Backspace || key == Qt::Key_Delete ||
                        event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)))
        startEdit();
    TWZEdit::keyPressEvent(event);
}

void TWZDBEDIT::focusInEvent(QFocusEvent* event) {
    // Set before refresh() so that boundField() already names the code field; the base comes last
    // because it selects the text refresh() has put in.
    focused_ = true;
    refresh();
    TWZEdit::focusInEvent(event);
}

bool TWZDBEDIT::updateRecord() {
    const int f = fieldIndex();
    if (f < 0 || !modified_ || !CanModify()) return true;
    const FieldDef& def = ds_->fieldDef(f);
    const QString text = this->text().trimmed();
    QVariant value = this->text();
    if (def.type == QMetaType::Int || def.type == QMetaType::LongLong || def.type == QMetaType::Double) {
        // A typed number is taken whole or refused.
        const std::optional<double> v = text.isEmpty() ? std::optional<double>(0.0) : ParseFigure(text);
        if (!v) {
            ShowInfoMsg(NotANumberText(text));
            return false;
        }
        // The 0.0 above only gets an empty text past the check; what is written for it is a null
        // value, not 0.
        value = text.isEmpty() ? QVariant() : QVariant(*v);
    }
    try {
        startEdit();
        // Raised again because startEdit() may have lowered it on its way out; otherwise a refresh
        // during setValue() would replace the text.
        selfChange_ = true;
        Field(ds_, f).setValue(value);
        selfChange_ = false;
    } catch (const std::exception& e) {
        selfChange_ = false;
        ShowInfoMsg(QString::fromUtf8(e.what()));
        return false;
    }
    modified_ = false;
    return true;
}

void TWZDBEDIT::focusOutEvent(QFocusEvent* event) {
    if (!updateRecord()) {
        // The text stays for correcting, with the focus.
        TWZEdit::focusOutEvent(event);
        selectAll();
        setFocus();
        return;
    }
    // Lowered only after the write, which still had to go to the code field; the refresh then
    // shows the name field.
    focused_ = false;
    TWZEdit::focusOutEvent(event);
    refresh();
}

void TWZDBEDIT::ButtonClick() {
    TWZEdit::ButtonClick();
    // A double click gets here even with the button hidden, hence the test of Visible.
    if (!readOnly_ && DataType() == edtText && Button().Visible && lookupWindows().ShowSelect)
        lookupWindows().ShowSelect(this);
}

}  // namespace qv
