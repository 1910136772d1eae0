#pragma once

#include <QString>

#include "shell/base_cond_dialog.h"

class QLineEdit;
class QToolButton;

namespace qv {

// The conditions of the stock count's goods loader ("选择条件"): the
// warehouse (required, chosen with its picker), and optionally a goods
// category with its sub-categories, a goods code, part of a goods name and
// a least stock quantity. After OK the caller reads condition() (over the
// stock view QueryStock) and StorageCode, the picked warehouse's code,
// which is empty when the warehouse was typed instead of picked.
class TFrmStockCheckCond : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmStockCheckCond(QWidget* parent = nullptr);

    QLineEdit* EditStorage;
    QToolButton* SpeedButton4;  // warehouse picker
    QLineEdit* EditGoods;       // category: its name; its key is kept beside
    QToolButton* SpeedButton2;  // category tree
    QLineEdit* EditCode;
    QLineEdit* EditName;
    QLineEdit* EditQty;

    QString StorageCode;

    void SpeedButton4Click();
    void SpeedButton2Click();
    // Any change of the warehouse text drops the picked code.
    void EditStorageChange();
    // What the pickers give: the warehouse's name and code, the category's
    // name and key.
    void setPickedStorage(const QString& code, const QString& name);
    void setPickedCategory(const QString& key, const QString& name);
    QString storageHint() const { return storageHint_; }
    QString categoryKey() const { return categoryKey_; }

protected:
    bool makeCondition(Condition& cond) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QString storageHint_;
    QString categoryKey_;
};

}  // namespace qv
