#pragma once

#include <QDate>
#include <QString>

#include "admin/month_closing.h"
#include "admin/table_copy.h"
#include "foundation/database.h"
#include "shell/acct_set.h"

namespace qv {

// What the year-end and the carry windows collect.
struct NewSetInput {
    enum class Job { YearEnd, Carry };
    Job job = Job::YearEnd;
    QString year;     // year-end: the year closed, as typed
    QDate startDate;  // carry: the new set's start date
    QString code;
    QString name;
};

// Starts a new account set from the open one, which is only read: the
// year-end of a year whose December is closed (the new set opens on
// 1 January with the stock, balances and debts of 31 December), or the carry
// of the present data into a set starting on a chosen date. The new set is
// complete before the catalogue lists it; any failure removes its folder
// and registers nothing.
class NewSetCarry {
public:
    // `catalogue` is the catalogue connection; the set's files are placed
    // under `catalogueRoot`/Data, the template is taken from
    // `programFolder`.
    NewSetCarry(Database& catalogue, const QString& catalogueRoot, const QString& programFolder)
        : cat_(catalogue), root_(catalogueRoot), programFolder_(programFolder) {}

    enum class Outcome { Created, Refused, Failed };
    // The input a refusal concerns, for the window's focus.
    enum class Field { None, Year, Code, Name };

    // Runs the job on the open account set (session's AcctDataPath). Shows
    // refusals and failures; a success shows nothing. Progress 0, 20, 80,
    // 100.
    Outcome run(const NewSetInput& input, const Progress& progress = {});
    Field refusedField() const { return refused_; }
    // The folder of the set made by the last successful run.
    QString createdFolder() const { return created_; }

    static CopyRules copyRules(NewSetInput::Job job);

    // The sets of the catalogue that a year-end of the input's year made
    // from the open set (the session's CurrentAcctCode), as their catalogue
    // rows: a year-end records in the new set's parameters (AcctInfo
    // columns CarriedFrom and CarriedYear) the set and year it came from.
    // None for the carry, for a year that is no number, and for a set whose
    // file cannot be read.
    QList<AcctSetRow> carriedAlready(const NewSetInput& input) const;

private:
    Outcome refuse(Field field, const QString& text, bool plainBox = false);
    // What the filling takes of the session, read before it goes on beside
    // the windows.
    struct FillSettings {
        int priceDecimals;
        QString origin;  // the open set's code
    };
    void fillNewSet(Database& set, const NewSetInput& input, int year, const QString& startDate,
                    const FillSettings& settings, const Progress& progress);

    Database& cat_;
    QString root_;
    QString programFolder_;
    Field refused_ = Field::None;
    QString created_;
};

}  // namespace qv
