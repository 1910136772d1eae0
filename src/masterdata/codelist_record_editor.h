#pragma once

#include <QString>
#include <functional>
#include <QVariant>

#include "masterdata/codelist_rules.h"
#include "shell/base_data_edit.h"
#include "foundation/database.h"
#include "foundation/sql_dataset.h"

namespace qv {

class RecordEditTarget;

// The logic behind a master-data edit dialog, apart from its widgets: what
// a new record starts with, what the record remembers while it is edited,
// the checks before a save, the work inside the save transaction and what
// is kept after it. The dialog writes what the user typed into the record
// of `data`, calls these hooks at the matching moments, and shows the
// record's values again afterwards.
//
// Hooks, in the order a dialog calls them:
//   recordAppended(afterSave)  a new record was started: on showing the
//                              dialog to add (false), or by save-and-add (true)
//   recordEditing()            an existing record entered edit (on showing
//                              the dialog to edit, or after a navigator move)
//   codeExit(code)             the user left the code edit
//   beforeValidate()           a save begins (before the checks)
//   validate()                 the checks; a refusal ends the save
//   beforePost()               inside the save transaction, before the post
//   afterSave()                the save committed
class RecordEditor {
public:
    RecordEditor(Database& db, CodeRules rules, QString secondField = {});
    virtual ~RecordEditor() = default;
    RecordEditor(const RecordEditor&) = delete;
    RecordEditor& operator=(const RecordEditor&) = delete;

    void setData(DataSet* data) { data_ = data; }
    DataSet* data() const { return data_; }
    Database& database() const { return db_; }
    const CodeRecordCheck& check() const { return check_; }

    // True while the record is a new one.
    bool adding() const { return adding_; }

    QString OldCode;     // the code the record had when editing began
    QString LastCode;    // the code of the record saved last
    QString LastAutoId;  // AutoId (as text) of the record saved last

    virtual void recordAppended(bool afterSave);
    virtual void recordEditing();
    virtual RecordRefusal codeExit(const QString& code);
    // Codes typed through a Chinese input method (phone numbers, postcode,
    // bank account, ID-card number and the like) are kept as the characters
    // they stand for (HalfWidthCodes), and the record's own code as FoldCode
    // makes it (foldTypedCode); an override calls it.
    virtual void beforeValidate();
    virtual RecordRefusal validate();
    virtual void beforePost() {}
    virtual void afterSave();

    // Connects a record source: each new record calls recordAppended (with
    // false for the first one, true for those after a save), each record
    // entering edit calls recordEditing; `after` runs after either.
    void attach(RecordEditTarget& target, std::function<void()> after = {});

    // The save as an edit dialog runs it, without the widgets:
    // beforeValidate, validate (a refusal is shown), then in one transaction
    // beforePost and the post, then afterSave. False when refused or when
    // the save failed ("存盘失败！" shown; the record stays pending).
    bool save(EditTarget& target);

    // The current record's value of a field (null when the dataset lacks it).
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    // Writes a field of the record being edited (ignored when the dataset
    // lacks the field, so a narrower statement still works).
    void setValue(const QString& field, const QVariant& v);
    // Writes each field of `values` so.
    void setValues(const Row& values);

protected:
    // The record's code (Id) through FoldCode, when it is a new record's or
    // was changed: a code the record already had stays as stored, since
    // documents name it.
    void foldTypedCode();
    // The greatest code of the table (text order), or null when it is empty.
    QVariant greatestCode() const;
    // The code proposed to a new record: the next after the greatest code
    // of the table (none when the table is empty), or after the code saved
    // last; nothing is proposed where no next code can be made.
    void proposeCodeAfterGreatest();
    void proposeCodeAfterLast();
    // The record's identity for the duplicate test while editing.
    QVariant rowId() const;

    Database& db_;
    DataSet* data_ = nullptr;
    CodeRecordCheck check_;
    QString secondField_;
    bool adding_ = true;
    bool appendedOnce_ = false;
};

// The record source of an edit dialog over a dataset loaded from the
// database: post writes the record at once (inside the dialog's save
// transaction). A record nobody changed is dropped instead of written.
// When writing fails the dataset returns to what the database holds and
// the record is pending again with the values typed, so the user can
// correct it and save again.
//
// With an `inner` record source (a list window's), every call goes there
// and this only adds the drop of an unchanged record and the notices.
class RecordEditTarget : public EditTarget {
public:
    explicit RecordEditTarget(SqlDataSet* data = nullptr, EditTarget* inner = nullptr) : data_(data), inner_(inner) {}

    void setDataSet(SqlDataSet* data) { data_ = data; }
    SqlDataSet* dataSet() const { return data_; }
    void setInner(EditTarget* inner) { inner_ = inner; }
    EditTarget* inner() const { return inner_; }

    // Called after a new record was started and after a record entered edit.
    std::function<void()> onAppended;
    std::function<void()> onEditing;

    void append() override;
    void edit() override;
    void post(Database& database) override;
    void cancel() override;
    bool move(Move where) override;

private:
    SqlDataSet* data_;
    EditTarget* inner_;
};

// Opens `data` over `table` with `sql` the way the lists and dialogs edit
// it: AutoId, where the table has one, is the database's and identifies the
// row; otherwise Id does.
void openRecordData(SqlDataSet& data, Database& db, const QString& table, const QString& sql,
                    const Params& params = {});

}  // namespace qv
