#include "masterdata/lookup_edit.h"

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
        const Row r = db->row(QStringLiteral("SELECT Id, Name FROM %1 WHERE Id = :a OR Name = :b "
                                             "ORDER BY CASE WHEN Id = :c THEN 0 ELSE 1 END, Id LIMIT 1")
                                  .arg(known),
                              {{QStringLiteral("a"), text}, {QStringLiteral("b"), text}, {QStringLiteral("c"), text}});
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
