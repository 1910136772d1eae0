#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

#include "masterdata/typed_code_lookup.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

// An edit of a condition dialog that holds a code: it shows a name (or a
// code, or what the user typed) and keeps the code chosen in a picker as
// its Hint, which is not shown. Where the dialog drops the code on typing
// (DropsCodeOnTyping, the default), any change of the text empties the
// hint, so a hand-edited text carries no picked code. A picker's result goes
// in text first, then code, so the code survives:
//
//   edit->setPicked(name, code);
class TCodeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCodeEdit(QWidget* parent = nullptr);

    QString Hint() const { return hint_; }
    void setHint(const QString& code) { hint_ = code; }
    void setPicked(const QString& text, const QString& code);
    // Text and held code for the condition.
    CodeText value() const { return {text(), hint_}; }

    bool DropsCodeOnTyping = true;

    // The record a text typed into the edit names, for settleTypedEdits:
    // goods or a warehouse. `applies` tells whether the edit holds such a
    // record at the moment (not while it holds a category); `severalAllowed`
    // lets the condition search by a text several records answer to.
    void setTypedLookup(TypedRecord kind, bool severalAllowed = false, std::function<bool()> applies = {});
    std::optional<TypedRecord> typedLookup() const;
    bool typedSeveralAllowed() const { return severalAllowed_; }

private:
    QString hint_;
    std::optional<TypedRecord> lookup_;
    bool severalAllowed_ = false;
    std::function<bool()> applies_;
};

// The edits of the condition dialogs, named after their component.
QLineEdit* plainEdit(QWidget* parent, const char* name);
TCodeEdit* codeEdit(QWidget* parent, const char* name, bool dropsCodeOnTyping = true);
// A record picker's choice goes into the edit (text first, then the code),
// showing the name or the code; a cancelled picker leaves the edit as it was.
void takeRecord(TCodeEdit* edit, const CondPick& pick, bool showName);
// A category tree's pick goes into the edit as it comes: closing the tree
// without a choice empties the edit.
void takeCategory(TCodeEdit* edit, const CondPick& pick);
// The goods button of a condition dialog: the goods category tree, whose
// result is always taken, or the goods picker showing the name or the code;
// the focus goes back to the edit.
void pickGoodsInto(TCodeEdit* edit, QWidget* owner, bool byCategory, bool showName);

// A goods or warehouse typed into the edit without its picker is looked up
// as the picker would take it (settleTyped): found, the edit holds its code
// as after a pick; not found (or, unless `severalAllowed`, answered by
// several records), the refusal naming the text is shown, the focus goes
// to the edit and false comes back, so the query does not run.
bool settleTypedEdit(TCodeEdit* edit, TypedRecord kind, bool severalAllowed = false);
// settleTypedEdit for every edit of `dialog` marked with setTypedLookup, in
// the order they were made; false at the first refusal.
bool settleTypedEdits(QWidget* dialog);

}  // namespace qv
