/*
 * Carries partner data from Client into the Supplier row of the same code. Filling goes through
 * savePartner, either with values the caller holds or with the stored row that takePartner reads;
 * addMissingRows repeats the latter for each code the shared kMissing condition finds. Renaming
 * and deleting touch Supplier alone, and renamePartner does not test for a taken code itself, so
 * renameCollides has to be asked first.
 */
#include "foundation/supplier_register.h"

#include <QStringList>

namespace qv::SupplierRegister {

const QStringList& sharedColumns() {
    // Each name serves as a Supplier column, a key into the partner's values and a bind name, so a
    // name added here must fit all three.
    static const QStringList columns{QStringLiteral("Name"),   QStringLiteral("Contact"), QStringLiteral("Tel"),
                                     QStringLiteral("Fax"),    QStringLiteral("PostCode"), QStringLiteral("Addr"),
                                     QStringLiteral("Email"),  QStringLiteral("ItlAdd"),  QStringLiteral("Bank"),
                                     QStringLiteral("BankNo"), QStringLiteral("TaxNo"),   QStringLiteral("IsStop"),
                                     QStringLiteral("Remarks")};
    return columns;
}

namespace {

Params sharedValues(const Row& partner) {
    Params p;
    for (const QString& c : sharedColumns()) p.insert(c, partner.value(c));
    p.insert(QStringLiteral("Id"), partner.value(QStringLiteral("Id")).toString());
    return p;
}

}  // namespace

void savePartner(Database& db, const Row& partner) {
    const QString code = partner.value(QStringLiteral("Id")).toString();
    if (code.isEmpty()) return;
    const QStringList& columns = sharedColumns();
    Params p = sharedValues(partner);
    if (db.exists(QStringLiteral("SELECT 1 FROM Supplier WHERE Id = :Id"), {{QStringLiteral("Id"), code}})) {
        QStringList sets;
        // One arg call replaces both markers, giving for example "Name = :Name".
        for (const QString& c : columns) sets << QStringLiteral("%1 = :%1").arg(c);
        db.execute(QStringLiteral("UPDATE Supplier SET %1 WHERE Id = :Id").arg(sets.join(QStringLiteral(", "))), p);
        return;
    }
    // Bound only after the update branch has returned, so an existing row keeps its FirstDate.
    p.insert(QStringLiteral("FirstDate"), partner.value(QStringLiteral("FirstDate")));
    // Joining with ", :" puts a colon before every name but the first, whose colon stands in the
    // template.
    db.execute(QStringLiteral("INSERT INTO Supplier (Id, %1, FirstDate, FirstOwe, Balance) "
                              "VALUES (:Id, :%2, :FirstDate, 0, 0)")
                   .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
               p);
}

void renamePartner(Database& db, const QString& oldCode, const QString& newCode) {
    if (oldCode.isEmpty() || newCode.isEmpty() || oldCode == newCode) return;
    db.execute(QStringLiteral("UPDATE Supplier SET Id = :n WHERE Id = :o"),
               {{QStringLiteral("n"), newCode}, {QStringLiteral("o"), oldCode}});
}

void deletePartner(Database& db, const QString& code) {
    if (code.isEmpty()) return;
    db.execute(QStringLiteral("DELETE FROM Supplier WHERE Id = :c"), {{QStringLiteral("c"), code}});
}

bool renameCollides(Database& db, const QString& oldCode, const QString& newCode) {
    // A change of letter case alone, such as a1 to A1, is no collision, though renamePartner still
    // carries it out. Without a row under the old code there is nothing to rename, so both rows
    // must exist.
    if (oldCode.isEmpty() || newCode.isEmpty() || oldCode.compare(newCode, Qt::CaseInsensitive) == 0) return false;
    return db.exists(QStringLiteral("SELECT 1 FROM Supplier WHERE Id = :n"), {{QStringLiteral("n"), newCode}}) &&
           db.exists(QStringLiteral("SELECT 1 FROM Supplier WHERE Id = :o"), {{QStringLiteral("o"), oldCode}});
}

void takePartner(Database& db, const QString& code) {
    if (code.isEmpty()) return;
    // A null IsSupplier counts as not a supplier.
    const Row partner = db.row(QStringLiteral("SELECT * FROM Client WHERE Id = :c AND IFNULL(IsSupplier, 0) <> 0"),
                               {{QStringLiteral("c"), code}});
    if (!partner.isEmpty()) savePartner(db, partner);
}

namespace {
const QString kMissing = QStringLiteral("FROM Client c WHERE IFNULL(c.IsSupplier, 0) <> 0 AND NOT EXISTS "
                                        "(SELECT 1 FROM Supplier s WHERE s.Id = c.Id)");
}

bool hasMissingRows(Database& db) { return db.exists(QStringLiteral("SELECT 1 ") + kMissing); }

int addMissingRows(Database& db) {
    Transaction t(db);
    // The codes are read into a list before the first insert, since each insert changes what
    // kMissing matches.
    const QList<Row> codes = db.rows(QStringLiteral("SELECT c.Id ") + kMissing + QStringLiteral(" ORDER BY c.AutoId"));
    for (const Row& code : codes) takePartner(db, code.value(QStringLiteral("Id")).toString());
    t.commit();
    return int(codes.size());
}

}  // namespace qv::SupplierRegister
