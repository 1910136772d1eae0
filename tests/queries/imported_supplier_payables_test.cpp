// Suppliers brought in by the partner import are owed what their purchase
// receipts bill: the payables totals and the supplier statement show them
// without the partners being saved again by hand.
#include <gtest/gtest.h>

#include "components/memtable/mem_table.h"
#include "documents/bill_store.h"
#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "foundation/session.h"
#include "funds/partner_debt.h"
#include "masterdata/master_import.h"
#include "queries/funds/partner_debt_window.h"
#include "queries/funds/partner_statement_window.h"
#include "queries/query_registration_ui.h"
#include "shell/command_registry.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Holds the two steps the test builds on: partners come in through the import alone, and receipts
// are then saved under the imported codes. No partner is saved by hand in between, so whatever the
// payables need must come from these steps.
class ImportedSupplierPayablesTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        Session& s = session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 4;
        s.QuantityDecimals = 2;
        // The books start before the receipts of December 2026.
        s.BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        db().execute("INSERT INTO Storage (Id, Name) VALUES ('CK1', '一号仓')");
        db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三')");
        db().execute("INSERT INTO Goods (Id, Name, GsProp) VALUES ('T01', '扳手', '库存商品'), ('T02', '螺丝', '库存商品')");
        msgs().setFallback(Messages::Button::Ok);
    }

    // The shop's sheet of partners, imported with "供应商" set by default.
    void importPartners() {
        TWzMemTable sheet;
        for (const char* f : {"编码", "名称", "电话"}) sheet.AddFieldDef(QString::fromUtf8(f), ftString, 100);
        sheet.CreateTable();
        sheet.open();
        const QStringList rows[] = {{"G01", "华光五金", "0571-1"}, {"G02", "永固螺丝", "0571-2"}};
        for (const QStringList& r : rows) {
            sheet.append();
            // Values go in by position, so each row must follow the column order above: code,
            // name, telephone.
            for (int i = 0; i < r.size(); ++i) sheet.setValue(i, r[i]);
            sheet.post();
        }
        // Source titles and defaults go through UTF-8 because the sheet's titles are Chinese; the
        // field names are plain ASCII.
        const auto mapped = [](const char* field, const char* source, const char* def = "") {
            return ImportFieldMap{QString::fromLatin1(field), QString::fromLatin1(field), QString(),
                                  QString::fromUtf8(source), QString::fromUtf8(def)};
        };
        // Three fields are read from the sheet's columns. IsSupplier has no column there and takes
        // its default of 1, which makes both partners suppliers.
        const MasterImport::Result r =
            MasterImport(db(), QStringLiteral("Client"))
                .run({mapped("Id", "编码"), mapped("Name", "名称"), mapped("Tel", "电话"),
                      mapped("IsSupplier", "", "1")},
                     sheet, false);
        // ASSERT leaves only this helper, not the test that called it; the failure is still
        // recorded.
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }

    // A purchase receipt saved as the window saves it; its number.
    QString receipt(const QString& supplier, const QString& name, const QDate& date, const QString& goods,
                    double qty, double price) {
        Row line{{"GoodsId", goods}, {"StorageNo", "CK1"}, {"Quantity", qty}, {"Price", price}, {"Rebate", 0},
                 {"TaxRate", 0}};
        // Works out the line's amounts from quantity and price, with no rebate or tax: 100 at 20
        // gives 2000. It has to run before the line is copied into the list that is saved.
        LinePricing(db(), LinePricingProfile::purchaseReceipt()).recompute(line, "Quantity");
        PurchaseReceipt bill(db());
        bill.header.date = date;
        bill.header.supplierCode = supplier;
        bill.header.supplierName = name;
        bill.header.storageCode = "CK1";
        bill.header.storageName = "一号仓";
        bill.header.clerkCode = "E01";
        bill.header.clerkName = "张三";
        bill.header.invoiceType = "收据";
        Row master{{"BillNo", kNewBillNo}};
        QList<Row> lines{line};
        // A failed save gives an empty number, which the caller checks for and reports with the
        // last message. After a successful save the real number, which replaces the placeholder,
        // is read from the bill.
        if (!bill.SaveBill(BillState::Add, kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }
};

TEST_F(ImportedSupplierPayablesTest, PayablesAndTheStatementShowTheImportedSuppliers) {
    importPartners();
    // Three receipts of 4,400 in all.
    ASSERT_FALSE(receipt("G01", "华光五金", QDate(2026, 12, 1), "T01", 100, 20).isEmpty()) << msgs().lastText().toStdString();
    // 500 at 2 adds 1000 to the 2000 of the first receipt, so G01 is owed 3000; the next one, 700
    // at 2, makes 1400 for G02.
    ASSERT_FALSE(receipt("G01", "华光五金", QDate(2026, 12, 5), "T02", 500, 2).isEmpty()) << msgs().lastText().toStdString();
    ASSERT_FALSE(receipt("G02", "永固螺丝", QDate(2026, 12, 8), "T02", 700, 2).isEmpty()) << msgs().lastText().toStdString();

    // 应付款汇总, opened from the menu for the business year.
    registerQueryWindows();
    // The fill is copied out of the registry before the registrations are cleared, so it can still
    // be called, and nothing stays registered for later tests.
    const QueryFill fill = commands().queryFill(QStringLiteral("NQryPayTotal"));
    commands().clearRegistrations();
    ASSERT_TRUE(fill);
    auto* pay = new TFrmPay;
    // Called directly, without a main window or menu click, to load the window with the rows that
    // the menu entry would show.
    fill(nullptr, pay);
    QStringList rows;
    double total = 0;
    for (int i = 0; i < pay->ADOQueryBill.recordCount(); ++i) {
        rows << pay->ADOQueryBill.valueAt(i, "Supplier").toString() + "/" + pay->ADOQueryBill.valueAt(i, "Name").toString() +
                    "/" + QString::number(pay->ADOQueryBill.valueAt(i, "Thisnotpay").toDouble());
        total += pay->ADOQueryBill.valueAt(i, "TotalSum").toDouble();
    }
    // Nothing has been paid, so the open amount of each supplier is the sum of its receipts: 2000
    // + 1000 and 1400.
    EXPECT_EQ(rows, (QStringList{"G01/华光五金/3000", "G02/永固螺丝/1400"}));
    EXPECT_DOUBLE_EQ(total, 4400);
    // The window was never given a parent, so the test has to free it.
    delete pay;

    // The supplier statement of G01: opening 0, the two receipts, closing 3,000.
    TFrmPaySupplierDlt statement;
    // The name comes before the code here. The period starts on the day of the first receipt,
    // which must count as a movement and not go into the opening balance.
    ASSERT_TRUE(statement.showStatement("华光五金", "G01", QDate(2026, 12, 1), QDate(2026, 12, 14)));
    QStringList balances;
    for (int i = 0; i < statement.ADOQueryBill.recordCount(); ++i)
        balances << QString::number(statement.ADOQueryBill.valueAt(i, "Balance").toDouble());
    EXPECT_EQ(balances, (QStringList{"0", "2000", "3000", "3000"}));
    // The messages are not cleared anywhere in the test, so this covers the import, the three
    // saves and both windows.
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

}  // namespace
