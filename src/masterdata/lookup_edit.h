#pragma once

#include <QString>
#include <QStringList>

#include "foundation/database.h"

namespace qv {

// The look-up behind the header edits of documents and vouchers: a typed
// text names a record of a master table by its code or by its whole name.
struct LookupEditResult {
    enum Outcome {
        Found,     // code and name of the record
        NotFound,  // nothing has that code or name
        Failed,    // the look-up could not run (no connection, unknown table)
    };
    Outcome outcome = NotFound;
    QString code;
    QString name;
};

// The master tables an edit may name (each has the columns Id and Name).
QStringList lookupEditTables();

// Finds the record of `table` whose Id or Name equals `text` (without regard
// to letter case, as the database compares them). When the text is the code
// of one record and the name of another, the code wins; among several
// records of the same name, the smallest code. Never throws.
LookupEditResult lookupCodeOrName(Database* db, const QString& table, const QString& text);

}  // namespace qv
