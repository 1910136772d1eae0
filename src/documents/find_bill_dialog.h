#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "documents/find_bill.h"
#include "documents/line_entry.h"
#include "foundation/dataset_model.h"
#include "shell/root_window.h"
#include "foundation/sql_dataset.h"

class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv {

class StepScheduler;

// What both "单据查询" dialogs share: the search panel's first rows (the
// number, the dates, the partner with its picker), the list of found
// documents with OK and Cancel, the colours, the opening on the business
// month and what closing leaves chosen.
class TFrmFindBillBase : public TFrmBaseD {
    Q_OBJECT
public:
    ~TFrmFindBillBase() override;

    // In: the kind's master table.
    QString MasterTable;
    // Out: the chosen document's number (empty: nothing chosen).
    QString FindBillNo;

    // Components (object names as these names). The list and its buttons
    // come with addFoundList, the find button with the dialog.
    QTableView* DBGrid1 = nullptr;
    QPushButton* bt_cancel = nullptr;
    DataSetModel* DSFind = nullptr;
    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* ed_billno;
    QLabel* Label2;
    QLabel* Label5;
    QDateEdit* Date1;
    QLabel* Label4;
    QDateEdit* Date2;
    QPushButton* bt_find = nullptr;
    SqlDataSet* ADOqFind = nullptr;
    QLabel* LbObj;
    QLineEdit* EditObj;
    QToolButton* SBtObj;

protected:
    // The panel up to the partner's picker, laid out in its first three rows
    // (`panelGrid()`); `keyField` is the list's field that OK hands back.
    TFrmFindBillBase(QWidget* parent, const QString& billNoTitle, const QString& partnerTitle,
                     const QString& keyField);
    QGridLayout* panelGrid() const { return panelGrid_; }
    // The list of found documents and the OK/Cancel row under the panel;
    // returns the OK button (`okName`). A double click or Enter on the list
    // chooses its current row.
    QPushButton* addFoundList(const char* okName);
    // The business month up to the business date.
    void showBusinessMonth();
    // The find button's check before the search reads the panel: the
    // typing in the dates ends (a date half typed is refused, named) and a
    // range that ends before it starts is refused (acceptDateRange). False:
    // nothing is searched and the list stays.
    bool findAccepted();
    // Runs `open` on the list; a failed search empties it and shows why.
    // The steps a list read in steps has left are read from the event loop.
    void openFound(const std::function<void()>& open);
    // The list's current document is chosen and the dialog accepted.
    void chooseCurrent();
    // Shows a picked record: its name as the text, its code in the tool tip
    // (after the text: a changed text drops the code). Nothing when no code.
    static void setPicked(QLineEdit* edit, const CodePick& picked);
    // The partner picked (the edit keeps the focus); nothing when no code.
    void setPickedPartner(const CodePick& picked);

    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    // Anything but OK leaves nothing chosen.
    void done(int result) override;

private:
    QGridLayout* panelGrid_;
    QString keyField_;
    StepScheduler* steps_ = nullptr;
};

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
class TFrmFindBill : public TFrmFindBillBase {
    Q_OBJECT
public:
    explicit TFrmFindBill(QWidget* parent = nullptr);
    ~TFrmFindBill() override;

    // In: the kind's detail table (MasterTable: its master table).
    QString DetailTable;
    // Out (besides FindBillNo): the date range of the list on screen.
    QDate FindFrom;
    QDate FindTo;
    // The date range as the caption of a list shows it.
    QString FindCondition() const;

    QPushButton* bt_ok;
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
    void runSearch(const FindBillInput& in);

    std::unique_ptr<FindBillQuery> query_;
};

// "单据查询" of money documents (receipts, payments, expenses, other income
// and expenses, bank transfers). The caller sets MasterTable, shows it
// modally and reads FindBillNo (the chosen FundBillNo, empty: nothing).
class TFrmFindFundBill : public TFrmFindBillBase {
    Q_OBJECT
public:
    explicit TFrmFindFundBill(QWidget* parent = nullptr);
    ~TFrmFindFundBill() override;

    // The master column holding the partner or clerk: Client, Supplier or Clerk.
    QString PartnerField;

    QPushButton* Bt_ok;

    void bt_findClick();
    void Bt_okClick();
    void SBtObjClick();

protected:
    void InitForm() override;

    // The partner picker of the kind (supplier, client or employee).
    virtual CodePick pick(const QString& typed);

private:
    void run(const Condition& c);
    std::unique_ptr<FindFundBillQuery> query_;
};

}  // namespace qv
