#pragma once

#include <QPointer>

#include "components/controls/wz_edit_widget.h"
#include "foundation/dataset.h"

namespace qv {

// The code and name fields a data-aware edit switches between: the code
// while the edit has the focus, the name otherwise.
struct TWZEditLookup {
    QString CodeField;
    QString NameField;
    bool Enabled = false;
};

// The in-house edit bound to a field of a dataset: it shows the field of the
// current record (its edit text while focused and editable, else its
// display text), puts the dataset into edit mode when the user types and
// writes the text to the field when it loses the focus. Typed characters a
// numeric or date field cannot hold are refused with a beep; a number that
// does not read whole is refused with "'…'不是有效的数值" and the focus stays.
// It is read-only until a field is bound.
class TWZDBEDIT : public TWZEdit {
    Q_OBJECT
public:
    explicit TWZDBEDIT(QWidget* parent = nullptr);

    DataSet* DataSource() const { return ds_; }
    void setDataSource(DataSet* ds);
    QString DataField() const { return dataField_; }
    void setDataField(const QString& field);
    // The link's read-only flag.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    TWZEditLookup LookupField;

    // The field the edit shows now (the lookup's code or name field when
    // the lookup is enabled).
    QString boundField() const;
    bool CanModify() const override;
    // Shows the bound field of the current record anew.
    void refresh();
    // Writes the text to the field; false (with the message shown) when the
    // field cannot take it.
    bool updateRecord();
    // The edit's button; a plain text edit whose button shows opens the
    // record-structure lookup of its field.
    void ButtonClick() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int fieldIndex() const;
    bool acceptsChar(QChar c) const;
    void startEdit();

    QPointer<DataSet> ds_;
    QString dataField_;
    bool readOnly_ = false;
    bool focused_ = false;
    bool modified_ = false;
    bool selfChange_ = false;
};

}  // namespace qv
