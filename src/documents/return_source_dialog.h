#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "documents/line_entry.h"
#include "documents/return_source.h"
#include "foundation/database.h"
#include "shell/root_window.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qv {

class SqlDataSet;
class StepScheduler;

// "单据查询" of the returns: a bill to return and the lines to take from it.
// The caller may set ObjCode / ObjName (only that partner's bills are listed
// at first), shows it modally and, when SelBillNo is not empty, reads
// ObjCode, ObjName and the ticked rows of AdoqFindDlt:
//
//   TFrmFindInBill dlg(this);
//   dlg.ObjCode = supplierCode; dlg.ObjName = supplierName;
//   dlg.exec();
//   if (!dlg.SelBillNo.isEmpty()) for (const Row& l : dlg.AdoqFindDlt) if (l["IsSelect"]) ...
//
// The lines are a copy: ticks and quantities changed in the dialog stay in
// AdoqFindDlt and are never written. Moving to another bill lists its lines
// afresh, unticked.
class TFrmFindReturnBill : public TFrmBaseD {
    Q_OBJECT
public:
    ~TFrmFindReturnBill() override;

    // In and out: the partner. Out: the chosen bill (empty: none).
    QString ObjCode;
    QString ObjName;
    QString SelBillNo;
    // The chosen bill's lines with the user's ticks (IsSelect) and changes.
    QList<Row> AdoqFindDlt;

    QGroupBox* GroupBox1;  // "查询条件"
    QLabel* Label1;
    QDateEdit* Date1;      // "开始日期："
    QLabel* Label2;
    QDateEdit* Date2;      // "结束日期："
    QLabel* Label3;
    QLineEdit* ed_billno;  // "单号/票号："
    QLabel* LbObj;
    QLineEdit* EditObj;
    QToolButton* SBtObj;
    QLabel* Label4;
    QLineEdit* EditGoods;  // "商  品"
    QToolButton* SpeedButton1;
    QPushButton* bt_find;
    QTableWidget* DBGrid1;  // bills
    QTableWidget* DBGrid2;  // lines of the current bill
    QPushButton* BtAll;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;

    // The bills on the list, in its order.
    const QList<Row>& bills() const { return bills_; }
    // Moves the list to a bill (its lines are listed afresh).
    void selectBill(int row);

    void bt_findClick();
    void bt_okClick();
    void BtAllClick();
    void SBtObjClick();
    void SpeedButton1Click();

protected:
    TFrmFindReturnBill(ReturnSourceKind kind, QWidget* parent);
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void done(int result) override;
    // The partner and goods pickers; tests replace them.
    virtual CodePick pickPartner(const QString& typed);
    virtual CodePick pickGoods(const QString& typed);

private:
    // Lists the bills of a search: at once for a short period, else from
    // the event loop as the lines are read in steps (the list then shows
    // them when the last step is in).
    void findBills(const ReturnSourceSearch& search, bool exactPartner = false);
    void showBills(const QList<Row>& rows);
    void showLines();
    void lineEdited(int row, int column);
    ReturnSourceSearch search() const;

    ReturnSourceQuery query_;
    SqlDataSet* found_;
    StepScheduler* steps_;
    QList<Row> bills_;
    bool filling_ = false;
};

// Purchase receipts, for purchase returns.
class TFrmFindInBill : public TFrmFindReturnBill {
    Q_OBJECT
public:
    explicit TFrmFindInBill(QWidget* parent = nullptr);

protected:
    CodePick pickPartner(const QString& typed) override;
};

// Sales issues, for sales returns.
class TFrmFindOutBill : public TFrmFindReturnBill {
    Q_OBJECT
public:
    explicit TFrmFindOutBill(QWidget* parent = nullptr);

protected:
    CodePick pickPartner(const QString& typed) override;
};

}  // namespace qv
