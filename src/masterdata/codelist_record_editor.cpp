/*
 * Takes a master-data record from append or edit through its checks to the database.
 * RecordEditTarget first changes the dataset, or passes the call to its inner target, and then
 * sends a notice; attach() ties these notices to RecordEditor, which sets adding_ and OldCode for
 * the later checks to read. save() normalises the codes, validates, posts through saveEditedRecord
 * and only then keeps the saved code for the next proposal.
 */
#include "masterdata/codelist_record_editor.h"

#include <utility>

#include "foundation/common.h"
#include "foundation/record_code.h"
#include "masterdata/goods_code.h"

namespace qv {

RecordEditor::RecordEditor(Database& db, CodeRules rules, QString secondField)
    : db_(db), check_(db, std::move(rules)), secondField_(std::move(secondField)) {}

QVariant RecordEditor::value(const QString& field) const {
    if (!data_ || !data_->isActive() || !data_->hasField(field)) return {};
    return data_->value(field);
}

void RecordEditor::setValue(const QString& field, const QVariant& v) {
    if (!data_ || !data_->hasField(field)) return;
    data_->setValue(field, v);
}

void RecordEditor::setValues(const Row& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) setValue(it.key(), it.value());
}

QVariant RecordEditor::greatestCode() const {
    return db_.scalar(QStringLiteral("SELECT max(Id) FROM %1").arg(check_.rules().table));
}

void RecordEditor::proposeCodeAfterGreatest() {
    const QVariant greatest = greatestCode();
    if (greatest.isNull()) return;
    const QString next = NextCode(greatest.toString());
    if (!next.isEmpty()) setValue(QStringLiteral("Id"), next);
}

void RecordEditor::proposeCodeAfterLast() {
    const QString next = NextCode(LastCode);
    if (!next.isEmpty()) setValue(QStringLiteral("Id"), next);
}

// Without a row-id column the result is an invalid value, which the duplicate test takes as no row
// to leave out.
QVariant RecordEditor::rowId() const {
    const QString column = check_.rules().rowIdColumn;
    return column.isEmpty() ? QVariant() : value(column);
}

void RecordEditor::recordAppended(bool) {
    adding_ = true;
    OldCode.clear();
    // Every new record of a list with 停用 starts in use, also the next one
    // of "保存增加": left empty, it would show and count as neither. An
    // editor that copies the previous record may copy it over.
    setValue(QStringLiteral("IsStop"), false);
}

void RecordEditor::recordEditing() {
    // Editing an empty list starts a new record: it is checked as one.
    adding_ = data_ && data_->state() == DataSet::Insert;
    // Must be read before the user types: foldTypedCode, codeExit and validate tell a changed code
    // from an untouched one by comparing with it.
    OldCode = adding_ ? QString() : text(QStringLiteral("Id"));
}

RecordRefusal RecordEditor::codeExit(const QString& code) {
    return check_.codeExit(adding_ || code != OldCode ? FoldCode(code) : code, adding_, rowId(), OldCode);
}

void RecordEditor::foldTypedCode() {
    if (!data_ || !data_->isEditing()) return;
    const QString code = text(QStringLiteral("Id"));
    if (!adding_ && code == OldCode) return;
    const QString folded = FoldCode(code);
    // A code that folds to nothing is stored as null, so validate() reads it as empty and the
    // required test can catch it.
    if (folded != code) setValue(QStringLiteral("Id"), folded.isEmpty() ? QVariant() : QVariant(folded));
}

void RecordEditor::beforeValidate() {
    if (!data_) return;
    HalfWidthCodes(*data_);
    foldTypedCode();
}

RecordRefusal RecordEditor::validate() {
    const bool hasRows = data_ && data_->recordCount() > 0;
    return check_.validate(text(QStringLiteral("Id")), secondField_.isEmpty() ? QVariant() : value(secondField_),
                           adding_, rowId(), hasRows, adding_ ? QString() : OldCode);
}

void RecordEditor::afterSave() {
    // Reads the row just saved, so it has to run before another record is started.
    LastCode = text(QStringLiteral("Id"));
    LastAutoId = value(QStringLiteral("AutoId")).toString();
}

