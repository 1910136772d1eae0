#pragma once

#include <QString>

#include "masterdata/category_tree.h"
#include "shell/root_window.h"

class QLabel;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// A category tree window: edits the tree (add, rename, delete, each under
// the rights of the list its menu entry sits beside) and serves as the
// category chooser of the whole program.
//
// Choosing a category:
//
//   TFrmGoodsSort tree(this);
//   tree.SelectMode = 1;
//   tree.exec();
//   if (!tree.ChosenKey.isEmpty()) {       // empty: nothing chosen
//       edit->setText(tree.ChosenName);    // the root gives "00" / "全部"
//       keyOfEdit = tree.ChosenKey;
//   }
//
// In choose mode the add, rename and delete buttons are disabled and a
// double click, Enter in the tree or the OK button returns the selected node
// and closes; the exit button and Esc close without a choice.
class TFrmSortData : public TFrmBaseD {
    Q_OBJECT
public:
    TFrmSortData(CategoryKind kind, QWidget* parent = nullptr);

    QTreeWidget* Tvtemp;
    QTableView* DBGrid1;              // the children of the node clicked last
    QStandardItemModel* AdoqSortList;
    QToolBar* ToolBar1;
    QToolButton* TbtAdd;
    QToolButton* TbtEdit;
    QToolButton* TbtDelete;
    QToolButton* TbtOk;
    QToolButton* TbtExit;
    QToolButton* TbtHelp;
    QLabel* LbNote;

    QString ModuleCode;
    QString TableCode;
    QString KeyField;
    QString NameField;
    QString ChosenKey;
    QString ChosenName;
    int SelectMode = 0;

    CategoryKind kind() const { return tree_.kind(); }
    // The node carrying a key ("00": the root); null when none.
    QTreeWidgetItem* FindSortNode(const QString& key) const;

    void TbtAddClick();
    void TbtEditClick();
    void TbtDeleteClick();
    // Takes the selected node as the choice (or none); closes in choose mode.
    void TbtOkClick();
    void TbtExitClick();
    void TvtempClick(QTreeWidgetItem* node);

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void listChildren(const QString& parentKey);
    QTreeWidgetItem* root_ = nullptr;
    CategoryTree tree_;
    QString listedParent_;
};

class TFrmGoodsSort : public TFrmSortData {
    Q_OBJECT
public:
    explicit TFrmGoodsSort(QWidget* parent = nullptr) : TFrmSortData(CategoryKind::Goods, parent) {}
};

class TFrmClientSort : public TFrmSortData {
    Q_OBJECT
public:
    explicit TFrmClientSort(QWidget* parent = nullptr) : TFrmSortData(CategoryKind::Client, parent) {}
};

class TFrmSupplierSort : public TFrmSortData {
    Q_OBJECT
public:
    explicit TFrmSupplierSort(QWidget* parent = nullptr) : TFrmSortData(CategoryKind::Supplier, parent) {}
};

}  // namespace qv
