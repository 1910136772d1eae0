#include "foundation/result_layout.h"

#include <QSqlField>
#include <QSqlRecord>

#include "foundation/column_metadata.h"

namespace qv {

namespace {

int sqlType(const QSqlField& f) {
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QMetaType::LongLong;
    case QMetaType::Double:
    case QMetaType::Float:
        return QMetaType::Double;
    case QMetaType::Bool:
        return QMetaType::Bool;
    case QMetaType::QByteArray:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

// The field of a result column nobody declared: its SQL type, and for a
// text column of one of the program's tables that holds dates, a date (or
// date and time) field, so every dataset loads dates as dates without a
// window declaring them. (Widths are left to the edits: a dataset never cuts
// what a store or a caller hands it.)
FieldDef typeFromResult(const QSqlField& f) {
    FieldDef def;
    def.name = f.name();
    def.type = sqlType(f);
    if (def.type != QMetaType::QString || f.tableName().isEmpty()) return def;
    const ColumnMeta meta = columnMeta(f.tableName(), f.name());
    if (meta.isDate()) def.type = meta.type;
    return def;
}

// A result column that is an expression (no table behind it) has no
// declared type: the driver types it by the value of the first row, or not
// at all when that value is null. A 0 written as an integer in a first row
// would then round every amount after it, and a null would make numbers
// text. Such a column takes the kind its rows hold: a number with
// fractions when any holds one, a whole number when all numbers are whole,
// and text as soon as one holds text.
bool typedByFirstRow(const QSqlField& f, const FieldDef& def) {
    if (!f.tableName().isEmpty()) return false;
    return !f.metaType().isValid() || def.type == QMetaType::LongLong;
}

}  // namespace

ResultLayout resultLayout(const QSqlRecord& rec, const QList<FieldDef>& declared) {
    ResultLayout out;
    QList<FieldDef>& defs = out.defs;
    for (int c = 0; c < rec.count(); ++c) {
        const QSqlField sf = rec.field(c);
        bool dup = false;
        for (const FieldDef& d : defs)
            if (d.name.compare(sf.name(), Qt::CaseInsensitive) == 0) dup = true;
        if (dup) continue;  // a repeated name (SELECT a.*, b.*) keeps its first column
        FieldDef def;
        bool named = false;
        for (const FieldDef& d : declared)
            if (!d.calculated && d.name.compare(sf.name(), Qt::CaseInsensitive) == 0) {
                def = d;
                named = true;
            }
        if (!named) {
            def = typeFromResult(sf);
            if (typedByFirstRow(sf, def)) out.byRows << defs.size();
        }
        defs << def;
        out.source << c;
    }
    for (const FieldDef& d : declared) {
        bool found = false;
        for (const FieldDef& f : defs)
            if (f.name.compare(d.name, Qt::CaseInsensitive) == 0) found = true;
        if (found) continue;
        if (!d.calculated) throw DataSetError(QStringLiteral("Field '%1' not found").arg(d.name));
        defs << d;
        out.source << -1;
    }
    return out;
}

QList<int> readTypes(const QList<FieldDef>& defs, const QList<int>& byRows) {
    QList<int> out;
    out.reserve(defs.size());
    for (int i = 0; i < defs.size(); ++i) out << (byRows.contains(i) ? 0 : defs.at(i).type);
    return out;
}

void typeFromRows(FieldDef& def, const PackedRows& rows, int column) {
    bool fractions = false, whole = false;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        switch (PackedRows::tag(rows.row(r), column)) {
        case PackedRows::Fraction:
            fractions = true;
            break;
        case PackedRows::Whole:
            whole = true;
            break;
        case PackedRows::Invalid:
        case PackedRows::NullText:
            break;  // a null counts for nothing
        default:
            return;  // text (or bytes) decides at once
        }
    }
    if (fractions) def.type = QMetaType::Double;
    else if (whole) def.type = QMetaType::LongLong;
}

}  // namespace qv
