/*
 * Supplies a concrete document window whose prices and dialogs are fixed, so the base window can
 * be tested without a person at the screen. The base drives it through virtual hooks: ShowBill and
 * CollectHeader carry the header between the two editors and the master row in opposite
 * directions, while FillLinePrice and QuantitySetText fill the line values. The picker returns a
 * prepared answer at once, and the search and print dialogs are shown without a modal loop and
 * handed to callbacks. A test therefore sets the answer or callback first, then acts, then reads
 * the counters.
 */
#pragma once

#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <functional>
#include <memory>

#include "components/report/print_format_manager_window.h"
#include "documents/bill_base_window.h"
#include "documents/find_bill_dialog.h"
#include "test_bills.h"

namespace qvtest {

// A small purchase-receipt-like window on the document base, as a document
// window would be written: a date and a supplier in the header, a price of
// 2.5 for every goods, amounts from the quantity, and the receipt's header
// print statement. Its pickers and modal windows are scripted.
class TestBillWindow : public qv::TMDIBaseBill {
public:
    explicit TestBillWindow(QWidget* parent = nullptr) : TMDIBaseBill(parent) {
        // The same code stands in the fixture's ModuleTable rows and in the tests' refuseRight
        // calls.
        setObjectName(QStringLiteral("FrmBillIn"));
        // The parent widget owns both editors under Qt's rules, so the plain pointers below must
        // not be deleted.
        EditDate = new QDateEdit(Panel2);
        EditDate->setObjectName(QStringLiteral("EditDate"));
        EditDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        EditSupplier = new QLineEdit(Panel2);
        EditSupplier->setObjectName(QStringLiteral("EditSupplier"));
        Panel2Layout()->addWidget(EditDate, 0, 0);
        Panel2Layout()->addWidget(EditSupplier, 0, 1);
    }

    QDateEdit* EditDate;
    QLineEdit* EditSupplier;
    // Points into the store made by CreateStore and does not own it; null until that call. Tests
    // use it to switch failures on and off.
    TestReceipt* receipt = nullptr;

    // Returned for each request until a test changes it: {true, 2, {}, "G2"} stands for one chosen
    // goods, {true, 1, {"G3", "G1"}, {}} for ticked goods, and {} for closing without a choice.
    qv::GoodsPickResult goodsAnswer;
    int goodsAsked = 0;
    std::function<void(qv::TFrmFindBill&)> onFind;
    std::function<void(qv::report::TFrmReport&)> onPrint;
    bool layoutEditorSaves = false;
    int printManagerShown = 0;

    using TMDIBaseBill::currentField;
    using TMDIBaseBill::focusField;
    using TMDIBaseBill::warnStockOnQuantityExit;

protected:
    qv::BillTables DefaultTables() const override {
        return {QStringLiteral("GoodsIn"), QStringLiteral("DetailGsIn"), QStringLiteral("BillNo")};
    }
    std::unique_ptr<qv::BillStore> CreateStore(qv::Database& db, const qv::BillTables&) override {
        auto store = std::make_unique<TestReceipt>(db);
        // Taken before the unique_ptr leaves with the return value; the pointer is good for as
        // long as the receiver keeps the store.
        receipt = store.get();
        return store;
    }
    void InitForm() override {
        TMDIBaseBill::InitForm();
        // Set after the base has run, so these values are the ones that stand.
        ReportClass = QStringLiteral("GoodsIn");
        PrintView = QStringLiteral("QueryInDlt");
        LastEntryField = QStringLiteral("Sums");
    }
    bool BtAddClick() override {
        // A refused add returns here, which leaves the date on screen alone.
        if (!TMDIBaseBill::BtAddClick()) return false;
        EditDate->setDate(qv::session().workDay());
        return true;
    }
    void SetBrowseButtons() override {
        TMDIBaseBill::SetBrowseButtons();
        // Empties the supplier but not the date; a call after ShowBill would blank the supplier
        // just shown.
        EditSupplier->clear();
    }
    void ShowBill() override {
        TMDIBaseBill::ShowBill();
        const qv::Row m = logic().currentMaster();
        EditSupplier->setText(qv::rowValue(m, QStringLiteral("Supplier")).toString());
        EditDate->setDate(qv::parseDate(qv::rowValue(m, QStringLiteral("Dates"))));
    }
    void CollectHeader() override {
        qv::DataSet& m = logic().master();
        // The row is put into edit state before the values are set, and post closes the change.
        m.edit();
        m.setValue(QStringLiteral("Dates"), qv::dateText(EditDate->date()));
        m.setValue(QStringLiteral("Supplier"), EditSupplier->text());
        m.post();
    }
    void FillLinePrice(qv::DataSet& lines) override {
        lines.setValue(QStringLiteral("Price"), 2.5);
        lines.setValue(QStringLiteral("StorageNo"), QStringLiteral("CK1"));
    }
    void QuantitySetText(qv::DataSet& lines, const QString& text) override {
        // The base stores the quantity first; the amount is then computed from the stored value.
        // "4" at price 2.5 gives 10, and the reverse order would multiply the old quantity.
        TMDIBaseBill::QuantitySetText(lines, text);
        lines.setValue(QStringLiteral("Sums"),
                       lines.value(QStringLiteral("Quantity")).toDouble() * lines.value(QStringLiteral("Price")).toDouble());
    }
    qv::PrintStatement PrintMasterStatement() override {
        // Gives one row per receipt with the totals of its lines: amounts 10 and 7 give 17. The
        // left join keeps a receipt whose supplier has no Client row, while the inner join gives
        // no row for a receipt without lines.
        return {QStringLiteral("SELECT a.BillNo AS 单号, a.Dates AS 录单日期, d.Name AS 供应商, SUM(b.Quantity) AS 总数量, "
                               "SUM(b.Sums) AS 总金额, a.Operator AS 操作员 FROM GoodsIn a "
                               "JOIN DetailGsIn b ON a.BillNo = b.BillNo LEFT JOIN Client d ON a.Supplier = d.Id "
                               "WHERE a.BillNo = :no GROUP BY a.BillNo"),
                {{QStringLiteral("no"), EditNo->text()}}};
    }
    qv::GoodsPickResult PickGoods(const qv::GoodsPickRequest&) override {
        ++goodsAsked;
        return goodsAnswer;
    }
    bool execFindDialog(qv::TFrmFindBill& dialog) override {
        dialog.show();
        if (onFind) onFind(dialog);
        // The script may already have closed the dialog through one of its buttons; otherwise it
        // is closed here. The result depends on a chosen number, not on how the dialog closed.
        if (dialog.isVisible()) dialog.close();
        return !dialog.FindBillNo.isEmpty();
    }
    void execPrintManager(qv::report::TFrmReport& dialog) override {
        // Counted before the callback runs, so a request is recorded even when no callback is set.
        ++printManagerShown;
        dialog.show();
        if (onPrint) onPrint(dialog);
        if (dialog.isVisible()) dialog.close();
    }
    bool execLayoutEditor() override { return layoutEditorSaves; }
};

}  // namespace qvtest
