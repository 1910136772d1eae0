#pragma once

#include <QDate>
#include <utility>

#include "shell/base_cond_dialog.h"

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialogs whose fields stand in rows of a label and an
// editor on Panel1.
class TFrmBaseFieldCond : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmBaseFieldCond(QWidget* parent = nullptr);

protected:
    // Adds a row "label  editor" below the rows there; returns the label.
    QLabel* addRow(const QString& label, QWidget* editor);
    // An edit holding a code with its picker button, as one row.
    QLabel* addPickerRow(const QString& label, TCodeEdit* edit, QToolButton* button);
    // The same made here: the code edit and its picker button, named
    // `editName` and `buttonName`.
    std::pair<TCodeEdit*, QToolButton*> addCodePickerRow(const QString& label, const char* editName,
                                                         const char* buttonName);
    // A row without a label (radio groups).
    void addWideRow(QWidget* editor);
    // Editors of the fields, named for their objectName.
    QLineEdit* fieldEdit(const char* name);
    TCodeEdit* fieldCodeEdit(const char* name);
    QGridLayout* fields() const { return fields_; }

private:
    QGridLayout* fields_;
};

// The condition dialogs with a date range: "日期从：" DateFrom "到" DateTo
// above the dialog's own fields, the range starting on the first day of the
// business date's month and ending on the business date. A range that ends
// before it starts is refused at confirm (TFrmBaseCond::setDateRange).
class TFrmBaseDateCond : public TFrmBaseFieldCond {
    Q_OBJECT
public:
    explicit TFrmBaseDateCond(QWidget* parent = nullptr);

    QDateEdit* DateFrom;
    QDateEdit* DateTo;

    QDate from() const;
    QDate to() const;
    // "日期: 从… 到 …" for the query window.
    QString dateCaption() const;

protected:
    // The range from the first day of the computer date's month to the
    // computer date, for the dialogs that follow the clock.
    void useComputerDate();
};

// A date picker showing "yyyy-MM-dd" with a calendar to drop down.
QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& date = QDate());

// The date range of a condition dialog by the names of its date pickers
// ("DateFrom", "DateTo"); invalid dates where the dialog has none.
QDate conditionDateFrom(const QWidget* dialog);
QDate conditionDateTo(const QWidget* dialog);

}  // namespace qv
