#pragma once

#include <functional>
#include <optional>

#include "masterdata/goods_edit_dialog.h"
#include "masterdata/goods_list.h"
#include "foundation/condition.h"
#include "shell/mdi_base_data_window.h"

class QLabel;
class QLineEdit;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// The goods list ("商品资料"): the goods in the list grid with a category
// tree on the left that filters them, a quick find, a row limit when the
// window opens, adding and changing through the goods edit dialog, deleting
// while no stock remains, one category for several goods at once, the
// category editor and the import.
class TFrmGoodsData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmGoodsData(QWidget* parent = nullptr);

    QSplitter* Splitter1;
    QTreeWidget* Tvtemp;        // goods categories; the root "全部" is "00"
    QLabel* LbFind;
    QLineEdit* EditFind;        // "商品编码/名称/型号/规格:"
    QToolButton* SbtFind;       // "查询"
    QPushButton* BtSort;        // "分类编辑(&S)"
    QPushButton* BtExcel;       // "从Excel导入"
    QToolButton* SbtMutiSortSet;  // "定义类别(多选)"
    QAction* Excel2;            // "从Excel导入" on the print menu

    // The condition of the last quick find or tree click.
    Condition FindCondition;

    // Chooses the category of several goods; defaults to the category tree.
    std::function<std::optional<GoodsChoice>(QWidget* owner)> chooseCategory;

    void SbtFindClick();
    void EditFindChange();
    void TvtempClick(QTreeWidgetItem* node);
    void SbtMutiSortSetClick();
    void BtSortClick();
    void BtExcelClick();
    void Excel2Click();

protected:
    void InitForm() override;
    QString DataStatement() override;
    Params DataParams() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override;
    void BeforeDeleteRecord(Database& db) override;
    void closeEvent(QCloseEvent* event) override;

private:
    GoodsTreeSelection selection() const;
    void buildTree();
    void showCondition(const Condition& condition);
};

}  // namespace qv
