#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "documents/assembly_bill.h"
#include "documents/bill_base_window.h"

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

class BillPartsGrid;
class TFrmSelectMixBill;
class TMyEdit;

// The assembly and disassembly window ("组 拆 单", module "FrmBillComb"): the
// upper grid (DBGrid2, "表格1") holds the goods that leave the out-warehouse,
// the lower grid (the base's DBGrid1, "表格2") the goods that enter the
// in-warehouse; each line keeps its own warehouse, the header's being the
// default of new lines. "调配料单(&O)" fills both grids from a batching
// recipe.
class TFrmBillComb : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillComb(QWidget* parent = nullptr);
    ~TFrmBillComb() override;

    QDateEdit* DateTime;
    TMyEdit* EditStorageOut;
    QToolButton* SpeedButton1;  // out-warehouse picker
    TMyEdit* EditStorageIn;
    QToolButton* SpeedButton3;  // in-warehouse picker
    TMyEdit* EditClerk;
    QToolButton* SpeedButton4;  // clerk picker
    QLineEdit* EditDept;
    QToolButton* SpeedButton2;  // department picker
    TMyEdit* EditOriginal;
    TMyEdit* EditRemark;
    QFrame* Panel6;             // the upper grid's totals
    QLabel* Label10;            // "数量合计:"
    QLineEdit* Edit11;
    QLabel* Label11;            // "金额合计:"
    QLineEdit* Edit12;
    QAction* Nbgsave1;          // "上表格保存"
    QAction* Nbgshow1;          // "上表格控制"

    AssemblyBill& bill() { return static_cast<AssemblyBill&>(store()); }
    BillPartsGrid& parts() { return *parts_; }

    bool BtAddClick() override;
    bool BtEditClick() override;
    bool BtCopyClick() override;
    bool BtSaveClick() override;

    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton2Click();
    // "调配料单(&O)": a recipe's parts into the upper grid, its product into
    // the lower one.
    void BtOrderClick();
    bool Nbgsave1Click();
    bool Nbgshow1Click();
    void DBSumList2SumListChanged();
    void DBGrid1DblClick() override;

    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;
    // Price of an upper-grid line just given its goods.
    virtual void FillComponentPrice(Row& line);

protected:
    BillTables DefaultTables() const override;
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    void BeforeSave() override;
    void CancelEdit() override;
    void SetBrowseButtons() override;
    PrintStatement PrintMasterStatement() override;
    void QuantityMenuAboutToShow() override;
    bool LineFieldSetText(const QString& field, const QString& text) override;
    QString headerStorageCode() const override;
    // Modal windows; tests replace them.
    virtual bool execMixPicker(TFrmSelectMixBill& picker);
    virtual bool execPartsLayoutEditor();

private:
    void stockMenuFor(const Row& line);
    void loadParts(const QString& billNo);

    std::unique_ptr<BillPartsGrid> parts_;
};

}  // namespace qv
