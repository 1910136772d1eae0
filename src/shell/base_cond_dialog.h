#pragma once

#include <optional>

#include "foundation/condition.h"
#include "shell/root_window.h"

class QDateTimeEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace qv {

// Base of the condition dialogs a query opener shows before its query
// window. A subclass places its editors on Panel1 and overrides
// makeCondition to build the condition from them: clauses with bound
// values, never typed text inside the SQL. Enter in an editor confirms,
// Escape cancels. The confirm ends the typing in every date field first: one
// that holds no date refuses it, named (settleDateFields).
//
//   TFrmInCondDlt dlg(mainWindow);
//   if (auto cond = dlg.ask()) window->openWith(*cond);
class TFrmBaseCond : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBaseCond(QWidget* parent = nullptr);

    QLabel* Label1;
    QFrame* Panel1;
    QPushButton* BtConfirm;
    QPushButton* BtCancel;

    // The condition of the last confirm (empty until then).
    const Condition& condition() const { return cond_; }
    QString WhereText() const { return cond_.whereText; }
    QString CondCaption() const { return cond_.caption; }

    // Shows the dialog modally; the condition on confirm, nothing on cancel.
    std::optional<Condition> ask();

    // The dialog's date range: a confirm with the start after the end is
    // refused (acceptDateRange) before any condition is made.
    void setDateRange(QDateTimeEdit* from, QDateTimeEdit* to);

    void BtConfirmClick();
    void BtCancelClick();

protected:
    // Fills `cond` from the editors. Returning false keeps the dialog open
    // (after the subclass has shown why). The base accepts with no
    // condition.
    virtual bool makeCondition(Condition& cond) { return true; }

    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    Condition cond_;
    QDateTimeEdit* rangeFrom_ = nullptr;
    QDateTimeEdit* rangeTo_ = nullptr;
};

// The check of every condition with a date range from two editors, in a
// dialog or on a window: the typing in both ends first (a date half typed
// is refused, the field named), then checkDateRange of their dates; a
// refused range puts the focus on the start date. Null editors (no range)
// pass.
bool acceptDateRange(QDateTimeEdit* from, QDateTimeEdit* to);

}  // namespace qv
