/*
 * An edit that shows a text and holds a record code behind it, with helpers that fill it from
 * pickers and check typed text on confirmation. setTypedLookup marks an edit for checking;
 * settleTypedEdits later visits the marked edits of a dialog and stores the codes found.
 */
#include "queries/conditions/code_edit_widget.h"

#include "foundation/data_modules.h"
#include "foundation/messages.h"

namespace qv {

TCodeEdit::TCodeEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Runs on any text change, including setText from code, not just on keystrokes.
        if (DropsCodeOnTyping) hint_.clear();
    });
}

void TCodeEdit::setPicked(const QString& text, const QString& code) {
    setText(text);
    // Must follow setText, whose change signal would otherwise clear the new code at once.
    hint_ = code;
}

void TCodeEdit::setTypedLookup(TypedRecord kind, bool severalAllowed, std::function<bool()> applies) {
    lookup_ = kind;
    severalAllowed_ = severalAllowed;
    applies_ = std::move(applies);
}

std::optional<TypedRecord> TCodeEdit::typedLookup() const {
    // Asked anew at each call, so an edit can be exempt from the check depending on the dialog's
    // current state.
    if (applies_ && !applies_()) return std::nullopt;
    return lookup_;
}

QLineEdit* plainEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TCodeEdit* codeEdit(QWidget* parent, const char* name, bool dropsCodeOnTyping) {
    auto* e = new TCodeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->DropsCodeOnTyping = dropsCodeOnTyping;
    return e;
}

void takeRecord(TCodeEdit* edit, const CondPick& pick, bool showName) {
    if (!pick.chosen || pick.code.isEmpty()) return;
    edit->setPicked(showName ? pick.name : pick.code, pick.code);
}

void takeCategory(TCodeEdit* edit, const CondPick& pick) {
    // Unlike takeRecord, this accepts a pick with an empty code.
    if (pick.chosen) edit->setPicked(pick.name, pick.code);
}

void pickGoodsInto(TCodeEdit* edit, QWidget* owner, bool byCategory, bool showName) {
    if (byCategory) {
        takeCategory(edit, pickGoodsCategory(owner));
    } else {
        takeRecord(edit, pickGoods(owner), showName);
    }
    edit->setFocus();
}

// An empty text passes without a lookup. A refusal shows its message and puts the focus on the
// edit at fault.
bool settleTypedEdit(TCodeEdit* edit, TypedRecord kind, bool severalAllowed) {
    if (edit->text().isEmpty()) return true;
    const TypedChoice choice = settleTyped(db(), kind, edit->text(), edit->Hint(), severalAllowed);
    if (choice.refused()) {
        ShowInfoMsg(choice.refusal);
        edit->setFocus();
        return false;
    }
    // Only the code is stored; the text stays as the user typed it.
    if (!choice.code.isEmpty()) edit->setHint(choice.code);
    return true;
}

bool settleTypedEdits(QWidget* dialog) {
    try {
        // Stops at the first refused edit, so the user sees one message at a time. Edits settled
        // before it keep their new codes.
        for (TCodeEdit* e : dialog->findChildren<TCodeEdit*>())
            if (const auto kind = e->typedLookup(); kind && !settleTypedEdit(e, *kind, e->typedSeveralAllowed()))
                return false;
    } catch (const DbError& e) {
        // A failed lookup counts as a refusal, so no condition is built from unchecked text.
        messages().error(e.fullText());
        return false;
    }
    return true;
}

}  // namespace qv
