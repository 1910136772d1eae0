#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/recipe_bill.h"

class QDateEdit;
class QToolButton;

namespace qv {

class TFrmSelectMixBill;
class TMyEdit;

// The batching bill window ("成品配料单", module "FrmBillMix"): the recipe of
// a finished goods. Its list holds every recipe in date order; Find picks a
// recipe in the recipe picker. It posts nothing.
class TFrmBillMix : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillMix(QWidget* parent = nullptr);
    ~TFrmBillMix() override;

    QDateEdit* DateTime;
    TMyEdit* EditProcGoods;
    QToolButton* SpeedButton3;  // product picker
    QLineEdit* EditProcQty;
    TMyEdit* EditClerk;
    QToolButton* SpeedButton1;  // clerk picker
    TMyEdit* EditStorageOut;
    QToolButton* SpeedButton2;  // material warehouse picker
    TMyEdit* EditOriginal;
    TMyEdit* EditRemark;

    RecipeBill& bill() { return static_cast<RecipeBill&>(store()); }

    bool BtAddClick() override;
    bool BtEditClick() override;
    bool BtFindClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;

protected:
    BillTables DefaultTables() const override;
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    PrintStatement PrintMasterStatement() override;
    BillPrintJob printJob() override;
    void QuantityMenuAboutToShow() override { showBillStockMenu(); }
    bool LineFieldSetText(const QString& field, const QString& text) override;

    // The recipe picker of Find; tests replace it.
    virtual bool execRecipePicker(TFrmSelectMixBill& dialog);
    virtual CodePick pickProduct(const QString& typed);
    virtual CodePick pickClerk(const QString& typed);
};

}  // namespace qv
