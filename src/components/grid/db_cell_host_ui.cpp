/*
 * Holds the rules that decide what a data-bound cell shows and whether it can be written. A column
 * is resolved by name at each call, first to a data set field and otherwise to one of the grid's
 * lookup fields. Display text and edit text pass through a field's own get-text handler if it has
 * one, and WriteField is the matching way back. BindTextHandlers has to run on each change of data
 * set, because the handler pointer is cached.
 */
#include "components/grid/db_cell_host_ui.h"

#include <QLineEdit>

#include "components/controls/pick_list_pad_widget.h"
#include "components/data/field_text_handlers.h"
#include "foundation/dataset.h"

namespace qv {

namespace {

TColumnFieldKind kindOf(const FieldDef& f) {
    switch (f.type) {
    case QMetaType::QString: return TColumnFieldKind::ftString;
    case QMetaType::Bool: return TColumnFieldKind::ftBoolean;
    case QMetaType::QDate: return TColumnFieldKind::ftDate;
    case QMetaType::QTime: return TColumnFieldKind::ftTime;
    case QMetaType::QDateTime: return TColumnFieldKind::ftDateTime;
    case QMetaType::QByteArray: return TColumnFieldKind::ftBlob;
    case QMetaType::Double:
    case QMetaType::Float: return TColumnFieldKind::ftFloat;
    default: break;
    }
    // Floating-point types were returned above, so the numeric types left over count as integers.
    return f.isNumeric() ? TColumnFieldKind::ftInteger : TColumnFieldKind::ftUnknown;
}

// Characters a field of each kind shows by default.
int displayWidthOf(const FieldDef& f) {
    switch (kindOf(f)) {
    // A string of size 12 shows 12 characters, one of size 100 is cut to 40, and one without a
    // size gets 20.
    case TColumnFieldKind::ftString: return f.size > 0 ? std::min(f.size, 40) : 20;
    case TColumnFieldKind::ftBoolean: return 5;
    case TColumnFieldKind::ftDate: return 10;
    case TColumnFieldKind::ftTime: return 8;
    case TColumnFieldKind::ftDateTime: return 18;
    default: return 10;
    }
}

}  // namespace

bool TDBCellHost::LinkActive() const { return dataSet() && dataSet()->isActive(); }

int TDBCellHost::FieldOf(const TWZColumn* column) const {
    if (!column || !dataSet()) return -1;
    return dataSet()->fieldIndex(column->FieldName());
}

const TWZLookupField* TDBCellHost::LookupOf(const TWZColumn* column) const {
    // A real field hides a lookup of the same name, so a column never resolves to both.
    if (!column || FieldOf(column) >= 0) return nullptr;
    return FindLookup(column->FieldName());
}

bool TDBCellHost::IsBooleanColumn(const TWZColumn* column) const {
    const int f = FieldOf(column);
    // FieldOf gives 0 or more only with a data set bound, so the pointer needs no check of its own
    // here.
    return f >= 0 && dataSet()->fieldDef(f).type == QMetaType::Bool;
}

bool TDBCellHost::IsDateColumn(const TWZColumn* column) const {
    const int f = FieldOf(column);
    return f >= 0 &&
           (dataSet()->fieldDef(f).type == QMetaType::QDate || dataSet()->fieldDef(f).type == QMetaType::QDateTime);
}

bool TDBCellHost::DataSetModifiable() const { return LinkActive() && !dataSet()->isReadOnly(); }

bool TDBCellHost::CellModifiable(const TWZColumn* column) const {
    // DataSetModifiable() also establishes that the data set exists, which the code below relies
    // on when it uses `ds` unchecked.
    if (!column || GridReadOnly() || !DataSetModifiable() || column->ReadOnly()) return false;
    DataSet* ds = dataSet();
    if (const TWZLookupField* l = LookupOf(column)) {
        // A lookup is as writable as its key field, and needs its data set.
        const int key = ds->fieldIndex(l->keyField);
        if (key < 0 || !l->lookupDataSet || !l->lookupDataSet->isActive()) return false;
        const FieldDef& def = ds->fieldDef(key);
        return !def.readOnly && !def.calculated && !def.autoInc;
    }
    const int f = FieldOf(column);
    if (f < 0) return false;
    const FieldDef& def = ds->fieldDef(f);
    return !def.readOnly && !def.calculated && !def.autoInc;
}

QVariant TDBCellHost::LookupValue(const TWZLookupField& lookup, int row) const {
    return LookupFieldValue(dataSet(), lookup, row);
}

QString TDBCellHost::CellText(const TWZColumn* column, int dataRow) const {
    DataSet* ds = dataSet();
    // LinkActive() comes first because it covers a null `ds`. A row outside the records yields
    // empty text.
    if (!LinkActive() || dataRow < 0 || dataRow >= ds->recordCount()) return {};
    if (const TWZLookupField* l = LookupOf(column)) return LookupValue(*l, dataRow).toString();
    const int f = FieldOf(column);
    if (f < 0) return {};
    // The data set's formatted text is the starting value, and a handler may then replace it. The
    // last argument is true here for display and false in FieldEditText.
    QString text = ds->displayText(f, ds->valueAt(dataRow, f));
    if (TFieldTextHandlers* h = TextHandlers(); h && h->HasGetTextHandler(f)) h->GetFieldText(f, text, true);
    return text;
}

std::optional<TWZFieldInfo> TDBCellHost::FieldInfo(const QString& name) const {
    if (!LinkActive()) return std::nullopt;
    DataSet* ds = dataSet();
    const int f = ds->fieldIndex(name);
    if (f < 0) {
        // Reached only when no field has the name. The lookup is described as a string 20 wide and
        // carries no display label.
        if (const TWZLookupField* l = FindLookup(name)) {
            TWZFieldInfo info;
            info.fieldName = l->name;
            info.kind = TColumnFieldKind::ftString;
            info.displayWidth = 20;
            return info;
        }
        return std::nullopt;
    }
    const FieldDef& def = ds->fieldDef(f);
    TWZFieldInfo info;
    info.fieldName = def.name;
    info.displayLabel = def.displayLabel;
    info.kind = kindOf(def);
    info.displayWidth = displayWidthOf(def);
    info.alignment = def.isNumeric() ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
    // The same three flags make CellModifiable refuse the field.
    info.readOnly = def.readOnly || def.calculated || def.autoInc;
    return info;
}

QList<TWZFieldInfo> TDBCellHost::AllFieldInfos() const {
    QList<TWZFieldInfo> out;
    if (!LinkActive()) return out;
    // Walks the data set's own fields, so the grid's lookup fields are not in the list.
    for (const FieldDef& def : dataSet()->fieldDefs())
        if (const auto info = FieldInfo(def.name)) out << *info;
    return out;
}

void TDBCellHost::WriteFieldAttribute(const QString& fieldName, TFieldAttribute attr, const QVariant& value) {
    DataSet* ds = dataSet();
    if (!ds) return;
    const int f = ds->fieldIndex(fieldName);
    if (f < 0) return;
    // A reference into the data set's definition, so a change here reaches everything that reads
    // it: a field set read-only is refused by CellModifiable from then on.
    FieldDef& def = ds->fieldDef(f);
    switch (attr) {
    case TFieldAttribute::DisplayLabel: def.displayLabel = value.toString(); break;
    case TFieldAttribute::ReadOnly: def.readOnly = value.toBool(); break;
    default: break;  // widths and alignments stay with the column
    }
}

void TDBCellHost::PickFromImePad(int itemIndex) {
    TWzIMEPad* pad = ImePad();
    if (!pad) return;
    pad->hide();
    const TWZColumn* c = CurrentColumn();
    // Without a column that uses the pad, nothing is written. The pad is already hidden by then
    // but keeps its items.
    if (!c || !c->IMEControl()) return;
    QString code;
    // Index 0 or below means no pick, so the code stays empty and that empty text is written to
    // the cell.
    if (itemIndex >= 1) CellImeCode(itemIndex, code);
    WriteCellValue(code);
    QWidget* edit = pad->EditControl();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setText(code);
        // The text came from the pad and not from typing, so the edit must not count as changed by
        // the user.
        line->setModified(false);
    }
    pad->Items().clear();
    pad->setItemIndex(0);
    // Hiding the pad does not by itself return the focus to the cell. The edit may be something
    // other than a QLineEdit, in which case it gets the focus but no text.
    if (edit) edit->setFocus(Qt::OtherFocusReason);
}

