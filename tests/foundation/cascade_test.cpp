// Code renames rewrite every copy of a code; delete guards refuse while a
// reference remains.
#include <gtest/gtest.h>

#include "foundation/code_cascade.h"
#include "foundation/database.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Table and column are listed as a pair because one table may hold the same code in two places:
// DetailGsM carries StorageNo1 and StorageNo2, so it needs two entries.
struct Column {
    const char* table;
    const char* column;
};

}  // namespace

// plant() puts a code into one column, renameInTransaction() runs the rename, and holders()
// searches the whole schema for a value instead of a fixed list. A column missing from a case's
// list therefore shows up as a mismatch.
class CascadeTest : public qvtest::AcctSetFixture {
protected:
    // Inserts a row holding `value` in `column`, filling the other required
    // columns with values of their own (AcctInfo's one row is updated).
    void plant(const QString& table, const QString& column, const QString& value) {
        // The UPDATE has no WHERE and relies on the row already being there; on an empty table
        // nothing would be planted, and the later comparison with holders() would fail.
        if (table == QLatin1String("AcctInfo")) {
            db().execute(QStringLiteral("UPDATE AcctInfo SET %1 = :v").arg(column), {{"v", value}});
            return;
        }
        // cols, marks and p grow in step: the n-th column, its placeholder and its bound value
        // belong together, starting with the column under test.
        QStringList cols{column};
        QStringList marks{QStringLiteral(":v")};
        Params p{{"v", value}};
        for (const Row& c : db().rows("SELECT name, \"notnull\" AS nn, dflt_value, pk FROM pragma_table_info(:t)", {{"t", table}})) {
            const QString name = c.value("name").toString();
            // The column under test is already in the list and would otherwise be named twice;
            // nullable columns can stay NULL. SQLite ignores case in column names, so the
            // comparison does too.
            if (name.compare(column, Qt::CaseInsensitive) == 0 || c.value("nn").toInt() == 0) continue;
            // Taken before cols grows, so the first filler is f1, the second f2, and no key
            // collides with "v".
            const QString key = QStringLiteral("f%1").arg(cols.size());
            cols << name;
            marks << QLatin1Char(':') + key;
            // The counter gives every filler a different value (F1, F2, ...), so repeated rows for
            // one table do not clash on a key, and no filler equals a code such as old1 or NEW1.
            p.insert(key, QStringLiteral("F%1").arg(++filler_));
        }
        // Identifiers cannot be bound, so table and column names are spliced into the text while
        // the values still go through p.
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", ")), p);
    }

    // Every text column of every table holding `value`, as "Table.Column".
    QStringList holders(const QString& value) {
        QStringList out;
        // The filter leaves out SQLite's own tables, such as sqlite_sequence.
        for (const Row& t : db().rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
            const QString table = t.value("name").toString();
            for (const QString& c : db().columns(table))
                if (db().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(table, c), {{"v", value}}))
                    out << table + QLatin1Char('.') + c;
        }
        // Sorted so that the result can be compared with another sorted list, whatever order the
        // schema gives its tables in.
        out.sort();
        return out;
    }

    // renameCode() throws when no transaction is open, so the helper opens one. If the rename
    // throws, commit() is skipped and the destructor of t ends the transaction without keeping the
    // changes.
    void renameInTransaction(CodeKind kind, const QString& from, const QString& to) {
        Transaction t(db());
        renameCode(db(), kind, from, to);
        t.commit();
    }

    // Shared by every plant() call within a test; GoogleTest builds a new fixture object for each
    // test, so it starts again from 0.
    int filler_ = 0;
};

