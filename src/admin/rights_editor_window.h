#pragma once

#include "admin/rights_editor.h"
#include "foundation/database.h"
#include "shell/root_window.h"

class QLabel;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class DataSetModel;

// The rights editor ("用户权限") of one user: the category tree, the rights
// of the chosen category, clicks that switch "√" and "ㄨ", mark all, clear
// all, and the save. Leaving without "保存(&S)" discards the changes.
class TFrmRightSetEdit : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmRightSetEdit(Database& database, QWidget* parent = nullptr);
    ~TFrmRightSetEdit() override;

    QString SelUseCode;
    QString SelUseName;
    QString SelDuty;

    QLabel* Lbcaption;
    QTreeWidget* Tvtemp;
    QTableView* DBGrid;
    QPushButton* BtConfirm;
    QPushButton* BtCancel;
    QPushButton* BtAll;
    QPushButton* BtClear;

    RightsWorkingSet& workingSet() { return rights_; }
    // Selects the tree node with this text (the first found).
    bool selectNode(const QString& text);

    void TvtempChange();
    void DBGridCellClick(const QModelIndex& index);
    void BtAllClick();
    void BtClearClick();
    void BtConfirmClick();

protected:
    void InitForm() override;

private:
    Database& db_;
    RightsWorkingSet rights_;
    DataSetModel* model_;
};

}  // namespace qv
