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

}  // namespace qv
