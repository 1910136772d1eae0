#pragma once

#include <QString>
#include <memory>

#include "documents/bill_print.h"
#include "documents/bill_window_logic_layout.h"
#include "documents/line_entry.h"
#include "foundation/dataset.h"
#include "funds/fund_store.h"
#include "funds/voucher.h"
#include "shell/document_base_window.h"

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;

namespace qv {

namespace report {
class TFrmReport;
}
class TFrmFindFundBill;
class BillLinesModel;
class BillLinesDelegate;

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
class TFrmBaseOther : public TMDIBase {
    Q_OBJECT
public:
    TFrmBaseOther(const VoucherKind& kind, QWidget* parent = nullptr);
    ~TFrmBaseOther() override;

    // --- components added to the document base ---------------------------------
    QLabel* Label5;       // "单据编号:"
    QLineEdit* EditNo;
    QFrame* Panel2;
    QLabel* Label9;       // "金额合计:"
    QLineEdit* Edit2;     // sum of the line amounts
    QMenu* PopupMenu1;
    QAction* N1;          // "新增明细(F4)"
    QAction* N2;          // "删除明细(F3)"
    QGridLayout* Panel2Layout() const;

    // --- fields ------------------------------------------------------------------
    const VoucherKind& kind() const { return kind_; }
    QString MasterTable() const { return tables_.masterTable; }
    QString DetailTable() const { return tables_.detailTable; }
    QString CurFundBillNo() const { return store_ ? store_->CurFundBillNo : QString(); }
    QString ItemType;
    QString ReportClass;
    PrintStatement PrintMaster;
    PrintStatement PrintDetail;

    VoucherStore& store() { return *store_; }
    TQVExportStock& ExportStock() { return store_->ExportStock(); }
    // The lines on screen (ADOqBillDlt): FareId, ItemSum, Brief.
    DataSet& lines() { return lines_; }
    BillLinesModel* linesModel() const { return model_; }

    // --- handlers ------------------------------------------------------------------
    bool BtAddClick() override;
    bool BtEditClick() override;
    bool BtSaveClick() override;
    bool BtCopyClick() override;
    bool BtDeleteClick() override;
    bool BtFindClick() override;
    bool BtPrintClick() override;
    bool BtPriorClick() override;
    bool BtNextClick() override;
    bool BtFirstClick() override;
    bool BtLastClick() override;
    bool NbgsaveClick() override;
    bool NbgshowClick() override;
    bool DBGrid1KeyDown(QKeyEvent* event);
    void DBGrid1DblClick();
    void DBGrid1Exit();
    void N1Click();
    void N2Click();
    void DBSumList1SumListChanged();

    // Shows one stored voucher, for the drill-downs of other windows: a
    // voucher being entered is left first (asking when it has lines); false
    // when the user keeps it, or the voucher is not stored.
    bool ShowStoredBill(const QString& fundBillNo);

    QString currentField() const;
    void focusField(const QString& field);

protected:
    // --- what the windows give ---------------------------------------------------
    // Shows the store's header (after a find, a step, a drill-down).
    virtual void ShowHeader() {}
    // Puts the header controls into the store's header before a save.
    virtual void CollectHeader() {}
    // Empties the header (every return to browse, every new voucher).
    virtual void ClearHeader() {}
    // The header control a new or edited voucher starts in.
    virtual QWidget* FirstHeaderControl() const { return nullptr; }
    // The pickers of the line grid; tests replace them.
    virtual CodePick pickItem(const QString& typed, const QString& typeFilter);
    virtual CodePick pickBrief(const QString& typed);

    void InitForm() override;
    void SetBrowseButtons() override;
    bool BeforeEdit() override;
    void BeforeSave() override;
    void CancelEdit() override;
    bool EnterEditState() override;
    void EnterAddState() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual bool execFindDialog(TFrmFindFundBill& dialog);
    virtual void execPrintManager(report::TFrmReport& dialog);
    virtual bool execLayoutEditor();

    bool inEntryState() const { return EditState == DocState::Add || EditState == DocState::Edit; }
    bool hasLines() const;
    bool leaveEntry();
    void refreshSums();
    // Shows a voucher read back into the store; false when not stored.
    bool showVoucher(const QString& fundBillNo);
    // The header's last control left by Enter: the grid's first column.
    void enterLines();

private:
    void step(FundBillList::Move move);
    void applyGridColumns(const QList<BillGridColumn>& columns);
    bool textEntered(const QString& field, const QString& text);
    void itemTyped(const QString& code);
    void gridEnter();
    bool currentHasItem() const;
    void appendLine();
    void deleteLine();
    void loadLines(const QList<Row>& rows);
    QList<Row> lineRows();
    void openPrint();
    void showLineMenu(const QPoint& pos);
    void onFocusChanged(QWidget* old, QWidget* now);

    const VoucherKind& kind_;
    FundTables tables_;
    std::unique_ptr<VoucherStore> store_;
    std::unique_ptr<FundBillList> list_;
    DataSet lines_;
    BillLinesModel* model_ = nullptr;
    BillLinesDelegate* delegate_ = nullptr;
};

}  // namespace qv
