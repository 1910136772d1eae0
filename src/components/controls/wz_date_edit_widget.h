#pragma once

#include <QDateEdit>

#include "components/controls/date_typing.h"

namespace qv {

// The date field of every window: "yyyy-MM-dd" with the calendar drop-down,
// into which a date is typed as the user types it (DateTyping): as digits
// ("20270105"), with separators ("2027-01-05", "2027-1-5") or section by
// section, the cursor moving on when a section is complete or a separator
// or Right is typed. A click or Left and Right put the cursor into a
// section, and Up and Down step the section the cursor is in (a day, a
// month, a year) whatever the window does with those keys elsewhere.
//
// A date that does not exist is refused where it is typed: the field beeps
// and goes back to the date it held before the typing began, never to a
// date nearby. date() follows the text while it forms a date; Enter with a
// text that forms none is refused and stays in the field, and the focus
// leaving takes the text as it stands or refuses it likewise.
class TWZDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TWZDateEdit(QWidget* parent = nullptr);
    explicit TWZDateEdit(const QDate& date, QWidget* parent = nullptr);

    // The section the cursor is in: 0 year, 1 month, 2 day.
    int typingSection() const { return typing_.section(); }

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
    void clickedAt(int position);

    DateTyping typing_;
    QDate before_;       // the date held when the typing began
    QString shown_;      // the text last put into the field
    bool committing_ = false;
};

}  // namespace qv
