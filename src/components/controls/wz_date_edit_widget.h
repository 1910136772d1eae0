#pragma once

#include <QDateEdit>
#include <initializer_list>

#include "components/controls/date_typing.h"

namespace qv {

// The date field of every window: "yyyy-MM-dd" with the calendar drop-down,
// into which a date is typed as the user types it (DateTyping): as digits
// ("20270105"), with separators ("2027-01-05", "2027-1-5") or section by
// section, the cursor moving on when a section is complete or a separator
// or Right is typed. A whole date typed is that date wherever the cursor
// stood (DateTyping's runs).
//
// Up and Down: once the user put the cursor into a section (a click, Left,
// Right, Home, End) and typed nothing since, they step that section (a day,
// a month, a year) whatever the window does with those keys. Otherwise they
// are the window's first: a header or an edit dialog that walks its controls
// with them moves on, so walking through the field never changes its date;
// where nothing takes them (a date dialog, a condition dialog) they step the
// section the cursor is in.
//
// The wheel and PageUp/PageDown step a date only as Up and Down do in a
// window that walks with them: in a section the user chose (PageUp and
// PageDown ten at a time). A field without the focus is never changed by
// the wheel (installWheelRule).
//
// A date that does not exist is refused where it is typed: the field beeps
// and goes back to the date it held before the run of keys began, never to
// a date nearby. date() follows the text while it forms a date; Enter with
// a text that forms none is refused and stays in the field. The focus
// leaving takes a text that forms a date; one that forms none stays as
// typed, never turned back into the date held before it, and once the
// focus has gone (a click on a button, another field, the grid) the user is
// told, the field named, and the cursor comes back to finish it: a button
// that lost the focus while pressed does not act on its release. The
// window losing its activation or a popup opening (the calendar) tells
// nothing, nor does a window being closed. The field is never narrower than
// a whole date at its font.
class TWZDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TWZDateEdit(QWidget* parent = nullptr);
    explicit TWZDateEdit(const QDate& date, QWidget* parent = nullptr);

    // The section the cursor is in: 0 year, 1 month, 2 day.
    int typingSection() const { return typing_.section(); }

    // Whether Up and Down step the section the user put the cursor into.
    bool sectionChosen() const { return chosen_; }

    // Ends the typing for an action that takes the date while the cursor
    // may still be in the field (a save by its shortcut or by a button that
    // takes no focus): a text that forms a date is taken and true returned;
    // one that forms none is left as typed, with a beep, and false returned.
    bool settle();

    // Tells the user that the text forms no date, naming the field by the
    // caption the window gives it ("日期'2027-01-0'不是有效的日期!"), and
    // puts the cursor back into the field with the text as typed.
    void refuse();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    QDateTime dateTimeFromText(const QString& text) const override;
    StepEnabled stepEnabled() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab leaves the field; sections are walked with Left, Right and the
    // separators.
    bool focusNextPrevChild(bool next) override;

private:
    void setUp();
    // Whether the field shows the special "no date" text.
    bool showsNoDate() const;
    // Takes up what the field shows when it changed outside the typing (a
    // date set by the window, the calendar drop-down).
    void resync();
    // Starts over from the field's date with the cursor in `section`.
    void restart(int section);
    void apply(DateTyping::Result result);
    void render();
    void commit(const QDate& date);
    // The field's own keys come before the window's (a window's filter that
    // moves the focus on Up, Down or Enter): the field filters its own
    // events and files that filter first again when shown and when it takes
    // the focus, after the windows have filed theirs.
    void fileKeysFirst();
    bool ownKey(QKeyEvent* event);
    // A digit or separator is typed.
    void typingKey();
    void clickedAt(int position);
    // Whether the text is a typing that forms no date when ended.
    bool unfinished();
    // The focus left with such a text: the user is told, unless the
    // window has gone or the focus went to another window meanwhile.
    void tellLeftUnfinished();

    DateTyping typing_;
    QDate before_;       // the date held when the typing began
    QString shown_;      // the text last put into the field
    bool committing_ = false;
    bool chosen_ = false;  // the user put the cursor into the section
    QString told_;         // the unfinished text the user was last told of
};

// The caption a window shows for a field (the label made its buddy, or the
// label right before it in its layout) without blanks and colons, as a
// refusal names the field; `fallback` when there is none.
QString fieldCaptionOf(const QWidget* field, const QString& fallback);

// Ends the typing in every date field of `window` before an action takes
// their dates (a save): true when each holds a date. Otherwise the first
// field whose text forms none is named in a refusal ("日期'2027-01-0'不是
// 有效的日期!"), keeps the cursor and its text as typed, and false is
// returned.
bool settleDateFields(QWidget* window);
// The same for the fields given, in order (the two ends of a date range);
// a field that is not the program's date edit, or none, passes.
bool settleDateFields(std::initializer_list<QDateTimeEdit*> fields);

}  // namespace qv
