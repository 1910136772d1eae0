#pragma once

#include <QStringList>
#include <functional>

#include "admin/month_closing.h"
#include "foundation/database.h"

namespace qv {

// What one copy job takes from another account-set file.
struct CopyRules {
    // Whether the job copies a table (named as the target spells it). Saved
    // queries ("QUERY…", "STK…") are never copied, whatever this says.
    std::function<bool(const QString& table)> takes;
    // Tables whose column ID (any case) is copied; elsewhere the target
    // gives that column its own value (a new number for an autonumber).
    QStringList idTables;
    // Columns never copied, in any table.
    QStringList skippedColumns;
};

// Copies tables between two schemas of one connection (the main file and
// an attached one): each table both hold and the job takes is emptied in
// the target and refilled from the source, column by column where the
// target has a column of the same name, a range of rows at a time (each
// step a short statement of its own, so a source other computers share is
// never held for a whole table; hold no transaction around the copy where
// that matters). Names are matched without regard to
// letter case; only the target's own spelling of a table or column ever
// reaches a statement, so a name found in the source file is never run.
class TableCopy {
public:
    // `source` and `target` are schema names of the program's own choosing
    // ("main" or an attached name).
    TableCopy(Database& connection, const QString& source, const QString& target)
        : db_(connection), source_(source), target_(target) {}

    // Runs the copy; returns the tables copied (target spelling), in the
    // source file's order. Progress goes from 0 to 100 over the source's
    // names. Throws DbError at the first failing statement.
    QStringList run(const CopyRules& rules, const Progress& progress = {});
    // What the copy would leave behind of the source: the columns of the
    // tables it takes that the target's table lacks (the rules' skipped
    // columns aside), as "Table.Column", target spelling of the table.
    QStringList dropped(const CopyRules& rules);

    static bool isSavedQuery(const QString& name);
    // The rows of the first step, and the time a step aims at.
    static constexpr qint64 kFirstStepRows = 2000;
    static constexpr qint64 kStepMs = 50;
    // An identifier between double quotes.
    static QString quoted(const QString& identifier);

private:
    // A table the job takes, and where its name stands among the source's.
    struct Match {
        QString table;  // target spelling
        int position;
        int of;
    };
    QList<Match> matches(const CopyRules& rules);
    QStringList names(const QString& schema, const QString& types);
    QStringList columns(const QString& schema, const QString& table);
    void copyRows(const QString& table, const QString& target, const QString& list);

    Database& db_;
    QString source_;
    QString target_;
};

// A file attached to a connection under a schema name for as long as the
// object lives. Read-only attachments open the file with SQLite's read-only
// mode, so nothing can be written to it.
class AttachedFile {
public:
    AttachedFile(Database& connection, const QString& fileName, const QString& schema, bool readOnly);
    ~AttachedFile();
    AttachedFile(const AttachedFile&) = delete;
    AttachedFile& operator=(const AttachedFile&) = delete;

private:
    Database& db_;
    QString schema_;
};

}  // namespace qv
