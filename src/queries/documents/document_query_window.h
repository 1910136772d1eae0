#pragma once

#include <functional>
#include <optional>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "shell/root_window.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv {

class DataSetModel;
class SqlDataSet;

// "单据查询": the stored documents of one kind at a time with the lines of
// the selected one, their audit and un-audit, the drill-down into the
// document's own window, print and spreadsheet export of the list.
class TFrmQryBill : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmQryBill(Database& database, QWidget* parent = nullptr);
    ~TFrmQryBill() override;

    QComboBox* CmbType;
    QPushButton* BtFind;
    QPushButton* SbtCheck;
    QPushButton* SbtCheckt;
    QPushButton* BtChong;
    QPushButton* SBtLook;
    QLabel* LbCaption;
    QTableView* DBGridEh1;
    QTableView* DBGridEh2;
    QLabel* LbBillQty;
    QToolButton* BtPrint;
    QToolButton* BtInterface;
    QToolButton* BtExit;
    QToolButton* BtHelp;
    QMenu* PopupMenu2;
    QAction* N1;
    QAction* N4;
    QAction* N7;
    QMenu* PopupMenu1;
    QAction* N2;
    QAction* N3;
    QAction* N5;
    SqlDataSet* AdoqBillMast;
    SqlDataSet* AdoqBillDlt;

    int kindIndex() const { return kind_; }
    QString dateCaption() const { return dateCaption_; }
    QString printTitle() const;

    void CmbTypeClick();
    void BtFindClick();
    // Lists the masters of the current kind under a condition.
    void runFind(const Condition& c, const QString& dateCaption);
    void DBGridEh1DblClick();
    void SbtCheckClick();
    void SbtChecktClick();
    void BtChongClick();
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
    void InitForm() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Reads the listed masters again and stands on the same row.
    void refreshList();
    void layoutGrids();
    void loadLines();
    QString currentBillNo() const;

    Database& db_;
    int kind_ = 0;
    QString dateCaption_;
    DataSetModel* masterModel_;
    DataSetModel* lineModel_;
    bool logged_ = false;
};

}  // namespace qv
