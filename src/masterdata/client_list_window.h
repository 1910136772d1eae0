#pragma once

#include "foundation/condition.h"
#include "shell/mdi_base_data_window.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// "往来单位": the partners of the register Client, with the client category
// tree beside the grid, a quick find with a partner-type filter, the
// category assignment of several rows and the spreadsheet import. Its
// "新增时编码自动增加" is kept in the account set when the window closes.
class TFrmClientData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmClientData(QWidget* parent = nullptr);

    QSplitter* Splitter1;
    QTreeWidget* Tvtemp;
    QLabel* LbFind;
    QLineEdit* EditFind;
    QToolButton* SbtFind;
    QComboBox* CbxType;
    QToolButton* SbtMutiSortSet;
    QPushButton* BtSort;
    QPushButton* BtExcel;
    QAction* Excel2;

    // The condition of the last quick find or tree click.
    Condition FindCondition;

    // The partners of the clicked category (and its sub-categories).
    void TvtempClick(QTreeWidgetItem* node);
    // The quick find: text, selected category and partner type.
    void SbtFindClick();
    void EditFindChange();
    // The category editor; the tree is read again afterwards.
    void BtSortClick();
    // Puts the selected rows into a category chosen in the tree.
    void SbtMutiSortSetClick();
    // The import, then every partner's first date becomes the books start.
    void BtExcelClick();
    // The import alone.
    void Excel2Click();
    // Reads the category tree again.
    void loadTree();

protected:
    void InitForm() override;
    QString DataStatement() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override;
    // A supplier partner's row in the supplier register goes with it.
    void BeforeDeleteRecord(Database& db) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyCondition(const Condition& cond);
};

}  // namespace qv
