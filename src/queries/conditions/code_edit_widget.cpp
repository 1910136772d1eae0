#include "queries/conditions/code_edit_widget.h"

namespace qv {

TCodeEdit::TCodeEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (DropsCodeOnTyping) hint_.clear();
    });
}

void TCodeEdit::setPicked(const QString& text, const QString& code) {
    setText(text);
    hint_ = code;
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

}  // namespace qv
