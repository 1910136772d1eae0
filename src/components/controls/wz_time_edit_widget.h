#pragma once

#include <QLineEdit>
#include <QTime>

namespace qv {

// The time field of a window, "HH:mm:ss". It takes the text as typed, so
// no digit is dropped on the way and a half-typed time is never made into
// a time nearby; the owner reads it whole (parseTypedTime) when it takes the
// time. Full-width digits and colons show as the plain ones they are. Up
// and Down step the part the cursor is in (hour, minute, second) of a time
// the field holds.
class TWZTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TWZTimeEdit(QWidget* parent = nullptr);

    // The time the text forms; an invalid QTime when it forms none.
    QTime time() const;
    void setTime(const QTime& time);

    // Ends the typing for an action that takes the time: a text that forms
    // a time is shown as "HH:mm:ss" and true returned; one that forms none
    // is left as typed and false returned.
    bool settle();
    // Tells the user that the text forms no time, naming the field by the
    // caption the window gives it ("时间'08:3'不是有效的时间!"), and puts the
    // cursor back into the field with its text selected.
    void refuse();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace qv