// The cast gives nullptr for a null or plain data set. The pointer is not owned and refers to the
// same object as `ds`.
void TDBCellHost::BindTextHandlers(DataSet* ds) { textHandlers_ = dynamic_cast<TFieldTextHandlers*>(ds); }

// Tests that some data set is bound, so the cached pointer is not handed out after the grid has
// let go of its data set.
TFieldTextHandlers* TDBCellHost::TextHandlers() const { return dataSet() ? textHandlers_ : nullptr; }

// Needs a bound data set and a valid field index, as neither is checked here.
QString TDBCellHost::FieldEditText(int field, const QVariant& value) const {
    QString text = EditTextOf(dataSet()->fieldDef(field), value);
    if (TFieldTextHandlers* h = TextHandlers(); h && h->HasGetTextHandler(field)) h->GetFieldText(field, text, false);
    return text;
}

void TDBCellHost::WriteField(int field, const QVariant& value, bool asText) {
    DataSet* ds = dataSet();
    // The record must be in edit before either route writes. An edit already under way is left as
    // it is.
    if (!ds->isEditing()) ds->edit();
    // With a handler, setValue is not called here, so storing the value is up to the handler. It
    // receives a null value as empty text.
    if (TFieldTextHandlers* h = asText ? TextHandlers() : nullptr; h && h->HasSetTextHandler(field))
        h->SetFieldText(field, value.isNull() ? QString() : value.toString());
    else
        ds->setValue(field, value);
}

}  // namespace qv
