#pragma once

#include <QList>
#include <QString>

#include "masterdata/codelist_record_editor.h"
#include "shell/base_data_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

// The common part of the master-data edit dialogs: controls tied to fields
// of the edited record, and the dialog's logic (a RecordEditor) called at
// the base's moments.
//
// A caller creates the dialog, sets EditMode, gives it the dataset to edit
// (setDataSet: a list's data; or useOwnQuery(): the dialog's own query over
// its table, as the pickers do) and shows it modally. A caller that has a
// record source of its own may set DSEdit before showing; the dialog then
// works through it.
//
// The controls show the record whenever it changes (new record, record
// entering edit, the editor's defaults) and are written back into it before
// each save, only where the user changed a value, so an untouched new record
// stays unchanged and is dropped.
class TFrmRecordEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    // `editor` may be a member of the derived dialog: it is first used when
    // the dialog is shown or given its dataset.
    TFrmRecordEdit(RecordEditor& editor, const QString& table, QWidget* parent = nullptr);
    ~TFrmRecordEdit() override;

    // The dataset the dialog edits (not owned).
    void setDataSet(SqlDataSet* data);
    SqlDataSet* dataSet() const { return data_; }
    // The dialog's own query over its table ("select * from <table>"),
    // opened when closed, becomes the dataset edited.
    void useOwnQuery();
    SqlDataSet AdoqEdit;

    RecordEditor& editor() const { return editor_; }

    QGroupBox* GroupBox1;
    QLineEdit* EditCode;

    // "Leaving the code edit": the duplicate test of the dialog.
    void EditCodeExit();

    // Shows the record's values in the controls.
    void loadControls();
    // Writes changed control values into the record.
    void storeControls();

protected:
    // --- building the form ----------------------------------------------
    // Adds a caption and a control on the next row of GroupBox1 (or of
    // `grid` when given); `span` columns wide.
    QLabel* addRow(const QString& caption, QWidget* control, QGridLayout* grid = nullptr, int column = 0,
                   int span = 1);
    QGridLayout* formGrid() const { return grid_; }

    // --- binding controls to fields ----------------------------------------
    void bindText(QLineEdit* edit, const QString& field, int maxBytes = 0);
    void bindCheck(QCheckBox* box, const QString& field);
    void bindCombo(QComboBox* box, const QString& field);
    void bindNumber(QLineEdit* edit, const QString& field, int decimals);
    void bindMemo(QPlainTextEdit* memo, const QString& field);
    void bindDate(QDateEdit* edit, const QString& field);
    static QLineEdit* newNumberEdit(QWidget* parent, int decimals);
    static QDateEdit* newDateEdit(QWidget* parent);

    // --- hooks ---------------------------------------------------------------
    // After the controls show a new record or one entering edit: the
    // dialog's own state (focus, read-only code...). By default the focus
    // goes to the code edit.
    virtual void recordShown();
    // Before the controls are written back: the dialog's own state into the
    // editor (a category edit and its key...).
    virtual void beforeStore() {}

    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    bool ValidateData() override;
    void BeforePostData() override;
    bool SaveData() override;

    // What a refusal does to the code edit.
    void applyCodeEdit(const RecordRefusal& refusal);

private:
    struct Binding {
        enum Kind { Text, Check, Combo, Number, Memo, Date } kind;
        QWidget* widget;
        QString field;
        int decimals = 0;
    };
    void wrapTarget();

    RecordEditor& editor_;
    QString table_;
    SqlDataSet* data_ = nullptr;
    RecordEditTarget target_;
    QList<Binding> bindings_;
    QGridLayout* grid_ = nullptr;
    int nextRow_ = 0;
    QString checkedCode_;
    bool checking_ = false;
    bool saving_ = false;
    bool attached_ = false;
};

}  // namespace qv
