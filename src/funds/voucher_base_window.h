#pragma once

#include <QString>

#include "documents/line_entry.h"
#include "foundation/dataset.h"
#include "funds/money_bill_window.h"
#include "funds/voucher.h"

namespace qv {

// The base of the expense, other-income and other-expense vouchers: a header
// of the window's own controls (on Panel2) under the number, the line grid
// (item code, amount, summary) with its keys and pickers, the footer total,
// and the document buttons. Saving and deleting go through the kind's
// VoucherStore (numbering, transaction, posting); find, stepping through
// the stored vouchers, printing and the grid's layout are the base's.
//
// The window opens in browse with nothing shown, resting on the first
// stored voucher (Next shows the second). The lines on screen belong to the
// window: a save stores them under the voucher's own number, so a copy or a
// voucher left for another never moves a stored voucher's lines.
class TFrmBaseOther : public TMDIBaseMoneyBill {
    Q_OBJECT
public:
    TFrmBaseOther(const VoucherKind& kind, QWidget* parent = nullptr);
    ~TFrmBaseOther() override;

    // --- components added to the money-document base ---------------------------
    QLabel* Label9;       // "金额合计:"
    QLineEdit* Edit2;     // sum of the line amounts
    QAction* N1;          // "新增明细(F4)"

    // --- fields ------------------------------------------------------------------
    const VoucherKind& kind() const { return kind_; }
    QString ItemType;

    VoucherStore& store() { return static_cast<VoucherStore&>(*store_); }
    // The lines on screen (ADOqBillDlt): FareId, ItemSum, Brief.
    DataSet& lines() { return lines_; }
    BillLinesModel* linesModel() const { return model_; }

    // --- handlers ------------------------------------------------------------------
    bool BtAddClick() override;
    bool BtEditClick() override;
    bool BtCopyClick() override;
    bool DBGrid1KeyDown(QKeyEvent* event) override;
    void DBGrid1DblClick() override;
    void DBGrid1Exit() override;
    void N1Click();
    void N2Click() override;
    void DBSumList1SumListChanged() override;

protected:
    // --- what the windows give ---------------------------------------------------
    // Shows the store's header (after a find, a step, a drill-down).
    virtual void ShowHeader() {}
    // The header control a new or edited voucher starts in.
    virtual QWidget* FirstHeaderControl() const { return nullptr; }
    // The pickers of the line grid; tests replace them.
    virtual CodePick pickItem(const QString& typed, const QString& typeFilter);
    virtual CodePick pickBrief(const QString& typed);

    // --- hooks of the money-document base -------------------------------------------
    std::unique_ptr<FundStore> OpenStore(Database& db, const FundTables& tables) override;
    DataSet& lineData() override { return lines_; }
    bool lineTextEntered(const QString& field, const QString& text) override;
    QList<BillGridColumn> GridColumns(bool rebuilt) override;
    // Shows a voucher read back into the store; false when not stored.
    bool ShowDocument(const QString& fundBillNo) override;
    void OpenPrintQuery() override;
    bool hasEntries() override { return hasLines(); }
    void PrepareSave() override;
    bool lineMenuOffered() const override { return inEntryState(); }
    bool doubleClickField(const QString& field) const override;
    void InitForm() override;
    void BeforeSave() override;
    void CancelEdit() override;
    bool FormClose() override;

    bool hasLines() const;
    // The header's last control left by Enter: the grid's first column.
    void enterLines();

private:
    void itemTyped(const QString& code);
    void gridEnter();
    bool currentHasItem() const;
    void appendLine();
    void loadLines(const QList<Row>& rows);
    QList<Row> lineRows();

    const VoucherKind& kind_;
    DataSet lines_;
};

}  // namespace qv
