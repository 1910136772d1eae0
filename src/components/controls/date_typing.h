#pragma once

#include <QDate>
#include <QString>
#include <array>

namespace qv {

// What a date edit shows while a date is typed into it: year, month and day
// as three sections joined by "-", each as typed, and the section the
// cursor is in.
//
// Digits fill the current section; a section is complete when it holds all
// its digits (4, 2, 2) or when no further digit could follow ("5" as a
// month or a day), and the cursor then moves on by itself. A separator or
// Right ends the section being typed ("1" as a month is January) and moves
// on; right after the cursor moved on by itself, one separator or Right is
// taken as that move, so "20270105", "2027-01-05", "2027-1-5" and
// 2027 Right 01 Right 05 all give 2027-01-05.
//
// A date that does not exist, or lies outside the range, is refused where
// it is typed: a digit that makes a section impossible (month 13, day 00),
// a completed day that the month lacks (2027-02-30), a year or month with no
// day in the range, and a text left unfinished when the typing ends. A
// month or year typed before the day may leave a day the month lacks for a
// moment (the day is typed next); such a text forms no date until it does.
//
// The digits and separators typed since the cursor was last put into a
// section are one run. A run begun in the month or the day retypes the
// sections from there on as long as it fits them; once it does not (a key
// after the day was complete, or a section it makes impossible) it is read
// as typed from the year, so that a whole date ("20270105", "2027-01-05")
// typed wherever the cursor stood is that date, and a run that forms no
// date in either reading is refused.
class DateTyping {
public:
    enum Result {
        Ignored,   // nothing changed
        Taken,     // the text changed; date() says whether it forms a date
        Complete,  // a whole date was typed: the day ended on an existing date
        Refused,   // no existing date can be typed this way
    };

    DateTyping();

    // The range a typed date must lie in.
    void setRange(const QDate& minimum, const QDate& maximum);

    // Shows a date (a null date shows three empty sections), nothing typed,
    // the cursor in `section`.
    void show(const QDate& date, int section = 0);

    Result digit(int digit);
    // A separator typed: the end of the section being typed.
    Result separator();
    // Right: to the next section.
    Result next();
    // Left: to the previous section.
    Result previous();
    Result backspace();
    // Puts the cursor into a section (a click, Home, End).
    Result select(int section);
    // The typing ends (Enter, the focus leaves, a step): the section being
    // typed is taken as it stands, and the text must form a date. Empty
    // sections throughout are no date and nothing to refuse.
    Result finish();

    QString text() const;
    int section() const { return current_; }
    // Whether digits typed into the current section await more.
    bool typing() const { return typing_; }
    // Whether a run of typed keys is going on (see above).
    bool inRun() const { return !run_.isEmpty(); }
    bool isBlank() const;
    int sectionStart(int section) const;
    int sectionLength(int section) const { return int(sections_[section].size()); }
    // The date the text forms; null while it forms none.
    QDate date() const;

    // The section a character position of `text` lies in.
    static int sectionAt(const QString& text, int position);
    // A date written as digits: "20270105", "2027-01-05", "2027-1-5" (also
    // with "/" or "."); null for anything else or a date that does not exist.
    static QDate parse(const QString& text);

private:
    // What the sections and the cursor are, apart from the run.
    struct State {
        std::array<QString, 3> sections;
        int current = 0;
        bool typing = false;
        bool movedOn = false;
        QString before;
    };
    State state() const;
    void setState(const State& s);

    // One key of a run: a digit or '-' for a separator.
    Result runKey(QChar key);
    // The key on the sections, apart from the run.
    Result step(QChar key);
    Result stepDigit(int digit);
    Result stepNext();
    void endRun();

    // The current section has all it will take: it is padded, and checked
    // against what can still follow. `moveOn` takes the cursor on to the
    // next section.
    Result complete(bool moveOn);
    // Whether the sections up to `section` leave some date of the range.
    bool reachable(int section) const;

    std::array<QString, 3> sections_;
    int current_ = 0;
    bool typing_ = false;
    bool movedOn_ = false;
    QString before_;  // the current section before typing began in it
    QString run_;        // the keys of the run, digits and '-'
    State runStart_;     // the sections when the run began
    bool runFromYear_ = false;  // the run is read as typed from the year
    bool runDayDone_ = false;   // the run completed the day
    QDate minimum_;
    QDate maximum_;
};

}  // namespace qv
