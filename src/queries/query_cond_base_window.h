#pragma once

#include <QString>
#include <QVariant>

#include "queries/query_openers.h"
#include "shell/query_base_window.h"

class QToolButton;

namespace qv {

class TFrmBaseCond;

// The report windows of the queries: a query window that runs its own
// statement and asks its condition dialog again through its find button.
// A window names its module (objectName), its statement and the registered
// class of its condition dialog in its constructor:
//
//   TFrmOutGoodsDlt::TFrmOutGoodsDlt(QWidget* parent) : TQryCondWindow(parent) {
//       setObjectName("FrmOutGoodsDlt");
//       OwnStatement = salesDetailStatement();
//       ConditionDialogClass = "TFrmOutCondDlt";
//   }
//
// Its menu opener (query_openers.h) fills it the first time; every later
// find replaces condition, captions and rows. A cancelled find keeps the
// condition and captions the rows were selected by, so later drill-downs
// never run without a condition.
class TQryCondWindow : public TMDIBaseQuery {
    Q_OBJECT
public:
    explicit TQryCondWindow(QWidget* parent = nullptr);

    QueryStatement OwnStatement;
    QString ConditionDialogClass;
    // Whether the find button's condition brings its caption along (false:
    // the print then shows the dates alone).
    bool FindTakesCaption = true;

    // Names the window's module, the statement its find runs and its
    // condition dialog's registered class.
    void describe(const char* module, const QueryStatement& statement, const QString& dialogClass);

    bool BtFindClick() override;

    // Shows the rows of a condition handed over by another window: the
    // statement, the condition and the two captions replace the window's,
    // the label shows the date caption, and the rows are read.
    bool showCondition(const QueryStatement& statement, const Condition& cond, const QString& dateCaption,
                       const QString& condCaption);

    // The value of a field in the grid's current row (the row the user
    // clicked, else the dataset's); invalid when there are no rows.
    QVariant currentValue(const QString& field) const;
    bool hasRows() const;

protected:
    // Reads the rows of the condition taken over (the statement by default;
    // a window that computes first overrides it).
    virtual bool runOwn();
    // The date caption of a confirmed condition dialog: "日期: 从… 到 …".
    virtual QString dialogDateCaption(const QWidget* dialog) const;
    // A tool button added after the find button (the drill-down buttons).
    QToolButton* addToolButton(const char* name, const QString& text, const QString& hint);
    // The grid shows `rows` (a memory table the window fills itself) in
    // `columns`, with "合计:" under the first and the sums of `summed`.
    void showOwnRows(DataSet& rows, const QList<GridColumn>& columns, const QStringList& summed);
};

// Hands a query window a statement, a condition and the two captions, shows
// the date caption in its label and reads the rows.
bool showQueryCondition(TMDIBaseQuery& window, const QueryStatement& statement, const Condition& cond,
                        const QString& dateCaption, const QString& condCaption);

// The drill-down of a summary row into another query window.
struct QueryDrill {
    QString targetClass;       // registered window class ("TFrmOutGoodsDlt")
    QString targetModule;      // its module id, whose browse right is checked
    QString keyField;          // the row's key column, also compared in the target
    QueryStatement statement;  // what the target runs
    // The target prints its own condition caption, not the summary's.
    bool keepTargetCaption = false;

    bool isEmpty() const { return targetClass.isEmpty(); }
};

// Opens (or brings up) the target window through the main window after the
// browse right on its module, hands it `cond` plus the key clause and the
// two captions and runs its statement. Null when refused or unavailable.
TMDIBaseQuery* drillInto(const QueryDrill& drill, const Condition& cond, const QVariant& key,
                         const QString& dateCaption, const QString& condCaption);
// Whether the target of a drill can be opened now (registered, main window up).
bool canDrillInto(const QString& windowClass);

}  // namespace qv
