#include "masterdata/lookup_edit.h"

#include "foundation/record_code.h"

namespace qv {

QStringList lookupEditTables() {
    return {QStringLiteral("Operationer"), QStringLiteral("Storage"), QStringLiteral("Client"), QStringLiteral("Goods"),
            QStringLiteral("Supplier")};
}

LookupEditResult lookupCodeOrName(Database* db, const QString& table, const QString& text) {
    LookupEditResult out;
    QString known;
    for (const QString& t : lookupEditTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) known = t;
    if (!db || !db->isOpen() || known.isEmpty()) {
        out.outcome = LookupEditResult::Failed;
        return out;
    }
    try {
        // A typed code is folded (FoldCode) and finds the record whether its
        // code was stored so or, by an earlier release, with blanks or in
        // full width; a code stored exactly so comes first, then a name.
        const Row r = db->row(QStringLiteral("SELECT Id, Name FROM %1 WHERE %2 OR Name = :b "
                                             "ORDER BY CASE WHEN Id = :a THEN 0 WHEN %2 THEN 1 ELSE 2 END, Id LIMIT 1")
                                  .arg(known, codeMatches(QStringLiteral("Id"), QStringLiteral("a"))),
                              {{QStringLiteral("a"), FoldCode(text)}, {QStringLiteral("b"), text}});
        if (r.isEmpty()) return out;
        out.outcome = LookupEditResult::Found;
        out.code = r.value(QStringLiteral("Id")).toString();
        out.name = r.value(QStringLiteral("Name")).toString();
    } catch (const DbError&) {
        out.outcome = LookupEditResult::Failed;
    }
    return out;
}

}  // namespace qv
