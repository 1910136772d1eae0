// The small code lists (items, summary texts, payment types, currencies),
// departments, and the code helpers they share.
#include "masterdata/codelist_kinds.h"
#include "masterdata/department_record.h"
#include "partner_test_support.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::countOf;
using qvtest::EditRun;

namespace {

class CodeListRecordTest : public qvtest::AcctSetFixture {};

}  // namespace

// The digits at the end are raised by one with their leading zeros kept: CK009 gives CK010. When
// all of them are nines the code grows by a place, as A99 to A100. A code that does not end in a
// digit, or an empty one, gives an empty result.
TEST(CodeHelpers, NextRecordCode) {
    const QList<QPair<QString, QString>> cases{
        {"CK009", "CK010"}, {"A99", "A100"},   {"12", "13"},     {"AB", ""},        {"", ""},
        {"KH0099", "KH0100"}, {"999", "1000"}, {"12X", ""},      {"X0", "X1"},
        {"G12345678901234567899", "G12345678901234567900"},  // a tail far beyond 32 bits
        {"99999999999999999999", "100000000000000000000"}};
    // Twenty nines do not fit into 64 bits either, so the number cannot go through an ordinary
    // integer type.
    for (const auto& [code, next] : cases) EXPECT_EQ(NextCode(code), next) << code.toStdString();
}

// A Chinese character counts as two and an ASCII letter as one, so 15 Chinese characters make 30
// and 中a makes 3.
TEST(CodeHelpers, CodePageLength) {
    EXPECT_EQ(codePageLength(QStringLiteral("abc")), 3);
    EXPECT_EQ(codePageLength(QString(15, QChar(0x4E2D))), 30);
    EXPECT_EQ(codePageLength(QStringLiteral("中a")), 3);
    // 中文 takes 4 of the 5 places and the third character would need 6, so the cut falls before it
    // and no character is split.
    EXPECT_EQ(cutToCodePageLength(QStringLiteral("中文名称"), 5), QStringLiteral("中文"));
    EXPECT_EQ(cutToCodePageLength(QStringLiteral("ab中"), 4), QStringLiteral("ab中"));
}

TEST_F(CodeListRecordTest, ChecksOfEachList) {
    // One entry for each list, so that every kind has a name to collide with.
    db().execute(QStringLiteral("INSERT INTO Fare (Id) VALUES ('运费')"));
    db().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES ('货款')"));
    db().execute(QStringLiteral("INSERT INTO OtherType (Id, Type) VALUES ('利息', '收入')"));
    db().execute(QStringLiteral("INSERT INTO MoneySort (Id, ExRate) VALUES ('美元', 7.1)"));
    // second is the value for the list's second field, where it has one. plain selects the
    // expected caption: the application title for a missing entry, 信息 for a duplicate.
    struct Case {
        CodeListKind kind;
        const char* code;
        QVariant second;
        const char* text;
        bool plain;
    };
    // Payment types and currencies need both fields, so each half is left out in turn.
    const Case cases[] = {
        {CodeListKind::Fare, "运费", {}, "该费用已重复！请重新录入", false},
        {CodeListKind::BriefSet, "", {}, "摘要名称必须填写！", true},
        {CodeListKind::BriefSet, "货款", {}, "该摘要名称已重复！请重新录入", false},
        {CodeListKind::OtherType, "租金", {}, "支付方式和类型必须填写！", true},
        {CodeListKind::OtherType, "", QStringLiteral("支出"), "支付方式和类型必须填写！", true},
        {CodeListKind::OtherType, "利息", QStringLiteral("支出"), "该支付方式已重复！请重新录入", false},
        {CodeListKind::MoneySort, "欧元", {}, "币种和汇率必须填写！", true},
        {CodeListKind::MoneySort, "", 7.8, "币种和汇率必须填写！", true},
        {CodeListKind::MoneySort, "美元", 7.2, "该币种已重复！请重新录入", false},
    };
    for (const Case& c : cases) {
        const CodeListFacts& facts = codeListFacts(c.kind);
        SCOPED_TRACE(facts.table.toStdString() + " " + c.code);
        // Cleared for each case, because exactly one message is expected below.
        msgs().clear();
        EditRun<CodeListEditor> run(facts.table, c.kind);
        run.add();
        run.set(QStringLiteral("Id"), QString::fromUtf8(c.code));
        // A list without a second field has only its code to set.
        if (!facts.secondField.isEmpty()) run.set(facts.secondField, c.second);
        EXPECT_FALSE(run.save());
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(msgs().shown()[0].caption, c.plain ? QString::fromUtf8(kAppTitle) : QStringLiteral("信息"));
    }
    // Nothing is written by a refusal; a long text has no length test.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM BriefSet")), 1);
    EditRun<CodeListEditor> run(QStringLiteral("BriefSet"), CodeListKind::BriefSet);
    run.add();
    // Forty Chinese characters count as 80 by code page length, far above the 30 that a department
    // name may have.
    run.set(QStringLiteral("Id"), QString(40, QChar(0x6458)));
    EXPECT_TRUE(run.save());
}

