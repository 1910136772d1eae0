#pragma once

#include <functional>
#include <optional>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "queries/kind_query.h"
#include "shell/root_window.h"

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv {

class DataSetModel;
class SqlDataSet;
class StepScheduler;

// The read-only lists of stored bills of one kind at a time: a kind combo,
// the find button with the kind's condition dialog, the masters in the upper
// grid and the lines of the current master in the lower grid, each laid out
// from its TableStructure code; print, preview and spreadsheet export of the
// upper grid; layout save and the two layout editors. A subclass names its
// kinds and, per kind, the layout codes, the statements and the dialog:
//
//   class TFrmQryX : public TFrmBaseKindQuery {
//       void applyKind(int kind) override;        // MastTableCode, DltTableCode, title
//       KindMasterStatement masterStatement(const Condition&) const override;
//       QString lineStatement() const override;   // empty: no lines
//       QString conditionDialogClass() const override;
//   };
class TFrmBaseKindQuery : public TFrmBaseD {
    Q_OBJECT
public:
    TFrmBaseKindQuery(Database& database, const QStringList& kindNames, QWidget* parent = nullptr);
    ~TFrmBaseKindQuery() override;

    QComboBox* CmbType;
    QPushButton* BtFind;
    QLabel* LbCaption;
    QTableView* DBGridEh1;
    QTableView* DBGridEh2;
    QLabel* LbBillQty;
    QLabel* LbReading;
    QToolButton* BtPrint;
    QToolButton* BtInterface;
    QToolButton* BtExit;
    QToolButton* BtHelp;
    QMenu* PopupMenu2;
    QAction* N1;  // 打印报表
    QAction* N4;  // 打印预览
    QAction* N7;  // 导入Excel
    QMenu* PopupMenu1;
    QAction* N2;  // 界面保存
    QAction* N3;  // 上表格控制
    QAction* N5;  // 下表格控制
    SqlDataSet* AdoqBillMast;
    SqlDataSet* AdoqBillDlt;

    // The layout codes of the two grids.
    QString MastTableCode;
    QString DltTableCode;

    int kindIndex() const { return kind_; }
    QString dateCaption() const { return dateCaption_; }
    // The window caption of the kind, also the print title.
    QString printTitle() const { return windowTitle(); }

    void CmbTypeClick();
    void BtFindClick();
    // Lists the masters of the current kind under a condition.
    void runFind(const Condition& c, const QString& dateCaption);
    void N1Click();
    void N4Click();
    void N7Click();
    // "界面保存": both grids' present order and widths into their layouts.
    void N2Click();

    // The kind's condition dialog: the condition and its date caption, or
    // nothing when cancelled. Tests replace it.
    std::function<std::optional<std::pair<Condition, QString>>(int kind)> askCondition;
    // The spreadsheet file of the export; empty when cancelled.
    std::function<QString()> exportFileName;

protected:
    // Sets MastTableCode, DltTableCode and the window caption for a kind.
    virtual void applyKind(int kind) = 0;
    // The master statement of the current kind under a condition. A list
    // of documents in date or number order is read in steps from the event
    // loop, "正在读取数据... 已读取 N 行" shown meanwhile.
    virtual KindMasterStatement masterStatement(const Condition& c) const = 0;
    // The lines of the master whose key is bound as :<keyField>; empty when
    // the kind has no lines.
    virtual QString lineStatement() const = 0;
    // The registered class of the current kind's condition dialog.
    virtual QString conditionDialogClass() const = 0;
    // Prepares the dialog before it is shown (the base does nothing).
    virtual void prepareDialog(QWidget* dialog) {}

    // The masters' key column, also the lines' parameter.
    QString keyField_ = QStringLiteral("BillNo");
    // The module name of the "进入" and "退出" log rows.
    QString logModule_;
    // The order a click on an upper title sorts by (" ASC" or " DESC").
    QString masterSortOrder_ = QStringLiteral(" ASC");
    // Print and export need the print right on the window's module.
    bool printNeedsRight_ = false;

    // The panel row under the tool bar: buttons of the subclass go here.
    QPushButton* addPanelButton(const char* name, const QString& text);
    QString currentKey() const;
    // The listed master row the list stands on, every column as listed
    // (empty when none): what an action on the document compares with the
    // stored row.
    Row currentMasterRow() const;
    Database& database() const { return db_; }
    // Reads the listed masters again and stands on the same bill (by its
    // number; on the same row when it is gone); the count follows the list.
    void refreshList();

    void InitForm() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutGrids();
    void loadLines();
    // "单据数量:" and the number of listed masters.
    void showCount();
    // The reading label while steps of the masters are left (or that the
    // list is not whole, after a failed step).
    void showReading();
    // Reads the masters' steps left now (the window still paints between
    // them): what prints or is exported is every listed master. False when
    // a step failed (told, with what is not done).
    bool finishReading();

    Database& db_;
    int kind_ = 0;
    QString dateCaption_;
    DataSetModel* masterModel_;
    DataSetModel* lineModel_;
    StepScheduler* steps_;
    bool stepFailed_ = false;
    QWidget* panel_;
    QHBoxLayout* panelRow_;
    bool logged_ = false;
};

}  // namespace qv
