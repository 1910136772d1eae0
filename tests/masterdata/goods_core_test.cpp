// Goods rules apart from the windows: code proposals and checks, renames,
// deletion, the pickers' searches and the stock popup.
#include <gtest/gtest.h>

#include "goods_support.h"
#include "masterdata/goods_code.h"
#include "masterdata/goods_edit.h"
#include "masterdata/goods_list.h"
#include "masterdata/goods_picker_query.h"
#include "foundation/code_cascade.h"
#include "foundation/session.h"
#include "shell/startup.h"

using namespace qv;

// NextCode adds one to the run of digits at the end of a code, keeps the text before it and the
// leading zeros, and lets the number grow when it overflows its width: SP0099 gives SP0100, A9
// gives A10. A code that does not end in a digit, such as 12X or ABC, gives an empty string.
TEST(GoodsNextCode, IncrementsTheDigitTail) {
    // 2147483647 is the largest signed 32-bit value and the 20-digit barcode is past 64 bits, so
    // the step has to carry through the digits as text. In the code made of BC and nines the carry
    // runs through every nine and adds a digit.
    struct Case {
        const char* code;
        const char* next;
    } cases[] = {
        {"SP0099", "SP0100"},
        {"A9", "A10"},
        {"999", "1000"},
        {"0", "1"},
        {"12X", ""},
        {"", ""},
        {"ABC", ""},
        {"SP-0009", "SP-0010"},
        {"2147483647", "2147483648"},
        // Barcodes used as codes: longer than any machine integer.
        {"69012345678901234567", "69012345678901234568"},
        {"BC99999999999999999999", "BC100000000000000000000"},
        {"商品09", "商品10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.next)) << c.code;
}

using GoodsRulesTest = goodstest::GoodsFixture;

// The proposal follows the greatest code in text order, not the one added last: SP0012 goes in
// after SP0099 here, yet the result is SP0100.
TEST_F(GoodsRulesTest, ProposedCodeContinuesFromTheGreatestCodeAsText) {
    GoodsEditRules rules(db());
    EXPECT_EQ(rules.proposedCode(), QString()) << "no goods: no proposal";
    addGoods("SP0099", "a");
    addGoods("SP0012", "b");
    EXPECT_EQ(rules.proposedCode(), "SP0100");

    // Text order: 9 is greater than 10, so the proposal 10 is taken already
    // and the save refuses it.
    db().execute("DELETE FROM Goods");
    addGoods("9", "a");
    addGoods("10", "b");
    EXPECT_EQ(rules.proposedCode(), "10");
    // The proposal is not tested against the codes on file, so check() has to run on it before a
    // save.
    EXPECT_EQ(rules.check(rules.proposedCode(), "c"), GoodsCheck::DuplicateCode);
}

TEST_F(GoodsRulesTest, ChecksInOrderWithTheirTexts) {
    GoodsEditRules rules(db());
    const qint64 own = addGoods("SP01", "螺丝");
    const qint64 other = addGoods("SP02", "螺母");

    // ownAutoId is -1 for a new goods; otherwise it names the row being edited, which the
    // duplicate check leaves out. The length is counted in bytes: 14 Chinese characters and AB
    // make 14 x 2 + 2 = 30 and pass, while ABC makes 31 and fails.
    struct Case {
        QString code;
        QString name;
        qint64 ownAutoId;
        GoodsCheck expected;
    } cases[] = {
        {"", "x", -1, GoodsCheck::CodeOrNameMissing},
        {"SP09", "", -1, GoodsCheck::CodeOrNameMissing},
        // Bytes of the double-byte code page: 15 Chinese characters are 30.
        {QString(15, QChar(0x5546)), "x", -1, GoodsCheck::Ok},
        {QString(16, QChar(0x5546)), "x", -1, GoodsCheck::CodeTooLong},
        {QString(30, 'A'), "x", -1, GoodsCheck::Ok},
        {QString(31, 'A'), "x", -1, GoodsCheck::CodeTooLong},
        {QString(14, QChar(0x5546)) + "AB", "x", -1, GoodsCheck::Ok},
        {QString(14, QChar(0x5546)) + "ABC", "x", -1, GoodsCheck::CodeTooLong},
        // Duplicates without regard to letter case.
        {"SP01", "x", -1, GoodsCheck::DuplicateCode},
        {"sp01", "x", -1, GoodsCheck::DuplicateCode},
        {"Sp02", "x", -1, GoodsCheck::DuplicateCode},
        // Editing: the goods' own code is no duplicate, another's is.
        {"sp01", "x", own, GoodsCheck::Ok},
        {"SP02", "x", own, GoodsCheck::DuplicateCode},
        {"sp01", "x", other, GoodsCheck::DuplicateCode},
        {"SP03", "x", own, GoodsCheck::Ok},
        // A quote is an ordinary character.
        {"SP'01", "x", -1, GoodsCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.check(c.code, c.name, c.ownAutoId), c.expected) << c.code.toStdString();

    msgs().clear();
    showGoodsRefusal(GoodsCheck::CodeOrNameMissing);
    showGoodsRefusal(GoodsCheck::CodeTooLong);
    showGoodsRefusal(GoodsCheck::DuplicateCode);
    ASSERT_EQ(msgs().shown().size(), 3);
    EXPECT_EQ(msgs().shown()[0].text, "商品编码和名称必须填写！");
    EXPECT_EQ(msgs().shown()[0].caption, QString::fromUtf8(kAppTitle)) << "required fields: the plain box";
    EXPECT_EQ(msgs().shown()[1].text, "商品编码不能超过30位！");
    EXPECT_EQ(msgs().shown()[1].caption, QString::fromUtf8(kAppTitle));
    EXPECT_EQ(msgs().shown()[2].text, "该商品已有重码！请重新录入");
    EXPECT_EQ(msgs().shown()[2].caption, "信息");
}

TEST_F(GoodsRulesTest, RenameRewritesEveryTableAndLeavesNothingUnderTheOldCode) {
    addGoods("A1", "螺丝");
    const QList<CodeColumn> columns = codeCopyColumns(CodeKind::Goods);
    // The loops below take their columns from this list, so an empty or shortened one would pass
    // while checking little; the lower bound prevents that.
    ASSERT_GE(columns.size(), 18);
    for (const CodeColumn& c : columns) plant(c.table, c.column, "A1");
    QStringList expected;
    for (const CodeColumn& c : columns) expected << c.table + "." + c.column;
    // Goods.Id is not one of the copy columns: renameCode leaves the goods' own row to the caller,
    // which updates it in the same transaction.
    expected << "Goods.Id";
    expected.sort();
    ASSERT_EQ(holders("A1"), expected);

    GoodsEditRules rules(db());
    {
        // renameCode writes inside the caller's transaction, so the copies and the goods' own row
        // change together or not at all; without commit() both are undone.
        Transaction t(db());
        EXPECT_EQ(rules.renameCode("A1", "A2"), columns.size());
        db().execute("UPDATE Goods SET Id = 'A2' WHERE Id = 'A1'");
        t.commit();
    }
    EXPECT_EQ(holders("A1"), QStringList()) << "nothing is left under the old code";
    EXPECT_EQ(holders("A2"), expected) << "every table that held the code holds the new one";

    // A rename whose save fails leaves every table as it was.
    try {
        Transaction t(db());
        rules.renameCode("A2", "A3");
        // Plays the part of a save that fails after the copies were rewritten. The exception
        // unwinds past t without a commit, and the rollback puts A2 back in every column.
        throw DbError("post failed", "", "");
    } catch (const DbError&) {
    }
    EXPECT_EQ(holders("A3"), QStringList());
    EXPECT_EQ(holders("A2"), expected);

    // Saving without a rename changes no other table.
    Transaction t(db());
    EXPECT_EQ(rules.renameCode("A2", "A2"), 0);
    // An empty old code must match nothing, or rows that have no goods code would be given A2.
    EXPECT_EQ(rules.renameCode("", "A2"), 0);
}

TEST_F(GoodsRulesTest, CopySourceCarriesTheListedColumnsOnly) {
    addPartner("S01", "华光五金");
    const qint64 id = addGoods("SP01", "螺丝",
                               {{"Id1", "LS"}, {"Unit", "个"}, {"Unit1", "箱"}, {"QtyRate", 12}, {"InPrice", 1.5},
                                {"LastInPrice", 1.2}, {"Supplier", "S01"}, {"PY", "LS"}, {"GsProp", kGoodsKindService}});
    GoodsEditRules rules(db());
    const Row copy = rules.copySource(id);
    EXPECT_EQ(copy.value("Name").toString(), "螺丝");
    EXPECT_EQ(copy.value("Id1").toString(), "LS");
    EXPECT_DOUBLE_EQ(copy.value("InPrice").toDouble(), 1.5);
    EXPECT_EQ(copy.value("Supplier").toString(), "S01");
    EXPECT_EQ(copy.value("GsProp").toString(), kGoodsKindService);
    // The columns must be missing from the row, not merely null. Unit1, QtyRate, LastInPrice and
    // PY have values on the source, so their absence is a choice of copySource and not a lack of
    // data.
    for (const char* absent : {"Id", "Unit1", "QtyRate", "LastInPrice", "LastSalePrice", "PY", "WB", "WBH", "Barcode"})
        EXPECT_FALSE(copy.contains(absent)) << absent;
    db().execute("UPDATE Goods SET Barcode = '6901' WHERE AutoId = :id", {{"id", id}});
    // Barcode was absent above while the goods had none; once it has one, the copy carries it.
    EXPECT_EQ(rules.copySource(id).value("Barcode").toString(), "6901");
    EXPECT_TRUE(rules.copySource(id + 100).isEmpty());
    EXPECT_EQ(rules.partnerName("S01"), "华光五金");
    EXPECT_EQ(rules.partnerName("S99"), QString());
}

// One letter per character: 苹果汁 gives PGZ. The letter case is not fixed, hence toUpper(), and for
// WB and WBH the test checks just the length of three.
TEST_F(GoodsRulesTest, SearchLettersComeFromTheSpellingDictionary) {
    const GoodsSearchLetters letters = GoodsEditRules::searchLetters("苹果汁");
    EXPECT_EQ(letters.PY.toUpper(), "PGZ");
    EXPECT_EQ(letters.WB.size(), 3);
    EXPECT_EQ(letters.WBH.size(), 3);
}

TEST_F(GoodsRulesTest, DeleteRefusedWhileStockRemainsAndEmptyStockRowsGoWithTheGoods) {
    addStorage("01", "总仓");
    addStorage("02", "分仓");
    addGoods("E1", "空");
    addGoods("F1", "有");
    addGoods("G1", "无行");
    // E1 has nothing but zero rows and may go. F1 has a zero row and one with 5, so a check that
    // looked at a single row could miss the stock.
    addStock("E1", "01", 0);
    addStock("E1", "02", 0);
    addStock("F1", "01", 0);
    addStock("F1", "02", 5);
    plant("DetailGsIn", "GoodsId", "E1");

    GoodsListRules rules(db());
    EXPECT_EQ(rules.deleteRefusal("E1"), QString());
    EXPECT_EQ(rules.deleteRefusal("G1"), QString());
    // Refused whichever stock row comes first.
    EXPECT_EQ(rules.deleteRefusal("F1"), "该商品还有库存数量,不能删除!");
    EXPECT_EQ(rules.deleteRefusal("f1"), "该商品还有库存数量,不能删除!");
    // A negative quantity counts as remaining stock too, so the rule is about rows that are not
    // zero, not just positive ones.
    db().execute("UPDATE GoodsStock SET Quantity = -2 WHERE GoodsId = 'F1' AND StorageNo = '02'");
    EXPECT_FALSE(rules.canDelete("F1"));
    EXPECT_EQ(msgs().lastText(), "该商品还有库存数量,不能删除!");

    {
        Transaction t(db());
        EXPECT_EQ(rules.deleteEmptyStockRows("E1"), 2);
        t.commit();
    }
    EXPECT_FALSE(db().exists("SELECT 1 FROM GoodsStock WHERE GoodsId = 'E1'"));
    EXPECT_TRUE(db().exists("SELECT 1 FROM DetailGsIn WHERE GoodsId = 'E1'")) << "document rows keep the code";
    EXPECT_EQ(rules.deleteEmptyStockRows("F1"), 1) << "only the empty row of a goods with stock";
}

TEST_F(GoodsRulesTest, QuickFindAndCategoryConditions) {
    addCategory("0001", "五金", "00");
    addCategory("000101", "螺丝", "0001");
    addCategory("0002", "食品", "00");
    addGoods("6901A", "甲", {{"SortCode", "0001"}});
    addGoods("B1", "乙6901", {{"SortCode", "000101"}});
    addGoods("C1", "丙", {{"SortCode", "0001"}, {"Barcode", "6901"}});
    addGoods("D1", "丁", {{"SortCode", "0001"}, {"Barcode", "69012"}});
    addGoods("E1", "戊", {{"SortCode", "0002"}, {"Model", "X6901"}});
    addGoods("F1", "己", {{"SortCode", "0001"}, {"PY", "JI"}});
    addGoods("G1", "50%off", {{"SortCode", "0002"}});
    addGoods("H1", "500ff", {{"SortCode", "0002"}});

    auto run = [&](const Condition& c) {
        const GoodsQuery q = GoodsListRules::conditionQuery(c);
        QStringList out = codes(q.sql, q.params);
        out.sort();
        return out;
    };
    using Sel = GoodsTreeSelection;
    const Condition none;
    // Within 0001 and its child 000101, 6901A matches by code, B1 by name and C1 by its whole
    // barcode. D1 is left out because 6901 is just part of its barcode, and E1, whose model
    // matches, lies in 0002.
    EXPECT_EQ(run(GoodsListRules::quickFind("6901", Sel::category("0001"), none)),
              QStringList({"6901A", "B1", "C1"}))
        << "the category and its sub-categories; the barcode only whole";
    EXPECT_EQ(run(GoodsListRules::quickFind("6901", Sel::root(), none)), QStringList({"6901A", "B1", "C1", "E1"}));
    EXPECT_EQ(run(GoodsListRules::quickFind(QStringLiteral("６９０１２"), Sel::root(), none)), QStringList({"D1"}))
        << "a barcode typed in full-width digits";
    EXPECT_EQ(run(GoodsListRules::quickFind("", Sel::category("0001")  , none)),
              QStringList({"6901A", "B1", "C1", "D1", "F1"}));
    EXPECT_EQ(run(GoodsListRules::quickFind("", Sel::root(), none)).size(), 8);
    EXPECT_EQ(run(GoodsListRules::quickFind("ji", Sel::none(), none)), QStringList({"F1"})) << "search letters";
    // With % as a wildcard, H1 (500ff) would match as well.
    EXPECT_EQ(run(GoodsListRules::quickFind("50%", Sel::none(), none)), QStringList({"G1"})) << "% is literal";
    const Condition previous = GoodsListRules::quickFind("ji", Sel::none(), none);
    EXPECT_EQ(run(GoodsListRules::quickFind("", Sel::none(), previous)), QStringList({"F1"}))
        << "no node and no text: the previous condition stays";
    EXPECT_EQ(run(GoodsListRules::quickFind("a'b", Sel::none(), none)), QStringList()) << "a quote breaks nothing";

    EXPECT_EQ(run(GoodsListRules::categoryFilter(Sel::category("0002"))), QStringList({"E1", "G1", "H1"}));
    EXPECT_EQ(run(GoodsListRules::categoryFilter(Sel::root())).size(), 8);

    // The argument is a row limit, with 0 for no limit. The codes are compared unsorted here, so
    // the query itself has to put them in code order.
    const GoodsQuery opening = GoodsListRules::openingQuery(3);
    EXPECT_EQ(codes(opening.sql, opening.params), QStringList({"6901A", "B1", "C1"}));
    const GoodsQuery all = GoodsListRules::openingQuery(0);
    EXPECT_EQ(codes(all.sql, all.params).size(), 8);
}

TEST_F(GoodsRulesTest, CategoryForSeveralGoodsNeedsTheEditRightAndWritesAllOrNothing) {
    const qint64 a = addGoods("A1", "甲");
    const qint64 b = addGoods("B1", "乙");
    addGoods("C1", "丙");
    GoodsListRules rules(db());
    EXPECT_TRUE(rules.assignCategory({a, b}, "0003", "饮料"));
    // The category's key and name are both stored in Goods and have to be written together; C1,
    // which was not passed in, stays out.
    EXPECT_EQ(codes("SELECT Id FROM Goods WHERE SortCode = '0003' AND SortName = '饮料' ORDER BY Id", {}),
              QStringList({"A1", "B1"}));

    refuseRight("FrmGoodsData", "REdit");
    msgs().clear();
    // assignCategory checks the edit right itself: it shows the message and returns false with
    // nothing written, as the query below confirms.
    EXPECT_FALSE(rules.assignCategory({a}, "0004", "x"));
    EXPECT_EQ(msgs().lastText(), "对不起,你没有修改权限!");
    EXPECT_FALSE(db().exists("SELECT 1 FROM Goods WHERE SortCode = '0004'"));

    refuseRight("FrmGoodsData", "RAdd");
    msgs().clear();
    EXPECT_FALSE(GoodsListRules::mayImport());
    EXPECT_EQ(msgs().lastText(), "对不起,你没有新增权限!");
}

// storeAutoCode keeps two places in step, the running session and the stored AcctInfo.isspadd.
// Both values are tried, since one of them could match the starting state and pass without any
// write.
TEST_F(GoodsRulesTest, AutoCodeSettingIsKept) {
    GoodsListRules rules(db());
    rules.storeAutoCode(true);
    EXPECT_TRUE(session().AutoCodeGoods);
    EXPECT_EQ(db().scalar("SELECT isspadd FROM AcctInfo").toInt(), 1);
    rules.storeAutoCode(false);
    EXPECT_FALSE(session().AutoCodeGoods);
    EXPECT_EQ(db().scalar("SELECT isspadd FROM AcctInfo").toInt(), 0);
}

// --- pickers ---------------------------------------------------------------

class GoodsPickerQueryTest : public goodstest::GoodsFixture {
protected:
    // The goods are laid out so that the search rules can be told apart: G3 and G4 hold abc and 12
    // in a single column, G5 has abc as its barcode and nowhere else, and G6 is stopped. G1 is
    // stocked in both warehouses, G2 in 02 alone.
    void SetUp() override {
        GoodsFixture::SetUp();
        addStorage("01", "总仓");
        addStorage("02", "分仓");
        addGoods("G1", "abc杯", {{"Model", "12号"}, {"Standard", "大"}});
        addGoods("G2", "杯子", {{"Model", "abc"}, {"Standard", "x12"}});
        addGoods("G3", "盘", {{"Model", "z"}, {"Standard", "abc-12"}});
        addGoods("G4", "abc12", {{"Model", "q"}, {"Standard", "q"}});
        addGoods("G5", "碗", {{"Barcode", "abc"}});
        addGoods("G6", "停用abc", {{"IsStop", 1}});
        addGoods("G7", "碟", {{"Model", "12"}, {"Standard", "abc"}, {"Remarks", "易碎"}});
        addStock("G1", "01", 3);
        addStock("G1", "02", 4.5);
        addStock("G2", "02", 2);
    }

    QStringList multi(const QString& typed, GoodsSearchMode mode = GoodsSearchMode::CodeName,
                      const QString& storage = {}, const QString& category = {}) {
        const GoodsQuery q = multiGoodsQuery(0, storage, mode, typed, category, "Id");
        return codes(q.sql, q.params);
    }
};

TEST_F(GoodsPickerQueryTest, MultiPickerWordSearch) {
    // Surrounding and repeated spaces are dropped and at most two words are kept, so x is lost.
    EXPECT_EQ(goodsSearchWords("  abc 12  x "), QStringList({"abc", "12"}));
    EXPECT_EQ(goodsSearchWords("abc"), QStringList({"abc"}));
    EXPECT_EQ(goodsSearchWords("abc   12"), QStringList({"abc", "12"}));

    // Two words in two different columns of name, model and standard, in
    // either order; G4 holds both in its name only.
    EXPECT_EQ(multi("abc 12"), QStringList({"G1", "G2", "G7"}));
    // G3 has both words, but in its standard alone, so it fails like G4.
    EXPECT_EQ(multi("12 abc"), QStringList({"G1", "G2", "G7"}));
    EXPECT_EQ(multi("abc 12 zzz"), QStringList({"G1", "G2", "G7"})) << "a third word is ignored";
    // One word: code, name, letters, model, standard, or the whole barcode;
    // stopped goods never.
    EXPECT_EQ(multi(" abc "), QStringList({"G1", "G2", "G3", "G4", "G5", "G7"}));
    EXPECT_EQ(multi(""), QStringList({"G1", "G2", "G3", "G4", "G5", "G7"}));
    // Full-width letters are folded for the barcode comparison alone; the goods with a plain abc
    // in their name or model are not found this way.
    EXPECT_EQ(multi(QStringLiteral("ａｂｃ")), QStringList({"G5"})) << "the barcode typed in full width";
    // Wildcards and quotes are literal.
    EXPECT_EQ(multi("a%c"), QStringList());
    EXPECT_EQ(multi("abc'12"), QStringList());
    EXPECT_EQ(multi("易碎", GoodsSearchMode::Remarks), QStringList({"G7"}));
    EXPECT_EQ(multi("x12", GoodsSearchMode::ModelStandard), QStringList({"G2"}));
}

TEST_F(GoodsPickerQueryTest, MultiPickerQuantitiesByWarehouse) {
    // Maps goods code to quantity for one warehouse, or summed over all of them when storage is
    // empty: G1 then has 3 + 4.5 = 7.5. No row may come back already selected.
    auto quantities = [&](const QString& storage) {
        const GoodsQuery q = multiGoodsQuery(0, storage, GoodsSearchMode::CodeName, "", "", "Id");
        QMap<QString, double> out;
        for (const Row& r : db().rows(q.sql, q.params)) {
            out.insert(r.value("Id").toString(), r.value("Quantity").toDouble());
            EXPECT_FALSE(r.value("IsSelect").toBool());
        }
        return out;
    };
    const auto all = quantities("");
    EXPECT_DOUBLE_EQ(all.value("G1"), 7.5);
    EXPECT_DOUBLE_EQ(all.value("G2"), 2);
    EXPECT_DOUBLE_EQ(all.value("G3"), 0);
    const auto second = quantities("02");
    EXPECT_DOUBLE_EQ(second.value("G1"), 4.5);
    EXPECT_DOUBLE_EQ(second.value("G2"), 2);
    const auto first = quantities("01");
    EXPECT_DOUBLE_EQ(first.value("G1"), 3);
    // QMap::value() also gives 0 for a missing key, so contains() is needed to prove that G2 is
    // listed for warehouse 01.
    EXPECT_TRUE(first.contains("G2"));
    EXPECT_DOUBLE_EQ(first.value("G2"), 0) << "a goods not stocked there shows 0";
}

TEST_F(GoodsPickerQueryTest, SinglePickerSearchesUntrimmedAndHonoursLimitAndCategory) {
    auto single = [&](const QString& typed, GoodsSearchMode mode, const QString& category = {}, int limit = 0,
                      const QString& sort = "Id") {
        const GoodsQuery q = singleGoodsQuery(limit, mode, typed, category, sort);
        return codes(q.sql, q.params);
    };
    EXPECT_EQ(single("abc", GoodsSearchMode::CodeName), QStringList({"G1", "G2", "G3", "G4", "G5", "G7"}));
    // The multi picker cuts its text into words and finds six goods for the same letters between
    // spaces; here the space is part of the search.
    EXPECT_EQ(single("abc ", GoodsSearchMode::CodeName), QStringList()) << "the trailing space is searched";
    EXPECT_EQ(single("", GoodsSearchMode::CodeName, {}, 2), QStringList({"G1", "G2"}));
    EXPECT_EQ(single("", GoodsSearchMode::ModelStandard, {}, 0, "Model").first(), "G5") << "null models first";
    EXPECT_EQ(single("abc", GoodsSearchMode::Remarks), single("abc", GoodsSearchMode::CodeName))
        << "a stored mode the single picker lacks searches as the first";
    db().execute("UPDATE Goods SET SortCode = '0101' WHERE Id IN ('G1', 'G3')");
    db().execute("UPDATE Goods SET SortCode = '01' WHERE Id = 'G7'");
    // A category matches by key prefix: 01 takes in itself and 0101, so G1, G3 and G7, while 0101
    // leaves out G7, which sits in the parent.
    EXPECT_EQ(single("", GoodsSearchMode::CodeName, "01"), QStringList({"G1", "G3", "G7"}));
    EXPECT_EQ(single("", GoodsSearchMode::CodeName, "0101"), QStringList({"G1", "G3"}));
    // 00 is the root and filters nothing: the six are all the goods but the stopped G6.
    EXPECT_EQ(single("", GoodsSearchMode::CodeName, "00").size(), 6);
    EXPECT_EQ(multi("", GoodsSearchMode::CodeName, {}, "0101"), QStringList({"G1", "G3"}));
    // The two words alone give G1, G2 and G7; G2 was given no category, so it drops out.
    EXPECT_EQ(multi("abc 12", GoodsSearchMode::CodeName, {}, "01"), QStringList({"G1", "G7"}));

    addPartner("S1", "华光五金");
    db().execute("UPDATE Goods SET Supplier = 'S1' WHERE Id = 'G4'");
    // Goods.Supplier holds the code S1, so a search for 华光 has to go through the partner's name.
    EXPECT_EQ(single("华光", GoodsSearchMode::Supplier), QStringList({"G4"}));
    EXPECT_FALSE(isGoodsSortField("Id; DROP TABLE Goods"));
    // A column name cannot be bound as a parameter, so a sort text that is not a known field has
    // to be kept out of the SQL. The query still runs and returns its one row.
    EXPECT_EQ(single("", GoodsSearchMode::CodeName, {}, 1, "Id; DROP TABLE Goods"), QStringList({"G1"}));
}

TEST_F(GoodsPickerQueryTest, ModesAndSortColumns) {
    EXPECT_EQ(singleGoodsModeEntries().size(), 7);
    EXPECT_TRUE(singleGoodsModeEntries().last().isEmpty());
    EXPECT_EQ(multiGoodsModeEntries().last(), "按备注查找");
    // Index 6 is the empty last entry of the single picker and falls back to CodeName, while in
    // the multi picker's list it is the remarks search. An index of -1, which a combo box gives
    // with nothing selected, also falls back.
    EXPECT_EQ(goodsMode(6, false), GoodsSearchMode::CodeName);
    EXPECT_EQ(goodsMode(6, true), GoodsSearchMode::Remarks);
    EXPECT_EQ(goodsMode(-1, true), GoodsSearchMode::CodeName);
    EXPECT_EQ(goodsSortOnShow(GoodsSearchMode::Supplier, false), "Supplier");
    EXPECT_EQ(goodsSortOnShow(GoodsSearchMode::Supplier, true), "SupplierName");
    EXPECT_EQ(goodsSortOnChoice(GoodsSearchMode::Supplier), "Supplier");
    EXPECT_EQ(goodsSortOnF6(GoodsSearchMode::ModelStandard), "SortName");
    EXPECT_EQ(goodsSortOnF6(GoodsSearchMode::Position), QString());
}

TEST_F(GoodsPickerQueryTest, StockPopupSumsByWarehouse) {
    // Two stock rows of one warehouse name (two warehouses sharing a name)
    // are summed together; a warehouse without a row is not listed.
    addStorage("03", "分仓");
    // Warehouses 02 and 03 are both called 分仓, so G1 shows 4.5 + 1 = 5.5 under that name.
    addStock("G1", "03", 1);
    addStorage("04", "空仓");
    const QList<WarehouseStock> rows = goodsStockByWarehouse(db(), "G1");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].storageName, "分仓");
    EXPECT_DOUBLE_EQ(rows[0].quantity, 5.5);
    EXPECT_EQ(rows[1].storageName, "总仓");
    EXPECT_DOUBLE_EQ(rows[1].quantity, 3);
    EXPECT_TRUE(goodsStockByWarehouse(db(), "G3").isEmpty());
    EXPECT_EQ(goodsStockByWarehouse(db(), "g1").size(), 2);
}