TEST_F(CascadeTest, RenamingACodeRewritesEveryCopyAndLeavesNothingBehind) {
    // Each kind with every column that holds a copy of its code, including
    // orders, production, recipes and assembly rows.
    struct Case {
        CodeKind kind;
        // Used only to label a failing expectation.
        const char* name;
        // Must be complete: holders() has to return exactly this set, before the rename for the
        // old code and after it for the new one. The client and supplier lists overlap on purpose
        // of the check, for example in GoodsIn.Supplier and GsInOutDlt.Client.
        std::vector<Column> columns;
    } cases[] = {
        {CodeKind::Storage, "warehouse",
         {{"DetailChgPrice", "StorageNo"}, {"DetailGsC", "StorageNo"},     {"DetailGsIn", "StorageNo"},
          {"DetailGsInT", "StorageNo"},    {"DetailGsM", "StorageNo1"},    {"DetailGsM", "StorageNo2"},
          {"DetailGsO", "StorageNo"},      {"DetailGsOutT", "StorageNo"},  {"DetailOtherIn", "StorageNo"},
          {"DetailOtherOut", "StorageNo"}, {"FirstStock", "StorageNo"},    {"GoodsStock", "StorageNo"},
          {"GsInOutDlt", "StorageNo"},     {"DetailMatOut", "StorageNo"},  {"DetailMatIn", "StorageNo"},
          {"DetailProdIn", "StorageNo"},   {"DetailBorrOut", "StorageNo"}, {"DetailBorrIn", "StorageNo"},
          {"DetailInOrder", "StorageNo"},  {"DetailOutOrder", "StorageNo"}, {"DetailGsMix", "StorageNo"},
          {"DetailComb1", "StorageNo"},    {"DetailComb2", "StorageNo"},   {"AcctInfo", "SelStorage"}}},
        {CodeKind::Goods, "goods",
         {{"DetailGsIn", "GoodsId"},     {"DetailGsInT", "GoodsId"},   {"DetailGsO", "GoodsId"},
          {"DetailGsOutT", "GoodsId"},   {"DetailGsM", "GoodsId"},     {"DetailGsC", "GoodsId"},
          {"DetailOtherIn", "GoodsId"},  {"DetailOtherOut", "GoodsId"}, {"DetailChgPrice", "GoodsId"},
          {"FirstStock", "GoodsId"},     {"GsInOutDlt", "GoodsId"},    {"GoodsStock", "GoodsId"},
          {"ClientPrice", "GoodsId"},    {"SupplierPrice", "GoodsId"}, {"DetailMatOut", "GoodsId"},
          {"DetailMatIn", "GoodsId"},    {"DetailBorrIn", "GoodsId"},  {"DetailBorrOut", "GoodsId"},
          {"DetailInOrder", "GoodsId"},  {"DetailOutOrder", "GoodsId"}, {"DetailProdIn", "GoodsId"},
          {"DetailGsMix", "GoodsId"},    {"DetailComb1", "GoodsId"},   {"DetailComb2", "GoodsId"},
          {"GoodsMix", "ProcGoodsId"}}},
        {CodeKind::Client, "client",
         {{"GoodsOut", "Client"},      {"GoodsOutOrder", "Client"}, {"GoodsOutT", "Client"},
          {"GoodsGet", "Client"},      {"MonAccount", "Client"},    {"ClientPrice", "Client"},
          {"GoodsIn", "Supplier"},     {"GoodsInOrder", "Supplier"}, {"GoodsInT", "Supplier"},
          {"GoodsPay", "Supplier"},    {"MonAccount", "Supplier"},  {"SupplierPrice", "Supplier"},
          {"Goods", "Supplier"},       {"GsInOutDlt", "Client"}}},
        {CodeKind::Supplier, "supplier",
         {{"GoodsIn", "Supplier"}, {"GoodsInOrder", "Supplier"}, {"GoodsInT", "Supplier"}, {"GoodsPay", "Supplier"},
          {"MonAccount", "Supplier"}, {"SupplierPrice", "Supplier"}, {"Goods", "Supplier"}, {"GsInOutDlt", "Client"}}},
        {CodeKind::Operationer, "employee",
         {{"GoodsIn", "Operationer"},  {"GoodsInOrder", "Operationer"}, {"GoodsInT", "Operationer"},
          {"GoodsOut", "Operationer"}, {"GoodsOutOrder", "Operationer"}, {"GoodsOutT", "Operationer"},
          {"GoodsBank", "Clerk"},      {"GoodsCheck", "Clerk"},   {"GoodsFare", "Clerk"},    {"GoodsGet", "Clerk"},
          {"GoodsIncome", "Clerk"},    {"GoodsMove", "Clerk"},    {"GoodsOtherIn", "Clerk"}, {"GoodsOtherOut", "Clerk"},
          {"GoodsPay", "Clerk"},       {"GoodsOutcome", "Clerk"}, {"GoodsMatOut", "Clerk"},  {"GoodsMatIn", "Clerk"},
          {"GoodsProdIn", "Clerk"},    {"GoodsBorrOut", "Clerk"}, {"GoodsBorrIn", "Clerk"},  {"GoodsMix", "Operationer"},
          {"GoodsChgPrice", "Clerk"},  {"GoodsComb", "Clerk"}}},
        {CodeKind::Account, "account",
         {{"GoodsBank", "AccountNo1"}, {"GoodsBank", "AccountNo2"}, {"GoodsGet", "AccountNo"},
          {"GoodsPay", "AccountNo"},   {"GoodsIncome", "AccountNo"}, {"GoodsOutcome", "AccountNo"},
          {"GoodsFare", "AccountNo"},  {"FundGetPayDlt", "AccountNo"}, {"AccountSet", "Id"},
          {"GoodsIn", "AccountNo"},    {"GoodsOut", "AccountNo"},   {"GoodsInOrder", "AccountNo"},
          {"GoodsOutOrder", "AccountNo"}, {"MonBalance", "AccountNo"}, {"DltAccount", "AccountId"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Rows of earlier kinds stay in the database, so each kind gets codes of its own: old1 and
        // NEW1 for the first, old2 and NEW2 for the second.
        const QString oldCode = QStringLiteral("old%1").arg(++n);
        const QString newCode = QStringLiteral("NEW%1").arg(n);
        QStringList planted;
        for (const Column& col : c.columns) {
            plant(QLatin1String(col.table), QLatin1String(col.column), oldCode);
            planted << QLatin1String(col.table) + QLatin1Char('.') + QLatin1String(col.column);
        }
        // holders() names a column once however many rows match, so a pair listed twice must count
        // once here as well.
        planted.removeDuplicates();
        planted.sort();
        // Checked before the rename, since a plant that failed to store the code would make the
        // check for leftovers below pass for nothing. ASSERT stops the test there.
        ASSERT_EQ(holders(oldCode), planted) << c.name;

        // Typed in another case: the same code.
        renameInTransaction(c.kind, oldCode.toUpper(), newCode);
        EXPECT_EQ(holders(oldCode), QStringList()) << c.name;
        // Equality works both ways: no listed column was missed, and the new code turned up
        // nowhere else.
        EXPECT_EQ(holders(newCode), planted) << c.name;
    }
}

// The code to rename stands in StorageNo1 of one row and in StorageNo2 of two others. With A
// renamed to Z, A>B becomes Z>B, B>A becomes B>Z and C>A becomes C>Z, while B and C stay.
TEST_F(CascadeTest, TransferRowsFollowBothWarehouses) {
    db().execute("INSERT INTO DetailGsM (BillNo, ItemIndex, GoodsId, StorageNo1, StorageNo2) VALUES "
                 "('DB2612140000001', 1, 'G1', 'A', 'B'), ('DB2612140000001', 2, 'G1', 'B', 'A'), "
                 "('DB2612140000002', 1, 'G1', 'C', 'A')");
    renameInTransaction(CodeKind::Storage, "A", "Z");
    // The inner query sorts by bill and line so that all three rows can be compared as one string.
    EXPECT_EQ(db().scalar("SELECT group_concat(StorageNo1 || '>' || StorageNo2, ' ') FROM "
                          "(SELECT * FROM DetailGsM ORDER BY BillNo, ItemIndex)")
                  .toString(),
              "Z>B B>Z C>Z");
}

TEST_F(CascadeTest, RenameRunsOnlyInsideTheCallersTransaction) {
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo) VALUES ('G1', 'A')");
    EXPECT_THROW(renameCode(db(), CodeKind::Storage, "A", "B"), std::logic_error);
    // The refusal must come before any write, so the row still has its old code.
    EXPECT_TRUE(db().exists("SELECT 1 FROM GoodsStock WHERE StorageNo = 'A'"));

    // A failing statement leaves the rollback to the caller: nothing changes.
    db().execute("INSERT INTO AccountSet (Id) VALUES ('现金'), ('银行')");
    db().execute("INSERT INTO GoodsGet (FundBillNo, AccountNo) VALUES ('SK261214001', '现金')");
    // t lives inside the try block, so it is destroyed while DbError unwinds, and the transaction
    // is already over when the checks after the catch run. An exception of another type would not
    // be caught and would fail the test.
    try {
        Transaction t(db());
        db().execute("UPDATE FirstAccount SET Id = '银行' WHERE Id = '现金'");
        // Shows that the rename joins a transaction that already has a statement in it.
        EXPECT_EQ(db().transactionDepth(), 1);
        renameCode(db(), CodeKind::Account, "现金", "银行");  // AccountSet already has 银行
        t.commit();
        FAIL() << "renaming onto an existing account must fail";
    } catch (const DbError&) {
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    // The bill still names the old account and both accounts still exist, so no part of the failed
    // rename was kept.
    EXPECT_EQ(db().scalar("SELECT AccountNo FROM GoodsGet").toString(), "现金");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AccountSet").toInt(), 2);

    // Nothing to do for an unchanged or empty old code; an empty new code is refused.
    Transaction t(db());
    EXPECT_EQ(renameCode(db(), CodeKind::Storage, "A", "A"), 0);
    EXPECT_EQ(renameCode(db(), CodeKind::Storage, "", "B"), 0);
    EXPECT_THROW(renameCode(db(), CodeKind::Storage, "A", ""), std::invalid_argument);
    // The invalid_argument above did not close the transaction; ending it is left to t.
    EXPECT_EQ(db().transactionDepth(), 1);
}

// Only an exact SortCode counts: G1 and G3 under 01 are rewritten, which gives the result 2, while
// G2 under the subcategory 0101 keeps its name. Unlike renameCode(), the call needs no transaction
// opened by the caller.
TEST_F(CascadeTest, RenamingACategoryRewritesTheNameOfItsOwnRecords) {
    db().execute("INSERT INTO Goods (Id, SortCode, SortName) VALUES ('G1', '01', '五金'), ('G2', '0101', '螺丝'), "
                 "('G3', '01', '五金')");
    EXPECT_EQ(renameCategory(db(), CategoryKind::Goods, "01", "五金工具"), 2);
    EXPECT_EQ(db().scalar("SELECT group_concat(SortName, ',') FROM (SELECT SortName FROM Goods ORDER BY Id)").toString(),
              "五金工具,螺丝,五金工具");
}

// Each case asks twice, before and after its reference row is inserted, so the refusal is shown to
// come from that row. The rows stay for later cases, so each case uses a code of its own.
// Lower-case g1 and s1 in the references check that codes match regardless of case.
TEST_F(CascadeTest, DeleteGuardsRefuseWhileAReferenceRemains) {
    struct Case {
        CodeKind kind;
        const char* code;
        const char* reference;  // statement that makes the code referenced
        // Compared in full, because the text depends on what holds the code: an account used in a
        // bill and one with only a monthly balance get different messages.
        const char* message;
    } cases[] = {
        {CodeKind::Goods, "G1", "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('g1', 'W1', 5)",
         "该商品还有库存数量,不能删除!"},
        {CodeKind::Goods, "G2", "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('G2', 'W1', -0.5)",
         "该商品还有库存数量,不能删除!"},
        {CodeKind::Supplier, "S1", "INSERT INTO GoodsIn (BillNo, Supplier) VALUES ('JH1', 's1')",
         "该供应商还有业务数据,不能删除!"},
        {CodeKind::Client, "C1", "INSERT INTO GoodsOut (BillNo, Client) VALUES ('XS1', 'C1')",
         "该单位还有业务数据,不能删除!"},
        // A partner used only as the supplier of a purchase receipt.
        {CodeKind::Client, "C2", "INSERT INTO GoodsIn (BillNo, Supplier) VALUES ('JH2', 'C2')",
         "该单位还有业务数据,不能删除!"},
        {CodeKind::Operationer, "E1", "INSERT INTO GoodsIn (BillNo, Operationer) VALUES ('JH3', 'E1')",
         "该员工还有业务数据,不能删除!"},
        {CodeKind::Operationer, "E2", "INSERT INTO GoodsOut (BillNo, Operationer) VALUES ('XS2', 'E2')",
         "该员工还有业务数据,不能删除!"},
        // Any stock row, even one of quantity 0.
        {CodeKind::Storage, "W9", "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('G9', 'W9', 0)",
         "该仓库还有数据,不能删除!"},
        {CodeKind::Account, "现金", "INSERT INTO GoodsBank (FundBillNo, AccountNo1, AccountNo2) VALUES ('YH1', '银行', '现金')",
         "该帐户还有业务数据!"},
        {CodeKind::Account, "银行2", "INSERT INTO GoodsFare (FundBillNo, AccountNo) VALUES ('FY1', '银行2')",
         "该帐户还有业务数据!"},
        {CodeKind::Account, "银行3", "INSERT INTO MonBalance (Years, Months, AccountNo) VALUES (2026, 11, '银行3')",
         "该帐户已经有月结数据!"},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        // An empty string means that deletion is allowed.
        EXPECT_EQ(deleteRefusal(db(), c.kind, code), QString()) << c.code;
        db().execute(QString::fromUtf8(c.reference));
        EXPECT_EQ(deleteRefusal(db(), c.kind, code), QString::fromUtf8(c.message)) << c.code;
        // Emptied so that the count of one below covers this call alone.
        msgs().clear();
        EXPECT_FALSE(CanDeleteCode(db(), c.kind, code)) << c.code;
        // ASSERT rather than EXPECT, because first() below must not be called on an empty list.
        ASSERT_EQ(msgs().shown().size(), 1) << c.code;
        EXPECT_EQ(msgs().lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(msgs().shown().first().caption, "信息");
    }
    // Stock rows that hold nothing do not keep goods.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES ('G5', 'W1', 0, 0)");
    msgs().clear();
    EXPECT_TRUE(CanDeleteCode(db(), CodeKind::Goods, "G5"));
    EXPECT_TRUE(msgs().shown().isEmpty());
}

// A key covers the records whose SortCode begins with it. 0201 contains 01 but does not begin with
// it; 010203 falls under 01 and 0102 but not under 0103. Read as a wildcard, 0_ would match the 02
// of 0201, so that row also exposes an unescaped key.
TEST_F(CascadeTest, CategoryGuardLooksAtTheSubtreeOnly) {
    struct Case {
        CategoryKind kind;
        const char* table;
        const char* message;
    } cases[] = {{CategoryKind::Goods, "Goods", "该类别还有商品数据,不能删除!"},
                 {CategoryKind::Client, "Client", "该类别还有单位数据,不能删除!"},
                 {CategoryKind::Supplier, "Supplier", "该类别还有供应商数据,不能删除!"}};
    for (const auto& c : cases) {
        // A record of another branch whose key merely contains "01".
        db().execute(QStringLiteral("INSERT INTO %1 (Id, SortCode) VALUES ('x1', '0201')").arg(QLatin1String(c.table)));
        EXPECT_EQ(categoryDeleteRefusal(db(), c.kind, "01"), QString()) << c.table;
        // "_" and "%" in a key are literal.
        EXPECT_EQ(categoryDeleteRefusal(db(), c.kind, "0_"), QString()) << c.table;
        db().execute(QStringLiteral("INSERT INTO %1 (Id, SortCode) VALUES ('x2', '010203')").arg(QLatin1String(c.table)));
        EXPECT_EQ(categoryDeleteRefusal(db(), c.kind, "01"), QString::fromUtf8(c.message)) << c.table;
        EXPECT_EQ(categoryDeleteRefusal(db(), c.kind, "0102"), QString::fromUtf8(c.message)) << c.table;
        EXPECT_EQ(categoryDeleteRefusal(db(), c.kind, "0103"), QString()) << c.table;
        msgs().clear();
        // The category guard with a message box must agree with categoryDeleteRefusal() and show
        // the same text.
        EXPECT_FALSE(CanDeleteCategory(db(), c.kind, "01"));
        EXPECT_EQ(msgs().lastText(), QString::fromUtf8(c.message));
    }
}

// An account can be edited until a monthly balance exists for it. A stock row can be deleted only
// when both its quantity and its cost are zero.
TEST_F(CascadeTest, AccountEditAndStockRowGuards) {
    EXPECT_TRUE(CanEditAccount(db(), "现金"));
    db().execute("INSERT INTO MonBalance (Years, Months, AccountNo, LastSum) VALUES (2026, 11, '现金', 10)");
    msgs().clear();
    EXPECT_FALSE(CanEditAccount(db(), "现金"));
    EXPECT_EQ(msgs().lastText(), "该帐户已经有月结数据,不能修改了!");

    struct Case {
        double quantity;
        double costSum;
        // Either figure is enough to refuse: a cost of 0.01 with no quantity left blocks deletion,
        // and so do negative figures.
        bool refused;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 0.01, true}, {-2, -4, true}};
    int n = 0;
    for (const auto& c : cases) {
        // A separate goods code for each case, G1 to G4, keeps one stock row from deciding the
        // result of another.
        const QString goods = QStringLiteral("G%1").arg(++n);
        db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES (:g, 'W1', :q, :s)",
                     {{"g", goods}, {"q", c.quantity}, {"s", c.costSum}});
        // The row is stored under upper-case codes and looked up in lower case, so both the goods
        // code and the warehouse code must match regardless of case.
        EXPECT_EQ(stockRowDeleteRefusal(db(), goods.toLower(), "w1"),
                  c.refused ? QStringLiteral("库存数量或金额不为零,不能删除!") : QString())
            << c.quantity << " " << c.costSum;
    }
}
