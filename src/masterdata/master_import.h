#pragma once

#include <QList>
#include <QString>

#include "masterdata/import_field_map.h"

namespace qv {

class Database;
class DataSet;

// Imports the rows of a preview table into a master-data table (goods,
// partners, suppliers, employees), keyed by the record code Id.
//
// Each preview row gives every mapped column its value by the field map's
// rule (importFieldValue); the date columns Firstdate, InDate and
// ContractDate read the source text as a day number (day 0 = 1899-12-30)
// and store "yyyy-MM-dd". The category ("类别", SortName) of goods, partners
// and suppliers is one of their category tree: a value naming a category
// (by its name, or its key) writes its key (SortCode) and name; a value
// from the file that names none, or a name two categories share, refuses
// the import; a leading text or default alone that names none is written
// as the name only. Records without a tree never read SortName from the
// source. Where the
// table keeps search letters (PY, WBH, WB), a row that writes a Name gets
// the letters of that name from the dictionary the edit dialogs use
// (spellDictionaryFile()); they are never read from the source. The key
// is the Id value trimmed of blanks and control characters: that text is
// looked up and written. A code or a name (Id, Name) holding a control
// character is refused. A new code
// adds a row; a present one is overwritten (only its mapped columns) when
// `overwrite` is set, else left alone. A row whose code repeats an earlier
// row of the file (letter case ignored, as the code column compares) is
// left out: the first row of a code is the one taken. A row whose mapped
// source cells are all blank adds nothing, whatever leading texts and
// defaults say. The result counts each row by what became of it.
//
// A new partner or supplier takes what its edit dialog gives a new one in
// every column the file leaves empty (ClientEditor::newPartnerValues and
// the books start date as first date; SupplierEditor::newSupplierValues
// and the business date). A partner written as a supplier (IsSupplier) gets
// its row in the supplier register, or that row its new values
// (SupplierRegister::takePartner), in the import's transaction.
//
// All rows go in one transaction: a row that cannot be written (no key,
// a key longer than 30 bytes, a value its column cannot hold) refuses the
// whole import with a message naming the row (as the file numbers it) and
// the field, and nothing is written.
class MasterImport {
public:
    struct Result {
        bool ok = true;
        QString message;  // why it was refused
        int read = 0;      // preview rows
        int added = 0;
        int changed = 0;   // present codes overwritten
        int repeated = 0;  // left out: the code of an earlier row of the file
        int existing = 0;  // left out: a present code not overwritten
        int blank = 0;     // left out: no mapped cell holds a value
        int skipped() const { return repeated + existing + blank; }
        // The closing figures: rows read, added, overwritten, and left out
        // with why.
        QString summaryText() const;
    };

    // `table` must be one of the import targets (importTargets()).
    MasterImport(Database& db, const QString& table);

    // `rowNumbers`: the file's number of each preview row, for the messages
    // (importRowText).
    Result run(const QList<ImportFieldMap>& map, const DataSet& preview, bool overwrite,
               const ImportProgress& progress = {}, const QList<int>& rowNumbers = {});

    static QStringList importTargets();
    static bool isDateField(const QString& field);

private:
    Database& db_;
    QString table_;
};

}  // namespace qv