TEST_F(CodeListRecordTest, LeavingTheCodeEditAndEditing) {
    db().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES ('货款'), ('预付')"));
    db().execute(QStringLiteral("INSERT INTO MoneySort (Id, ExRate) VALUES ('美元', 7.1), ('日元', 0.05)"));
    EditRun<CodeListEditor> brief(QStringLiteral("BriefSet"), CodeListKind::BriefSet);
    brief.add();
    // Leaving the code edit runs the duplicate test before any save. The refusal is returned to
    // the caller, with the request to empty the edit.
    const RecordRefusal r = brief.editor.codeExit(QStringLiteral("货款"));
    EXPECT_EQ(r.text, QStringLiteral("该摘要名称已重复！请重新录入"));
    EXPECT_EQ(r.codeEdit, RecordRefusal::CodeEdit::Empty);
    brief.data.cancel();
    // Editing tests nothing, neither on leaving the edit nor at save.
    brief.edit(QStringLiteral("预付"));
    // The same code was refused above while adding.
    EXPECT_FALSE(brief.editor.codeExit(QStringLiteral("货款")).refused());
    brief.set(QStringLiteral("Id"), QStringLiteral("预收"));
    EXPECT_TRUE(brief.save());
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM BriefSet WHERE Id = '预收'")), 1);

    // A currency renamed to another's name: the key refuses it.
    EditRun<CodeListEditor> money(QStringLiteral("MoneySort"), CodeListKind::MoneySort);
    // With no duplicate test while editing, the write goes through to the table. The database then
    // refuses the second 美元, which gives the general failure text, and 日元 keeps its row and rate.
    money.edit(QStringLiteral("日元"));
    money.set(QStringLiteral("Id"), QStringLiteral("美元"));
    EXPECT_FALSE(money.save());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ExRate FROM MoneySort WHERE Id = '日元'")).toDouble(), 0.05);
}

TEST_F(CodeListRecordTest, UntouchedNewItemStoresNothing) {
    // No field is set after add, so the save succeeds with nothing to store. In ChecksOfEachList
    // the code is set to an empty text, and that is refused.
    EditRun<CodeListEditor> run(QStringLiteral("Fare"), CodeListKind::Fare);
    run.add();
    EXPECT_TRUE(run.save());
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Fare")), 0);
}

TEST_F(CodeListRecordTest, DepartmentChecks) {
    db().execute(QStringLiteral("INSERT INTO Department (Id) VALUES ('销售部')"));
    struct Case {
        QString code;
        const char* text;
        bool plain;
    };
    // The limit of 30 is in code page length: 16 characters make 32 and are refused, 15 make
    // exactly 30 and are saved.
    const Case cases[] = {
        {QString(), "名称必须填写！", true},
        {QString(16, QChar(0x90E8)), "名称不能超过30位！", true},
        {QStringLiteral("销售部"), "该部门已有重码！请重新录入", false},
        {QString(15, QChar(0x90E8)), "", false},
    };
    for (const Case& c : cases) {
        msgs().clear();
        EditRun<DepartmentEditor> run(QStringLiteral("Department"));
        run.add();
        run.set(QStringLiteral("Id"), c.code);
        const bool saved = run.save();
        // An empty expected text marks the case that must be saved.
        EXPECT_EQ(saved, QString::fromUtf8(c.text).isEmpty());
        if (saved) continue;
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(msgs().shown()[0].caption, c.plain ? QString::fromUtf8(kAppTitle) : QStringLiteral("信息"));
    }
    // Editing runs no duplicate test.
    EditRun<DepartmentEditor> run(QStringLiteral("Department"));
    // The record keeps its own code, which is already in the table, and only Remarks changes.
    run.edit(QStringLiteral("销售部"));
    run.set(QStringLiteral("Remarks"), QStringLiteral("一楼"));
    EXPECT_TRUE(run.save());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remarks FROM Department WHERE Id = '销售部'")).toString(),
              QStringLiteral("一楼"));
}
