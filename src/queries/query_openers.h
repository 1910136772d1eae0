#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace qv {

// A query window's statement: a select text and an order text between
// which the window's condition goes (as " WHERE " and the condition).
struct QueryStatement {
    QString select;
    QString order;
};

// How an opener of the 【查帐】 menu fills its query window besides the
// common steps (check the browse right, ask the condition, open the window,
// hand it the condition and the date caption "日期: 从… 到 …", show that
// caption, run its statement).
enum QueryOpenerMark : unsigned {
    CopyCondCaption = 1u << 0,   // the dialog's condition caption goes to the window
    KeepDateCaption = 1u << 1,   // no dates: date caption and label stay as they are
    ClearDateCaption = 1u << 2,  // no dates: the date caption is emptied, the label stays
    EndDateCaption = 1u << 3,    // the date caption is "结束日期到 " + the end date
    ModalQuery = 1u << 4,        // a new window shown modally, which runs its own statement
    OwnOpening = 1u << 5,        // the window's own opening runs (crosstabs, totals, statistics)
};

// One opener: the command id of its menu item, the module whose browse
// right it checks (empty: none), its condition dialog (empty: none), its
// query window and the statement it runs:
//   selectText + " WHERE " (fixedWhere AND the condition) + orderText
// An empty selectText means the window builds its statement itself.
struct QueryOpener {
    QString commandId;
    QString moduleId;
    QString dialogClass;
    QString windowClass;
    QString selectText;
    QString fixedWhere;
    QString orderText;
    unsigned marks = 0;

    bool has(QueryOpenerMark m) const { return (marks & m) != 0; }
    // The statement without its condition: the select text and the order
    // text as the window runs them (a condition goes in between).
    bool runsStatement() const { return !selectText.isEmpty(); }
};

// Every query opener of the main window: those of the report menus and
// those that only code or later menus reach (fund details, statements, the
// open order lines).
const QList<QueryOpener>& queryOpeners();
// The opener of a command id; null when the command is no query opener.
const QueryOpener* queryOpener(const QString& commandId);

// The statement an opener runs (select and order text), which its window's
// own find runs again.
QueryStatement openerStatement(const QString& commandId);

// "结束日期到 2024-05-31": the date caption of the openers marked EndDateCaption.
QString endDateCaption(const QDate& to);

}  // namespace qv