// Replaces handlers set earlier on the target. They capture this editor, so it must live as long
// as the target can still call them.
void RecordEditor::attach(RecordEditTarget& target, std::function<void()> after) {
    target.onAppended = [this, after] {
        // The flag is passed before it is set: the first append hands over false, the second and
        // later ones true. It is not reset, even by a new attach().
        recordAppended(appendedOnce_);
        appendedOnce_ = true;
        if (after) after();
    };
    target.onEditing = [this, after] {
        recordEditing();
        if (after) after();
    };
}

bool RecordEditor::save(EditTarget& target) {
    beforeValidate();
    const RecordRefusal refusal = validate();
    if (refusal.refused()) {
        refusal.show();
        return false;
    }
    // A refusal has returned before this point, so no transaction is started for it. After a
    // failed save LastCode and LastAutoId keep the values of the previous one.
    if (!saveEditedRecord(db_, target, [this] { beforePost(); })) return false;
    afterSave();
    return true;
}

// ---------------------------------------------------------------------------

void RecordEditTarget::append() {
    if (inner_)
        inner_->append();
    else if (data_)
        data_->append();
    // Sent after the append, because recordAppended writes IsStop into the new row.
    if (onAppended) onAppended();
}

void RecordEditTarget::edit() {
    if (inner_)
        inner_->edit();
    else if (data_)
        data_->edit();
    // Sent after the change of state, because recordEditing tells an insert from an edit by the
    // dataset's state.
    if (onEditing) onEditing();
}

void RecordEditTarget::post(Database& database) {
    // Stands before the inner target's turn, so an untouched record is dropped there too.
    if (data_ && data_->isEditing() && !data_->isModified()) {
        // Nothing was changed: nothing to write.
        data_->cancel();
        return;
    }
    if (inner_) {
        inner_->post(database);
        return;
    }
    if (!data_ || !data_->isEditing()) return;
    const bool inserting = data_->state() == DataSet::Insert;
    // Copied before the post, since cancelUpdates() below discards what was typed.
    QVariantList typed;
    for (int f = 0; f < data_->fieldCount(); ++f) typed << data_->value(f);
    data_->post();
    const RecordId posted = data_->bookmark();
    try {
        data_->applyUpdates(database);
    } catch (...) {
        data_->cancelUpdates();
        // An inserted row is gone after cancelUpdates(), so a fresh one takes its place; an edited
        // row is found again by its bookmark. The dataset is called directly, not through append()
        // or edit() of this class, so no notice is sent and adding_ and OldCode keep their values.
        if (inserting) {
            data_->append();
        } else {
            data_->gotoBookmark(posted);
            data_->edit();
        }
        for (int f = 0; f < data_->fieldCount(); ++f) {
            const FieldDef& d = data_->fieldDef(f);
            if (d.readOnly || d.calculated || d.autoInc) continue;
            // A field that rejects its value is skipped, so the others are still restored and the
            // error of the failed write is the one that reaches the caller.
            try {
                data_->setValue(f, typed.value(f));
            } catch (const DataSetError&) {
            }
        }
        throw;
    }
}

void RecordEditTarget::cancel() {
    if (inner_) {
        inner_->cancel();
        return;
    }
    if (data_ && data_->isEditing()) data_->cancel();
}

bool RecordEditTarget::move(Move where) {
    if (inner_) return inner_->move(where);
    if (!data_ || data_->isEmpty()) return false;
    const int before = data_->currentRow();
    switch (where) {
    case Move::First:
        data_->first();
        break;
    case Move::Prior:
        data_->prior();
        break;
    case Move::Next:
        data_->next();
        break;
    case Move::Last:
        data_->last();
        break;
    }
    // True only when the row changed: Prior on the first row stays there and gives false.
    return data_->currentRow() != before;
}

void openRecordData(SqlDataSet& data, Database& db, const QString& table, const QString& sql, const Params& params) {
    data.open(db, sql, params);
    const int autoId = data.fieldIndex(QStringLiteral("AutoId"));
    if (autoId >= 0) {
        data.fieldDef(autoId).autoInc = true;
        data.fieldDef(autoId).readOnly = true;
    }
    // AutoId serves as key only if both the statement returns it and the table itself has it.
    data.setUpdateTable(table, {autoId >= 0 && db.hasColumn(table, QStringLiteral("AutoId")) ? QStringLiteral("AutoId")
                                                                                              : QStringLiteral("Id")});
}

}  // namespace qv
