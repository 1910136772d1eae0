#pragma once

#include "queries/conditions/date_cond_dialog.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialogs of the document query: conditions on the masters of
// one document kind (alias a): date range, part of the number, partner,
// salesman, warehouse, exact department and audit state. A field whose
// column the master lacks goes through the kind's lines (a warehouse is
// always a line's) or is not shown. No caption is built.
class TFrmBillCondBase : public TFrmBaseDateCond {
    Q_OBJECT
public:
    enum class Partner { None, Supplier, Client };
    enum class Stores { One, Transfer, None };

    QLineEdit* EditBillNo = nullptr;
    TCodeEdit* EditPartner = nullptr;      // EditSupplier / EditClient
    TCodeEdit* EditOperationer = nullptr;  // salesman (clerk of the kinds without one)
    TCodeEdit* EditStorage = nullptr;      // EditStorage / EditStorage1
    TCodeEdit* EditStorage2 = nullptr;
    TCodeEdit* EditClerk = nullptr;        // transfers
    QLineEdit* EditDept = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QRadioButton* Chk1 = nullptr;
    QRadioButton* Chk2 = nullptr;
    QRadioButton* Chk3 = nullptr;

    // The line table the warehouse fields look into.
    void setLineTable(const QString& table) { lineTable_ = table; }

protected:
    TFrmBillCondBase(QWidget* parent, Partner partner, bool salesman, Stores stores, bool salesmanIsClerk,
                     const QString& lineTable);
    bool makeCondition(Condition& c) override;

private:
    Partner partner_;
    bool salesmanIsClerk_;
    Stores stores_;
    QString lineTable_;
};

// Purchase receipts and returns.
class TFrmInCondDlt1 : public TFrmBillCondBase {
    Q_OBJECT
public:
    explicit TFrmInCondDlt1(QWidget* parent = nullptr);
};
// Sales issues and returns.
class TFrmOutCondDlt1 : public TFrmBillCondBase {
    Q_OBJECT
public:
    explicit TFrmOutCondDlt1(QWidget* parent = nullptr);
};
// Transfers: outgoing and incoming warehouse, clerk.
class TFrmMoveCondDlt1 : public TFrmBillCondBase {
    Q_OBJECT
public:
    explicit TFrmMoveCondDlt1(QWidget* parent = nullptr);
};
// The single-warehouse stock documents.
class TFrmStockCondDlt1 : public TFrmBillCondBase {
    Q_OBJECT
public:
    explicit TFrmStockCondDlt1(QWidget* parent = nullptr);
};
// Goods borrowed in and lent out: their masters hold a clerk only, so the
// partner is not asked and "业务员：" filters the clerk.
class TFrmOutOrderCond1 : public TFrmBillCondBase {
    Q_OBJECT
public:
    explicit TFrmOutOrderCond1(QWidget* parent = nullptr);
};
class TFrmInOrderCond1 : public TFrmBillCondBase {
    Q_OBJECT
public:
    explicit TFrmInOrderCond1(QWidget* parent = nullptr);
};

}  // namespace qv
