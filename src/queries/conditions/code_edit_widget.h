#pragma once

#include <QLineEdit>
#include <QString>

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

private:
    QString hint_;
};

}  // namespace qv
