#pragma once

#include <QString>

#include "shell/base_cond_dialog.h"

class QLineEdit;
class QToolButton;

namespace qv {

// The goods loader of the opening stock entry ("选择条件"): the warehouse to
// load for (required; its picker leaves the code beside the name, typing
// drops it), and optionally a supplier, a goods code, part of a name and a
// category with its sub-categories. After OK the caller reads condition()
// (over Goods) and StorageCode, the picked warehouse's code.
class TFrmStockFirstCond : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmStockFirstCond(QWidget* parent = nullptr);

    QLineEdit* EditStorage;
    QToolButton* SpeedButton4;  // warehouse picker
    QLineEdit* EditCode;
    QLineEdit* EditName;
    QLineEdit* EditGoods;       // category: its name; its key is kept beside
    QToolButton* SpeedButton2;  // category tree
    QLineEdit* EditSupplier;
    QToolButton* SpeedButton3;  // supplier picker

    QString StorageCode;
    bool Confirmed = false;

    void SpeedButton4Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // What the pickers give: name in the edit, code or key beside it.
    void setPickedStorage(const QString& code, const QString& name);
    void setPickedSupplier(const QString& code, const QString& name);
    void setPickedCategory(const QString& key, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    bool makeCondition(Condition& cond) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QString storageHint_;
    QString supplierHint_;
    QString categoryKey_;
};

// The filter of the opening stock list ("选择条件"): warehouse, goods and
// goods category, each by its picker (the code or key kept beside the
// name) or typed as a code. After OK the caller reads condition() (over
// QueryFirstStock); an empty dialog selects every row.
class TFrmStockFirstCond1 : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmStockFirstCond1(QWidget* parent = nullptr);

    QLineEdit* EditStorage;
    QToolButton* SpeedButton4;  // warehouse picker
    QLineEdit* EditCode;
    QToolButton* SpeedButton1;  // goods picker
    QLineEdit* EditGoods;
    QToolButton* SpeedButton2;  // category tree

    void SpeedButton4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void setPickedStorage(const QString& code, const QString& name);
    void setPickedGoods(const QString& code, const QString& name);
    void setPickedCategory(const QString& key, const QString& name);

protected:
    bool makeCondition(Condition& cond) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QString storageHint_;
    QString goodsHint_;
    QString categoryKey_;
};

}  // namespace qv
