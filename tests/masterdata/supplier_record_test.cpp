// The supplier register (table Supplier) and the supplier card.
#include "masterdata/supplier_record.h"
#include "partner_test_support.h"
#include "foundation/code_cascade.h"
#include "foundation/session.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::countOf;
using qvtest::EditRun;

namespace {

// Covers the supplier register through SupplierEditor, and the functions that work without an
// editor: the delete refusal, the quick find and the supplier card. Editor tests seed Supplier,
// run an EditRun and read back the record, the tables or the messages. The other tests call the
// functions directly on seeded rows. The supplier card is the odd one out, as it reads and writes
// the Client table and depends on the edit right of the partner list.
class SupplierRecordTest : public qvtest::AcctSetFixture {
protected:
    void addSupplier(const QString& id, const QString& name) {
        qvtest::addRecord(db(), QStringLiteral("Supplier"), id, name);
    }
};

// Both seeding and checking in the rename test go through this list, so a column that a rename
// should newly cover has to be added here to be tested.
const qvtest::CodeColumns kSupplierColumns{{"GoodsIn", "Supplier"},   {"GoodsInOrder", "Supplier"},
                                                      {"GoodsInT", "Supplier"},  {"GoodsPay", "Supplier"},
                                                      {"MonAccount", "Supplier"}, {"SupplierPrice", "Supplier"}};

}  // namespace

// A duplicate code empties the code edit for a new supplier, and empties and focuses it for an
// edited one; the warehouse editor does the latter in both cases. The long code is S followed by
// 30 digits, 31 characters in all.
TEST_F(SupplierRecordTest, ChecksAndWhatTheyDoToTheCodeEdit) {
    addSupplier(QStringLiteral("S1"), QStringLiteral("甲"));
    addSupplier(QStringLiteral("S2"), QStringLiteral("乙"));
    using E = RecordRefusal::CodeEdit;
    qvtest::expectSaveRefusals<SupplierEditor>(
        msgs(), QStringLiteral("Supplier"), QStringLiteral("S1"),
        {
            {"", "丙", true, "供应商编码和名称必须填写！", true, E::Keep},
            {"S3", "", false, "供应商编码和名称必须填写！", true, E::Keep},
            {"S234567890123456789012345678901", "丙", true, "供应商编码不能超过30位！", true, E::Keep},
            {"S2", "丙", true, "该供应商已有重码！请重新录入", false, E::Empty},
            {"S2", "甲", false, "该供应商已有重码！请重新录入", false, E::EmptyAndFocus},
        });
}

TEST_F(SupplierRecordTest, NewSupplierAndSaveAndAdd) {
    addSupplier(QStringLiteral("G009"), QStringLiteral("甲"));
    addSupplier(QStringLiteral("G020"), QStringLiteral("乙"));
    EditRun<SupplierEditor> run(QStringLiteral("Supplier"));
    // The switch sits on the editor here, where warehouses use the session, and must be set before
    // add() makes the proposal.
    run.editor.AutoCode = true;
    run.add();
    // G020 is the greatest code, and 020 plus one is 021.
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("G021"));
    EXPECT_EQ(run.get(QStringLiteral("FirstOwe")).toDouble(), 0.0);
    // The supplier saved takes a code below the greatest; the next proposal
    // still follows the greatest code of the register.
    run.set(QStringLiteral("Id"), QStringLiteral("G010"));
    run.set(QStringLiteral("Name"), QStringLiteral("丙"));
    run.set(QStringLiteral("FirstOwe"), 250.5);
    // The category lives in two members of the editor, not in fields of the record. Saving writes
    // them to SortCode and SortName, which the row read back below confirms.
    run.editor.SortKey = QStringLiteral("01");
    run.editor.SortText = QStringLiteral("原料");
    ASSERT_TRUE(run.saveAdd());
    // Following the code just saved would give G011, as it does for warehouses.
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("G021"));
    EXPECT_EQ(run.get(QStringLiteral("FirstOwe")).toDouble(), 0.0);
    // The next supplier starts in use: 停用 is never left unset.
    EXPECT_FALSE(run.get(QStringLiteral("IsStop")).isNull());
    EXPECT_EQ(run.get(QStringLiteral("IsStop")).toInt(), 0);
    // Without the copy the category is dropped along with the other entries, so the next supplier
    // does not inherit it unnoticed.
    EXPECT_TRUE(run.editor.SortText.isEmpty());
    const Row saved = db().row(QStringLiteral("SELECT * FROM Supplier WHERE Id = 'G010'"));
    // FirstDate is not set anywhere in this test, so it has to be filled in without the user.
    EXPECT_EQ(saved.value(QStringLiteral("FirstDate")).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(saved.value(QStringLiteral("FirstOwe")).toDouble(), 250.5);
    EXPECT_EQ(saved.value(QStringLiteral("SortCode")).toString(), QStringLiteral("01"));
    EXPECT_EQ(saved.value(QStringLiteral("SortName")).toString(), QStringLiteral("原料"));

    // With the copy, the supplier just saved is copied, its debt included.
    run.data.cancel();
    run.editor.CopyPrevious = true;
    run.edit(QStringLiteral("G010"));
    // Stopped on purpose: the copy takes name, debt and category, but the next supplier must still
    // start with IsStop at 0.
    run.set(QStringLiteral("IsStop"), 1);
    ASSERT_TRUE(run.saveAdd());
    EXPECT_EQ(run.get(QStringLiteral("Name")).toString(), QStringLiteral("丙"));
    EXPECT_EQ(run.get(QStringLiteral("FirstOwe")).toDouble(), 250.5);
    EXPECT_EQ(run.get(QStringLiteral("IsStop")).toInt(), 0);
    // The category follows the copy, whereas it was emptied above when CopyPrevious was not set.
    EXPECT_EQ(run.editor.SortText, QStringLiteral("原料"));
}

