#pragma once

#include <QStringList>

#include "components/memtable/mem_table.h"
#include "masterdata/import_field_map.h"

namespace qvtest {

// A preview table of text fields with the given rows, as a reader leaves it.
inline void fillPreview(qv::TWzMemTable& t, const QStringList& fields, const QList<QStringList>& rows) {
    t.close();
    t.FieldDefs().clear();
    for (const QString& f : fields) t.AddFieldDef(f, qv::ftString, 100);
    t.CreateTable();
    t.open();
    for (const QStringList& r : rows) {
        t.append();
        for (int i = 0; i < r.size(); ++i)
            if (!r[i].isEmpty()) t.setValue(i, r[i]);
        t.post();
    }
}

// A field map row: target field, source field, leading text, default.
inline qv::ImportFieldMap mapped(const char* field, const char* source, const char* pre = "", const char* def = "") {
    return qv::ImportFieldMap{QString::fromLatin1(field), QString::fromLatin1(field), QString::fromUtf8(pre),
                              QString::fromUtf8(source), QString::fromUtf8(def)};
}

}  // namespace qvtest
