#pragma once

#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/stock_doc_condition.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;
class TGoodsSelector;

// What the condition dialogs of the stock documents without a partner
// share: the dates, the bill number, the goods selector, one or two
// warehouses with their pickers, the department and the clerk, model,
// standard and brand. Each dialog reads its fields into a StockDocInput and
// builds its condition from it; a field a dialog lacks stays empty.
class TFrmStockDocCond : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmStockDocCond(QWidget* parent = nullptr);

    QLineEdit* EditBillNo = nullptr;
    TGoodsSelector* Goods = nullptr;
    TCodeEdit* EditGoods = nullptr;
    QLineEdit* EditModel = nullptr;
    QLineEdit* EditStd = nullptr;
    QLineEdit* EditBrand = nullptr;

    virtual StockDocInput input() const;

protected:
    // The bill number row and the goods selector's rows.
    void addHeadRows(const QString& billLabel);
    void addBillRow(const QString& label);
    // The goods edit with its picker and choices (TGoodsSelector).
    void addGoodsRows(bool twoChoices);
    // A warehouse edit holding a code, with its picker button.
    TCodeEdit* addStorageRow(const char* name, const char* button, const QString& label, QToolButton** picker);
    // The department edit (EditDept): its picker, given the typed text,
    // puts the chosen department's code into it.
    QLineEdit* addDepartmentRow(const QString& label, const char* button, QToolButton** picker);
    // The clerk edit (EditClerk): its picker shows the employee's name and
    // holds the code; `keepsCode`: typing over the name keeps that code.
    TCodeEdit* addClerkRow(const QString& label, const char* button, bool keepsCode, QToolButton** picker);
    // Model, standard and brand.
    void addDescriptionRows();
    // The fields of this base that a dialog has (its warehouse, department
    // and clerk edits included) read into `in`.
    void readCommon(StockDocInput& in) const;

    TCodeEdit* storageEdit_ = nullptr;
    QLineEdit* departmentEdit_ = nullptr;
    TCodeEdit* clerkEdit_ = nullptr;
};

// "仓  库：" (TFrmStockCondDlt): the stock-count and cost-adjustment
// queries, and the base of the other receipt and issue dialogs.
class TFrmStockCondDlt : public TFrmStockDocCond {
    Q_OBJECT
public:
    explicit TFrmStockCondDlt(QWidget* parent = nullptr);

    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;

    StockDocInput input() const override;

protected:
    bool makeCondition(Condition& cond) override;
};

// "调出仓：", "调入仓：" (TFrmMoveCondDlt): the transfer query.
class TFrmMoveCondDlt : public TFrmStockDocCond {
    Q_OBJECT
public:
    explicit TFrmMoveCondDlt(QWidget* parent = nullptr);

    TCodeEdit* EditStorage1;
    QToolButton* SpeedButton4;
    TCodeEdit* EditStorage2;
    QToolButton* SpeedButton1;

    StockDocInput input() const override;

protected:
    bool makeCondition(Condition& cond) override;
};

// The other issue (`issue`) or receipt dialog: the single-warehouse dialog
// with the type, the department and the clerk.
class TFrmOtherStockCondDlt : public TFrmStockCondDlt {
    Q_OBJECT
public:
    TFrmOtherStockCondDlt(bool issue, QWidget* parent);

    QComboBox* EditType;
    QLineEdit* EditDept;
    QToolButton* SpeedButton1;
    TCodeEdit* EditClerk;  // keeps a picked code when typed over
    QToolButton* SpeedButton3;

    StockDocInput input() const override;

protected:
    bool makeCondition(Condition& cond) override;

private:
    bool issue_;
};

class TFrmOtherOutCondDlt : public TFrmOtherStockCondDlt {
    Q_OBJECT
public:
    explicit TFrmOtherOutCondDlt(QWidget* parent = nullptr) : TFrmOtherStockCondDlt(true, parent) {}
};

class TFrmOtherInCondDlt : public TFrmOtherStockCondDlt {
    Q_OBJECT
public:
    explicit TFrmOtherInCondDlt(QWidget* parent = nullptr) : TFrmOtherStockCondDlt(false, parent) {}
};

// The borrowing queries: bill number, goods, warehouse, movement type,
// counterparty, model, standard, brand; no caption.
class TFrmBorrInOutCondDlt : public TFrmStockDocCond {
    Q_OBJECT
public:
    explicit TFrmBorrInOutCondDlt(QWidget* parent = nullptr);

    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    QComboBox* CbxInType;
    QLineEdit* EditDept;
    QToolButton* SpeedButton1;

    StockDocInput input() const override;

protected:
    bool makeCondition(Condition& cond) override;
};

// The production receipt and material queries: bill number, goods,
// warehouse, department (exact), clerk (keeps a picked code when typed
// over), model, standard, brand.
class TFrmProdInCond : public TFrmStockDocCond {
    Q_OBJECT
public:
    explicit TFrmProdInCond(QWidget* parent = nullptr);

    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    QLineEdit* EditDept;
    QToolButton* SpeedButton1;
    TCodeEdit* EditClerk;
    QToolButton* SpeedButton3;

protected:
    bool makeCondition(Condition& cond) override;
};

// The assembly query: goods by code (the picker shows the name) or by
// category (the tree in its ordinary mode), warehouse, clerk, department
// (exact), bill number.
class TFrmCombCondDlt : public TFrmStockDocCond {
    Q_OBJECT
public:
    explicit TFrmCombCondDlt(QWidget* parent = nullptr);

    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    TCodeEdit* EditClerk;
    QToolButton* SpeedButton1;
    QLineEdit* EditDept;
    QToolButton* SpeedButton3;

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
