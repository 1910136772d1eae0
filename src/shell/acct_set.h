#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "foundation/database.h"

namespace qv {

// One row of the catalogue table AcctSet.
struct AcctSetRow {
    QString AcctCode;
    QString Acctname;
    QString Dates;
    bool IsShow = false;
    bool IsUse = false;
    QString VerNo;
};

// What the new-set dialog collects.
struct NewAcctSet {
    QString code;
    QString name;
    QString corp;
    QString tel;
    QString addr;
    QDate date;
};

// The account sets of one catalogue ("AcctSet.mdb"): listing, choosing,
// creating one from the template and deleting one. Every account set lives
// in "<catalogue folder>/Data/<code>/ZevodAvuzod.mdb".
class AccountSets {
public:
    explicit AccountSets(Database& catalogue) : cat_(catalogue) {}

    // Every catalogue row, in the table's order. A deletion cut short (its
    // program ended) is settled first (settleCutDeletions).
    QList<AcctSetRow> list();

    // A deletion cut short is finished or undone: a set still listed gets
    // its file back under its name, whole; a set no longer listed loses its
    // folder. Never while another program's job is under way in the
    // folder.
    void settleCutDeletions();

    // Only sets carrying this program's data version are opened.
    static bool isCurrentVersion(const QString& verNo);

    // The choice: without a row shows "请选择一个帐套!", with a row of
    // another version "非本软件版本帐套,请重新选择一个帐套!"; otherwise
    // fills CurrentAcctCode, CurrentAcctName and AcctDataPath and returns
    // true.
    static bool choose(const std::optional<AcctSetRow>& row, const QString& catalogueFolder);

    // An account-set code becomes a folder name: it must be non-empty and
    // free of path separators, "..", control characters and absolute forms.
    static bool isSafeCode(const QString& code);
    // The refusal of a code that isSafeCode rejects.
    static QString unsafeCodeText();

    // "<root>/Data/<code>" (no trailing separator).
    static QString dataFolder(const QString& root, const QString& code);
    // Makes a new set's folder `folder` under `dataRoot` ("Data", made
    // first when missing), each with the group and rights of the folder
    // it is made in (shared_file_rights.h). False when `folder` exists already
    // or cannot be made.
    static bool makeSetFolder(const QString& dataRoot, const QString& folder);

    enum class Outcome { Created, Refused, Failed };
    // Creates a set from `templateFile` under `root`/Data: folder, copy of
    // the template, catalogue row, parameter row. All or nothing: on any
    // failure the catalogue row and the folder are gone again. Shows the
    // refusal or "创建不成功!", or "创建成功!" on success.
    Outcome create(const NewAcctSet& input, const QString& templateFile, const QString& root);

    // Deletes the set's file, its folder and its catalogue row (the caller
    // has verified the set's super user, unless the set's file is gone).
    // Refuses the set that this program has open, a set another program has
    // open ("删除出错！" and, on a line of its own, "帐套正被其他用户使用"
    // with the computers met), a folder outside "Data" and a folder holding
    // other files. Any failure shows "删除出错！" and keeps the catalogue
    // row. A program that opens the set while it is deleted waits for the
    // deletion and then finds no set. A set whose file (or folder) is gone
    // loses its row and whatever is left of its folder.
    //
    // Cut off at any moment (its program killed, its computer stopped), a
    // deletion leaves the set whole and listed or gone from both: the file
    // is moved aside under deletingSetFile() before the catalogue's row goes
    // (the moment that decides), and removed only after; whoever finds it
    // aside later settles it by the catalogue (settleCutDeletions).
    bool remove(const QString& code, const QString& root);

    // The steps of a deletion, told to the hook as they are reached (a test
    // ends the program there).
    enum class DeletionStep { Marked, MovedAside, Unlisted, Emptied };
    static std::function<void(DeletionStep)>& deletionStepHook();

    // Whether the set in `setFolder` has no file at all (its folder gone, or
    // readable and without the set's file): nothing is left of it to verify
    // a user against, only its catalogue row.
    static bool fileIsGone(const QString& setFolder);

    // True when another running program (on this or another workstation)
    // has the set in `setFolder` open. Whatever replaces or empties a set's
    // file (deleting, restoring, clearing) asks this first and refuses with
    // its own failure message; this program's own use does not count.
    static bool isOpenElsewhere(const QString& setFolder);

    // Makes way for a new set in "<root>/Data/<code>" when a folder of that
    // name is there although the catalogue does not list the code: what a
    // creation cut short (a killed program) leaves behind. The caller has
    // looked the code up in the catalogue. The folder is removed when it holds
    // nothing but a set's own files (the database, SQLite's files beside it,
    // the copies of a restore or repair, marks of programs that have ended)
    // and no program has the set open. Empty when the way is free, otherwise
    // why not, naming the folder.
    static QString clearUnlistedFolder(const QString& root, const QString& code);

    // The text of the question asked before a set is deleted.
    static QString deleteQuestionText();

private:
    Database& cat_;
};

}  // namespace qv