TEST_F(SupplierRecordTest, RenameRewritesTheSupplierSide) {
    addSupplier(QStringLiteral("S1"), QStringLiteral("甲"));
    qvtest::seedColumns(db(), kSupplierColumns, QStringLiteral("S1"));
    // Client-side columns are not the supplier register's.
    qvtest::seedRow(db(), QStringLiteral("GoodsOut"), QStringLiteral("Client"), QStringLiteral("S1"));
    EditRun<SupplierEditor> run(QStringLiteral("Supplier"));
    run.edit(QStringLiteral("S1"));
    run.set(QStringLiteral("Id"), QStringLiteral("S2"));
    ASSERT_TRUE(run.save()) << msgs().lastText().toStdString();
    qvtest::expectEachHoldsOnce(db(), kSupplierColumns, QStringLiteral("S2"));
    // The one place left is the client column, which shows that a rename goes by column and not by
    // finding the code anywhere.
    EXPECT_EQ(qvtest::columnsHolding(db(), QStringLiteral("S1")), QStringList{"GoodsOut.Client"});
}

// Only S1 has a receipt in GoodsIn and is refused. S2 appears in GoodsPay alone, a column that a
// rename rewrites but that does not block a delete. An empty text means the delete may go ahead.
TEST_F(SupplierRecordTest, DeleteRefusedWhileReceiptsNameIt) {
    addSupplier(QStringLiteral("S1"), QStringLiteral("甲"));
    addSupplier(QStringLiteral("S2"), QStringLiteral("乙"));
    // Entered with the partner of the same code: still a receipt of S1.
    qvtest::seedRow(db(), QStringLiteral("GoodsIn"), QStringLiteral("Supplier"), QStringLiteral("S1"));
    qvtest::seedRow(db(), QStringLiteral("GoodsPay"), QStringLiteral("Supplier"), QStringLiteral("S2"));
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Supplier, QStringLiteral("S1")), QStringLiteral("该供应商还有业务数据,不能删除!"));
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Supplier, QStringLiteral("S2")), QString());
}

TEST_F(SupplierRecordTest, QuickFindByTextOrCategory) {
    db().execute(QStringLiteral("INSERT INTO Supplier (Id, Name, SortCode) VALUES ('A1', '原料一', '01'), "
                                "('A2', '辅料', '0101'), ('B1', '包装', '02'), ('C%', '百分', '03')"));
    // The clause and its parameters come from one Condition and must be passed together. Sorting
    // by Id makes the lists comparable.
    auto find = [&](const QString& text, const QString& key) {
        const Condition c = supplierFindCondition(text, key);
        QStringList ids;
        for (const Row& r :
             db().rows(QStringLiteral("SELECT Id FROM Supplier") + c.whereClause() + QStringLiteral(" ORDER BY Id"), c.params))
            ids << r.value(QStringLiteral("Id")).toString();
        return ids;
    };
    EXPECT_EQ(find(QStringLiteral("料"), QString()), (QStringList{"A1", "A2"}));
    // The name matches A1 only. A2 comes in through its category 0101, which begins with 01, so a
    // key also finds the categories below it.
    EXPECT_EQ(find(QStringLiteral("原料"), QStringLiteral("01")), (QStringList{"A1", "A2"}));
    // Text and category are alternatives: B1 matches by name, the other two by category. Joined
    // with AND, the result would be empty.
    EXPECT_EQ(find(QStringLiteral("包"), QStringLiteral("01")), (QStringList{"A1", "A2", "B1"}));
    // The percent sign is searched for as a character. As a wildcard it would match all four
    // suppliers.
    EXPECT_EQ(find(QStringLiteral("%"), QString()), QStringList{"C%"});
}

TEST_F(SupplierRecordTest, SupplierCardRemarks) {
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name, Tel, Remarks) VALUES ('P1', '供方', '88', '旧')"));
    Row r = supplierCardPartner(db(), QStringLiteral("供方"), QStringLiteral("P1"));
    EXPECT_EQ(r.value(QStringLiteral("Tel")).toString(), QStringLiteral("88"));
    // The first text may be the code as well as the name, here with no second value to help.
    r = supplierCardPartner(db(), QStringLiteral("P1"), QString());
    EXPECT_EQ(r.value(QStringLiteral("Name")).toString(), QStringLiteral("供方"));
    // No match gives an empty row.
    EXPECT_TRUE(supplierCardPartner(db(), QStringLiteral("X"), QStringLiteral("Y")).isEmpty());

    // A quote in the remarks is kept as typed.
    EXPECT_TRUE(saveSupplierCardRemarks(db(), QStringLiteral("P1"), QStringLiteral("按'月'结")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'P1'")).toString(),
              QStringLiteral("按'月'结"));
    // A successful save is silent. This has to be checked before the refusal below adds its
    // message.
    EXPECT_TRUE(msgs().texts().isEmpty());

    // Without the partner list's edit right nothing is written.
    refuseRight(QStringLiteral("FrmClientData"), QStringLiteral("REdit"));
    EXPECT_FALSE(saveSupplierCardRemarks(db(), QStringLiteral("P1"), QStringLiteral("新")));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有修改权限!"));
    // The earlier remarks are still there, so the right is tested before anything is written.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'P1'")).toString(),
              QStringLiteral("按'月'结"));
}
