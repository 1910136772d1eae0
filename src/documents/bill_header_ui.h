#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <initializer_list>

#include "masterdata/picker_button_ui.h"

class QDateEdit;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace qv {

class TMyEdit;

// The header widgets of the stock-document windows: a lookup edit over a
// master table (a plain edit without one) and a read-only footer number.
// Picker buttons and the picker key: picker_button_ui.h.
TMyEdit* lookupEdit(QWidget* parent, const char* name, const QString& table, int maxLength = 0);
QLineEdit* footerEdit(QWidget* parent, const char* name);
// A plain header edit (no look-up), taking at most `maxLength` characters
// when given.
QLineEdit* headerEdit(QWidget* parent, const char* name, int maxLength = 0);
// A button beside the header or on the tool strip that never takes the
// focus from what is being typed.
QPushButton* headerButton(QWidget* parent, const char* name, const QString& text, const QString& hint = QString());
// The header's document date: a calendar drop-down showing "yyyy-MM-dd".
QDateEdit* headerDateEdit(QWidget* parent, const char* name = "DateTime");

// One field of a document header: its caption, and its control with its
// picker button right beside it (pickerBox) when it has one. The control
// takes `span` grid columns. A window that keeps its caption label (to
// change its text or hide it) gives `label` instead of `caption`; a control
// that needs company in its cell (a percent sign) comes as `layout`.
struct HeaderField {
    QString caption;
    QWidget* control = nullptr;
    QToolButton* picker = nullptr;
    int span = 1;
    QLayout* layout = nullptr;
    QLabel* label = nullptr;
    // `columns` cells left empty (a field this kind of document lacks).
    static HeaderField gap(int columns) { return {QString(), nullptr, nullptr, columns}; }
};
// Lays header fields out on `grid`, one list a row: each field's caption
// and then its control, left to right. A field without a caption takes no
// caption cell (the buttons right of the fields).
void placeHeaderFields(QGridLayout* grid, QWidget* panel, const QList<QList<HeaderField>>& rows);
// `control` with `sign` right after it, for one header cell.
QLayout* withSign(QWidget* panel, QWidget* control, const QString& sign);

// The header pickers: the edit's text goes to the picker as its search; a
// chosen code comes back as the edit's text and code (a lookup edit then
// shows the name) and the focus returns to the edit. Each returns the code
// chosen, empty when nothing was.
QString pickStorageInto(QWidget* owner, TMyEdit* edit);
// The clerk; the chosen employee's department goes into `department`
// (when given).
QString pickClerkInto(QWidget* owner, TMyEdit* edit, QLineEdit* department);
QString pickDepartmentInto(QWidget* owner, QLineEdit* edit);
// The partners: clients only (IsClient) or suppliers only (IsSupplier).
QString pickClientInto(QWidget* owner, TMyEdit* edit);
QString pickSupplierInto(QWidget* owner, TMyEdit* edit);
// Whether a partner edit's resolved code names a partner marked by `flag`
// ("IsClient" or "IsSupplier"); when not, the edit's code is emptied so
// the picker takes over.
bool acceptPartner(TMyEdit* edit, const QString& flag);
// A stored code and its name shown in a lookup edit, and read back from it.
void showCodeName(TMyEdit* edit, const QString& code, const QString& name);
void readCodeName(const TMyEdit* edit, QString& code, QString& name);
// A code or name typed into these lookup edits and not yet resolved counts
// as chosen: each edit without a code looks its text up.
void resolveTyped(std::initializer_list<TMyEdit*> edits);
// The session's default warehouse shown in `edit`; its code (empty: none).
QString showDefaultStorage(TMyEdit* edit);

// The keyboard of a document header: Enter and Down move to the next
// control of `order`, Up to the previous one; the picker key opens the
// control's picker; Enter on a lookup edit resolves its text and opens the
// picker when no row matches; Enter on the last control runs `lastEnter`.
// Walking never changes a date: a date field steps a section with Up and
// Down only where the user put the cursor into it (TWZDateEdit), also
// where the header keeps those keys for it.
struct HeaderKeys {
    QList<QWidget*> order;
    QHash<QWidget*, std::function<void()>> pickers;
    QSet<QWidget*> lookups;     // lookup edits resolved on Enter
    // Whether a resolved lookup edit names an acceptable row (default: it
    // found one); false opens the picker.
    QHash<QWidget*, std::function<bool()>> accepts;
    QSet<QWidget*> keepDown;    // controls that keep Down for themselves
    QSet<QWidget*> keepUp;      // controls that keep Up for themselves
    // Controls whose Enter (after their look-up) runs `lastEnter`, like the
    // last control's, instead of moving on.
    QSet<QWidget*> enterRunsLast;
    std::function<void()> lastEnter;
    std::function<void(QWidget*)> afterLookup;  // after a lookup edit's Enter
};

// True when the key was handled.
bool headerKey(const HeaderKeys& keys, QWidget* source, QKeyEvent* event);

// Tab walks `keys.order` the way Enter does, for a header whose controls
// were made in another order (Tab otherwise follows that one).
void tabFollowsEnter(const HeaderKeys& keys);

}  // namespace qv
