/*
 * Works out the value a mapped field receives and converts the field map table to plain records.
 * fillFieldMap rebuilds the table through defineFieldMapTable before adding rows, and fieldMapRows
 * reads the same columns back by name.
 */
#include "masterdata/import_field_map.h"

#include "components/data/table_import.h"
#include "components/memtable/mem_table.h"

namespace qv {

QString importFieldValue(const ImportFieldMap& map, const QString& sourceText) {
    // The leading text counts in the blank test: PreValue "A" with an empty source gives "A", not
    // the default. A value that passes is returned untrimmed.
    QString v = map.PreValue + sourceText;
    if (importTrimmed(v).isEmpty()) v = map.DefaultValue;
    if (importTrimmed(v).isEmpty()) return {};
    return v;
}

QString importRowText(const QList<int>& rowNumbers, int row) {
    // With rowNumbers {2, 5}, row 1 is named 第5行, while row 2 has no entry and becomes 第3行.
    const int number = row >= 0 && row < rowNumbers.size() ? rowNumbers.at(row) : row + 1;
    return QStringLiteral("第%1行").arg(number);
}

void defineFieldMapTable(TWZCustomMemTable& table) {
    // Clearing the old definitions first lets this run on a table that was defined before, without
    // adding the five fields twice.
    table.close();
    table.FieldDefs().clear();
    table.AddFieldDef(QStringLiteral("FieldName"), ftString, 30);
    table.AddFieldDef(QStringLiteral("CFieldName"), ftString, 30);
    table.AddFieldDef(QStringLiteral("PreValue"), ftString, 20);
    table.AddFieldDef(QStringLiteral("SFieldName"), ftString, 30);
    table.AddFieldDef(QStringLiteral("DefaultValue"), ftString, 30);
    table.CreateTable();
    table.open();
}

QList<ImportFieldMap> fieldMapRows(const DataSet& table) {
    QList<ImportFieldMap> out;
    if (!table.isActive()) return out;
    const auto text = [&](int row, const char* field) {
        const int i = table.fieldIndex(QString::fromLatin1(field));
        // A missing column reads as empty text, so the row is still returned.
        return i < 0 ? QString() : table.valueAt(row, i).toString();
    };
    for (int r = 0; r < table.recordCount(); ++r)
        out << ImportFieldMap{text(r, "FieldName"), text(r, "CFieldName"), text(r, "PreValue"),
                              text(r, "SFieldName"), text(r, "DefaultValue")};
    return out;
}

void fillFieldMap(TWZCustomMemTable& table, const QStringList& fields,
                  const std::function<QString(const QString& field)>& captionOf) {
    defineFieldMapTable(table);
    for (const QString& field : fields) {
        if (InCommaList(QString::fromLatin1(kUnmappedFields), field)) continue;
        const QString caption = captionOf(field);
        if (caption.isEmpty()) continue;
        table.append();
        table.setValue(QStringLiteral("FieldName"), field);
        table.setValue(QStringLiteral("CFieldName"), caption);
        table.post();
    }
    table.first();
}

}  // namespace qv
