// Employees: the dialog's checks, proposed codes, the copy of the employee
// saved last, the rename of a code in every document, the quick search.
#include "masterdata/employee_record.h"
#include "partner_test_support.h"
#include "foundation/code_cascade.h"
#include "foundation/session.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::countOf;
using qvtest::EditRun;

namespace {

// Fixture for the employee tests. addEmployee puts a bare code and name into Operationer ahead of
// an EditRun, so that the editor meets employees already on file when it checks for duplicates,
// proposes the next code or renames one.
class EmployeeRecordTest : public qvtest::AcctSetFixture {
protected:
    void addEmployee(const QString& id, const QString& name) {
        qvtest::addRecord(db(), QStringLiteral("Operationer"), id, name);
    }
};

// Pairs of table and column that hold an employee code: 21 in all, six named Operationer and 15
// named Clerk. Both rename tests seed from this list, so a column missing here gets no old code
// planted and the tests cannot notice that a rename skipped it.
const qvtest::CodeColumns kEmployeeColumns{
    {"GoodsBank", "Clerk"},        {"GoodsCheck", "Clerk"},        {"GoodsFare", "Clerk"},
    {"Goodsget", "Clerk"},         {"GoodsIn", "Operationer"},     {"GoodsIncome", "Clerk"},
    {"GoodsInOrder", "Operationer"}, {"GoodsInT", "Operationer"},  {"GoodsMove", "Clerk"},
    {"GoodsOtherIn", "Clerk"},     {"GoodsOtherOut", "Clerk"},     {"GoodsOut", "Operationer"},
    {"GoodsOutOrder", "Operationer"}, {"GoodsOutT", "Operationer"}, {"GoodsPay", "Clerk"},
    {"GoodsOutcome", "Clerk"},     {"GoodsMatOut", "Clerk"},       {"GoodsMatIn", "Clerk"},
    {"GoodsProdIn", "Clerk"},      {"GoodsBorrOut", "Clerk"},      {"GoodsBorrIn", "Clerk"}};

}  // namespace

TEST_F(EmployeeRecordTest, ChecksShowTheirMessages) {
    addEmployee(QStringLiteral("001"), QStringLiteral("张三"));
    addEmployee(QStringLiteral("002"), QStringLiteral("李四"));
    // A case either adds a new employee or edits 001. An empty text stands for input that passes,
    // as when 001 is changed to the free code 009.
    struct Case {
        const char* code;
        const char* name;
        bool adding;
        const char* text;
    };
    const Case cases[] = {
        {"", "王五", true, "操作员编码和名称必须填写！"},
        {"003", "", true, "操作员编码和名称必须填写！"},
        {"0000000000000000000000000000001", "王五", true, "操作员编码不能超过30位！"},
        {"002", "王五", true, "该操作员已有重码！请重新录入"},
        {"002", "张三", false, "该操作员已有重码！请重新录入"},
        {"009", "张三", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EditRun<EmployeeEditor> run(QStringLiteral("Operationer"));
        if (c.adding)
            run.add();
        else
            run.edit(QStringLiteral("001"));
        run.set(QStringLiteral("Id"), QString::fromUtf8(c.code));
        run.set(QStringLiteral("Name"), QString::fromUtf8(c.name));
        EXPECT_EQ(run.editor.validate().text, QString::fromUtf8(c.text));
    }
    // Leaving the code edit names the employee, not the operator.
    EditRun<EmployeeEditor> run(QStringLiteral("Operationer"));
    run.add();
    EXPECT_EQ(run.editor.codeExit(QStringLiteral("001")).text, QStringLiteral("该员工已有重码！请重新录入"));
}

// Codes run E01, E02, E03, E04: each saveAdd stores the current employee and opens the next one,
// filled from the stored row while CopyPrevious is on.
TEST_F(EmployeeRecordTest, SaveAndAddCopiesTheEmployeeJustSaved) {
    session().AutoCodeEmployee = true;
    addEmployee(QStringLiteral("E01"), QStringLiteral("先前"));
    // Gives E01 a phone and position that differ from the values typed below, so a copy taken from
    // E01 instead of E02 would show.
    db().execute(QStringLiteral("UPDATE Operationer SET Tel = '999', Posi = '旧职位' WHERE Id = 'E01'"));
    EditRun<EmployeeEditor> run(QStringLiteral("Operationer"));
    run.editor.CopyPrevious = true;
    // The row current before the dialog opened is not what gets copied.
    run.edit(QStringLiteral("E01"));
    run.data.cancel();
    run.add();
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("E02"));
    const QList<QPair<QString, QString>> values{
        {"Name", "张三"},       {"Sax", "男"},         {"Department", "销售部"}, {"Yearmonth", "198001"},
        {"Tel", "0571-1"},      {"Htel", "13900000000"}, {"Posi", "经理"},     {"Addr", "杭州"},
        {"CardId", "330100"},   {"Type", "业务员"},     {"InDate", "2020-01-02"}, {"ContractDate", "2021-03-04"}};
    for (const auto& [f, v] : values) run.set(f, v);
    // Set on the source so that the zero expected in the copy proves a reset, not a value that was
    // never there.
    run.set(QStringLiteral("IsStop"), true);
    ASSERT_TRUE(run.saveAdd());
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("E03"));
    for (const auto& [f, v] : values) EXPECT_EQ(run.get(f).toString(), v) << f.toStdString();
    // toInt() gives 0 for a null value too, so the null check is needed to tell a stored 0 from an
    // unset field.
    EXPECT_FALSE(run.get(QStringLiteral("IsStop")).isNull());
    EXPECT_EQ(run.get(QStringLiteral("IsStop")).toInt(), 0);

    // Without the copy the new employee starts empty.
    run.editor.CopyPrevious = false;
    // The current row is E03, still unsaved and filled from E02; the save below stores it with the
    // copied phone and this new name.
    run.set(QStringLiteral("Name"), QStringLiteral("李四"));
    ASSERT_TRUE(run.saveAdd());
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("E04"));
    EXPECT_TRUE(run.get(QStringLiteral("Name")).isNull());
    // The copied employee was saved with the name typed over the copy.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Operationer WHERE Tel = '0571-1'")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Operationer WHERE Id = 'E03'")).toString(), QStringLiteral("李四"));
    // Neither the copy nor the empty start leaves 停用 unset.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Operationer WHERE IsStop IS NULL")), 0);
}

