/*
 * Builds the SQL that looks up names by a typed beginning. A table gives each kind its columns,
 * source table and sort order; the kind is first brought to the table's spelling, then the
 * spelling-code number picks the column to match. Only the typed text comes from the user, and it
 * travels as a bound parameter, not as part of the SQL.
 */
#include "components/controls/ime_lookup.h"

#include <QList>

namespace qv {

namespace {

struct KindDef {
    const char* kind;
    const char* head;   // columns and table
    const char* order;
};

// The columns keep their Chinese titles as the list shows them.
const QList<KindDef>& kinds() {
    static const QList<KindDef> list = {
        {"IItemName", "ItemName AS \"零件名称\" FROM tMaterialName", "orderID, ItemName"},
        {"ICName", "CName AS \"名称\" FROM tClient", "CName"},
        {"ICCode", "CCode AS \"编号\", CName AS \"名称\" FROM tClient", "CName"},
        {"ISName", "SName AS \"名称\" FROM tSupplier", "SName"},
        {"ISCode", "SCode AS \"编号\", SName AS \"名称\" FROM tSupplier", "SName"},
        {"ISJName", "SJName AS \"名称\" FROM tSupplier", "SJName"},
        {"ICJName", "CJName AS \"名称\" FROM tClient", "CJName"},
        {"ISItemName", "SItemName AS \"名称\" FROM tServiceItem", "SItemName"},
        {"ISItemCode", "SItemCode AS \"编号\", SItemName AS \"名称\" FROM tServiceItem", "SItemName"},
    };
    return list;
}

}  // namespace

QString ImeLookupKind(const QString& kind) {
    for (const KindDef& k : kinds())
        if (kind.compare(QLatin1String(k.kind), Qt::CaseInsensitive) == 0) return QLatin1String(k.kind);
    return QString();
}

std::optional<ImeQuery> BuildImeQuery(const QString& kind, int imeType, const QString& typed) {
    const QString canonical = ImeLookupKind(kind);
    if (canonical.isEmpty()) return std::nullopt;
    // Always found, since canonical was taken from this same table.
    const KindDef* def = nullptr;
    for (const KindDef& k : kinds())
        if (canonical == QLatin1String(k.kind)) def = &k;
    QString column;
    switch (imeType) {
        case 0: column = QStringLiteral("Py"); break;
        case 1: column = QStringLiteral("WB"); break;
        case 2: column = QStringLiteral("WBH"); break;
        // Any other number lands here: "ICName" without its first letter gives the column CName,
        // which is why the kinds must be spelt as their column with one letter in front.
        default: column = canonical.mid(1); break;
    }
    ImeQuery q;
    // One multi-argument arg call fills all three places in a single pass, so inserted text is not
    // searched for place marks again.
    q.sql = QStringLiteral("SELECT %1 WHERE %2 LIKE :typed ESCAPE '\\' ORDER BY %3 LIMIT 20")
                .arg(QLatin1String(def->head), column, QLatin1String(def->order));
    q.params.insert(QStringLiteral("typed"), likeBeginsWith(typed));
    return q;
}

}  // namespace qv
