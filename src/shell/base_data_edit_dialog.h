#pragma once

#include "shell/base_data_edit.h"
#include "shell/root_window.h"

class QFrame;
class QPushButton;
class QToolButton;

namespace qv {

// Base of the master-data edit dialogs. The caller sets EditMode (1 add,
// 2 edit) and DSEdit, then shows the dialog modally. Subclasses put their
// editors on Panel1 and override ValidateData (show the refusal, return
// false) and BeforePostData (runs inside the save transaction).
//
// In an editor on Panel1, Escape closes (discarding the pending record), F1
// opens help, Enter and Down move to the next control in tab order and Up
// to the previous one.
class TFrmBaseDataEdit : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBaseDataEdit(QWidget* parent = nullptr);

    int EditMode = 1;               // 1: adding a record; otherwise editing
    EditTarget* DSEdit = nullptr;   // the record source, set by the caller

    QFrame* Panel1;
    QPushButton* BtSaveAdd;
    QPushButton* BtSaveExit;
    QPushButton* BtCancelExit;
    QWidget* DBNavigator1;

    // Validates, then writes the record in one transaction. False when
    // refused or failed; the record then stays pending in the dialog. The
    // typing in the date fields ends first: one that holds no date refuses
    // the save, named (settleDateFields). The save buttons, their shortcuts
    // and the navigator end it before calling SaveData, as a dialog may read
    // its controls before the base's save.
    virtual bool SaveData();
    // Every number edit (TNumberEdit) on Panel1 holds a number that fits or
    // nothing; the first that does not is refused with its message and
    // focused. SaveData asks this first; a dialog that writes its controls
    // into the record before calling SaveData asks it before that.
    bool NumbersAccepted();
    // The dialog's checks; accepts by default.
    virtual bool ValidateData() { return true; }
    // Called inside the save transaction just before the record is posted.
    virtual void BeforePostData() {}

    void BtSaveAddClick();
    void BtSaveExitClick();
    void BtCancelExitClick();
    // A navigator button: saves first (a refused or failed save keeps the
    // current record), then moves and puts the new record into edit.
    void DBNavigator1Click(EditTarget::Move where);

    void done(int result) override;

protected:
    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    bool saveTyped();
    QToolButton* navButton(const QString& name, const QString& text, const QString& hint, EditTarget::Move where);
    bool shown_ = false;
};

}  // namespace qv
