/*
 * Checks which rows the record pickers find for a typed text and which search mode they remember.
 * The query tests build a PickerQuery for a role, mode and text, run it on the fixture's database
 * and compare the Ids that come back with an expected set. PickerSearchTest plants the same
 * partners before each of its tests, and a test adds warehouses or payment types when it needs
 * them. The rule and mode tests use no database: matchesRule reads a loaded row through a column
 * accessor, and validSearchMode takes the stored value directly.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "masterdata/picker_search.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Binds the query's parameters, runs it and gathers the Id column. A set drops order and repeats,
// so callers check only which rows were found; the order has its own test.
QSet<QString> idsOf(Database& db, const PickerQuery& q) {
    QSet<QString> out;
    for (const Row& r : db.rows(q.sql, q.params)) out.insert(r.value(QStringLiteral("Id")).toString());
    return out;
}

// Reads the literals as UTF-8, as the fixture does when it stores them, so Chinese ids compare
// equal. An empty list gives the empty set, which stands for "nothing found".
QSet<QString> set(std::initializer_list<const char*> ids) {
    QSet<QString> out;
    for (const char* id : ids) out.insert(QString::fromUtf8(id));
    return out;
}

class PickerSearchTest : public qvtest::AcctSetFixture {
protected:
    // The base SetUp runs first because the inserts below go through its db().
    void SetUp() override {
        AcctSetFixture::SetUp();
        // Id, Name, PY, WB, Contact, Tel, Addr, SortCode, IsClient, IsSupplier, IsStop
        struct P {
            const char *id, *name, *py, *wb, *contact, *tel, *addr, *sort;
            int client, supplier, stop;
        };
        // The rows are near misses of one another. S005 repeats the contact and telephone of S001
        // but is stopped, and SX06 would match "S0_" only if the wildcard were read in the wrong
        // place, while S0_6 holds a real underscore. S002 has 杭州 in the middle of its address, and
        // SortCode 0201 of S003 contains 01 without beginning with it. A changed row can alter the
        // expected sets of several tests.
        const P partners[] = {
            {"S001", "东方钢材", "dfgc", "aybs", "王明", "0571-88001234", "杭州市西湖路1号", "01", 0, 1, 0},
            {"S002", "南方木业", "nfmy", "fyss", "李华", "0571-66005678", "上海市杭州路8号", "0101", 0, 1, 0},
            {"S003", "O'Neil贸易", "oneilmy", "", "张三", "13900001111", "杭州市延安路", "0201", 0, 1, 0},
            {"S004", "50%折扣店", "50zkd", "", "赵六", "021-5555", "北京市", "02", 0, 1, 0},
            {"S005", "停用供应商", "tygys", "", "王明", "0571-88001234", "杭州市", "01", 0, 1, 1},
            {"S0_6", "下划线商行", "xhxsh", "", "孙七", "", "", "", 0, 1, 0},
            {"SX06", "普通商行", "pTsh", "", "", "", "", "", 0, 1, 0},
            {"C001", "东方百货", "dfbh", "", "王明", "0571-12345678", "杭州市西湖路9号", "01", 1, 0, 0},
            {"B001", "东方双料", "dfsl", "", "周八", "", "", "", 1, 1, 0},
        };
        for (const P& p : partners)
            db().execute(QStringLiteral("INSERT INTO Client (Id, Name, PY, WB, Contact, Tel, Addr, SortCode, IsClient, "
                                        "IsSupplier, IsStop) VALUES (:id, :name, :py, :wb, :contact, :tel, :addr, "
                                        ":sort, :client, :supplier, :stop)"),
                         {{"id", QString::fromUtf8(p.id)},
                          {"name", QString::fromUtf8(p.name)},
                          {"py", QString::fromUtf8(p.py)},
                          {"wb", QString::fromUtf8(p.wb)},
                          {"contact", QString::fromUtf8(p.contact)},
                          {"tel", QString::fromUtf8(p.tel)},
                          {"addr", QString::fromUtf8(p.addr)},
                          {"sort", QString::fromUtf8(p.sort)},
                          {"client", p.client},
                          {"supplier", p.supplier},
                          {"stop", p.stop}});
    }
};

struct PartnerCase {
    PartnerRole role;
    // 0 searches code, name and the PY and WB letters, 1 the contact, 2 the telephone and 3 the
    // start of the address; other values act as 0.
    int mode;
    const char* typed;
    QSet<QString> expected;
    const char* why;
};

// Runs each case as its own query, so one wrong set is reported with its reason and typed text and
// the remaining cases still run.
TEST_F(PickerSearchTest, PartnerSearchMatchesByMode) {
    const PartnerCase cases[] = {
        {PartnerRole::Supplier, 0, "", set({"S001", "S002", "S003", "S004", "S0_6", "SX06", "B001"}),
         "empty text lists every supplier not stopped"},
        {PartnerRole::Supplier, 0, "东方", set({"S001", "B001"}), "name contains, suppliers only"},
        {PartnerRole::Supplier, 0, "002", set({"S002"}), "code contains"},
        {PartnerRole::Supplier, 0, "DFGC", set({"S001"}), "pinyin letters without regard to case"},
        {PartnerRole::Supplier, 0, "ayb", set({"S001"}), "wubi letters"},
        {PartnerRole::Supplier, 0, "O'Neil", set({"S003"}), "a typed quote is a plain character"},
        {PartnerRole::Supplier, 0, "'", set({"S003"}), "a lone quote"},
        {PartnerRole::Supplier, 0, "%", set({"S004"}), "percent matched literally, not as a wildcard"},
        {PartnerRole::Supplier, 0, "50%折", set({"S004"}), "percent inside the text"},
        {PartnerRole::Supplier, 0, "_", set({"S0_6"}), "underscore matched literally"},
        {PartnerRole::Supplier, 0, "S0_", set({"S0_6"}), "underscore does not stand for any character"},
        {PartnerRole::Supplier, 1, "王明", set({"S001"}), "contact contains; stopped partner left out"},
        {PartnerRole::Supplier, 1, "明", set({"S001"}), "contact anywhere"},
        {PartnerRole::Supplier, 1, "东方", set({}), "contact mode ignores the name"},
        {PartnerRole::Supplier, 2, "8800", set({"S001"}), "telephone anywhere"},
        {PartnerRole::Supplier, 2, "0571", set({"S001", "S002"}), "telephone prefix also contained"},
        {PartnerRole::Supplier, 3, "杭州", set({"S001", "S003"}), "address must begin with the text"},
        {PartnerRole::Supplier, 3, "西湖", set({}), "address containing the text in the middle is no match"},
        {PartnerRole::Supplier, 3, "%", set({}), "a percent does not widen the address match"},
        {PartnerRole::Client, 0, "东方", set({"C001", "B001"}), "client picker: clients only, both kinds in both"},
        {PartnerRole::Client, 3, "杭州市西湖", set({"C001"}), "client address begins with"},
        {PartnerRole::Supplier, 9, "东方", set({"S001", "B001"}), "an unknown mode searches as the first"},
    };
    for (const PartnerCase& c : cases) {
        const PickerQuery q = partnerListQuery(c.role, c.mode, QString::fromUtf8(c.typed));
        EXPECT_EQ(idsOf(db(), q), c.expected) << c.why << " [" << c.typed << "]";
    }
}

// The text "0" finds the telephones of S001 to S004. In Id order they would run 0571-88001234,
// 0571-66005678, 13900001111, 021-5555, which is not sorted, so a list left in Id order fails
// here.
TEST_F(PickerSearchTest, PartnerListIsOrderedByTheModesColumn) {
    const QList<Row> byTel = db().rows(partnerListQuery(PartnerRole::Supplier, 2, QStringLiteral("0")).sql,
                                       partnerListQuery(PartnerRole::Supplier, 2, QStringLiteral("0")).params);
    QStringList tels;
    for (const Row& r : byTel) tels << r.value("Tel").toString();
    QStringList sorted = tels;
    sorted.sort();
    EXPECT_EQ(tels, sorted);
    EXPECT_EQ(partnerSortField(0), "Id");
    EXPECT_EQ(partnerSortField(1), "Contact");
    EXPECT_EQ(partnerSortField(2), "Tel");
    EXPECT_EQ(partnerSortField(3), "Addr");
    // Mode 4 lies past the last mode and sorts by Id, as mode 0 does.
    EXPECT_EQ(partnerSortField(4), "Id");
}

// A category takes in the SortCodes that begin with its own: 01 finds S001 (01) and S002 (0101).
// S005 also has 01 but is stopped.
TEST_F(PickerSearchTest, CategoryTakesInItsSubCategoriesOnly) {
    EXPECT_EQ(idsOf(db(), partnerCategoryQuery(PartnerRole::Supplier, "01", 0)), set({"S001", "S002"}))
        << "0101 lies below 01; 0201 merely contains it";
    EXPECT_EQ(idsOf(db(), partnerCategoryQuery(PartnerRole::Supplier, "0101", 0)), set({"S002"}));
    // No planted SortCode begins with 00, and three of the seven suppliers have an empty one, so
    // the root has to lift the category filter and not compare prefixes.
    EXPECT_EQ(idsOf(db(), partnerCategoryQuery(PartnerRole::Supplier, "00", 0)).size(), 7) << "the root lists all";
    EXPECT_EQ(idsOf(db(), partnerCategoryQuery(PartnerRole::Client, "01", 0)), set({"C001"}));
}

// The two columns match differently: a code must begin with the text, a name may hold it anywhere.
// So "1" finds 10 but neither 01 nor A1, and "%" finds nothing although the code C% contains it.
TEST_F(PickerSearchTest, WarehouseCodeBeginsNameContains) {
    // The stopped warehouse 02 would match both "0" and "仓", so those cases also show that stopped
    // ones are left out.
    db().execute("INSERT INTO Storage (Id, Name, IsStop) VALUES ('01', '主仓', 0), ('10', '二号仓', 0), "
                 "('A1', '仓库0号', 0), ('B2', '配件仓', 0), ('02', '停用仓', 1), ('C%', '百分仓', 0)");
    struct C {
        const char* typed;
        QSet<QString> expected;
    } cases[] = {
        {"", set({"01", "10", "A1", "B2", "C%"})},
        {"0", set({"01", "A1"})},  // code begins with 0 or name holds 0; "10" holds 0 only inside its code
        {"1", set({"10"})},
        {"仓", set({"01", "10", "A1", "B2", "C%"})},
        {"号", set({"10", "A1"})},
        {"%", set({})},
        {"C%", set({"C%"})},
    };
    for (const C& c : cases)
        EXPECT_EQ(idsOf(db(), storageListQuery(QString::fromUtf8(c.typed))), c.expected) << c.typed;
}

TEST(PickerMatchRule, EmployeeAndCodeListRulesOnLoadedRows) {
    const QHash<QString, QVariant> emp{{"Id", "E07"}, {"Name", "王小明"}, {"Department", "Sales"}};
    // A column the row lacks comes back as an invalid QVariant, so a rule that asks for one meets
    // a null value and not an error.
    auto valueOf = [&](const QString& c) { return emp.value(c); };
    struct C {
        MatchRule rule;
        const char* typed;
        bool hit;
        const char* why;
    } cases[] = {
        {employeeSearchRule(0), "E0", true, "code anywhere"},
        {employeeSearchRule(0), "07", true, "code in the middle"},
        {employeeSearchRule(0), "小明", true, "name anywhere"},
        {employeeSearchRule(0), "Sales", false, "department is not searched in mode 0"},
        {employeeSearchRule(0), "%", false, "percent is a plain character"},
        {employeeSearchRule(1), "Sales", true, "the whole department"},
        {employeeSearchRule(1), "sales", true, "without regard to letter case"},
        {employeeSearchRule(1), "Sal", false, "part of a department is no match"},
        {employeeSearchRule(1), "Sales ", false, "a trailing blank is part of the text"},
        {codeListSearchRule(), "E", true, "code begins with"},
        {codeListSearchRule(), "07", false, "code containing the text is no match"},
    };
    for (const C& c : cases) EXPECT_EQ(matchesRule(c.rule, valueOf, QString::fromUtf8(c.typed)), c.hit) << c.why;

    // The percent stands second in the code, so "5%" matches as a beginning and "%" alone does
    // not; read as a wildcard, it would match.
    const QHash<QString, QVariant> pct{{"Id", "5%返利"}};
    auto pctOf = [&](const QString& c) { return pct.value(c); };
    EXPECT_TRUE(matchesRule(codeListSearchRule(), pctOf, "5%"));
    EXPECT_FALSE(matchesRule(codeListSearchRule(), pctOf, "%"));
    // The null QVariant turns into an empty string when read as text. A bare comparison of texts
    // would therefore match the empty search, so the rule has to tell null from empty.
    const QHash<QString, QVariant> noDept{{"Id", "E08"}, {"Department", QVariant()}};
    EXPECT_FALSE(matchesRule(employeeSearchRule(1), [&](const QString& c) { return noDept.value(c); }, ""))
        << "an employee without a department is not found by an empty department";
}

TEST_F(PickerSearchTest, PaymentTypeListFollowsItsKind) {
    db().execute("INSERT INTO OtherType (Id, Type) VALUES ('利息收入', '收入'), ('房租', '支出'), ('罚款', '支出')");
    // With a kind given, only rows of that Type are listed; the call below leaves it out and gets
    // all three.
    EXPECT_EQ(idsOf(db(), codeListQuery(CodeList::OtherType, "支出")), set({"房租", "罚款"}));
    EXPECT_EQ(idsOf(db(), codeListQuery(CodeList::OtherType)).size(), 3);
}

TEST(PickerSearchMode, StoredValuesOutsideTheModesFallBackToTheFirst) {
    struct C {
        // A QVariant, since the stored value may be text, a number, an invalid value or a null
        // string; the cases cover all four.
        QVariant stored;
        int expected;
    } cases[] = {
        {QVariant("1"), 1}, {QVariant("3"), 3}, {QVariant(" 2 "), 2}, {QVariant(2), 2},
        {QVariant("4"), 0}, {QVariant("-1"), 0}, {QVariant("abc"), 0}, {QVariant(""), 0},
        {QVariant(), 0},    {QVariant(QMetaType(QMetaType::QString)), 0},
    };
    for (const C& c : cases) EXPECT_EQ(validSearchMode(c.stored, kPartnerSearchModes), c.expected) << c.stored.toString().toStdString();
    // The upper limit comes from the picker: 2 is valid for partners, as shown above, but too
    // large for employees, so it falls back to 0.
    EXPECT_EQ(validSearchMode(QVariant("2"), kEmployeeSearchModes), 0);
}

TEST_F(PickerSearchTest, SearchModeIsRememberedPerPicker) {
    EXPECT_EQ(readSearchMode(db(), "FrmFindSupplier", kPartnerSearchModes), 0);
    // Written under the supplier picker's name, so the client picker read below still has its
    // first mode.
    writeSearchMode(db(), "FrmFindSupplier", 1);
    EXPECT_EQ(readSearchMode(db(), "FrmFindSupplier", kPartnerSearchModes), 1);
    EXPECT_EQ(readSearchMode(db(), "FrmFindClient", kPartnerSearchModes), 0);

    // Puts a value outside the partner modes in the client picker's row; reading it has to give 0
    // and not pass 7 on to a query.
    db().execute("UPDATE ModuleTable SET OrderNo = '7' WHERE ModuleCode = 'FrmFindClient'");
    EXPECT_EQ(readSearchMode(db(), "FrmFindClient", kPartnerSearchModes), 0);
    db().execute("DELETE FROM ModuleTable WHERE ModuleCode = 'FrmFindClient'");
    EXPECT_EQ(readSearchMode(db(), "FrmFindClient", kPartnerSearchModes), 0) << "no row: the first mode";
}

}  // namespace