TEST_F(EmployeeRecordTest, RenameRewritesEveryClerkColumn) {
    addEmployee(QStringLiteral("OLDEMP"), QStringLiteral("张三"));
    // KEEP is a second code seeded beside the old one. It must come through unchanged, which shows
    // that the rename touches matching rows and no others.
    qvtest::seedColumns(db(), kEmployeeColumns, QStringLiteral("OLDEMP"), QStringLiteral("KEEP"));
    EditRun<EmployeeEditor> run(QStringLiteral("Operationer"));
    run.edit(QStringLiteral("OLDEMP"));
    run.set(QStringLiteral("Id"), QStringLiteral("NEWEMP"));
    ASSERT_TRUE(run.save()) << msgs().lastText().toStdString();
    qvtest::expectEachHoldsOnce(db(), kEmployeeColumns, QStringLiteral("NEWEMP"), QStringLiteral("KEEP"));
    // columnsHolding counts Operationer.Id as well, so an empty list means that the employee's own
    // row has moved along with the documents.
    EXPECT_EQ(qvtest::columnsHolding(db(), QStringLiteral("OLDEMP")), QStringList());
}

TEST_F(EmployeeRecordTest, FailedRenameChangesNothing) {
    addEmployee(QStringLiteral("OLDEMP"), QStringLiteral("张三"));
    qvtest::seedColumns(db(), kEmployeeColumns, QStringLiteral("OLDEMP"));
    // One table that refuses updates is enough to fail the rename, and whatever was rewritten
    // before it has to be rolled back.
    qvtest::refuseUpdates(db(), QStringLiteral("GoodsBorrIn"));
    EditRun<EmployeeEditor> run(QStringLiteral("Operationer"));
    qvtest::expectRenameRefused(msgs(), run, QStringLiteral("OLDEMP"), QStringLiteral("NEWEMP"));
    // 21 seeded columns plus the employee's own Id: 22 places still hold the old code.
    EXPECT_EQ(qvtest::columnsHolding(db(), QStringLiteral("OLDEMP")).size(), kEmployeeColumns.size() + 1);
}

TEST_F(EmployeeRecordTest, DeleteRefusedOnlyForReceiptsAndIssues) {
    addEmployee(QStringLiteral("E1"), QStringLiteral("甲"));
    addEmployee(QStringLiteral("E2"), QStringLiteral("乙"));
    addEmployee(QStringLiteral("E3"), QStringLiteral("丙"));
    qvtest::seedRow(db(), QStringLiteral("GoodsIn"), QStringLiteral("Operationer"), QStringLiteral("E1"));
    qvtest::seedRow(db(), QStringLiteral("GoodsOut"), QStringLiteral("Operationer"), QStringLiteral("E2"));
    qvtest::seedRow(db(), QStringLiteral("GoodsInT"), QStringLiteral("Operationer"), QStringLiteral("E3"));
    // deleteRefusal returns the message for the user, and an empty string when the deletion may go
    // ahead.
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Operationer, QStringLiteral("E1")), QStringLiteral("该员工还有业务数据,不能删除!"));
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Operationer, QStringLiteral("E2")), QStringLiteral("该员工还有业务数据,不能删除!"));
    // Named only in a purchase return: may go.
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Operationer, QStringLiteral("E3")), QString());
}

TEST_F(EmployeeRecordTest, QuickSearchMatchesCodeOrNameLiterally) {
    addEmployee(QStringLiteral("A1"), QStringLiteral("张三"));
    addEmployee(QStringLiteral("B_2"), QStringLiteral("李四"));
    addEmployee(QStringLiteral("B12"), QStringLiteral("王五"));
    // whereClause() is joined straight to the table name, so it has to bring its own leading space
    // and WHERE, and must leave valid SQL when the search text is empty.
    auto find = [&](const QString& text) {
        const Condition c = employeeFindCondition(text);
        QStringList ids;
        for (const Row& r : db().rows(QStringLiteral("SELECT Id FROM Operationer") + c.whereClause() +
                                          QStringLiteral(" ORDER BY Id"),
                                      c.params))
            ids << r.value(QStringLiteral("Id")).toString();
        return ids;
    };
    EXPECT_EQ(find(QString()), (QStringList{"A1", "B12", "B_2"}));
    EXPECT_EQ(find(QStringLiteral("三")), QStringList{"A1"});
    // As a LIKE wildcard the underscore would match any character and return all three employees;
    // taken literally it finds B_2 alone.
    EXPECT_EQ(find(QStringLiteral("_")), QStringList{"B_2"});
    EXPECT_EQ(find(QStringLiteral("b1")), QStringList{"B12"});
    EXPECT_EQ(find(QStringLiteral("'")), QStringList());
}
