/*
 * Prepares the database rows that the bill window tests run on: goods, partners, clerks, the
 * tables of the receipt module and its line layout. SetUp writes them with plain SQL once the base
 * fixture is ready, so tests can lean on fixed ids such as G1, S01 and E01. Receipts take another
 * road: storeReceipt saves them through a TestReceipt on the same database, so numbers and stock
 * follow from a real save.
 */
#pragma once

#include <QDate>
#include <QStringList>

#include "doc_fixture.h"
#include "documents/bill_store.h"
#include "foundation/session.h"
#include "test_bills.h"

namespace qvtest {

// An account set with goods, partners and clerks, the metadata of the
// purchase receipt window (its tables and line layout), and helpers that
// store receipts directly.
class BillWindowFixture : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // Set again before each test, so a limit lowered in one test body does not carry over to
        // the next.
        qv::session().MaxBillRows = 80;
        goods("G1", QStringLiteral("螺丝"), "6901");
        goods("G2", QStringLiteral("螺母"), "6902");
        // This barcode equals the id of the second goods, so the text "G2" fits two rows; the
        // window tests that type G2 expect the goods with that id.
        goods("G3", QStringLiteral("垫片"), "G2");
        goods("SV", QStringLiteral("运费"), "", QStringLiteral("服务/劳务"));
        // std::pair deduces const char* for both members whatever the literal's length, which
        // gives the list one element type. The names are UTF-8 bytes, hence fromUtf8 before
        // binding.
        for (const auto& [id, name] : {std::pair{"S01", "华东五金"}, std::pair{"S02", "华南机电"}, std::pair{"C01", "东方商场"}})
            db().execute("INSERT INTO Client (Id, Name, Tel, Addr, IsClient, IsSupplier) VALUES (:i, :n, '0571-1', '杭州', 1, 1)",
                         {{"i", id}, {"n", QString::fromUtf8(name)}});
        for (const auto& [id, name] : {std::pair{"E01", "张三"}, std::pair{"E02", "李四"}})
            db().execute("INSERT INTO Operationer (Id, Name) VALUES (:i, :n)", {{"i", id}, {"n", QString::fromUtf8(name)}});
        db().execute("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) VALUES "
                     "('FrmBillIn', 'GoodsIn', 1), ('FrmBillIn', 'DetailGsIn', 0)");
        db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, IsKey) VALUES ('GoodsIn', 'BillNo', 1)");
        // The line layout: a hidden column (Remarks1) still prints.
        db().execute("DELETE FROM TableStructure WHERE TableCode = 'DetailGsIn'");
        // Each entry holds the field, its two captions and IsVisible. Nine of the ten are visible,
        // the column count the window test expects.
        const QList<QStringList> layout{
            {"ItemIndex", "序号", "序号", "1"},     {"GoodsId", "商品编号", "商品编号", "1"},
            {"GoodsName", "商品名称", "商品名称", "1"}, {"Unit", "单位", "单位", "1"},
            {"StorageNo", "仓库", "仓库编号", "1"},   {"Quantity", "数量", "数量", "1"},
            {"Price", "单价", "单价", "1"},         {"Sums", "金额", "金额", "1"},
            {"TaxRate", "税率", "税率", "1"},       {"Remarks1", "备注1", "附注", "0"}};
        // Width and order derive from the index: GoodsId at i = 1 gets width 61 and order 2.
        for (int i = 0; i < layout.size(); ++i)
            db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, "
                         "TableOrder, IsVisible, isshow) VALUES ('DetailGsIn', :c, :n, :b, :w, :o, :v, 1)",
                         {{"c", layout[i][0]}, {"n", layout[i][1]}, {"b", layout[i][2]}, {"w", 60 + i},
                          {"o", i + 1}, {"v", layout[i][3].toInt()}});
    }

    void goods(const QString& id, const QString& name, const QString& barcode,
               const QString& kind = QStringLiteral("库存商品")) {
        db().execute("INSERT INTO Goods (Id, Name, Barcode, Unit, Model, QtyRate, GsProp, InPrice) "
                     "VALUES (:i, :n, :b, '个', :m, 1, :k, 2)",
                     {{"i", id}, {"n", name}, {"b", barcode}, {"m", QStringLiteral("M-") + id}, {"k", kind}});
    }

    // Stores a receipt of the given header and lines; returns its number.
    QString storeReceipt(const QDate& date, const QList<qv::Row>& lines, const QString& supplier = "S01",
                         const QString& extraField = {}, const QVariant& extraValue = {}) {
        TestReceipt bill(db());
        qv::Row master = billMaster(date, "Supplier", supplier);
        master.insert("Operationer", "E01");
        if (!extraField.isEmpty()) master.insert(extraField, extraValue);
        // A copy that Save may change without touching the caller's list.
        QList<qv::Row> ls = lines;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value;
        // after a failed save the caller still gets a number back.
        EXPECT_TRUE(bill.Save(qv::BillState::Add, qv::kNewBillNo, master, ls));
        return bill.CurrentBillNo();
    }
};

}  // namespace qvtest
