#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "documents/find_bill.h"
#include "documents/line_entry.h"
#include "foundation/dataset_model.h"
#include "shell/root_window.h"
#include "foundation/sql_dataset.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv {

// "单据查询": finds a stored stock document of one kind. The caller sets the
// kind's tables, hides the partner controls for the kinds without a partner
// (findBillHidesPartner), shows it modally and reads the result:
//
//   TFrmFindBill dlg(this);
//   dlg.MasterTable = "GoodsIn";
//   dlg.DetailTable = "DetailGsIn";
//   dlg.exec();
//   if (!dlg.FindBillNo.isEmpty()) reload the range dlg.FindFrom..dlg.FindTo
//                                  and show dlg.FindBillNo
//
// It opens on the documents dated from the first of the business month to
// the business date; each search lists the documents meeting the conditions
// typed or picked. The list's columns follow the layout "FindBill", which
// the dialog saves (order and widths) when it closes. The amount column of
// the kinds whose amounts are costs is left out for a user without the
// cost right, in this dialog only.
class TFrmFindBill : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmFindBill(QWidget* parent = nullptr);
    ~TFrmFindBill() override;

    // In: the kind's tables.
    QString MasterTable;
    QString DetailTable;
    // Out: the chosen document's number (empty: nothing chosen) and the date
    // range of the list on screen.
    QString FindBillNo;
    QDate FindFrom;
    QDate FindTo;
    // The date range as the caption of a list shows it.
    QString FindCondition() const;

    // Components (object names as these names).
    QTableView* DBGrid1;
    QPushButton* bt_cancel;
    DataSetModel* DSFind;
    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* ed_billno;
    QLabel* Label2;
    QLabel* Label5;
    QDateEdit* Date1;
    QLabel* Label4;
    QDateEdit* Date2;
    QPushButton* bt_find;
    SqlDataSet* ADOqFind;
    QPushButton* bt_ok;
    QLabel* LbObj;
    QLineEdit* EditObj;
    QToolButton* SBtObj;
    QLabel* Label3;
    QLineEdit* Ed_Goods;
    QToolButton* SpeedButton1;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLineEdit* EditDept;
    QLineEdit* EditClerk;
    QLineEdit* EditRem;
    QToolButton* SbtDept;
    QToolButton* SbtClerk;
    QToolButton* Sbtinterface;

    // The conditions as typed and picked (a picked record's code is kept in
    // its edit's tool tip and dropped when the text is changed otherwise).
    FindBillInput input() const;

    void bt_findClick();
    void bt_okClick();
    void SBtObjClick();
    void SpeedButton1Click();
    void SbtDeptClick();
    void SbtClerkClick();
    void SbtinterfaceClick();

    // The pickers the buttons open.
    enum class Picker { Supplier, Client, Goods, Department, Clerk };

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    // Every way of closing ends here: the layout is saved, and anything but
    // OK leaves nothing chosen.
    void done(int result) override;

    // Shows a picker modally with the typed text; an empty code: nothing
    // chosen. Tests replace it.
    virtual CodePick pick(Picker which, const QString& typed);
    // The layout editor over "FindBill"; true when a change was saved.
    virtual bool editLayout();

private:
    void layOutGrid();
    void saveLayout();
    void setPicked(QLineEdit* edit, const CodePick& picked);
    void runSearch(const FindBillInput& in);

    std::unique_ptr<FindBillQuery> query_;
};

// "单据查询" of money documents (receipts, payments, expenses, other income
// and expenses, bank transfers). The caller sets MasterTable, shows it
// modally and reads FindBillNo (the chosen FundBillNo, empty: nothing).
class TFrmFindFundBill : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmFindFundBill(QWidget* parent = nullptr);
    ~TFrmFindFundBill() override;

    QString MasterTable;
    // The master column holding the partner or clerk: Client, Supplier or Clerk.
    QString PartnerField;
    QString FindBillNo;

    QTableView* DBGrid1;
    QPushButton* bt_cancel;
    DataSetModel* DSFind;
    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* ed_billno;
    QLabel* Label2;
    QLabel* Label5;
    QDateEdit* Date1;
    QLabel* Label4;
    QDateEdit* Date2;
    SqlDataSet* ADOqFind;
    QPushButton* Bt_ok;
    QLabel* LbObj;
    QLineEdit* EditObj;
    QToolButton* SBtObj;
    QPushButton* bt_find;

    void bt_findClick();
    void Bt_okClick();
    void SBtObjClick();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void done(int result) override;

    // The partner picker of the kind (supplier, client or employee).
    virtual CodePick pick(const QString& typed);

private:
    void run(const Condition& c);
    std::unique_ptr<FindFundBillQuery> query_;
};

}  // namespace qv
