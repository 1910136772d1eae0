/*
 * Reads the visible columns of one layout code from TableStructure and returns them as picker grid
 * columns, in layout order.
 */
#include "masterdata/picker_layout.h"

namespace qv {

QList<PickerLayoutColumn> readPickerLayout(Database& db, const QString& tableCode) {
    QList<PickerLayoutColumn> out;
    const QList<Row> rows = db.rows(
        QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsLength FROM TableStructure "
                       "WHERE TableCode = :t AND IFNULL(IsVisible, 0) <> 0 AND IFNULL(isshow, 0) <> 0 "
                       "ORDER BY TableOrder, Id"),
        {{QStringLiteral("t"), tableCode}});
    for (const Row& r : rows) {
        PickerLayoutColumn c;
        c.field = r.value(QStringLiteral("ColumnsCode")).toString();
        c.title = r.value(QStringLiteral("ColumnsName")).toString();
        c.width = r.value(QStringLiteral("ColumnsLength")).toInt();
        // A row without a field name has nothing to show and is skipped; an empty title or a width
        // of 0 is passed on as it stands.
        if (!c.field.isEmpty()) out << c;
    }
    return out;
}

}  // namespace qv
