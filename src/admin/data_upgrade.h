#pragma once

#include <QString>
#include <QStringList>

#include "admin/month_closing.h"
#include "admin/table_copy.h"
#include "foundation/database.h"

namespace qv {

// Brings the data of an older account-set file (or a backup of one) into
// the open set: each table both hold and the mode takes is emptied and
// refilled from the older file. The older file is opened read-only; the
// whole copy is one transaction, so a failure changes nothing.
class DataUpgrade {
public:
    enum class Mode {
        MasterData,  // up to version 6.2: the master-data tables only
        AllData,     // 6.3 and later: every table but users, rights, parameters and layouts
        Everything,  // the parameters window's variant: every table
    };

    explicit DataUpgrade(Database& current) : db_(current) {}

    // Whether `file` can be upgraded from: an account-set database of this
    // program, of this release or an earlier one, that is not the open set
    // itself. Shows the refusal; a later release's file is refused naming
    // its version (and the columns this program has no place for).
    bool accepts(const QString& file);
    // Runs the copy. A later release's file is refused as `accepts` does,
    // before anything is written. On failure rolls back and shows the
    // driver's text in the error box; returns whether the data were
    // upgraded.
    bool run(const QString& file, Mode mode, const Progress& progress = {});
    // After a run: the record codes the upgraded set holds with blanks or
    // full-width forms (unfoldedRecordCodes), kept as they are.
    const QStringList& unfoldedCodes() const { return unfolded_; }

    static CopyRules copyRules(Mode mode);

private:
    // The refusal of the attached file as a later release's, empty when it
    // is none: by its version tag and step count, or by columns of the
    // tables `rules` take that this program lacks.
    QString laterFileText(const CopyRules& rules);

    Database& db_;
    QStringList unfolded_;
};

}  // namespace qv
