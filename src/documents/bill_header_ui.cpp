/*
 * Builds the header and footer controls of document windows, places them in a grid and handles the
 * keys that walk through them. A look-up edit carries two values: its text is what the user sees,
 * and its hint is the code, empty while nothing is resolved. The picker functions for such edits
 * put the chosen code in and let lookupText resolve it. headerKey ties this together on Enter: it
 * looks up typed text, opens the picker when nothing matches, then moves the focus on.
 */
#include "documents/bill_header_ui.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "components/controls/wz_date_edit_widget.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_partner_dialog.h"
#include "masterdata/picker_storage_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"

namespace qv {

// The key field is set only along with a table. A maxLength of 0 or less leaves the edit's own
// limit in place.
TMyEdit* lookupEdit(QWidget* parent, const char* name, const QString& table, int maxLength) {
    auto* e = new TMyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->TableName = table;
    if (!table.isEmpty()) e->TableKey = QStringLiteral("Id");
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QDateEdit* headerDateEdit(QWidget* parent, const char* name) {
    auto* e = new TWZDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A label or caption takes one column and the control takes `span`: a labelled field of span 3
// fills columns 0 to 3, and the next starts at 4. A given label wins over a caption, and a layout
// over a control. A field with neither layout nor control still advances by its span, leaving a
// gap.
void placeHeaderFields(QGridLayout* grid, QWidget* panel, const QList<QList<HeaderField>>& rows) {
    for (int row = 0; row < rows.size(); ++row) {
        int column = 0;
        for (const HeaderField& f : rows[row]) {
            if (f.label)
                grid->addWidget(f.label, row, column++);
            else if (!f.caption.isEmpty())
                grid->addWidget(new QLabel(f.caption, panel), row, column++);
            if (f.layout) {
                grid->addLayout(f.layout, row, column, 1, f.span);
            } else if (f.control) {
                auto* edit = qobject_cast<QLineEdit*>(f.control);
                // Only a line edit can get a picker button; with any other control the picker is
                // ignored.
                QWidget* control = f.picker && edit ? pickerBox(panel, edit, f.picker) : f.control;
                grid->addWidget(control, row, column, 1, f.span);
            }
            column += f.span;
        }
    }
}

// The box is created without a parent and belongs to the layout it is added to, as
// placeHeaderFields does through addLayout. The stretch gives spare width to the control, so the
// sign stays beside it.
QLayout* withSign(QWidget* panel, QWidget* control, const QString& sign) {
    auto* box = new QHBoxLayout;
    box->addWidget(control, 1);
    box->addWidget(new QLabel(sign, panel));
    return box;
}

QLineEdit* headerEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QLineEdit* footerEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

// Without a focus policy, a click leaves the focus in the field being edited. With autoDefault
// off, Enter in a dialog does not press the button.
QPushButton* headerButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

namespace {

// An empty code means nothing was picked and leaves the edit as it was. The text has to be set
// before lookupText, which takes no argument and works from the edit itself.
QString takeCode(TMyEdit* edit, const QString& code) {
    if (code.isEmpty()) return code;
    edit->setText(code);
    edit->setHint(code);
    edit->lookupText();
    edit->setFocus();
    return code;
}

}  // namespace

// FindCode goes both ways: it starts the picker from the edit's text and holds the choice after
// the modal exec.
QString pickStorageInto(QWidget* owner, TMyEdit* edit) {
    TFrmFindStorage picker(owner);
    picker.FindCode = edit->text();
    picker.exec();
    return takeCode(edit, picker.FindCode);
}

QString pickClerkInto(QWidget* owner, TMyEdit* edit, QLineEdit* department) {
    TFrmFindOperationer picker(owner);
    picker.FindCode = edit->text();
    picker.exec();
    // The department changes only along with a chosen clerk, and callers without such a field pass
    // null.
    if (!picker.FindCode.isEmpty() && department) department->setText(picker.FindDepartment);
    return takeCode(edit, picker.FindCode);
}

// The department is a plain edit with no hint or look-up, so the code itself stays as its text.
QString pickDepartmentInto(QWidget* owner, QLineEdit* edit) {
    TFrmFindDepartment picker(owner);
    picker.FindCode = edit->text();
    picker.exec();
    if (picker.FindCode.isEmpty()) return {};
    edit->setText(picker.FindCode);
    edit->setFocus();
    return picker.FindCode;
}

QString pickClientInto(QWidget* owner, TMyEdit* edit) {
    TFrmFindClient picker(owner);
    picker.FindCode = edit->text();
    picker.exec();
    return takeCode(edit, picker.FindCode);
}

QString pickSupplierInto(QWidget* owner, TMyEdit* edit) {
    TFrmFindSupplier picker(owner);
    picker.FindCode = edit->text();
    picker.exec();
    return takeCode(edit, picker.FindCode);
}

// The flag is put into the SQL as a column name, which cannot be bound, so only the two known
// names get that far; the code is bound. A refusal clears the hint but keeps the text, so the edit
// counts as unresolved again.
bool acceptPartner(TMyEdit* edit, const QString& flag) {
    const QString code = edit->Hint();
    const bool isFlag = flag == QLatin1String("IsClient") || flag == QLatin1String("IsSupplier");
    const bool accepted =
        isFlag && !code.isEmpty() &&
        db().exists(QStringLiteral("SELECT 1 FROM Client WHERE Id = :i AND %1 <> 0").arg(flag), {{QStringLiteral("i"), code}});
    if (!accepted) edit->setHint(QString());
    return accepted;
}

void showCodeName(TMyEdit* edit, const QString& code, const QString& name) {
    edit->setText(name);
    edit->setHint(code);
}

void readCodeName(const TMyEdit* edit, QString& code, QString& name) {
    code = edit->Hint();
    name = edit->text();
}

// Covers text that was typed but not looked up, for instance when the field was left without
// Enter. Edits that already have a hint are not looked up again.
void resolveTyped(std::initializer_list<TMyEdit*> edits) {
    for (TMyEdit* e : edits)
        if (e->Hint().isEmpty() && !e->text().isEmpty()) e->lookupText();
}

// Fills the edit as a pick would, but leaves the focus where it is. The session's code is returned
// whatever the look-up finds.
QString showDefaultStorage(TMyEdit* edit) {
    const QString code = session().DefaultStorage;
    if (code.isEmpty()) return code;
    edit->setText(code);
    edit->setHint(code);
    edit->lookupText();
    return code;
}

void tabFollowsEnter(const HeaderKeys& keys) {
    for (int i = 1; i < keys.order.size(); ++i) QWidget::setTabOrder(keys.order.at(i - 1), keys.order.at(i));
}

// True means the key is used up; false leaves it to the widget. A source outside `order` is not
// handled at all.
bool headerKey(const HeaderKeys& keys, QWidget* source, QKeyEvent* event) {
    const int at = keys.order.indexOf(source);
    if (at < 0) return false;
    // Past either end the focus stays put, yet the callers still use up the key.
    const auto moveTo = [&](int i) {
        if (i >= 0 && i < keys.order.size()) keys.order[i]->setFocus();
    };
    if (isPickerKey(event)) {
        const auto pick = keys.pickers.constFind(source);
        if (pick == keys.pickers.constEnd()) return false;
        // The key's character never lands in the edit.
        (*pick)();
        return true;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Tested before the look-ups, so Enter in the last field goes straight to `lastEnter`.
        if (at == keys.order.size() - 1 && keys.lastEnter) {
            keys.lastEnter();
            return true;
        }
        if (keys.lookups.contains(source)) {
            // The cast is unchecked: `lookups` may hold only TMyEdit widgets.
            auto* edit = static_cast<TMyEdit*>(source);
            if (!edit->text().isEmpty()) {
                const QString typed = edit->text();
                edit->lookupText();
                const auto accept = keys.accepts.constFind(source);
                // A field's own accept function, where given, decides instead of the hint, so a
                // code that exists can still be turned down.
                const bool found = accept != keys.accepts.constEnd() ? (*accept)() : !edit->Hint().isEmpty();
                const auto pick = keys.pickers.constFind(source);
                if (!found && pick != keys.pickers.constEnd()) {
                    // The look-up cleared what matched nothing: the picker
                    // starts from the text as typed.
                    edit->setText(typed);
                    (*pick)();
                }
            }
            // Runs after each Enter in a look-up field, including an empty one, so the callback
            // must cope with an edit that has no code.
            if (keys.afterLookup) keys.afterLookup(source);
        }
        if (keys.enterRunsLast.contains(source) && keys.lastEnter)
            keys.lastEnter();
        else
            moveTo(at + 1);
        return true;
    }
    if (key == Qt::Key_Down && !keys.keepDown.contains(source)) {
        moveTo(at + 1);
        return true;
    }
    if (key == Qt::Key_Up && !keys.keepUp.contains(source)) {
        moveTo(at - 1);
        return true;
    }
    // A header's date where Up and Down do not walk: they change it only
    // in a section the user chose, which the field steps itself before the
    // window sees the keys.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && qobject_cast<QDateTimeEdit*>(source)) return true;
    return false;
}

}  // namespace qv
