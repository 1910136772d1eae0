#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "masterdata/picker_search.h"
#include "foundation/dataset_model.h"
#include "shell/root_window.h"
#include "foundation/sql_dataset.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace qv {

// The base of every picker: a modal dialog that lists the rows of one
// master table, narrows the list while the user types and hands the chosen
// row's code and name back to the window that opened it.
//
// The contract every caller follows:
//
//   TFrmFindSupplier picker(this);
//   picker.FindCode = edit->text();     // what the user typed (may be empty)
//   picker.exec();
//   if (!picker.FindCode.isEmpty()) {   // empty: nothing chosen
//       edit->setText(picker.FindCode); // or FindName, keeping FindCode as the code
//   }
//
// It ends in one of three ways:
// - confirm (the button, a double click or Enter in the grid): FindCode is
//   the current row's Id and FindName its Name (only when the grid shows more
//   than one column); the button on an empty list chooses nothing;
// - cancel (the button or Esc anywhere): FindCode and FindName emptied;
// - the close box: FindCode and FindName left as the caller set them.
class TFrmFindCode : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmFindCode(QWidget* parent = nullptr);
    ~TFrmFindCode() override;

    // Components (object names as these names).
    QFrame* Panel1;        // client area, holds the grid
    QFrame* Panel2;        // search row
    QComboBox* Cbx1;       // search modes
    QLineEdit* Edit1;      // search box
    QMenu* PopupMenu1;     // search-mode entries of the pickers that offer a key for them
    SqlDataSet* ADOQuery1; // the list
    DataSetModel* DataSource1;
    QTableView* DBGrid1;
    QFrame* Panel3;        // button row
    QToolButton* Sbtinterface;
    QPushButton* BtConfirm;
    QPushButton* BtCancel;
    QPushButton* BtAdd;

    // The active search mode: index of the Cbx1 entry the text is matched by.
    int SearchColumn = 0;
    // In: the text to search; out: the chosen code, empty when nothing was chosen.
    QString FindCode;
    // Out: the chosen row's name (only when the grid shows more than one column).
    QString FindName;
    // The grid's column layout in TableStructure; empty keeps the form's columns.
    QString TableCode;

    void BtConfirmClick();
    void BtCancelClick();
    // Sorts the rows on screen by a column (ascending); the list is not read again.
    void DBGrid1TitleClick(int column);
    // Checks the layout right, opens the layout editor and rebuilds the columns
    // after a saved change.
    void SbtinterfaceClick();
    // Checks the add right of the list window of the table, shows the table's
    // edit dialog in add mode (the window registered under its class name in
    // the command registry) and reads the list again. Disabled while no
    // such window is registered.
    virtual void BtAddClick();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

    // The search, run on every change of the search text.
    virtual void Edit1Change() {}
    // The user chose another search mode.
    virtual void Cbx1Change(int index) {}
    // Copies the current row into the results; false when the list is empty.
    virtual bool takeCurrentRow();

    // The grid's columns when there is no layout code (and when a layout
    // code has no shown rows).
    void setFormColumns(const QList<DataSetModel::Column>& columns) { formColumns_ = columns; }
    void setSearchModes(const QStringList& entries);
    // The list window whose rights govern this picker's buttons: its "RAdd"
    // the add button (which opens the window registered under `dialogClass`),
    // its "RFace" the layout button. An empty module checks no right.
    void setAddDialog(const QString& listModule, const QString& dialogClass);
    void setLayoutRightModule(const QString& listModule) { layoutRightModule_ = listModule; }

    // Replaces the list by a new statement (its sort by the statement's
    // order). A failing statement is shown and leaves the list as it was.
    bool openList(const PickerQuery& query);
    // Runs the list's statement again; sort and filter stay.
    void requery();
    // Shows only the loaded rows matching `typed` by `rule`; all of them for
    // an empty text.
    void filterList(const MatchRule& rule, const QString& typed);
    // Builds the grid's columns from the layout (or the form's columns).
    void buildGridColumns();
    // Puts the grid's current row on the list's current record.
    void syncGridToList();

    QVBoxLayout* panel1Layout() const { return panel1Layout_; }

private:
    void confirmFromGrid();

    QList<DataSetModel::Column> formColumns_;
    QVBoxLayout* panel1Layout_ = nullptr;
    QString addRightModule_;
    QString addDialogClass_;
    QString layoutRightModule_;
};

}  // namespace qv
