// The partner register (table Client): the dialog's checks and defaults,
// proposed codes, copy of the partner saved last, the derived columns and
// the rename of a partner code.
#include "masterdata/client_record.h"
#include "partner_test_support.h"
#include "foundation/code_cascade.h"
#include "foundation/session.h"
#include "foundation/spell_codes.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::countOf;
using qvtest::EditRun;

namespace {

class ClientRecordTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // Fixes the date that a new partner's FirstDate is taken from, so the tests can compare it
        // with 2026-01-01.
        session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime());
    }
    // Only code and name are given. The row does not pass through ClientEditor, so its checks and
    // defaults play no part.
    void addClient(const QString& id, const QString& name) { qvtest::addRecord(db(), QStringLiteral("Client"), id, name); }
};

// Table and column pairs in which a partner code is stored. Partners of this register stand in
// Client columns as well as in Supplier columns, and MonAccount has both. The rename tests seed
// and check by this list, so a column that a rename must follow needs an entry here.
const qvtest::CodeColumns kClientColumns{
    {"GoodsOut", "Client"},     {"GoodsOutOrder", "Client"}, {"GoodsOutT", "Client"}, {"Goodsget", "Client"},
    {"MonAccount", "Client"},   {"ClientPrice", "Client"},   {"GoodsIn", "Supplier"}, {"GoodsInOrder", "Supplier"},
    {"GoodsInT", "Supplier"},   {"GoodsPay", "Supplier"},    {"MonAccount", "Supplier"},
    {"SupplierPrice", "Supplier"}};

}  // namespace

TEST_F(ClientRecordTest, ChecksAndWhatTheyDoToTheCodeEdit) {
    addClient(QStringLiteral("K1"), QStringLiteral("甲"));
    addClient(QStringLiteral("K2"), QStringLiteral("乙"));
    using E = RecordRefusal::CodeEdit;
    // A missing code and a missing name share one message and leave the code edit as it is. The
    // long code has 31 characters, one more than allowed. The lower-case k2 is refused as a
    // duplicate of K2, so the comparison ignores case. A duplicate moves the focus to the code
    // edit, and in the last row the edit is emptied as well.
    qvtest::expectSaveRefusals<ClientEditor>(
        msgs(), QStringLiteral("Client"), QStringLiteral("K1"),
        {
            {"", "丙", true, "客户编码和名称必须填写！", true, E::Keep},
            {"K3", "", true, "客户编码和名称必须填写！", true, E::Keep},
            {"K234567890123456789012345678901", "丙", true, "客户编码不能超过30位！", true, E::Keep},
            {"k2", "丙", true, "该客户已有重码！请重新录入", false, E::Focus},
            {"K2", "甲", false, "该客户已有重码！请重新录入", false, E::EmptyAndFocus},
        });
    // Still only the two seeded partners: no refused save has written a row.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Client")), 2);
}

TEST_F(ClientRecordTest, NewPartnerDefaultsAndDerivedColumns) {
    EditRun<ClientEditor> run(QStringLiteral("Client"));
    // The default category must be set before add, which takes it over into SortKey and SortText.
    run.editor.DefaultSortCode = QStringLiteral("0102");
    run.editor.DefaultSortName = QStringLiteral("华东");
    run.add();
    // The first new partner starts with both flags off, unlike the one that save-and-add opens
    // further down.
    EXPECT_EQ(run.get(QStringLiteral("IsClient")).toInt(), 0);
    EXPECT_EQ(run.get(QStringLiteral("IsSupplier")).toInt(), 0);
    EXPECT_EQ(run.get(QStringLiteral("IsStop")).toInt(), 0);
    EXPECT_EQ(run.get(QStringLiteral("SelPrice")).toString(), QStringLiteral("无"));
    EXPECT_EQ(run.get(QStringLiteral("SelInPrice")).toString(), QStringLiteral("无"));
    EXPECT_EQ(run.get(QStringLiteral("OutPricexs")).toInt(), 100);
    EXPECT_EQ(run.get(QStringLiteral("InPricexs")).toInt(), 100);
    EXPECT_EQ(run.editor.SortKey, QStringLiteral("0102"));
    EXPECT_EQ(run.editor.SortText, QStringLiteral("华东"));

    run.set(QStringLiteral("Id"), QStringLiteral("K1"));
    run.set(QStringLiteral("Name"), QStringLiteral("杭州公司"));
    ASSERT_TRUE(run.saveAdd());
    // Read from the table and not from the editor, because the editor has already moved on to the
    // next new partner.
    const Row saved = db().row(QStringLiteral("SELECT * FROM Client WHERE Id = 'K1'"));
    QString py, wbh, wb;
    // The expected values come from the same function, so this checks that PY and WB are filled
    // from the name, not that the spelling codes themselves are right. The third result, wbh, is
    // not compared.
    GetSpellCodes(QStringLiteral("杭州公司"), py, wbh, wb);
    EXPECT_EQ(saved.value(QStringLiteral("PY")).toString(), py);
    EXPECT_EQ(saved.value(QStringLiteral("WB")).toString(), wb);
    EXPECT_EQ(saved.value(QStringLiteral("SortCode")).toString(), QStringLiteral("0102"));
    EXPECT_EQ(saved.value(QStringLiteral("SortName")).toString(), QStringLiteral("华东"));
    // Nobody entered this date; it is the start of the books from SetUp, stored as a date without
    // a time.
    EXPECT_EQ(saved.value(QStringLiteral("FirstDate")).toString(), QStringLiteral("2026-01-01"));
    EXPECT_EQ(saved.value(QStringLiteral("IsClient")).toInt(), 0);
    // LastCode keeps the code of the partner saved last, although the open record is a new one.
    EXPECT_EQ(run.editor.LastCode, QStringLiteral("K1"));

    // Save-and-add starts the next partner as a client.
    EXPECT_EQ(run.get(QStringLiteral("IsClient")).toInt(), 1);
    EXPECT_EQ(run.get(QStringLiteral("IsSupplier")).toInt(), 0);
    // The default category applies again to the next partner.
    EXPECT_EQ(run.editor.SortKey, QStringLiteral("0102"));

    // A later edit keeps the first date.
    session().BooksStartDate = QDateTime(QDate(2027, 1, 1), QTime());
    // saveAdd has left a new record open, which is given up before K1 is opened.
    run.data.cancel();
    run.edit(QStringLiteral("K1"));
    run.set(QStringLiteral("Tel"), QStringLiteral("123"));
    ASSERT_TRUE(run.save());
    // The books now start in 2027, but FirstDate was settled when the partner was first saved.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FirstDate FROM Client WHERE Id = 'K1'")).toString(),
              QStringLiteral("2026-01-01"));
}

TEST_F(ClientRecordTest, ProposedCodesFollowTheCodeJustSaved) {
    // Switched on before add, because the code is proposed when the new record starts.
    session().AutoCodeClient = true;
    addClient(QStringLiteral("KH0099"), QStringLiteral("甲"));
    EditRun<ClientEditor> run(QStringLiteral("Client"));
    run.add();
    // The digits at the end go up by one and keep their width: KH0099 gives KH0100, and after
    // saving that, KH0101.
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("KH0100"));
    run.set(QStringLiteral("Name"), QStringLiteral("乙"));
    ASSERT_TRUE(run.saveAdd());
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("KH0101"));
    // KH0101 is already proposed at this point and is overwritten with ABC below. The switch shows
    // its effect when saveAdd starts the following partner, whose code stays empty.
    session().AutoCodeClient = false;
    run.set(QStringLiteral("Name"), QStringLiteral("丙"));
    run.set(QStringLiteral("Id"), QStringLiteral("ABC"));
    ASSERT_TRUE(run.saveAdd());
    EXPECT_TRUE(run.get(QStringLiteral("Id")).toString().isEmpty());

    // A greatest code ending in a letter proposes nothing.
    addClient(QStringLiteral("ZZZ"), QStringLiteral("丁"));
    session().AutoCodeClient = true;
    // A fresh editor has not saved anything yet, so its proposal starts from the greatest code in
    // the register. ZZZ sorts after KH0100 and has no digits at its end to raise.
    EditRun<ClientEditor> again(QStringLiteral("Client"));
    again.add();
    EXPECT_TRUE(again.get(QStringLiteral("Id")).toString().isEmpty());
}

TEST_F(ClientRecordTest, CopyOfThePartnerJustSaved) {
    EditRun<ClientEditor> run(QStringLiteral("Client"));
    // Takes effect when saveAdd opens the next partner, which is then filled from K1.
    run.editor.CopyPrevious = true;
    run.add();
    // The fields that the copy carries over. The list both fills the first partner and checks the
    // second. IsStop and IsSupplier are 1 here because a new partner has 0, so a default cannot
    // pass for a copied value.
    const QList<QPair<QString, QVariant>> copied{
        {"Name", "甲公司"},  {"Contact", "张"},  {"Tel", "1"},       {"Addr", "杭州"},   {"PostCode", "310000"},
        {"Fax", "2"},        {"Email", "a@b"},  {"ItlAdd", "w"},     {"TaxNo", "T"},     {"BankNo", "B1"},
        {"Bank", "工行"},    {"BeliveSum", 500.0}, {"Remarks", "备注"}, {"IsStop", 1},  {"IsSupplier", 1}};
    run.set(QStringLiteral("Id"), QStringLiteral("K1"));
    for (const auto& [f, v] : copied) run.set(f, v);
    // These four fields are not copied. Their values differ from the defaults, so a wrongly copied
    // one would show: OutPricexs must return to 100 and not stay at 90.
    run.set(QStringLiteral("QQ"), QStringLiteral("123"));
    run.set(QStringLiteral("HTel"), QStringLiteral("139"));
    run.set(QStringLiteral("SelPrice"), QStringLiteral("零售参考价"));
    run.set(QStringLiteral("OutPricexs"), 90);
    // The category is given through the editor's own fields; the check on SortCode below shows
    // that it also reaches the record.
    run.editor.SortKey = QStringLiteral("01");
    run.editor.SortText = QStringLiteral("华东");
    ASSERT_TRUE(run.saveAdd());
    // Compared as text, since the stored value may come back as another type: 500.0 reads as 500
    // on both sides.
    for (const auto& [f, v] : copied) EXPECT_EQ(run.get(f).toString(), v.toString()) << f.toStdString();
    EXPECT_EQ(run.get(QStringLiteral("SortCode")).toString(), QStringLiteral("01"));
    EXPECT_EQ(run.editor.SortText, QStringLiteral("华东"));
    // The code is left out of the copy because two partners cannot share one.
    EXPECT_TRUE(run.get(QStringLiteral("Id")).toString().isEmpty());
    EXPECT_TRUE(run.get(QStringLiteral("QQ")).isNull());
    EXPECT_TRUE(run.get(QStringLiteral("HTel")).isNull());
    EXPECT_EQ(run.get(QStringLiteral("SelPrice")).toString(), QStringLiteral("无"));
    EXPECT_EQ(run.get(QStringLiteral("OutPricexs")).toInt(), 100);
}

TEST_F(ClientRecordTest, RenameRewritesClientAndSupplierSides) {
    addClient(QStringLiteral("K1"), QStringLiteral("甲"));
    qvtest::seedColumns(db(), kClientColumns, QStringLiteral("K1"));
    EditRun<ClientEditor> run(QStringLiteral("Client"));
    run.edit(QStringLiteral("K1"));
    // Changing Id on an existing record makes the save a rename, which has to carry the new code
    // into the other tables.
    run.set(QStringLiteral("Id"), QStringLiteral("K2"));
    ASSERT_TRUE(run.save()) << msgs().lastText().toStdString();
    qvtest::expectEachHoldsOnce(db(), kClientColumns, QStringLiteral("K2"));
    // This search is not given the column list, unlike the check before it.
    EXPECT_EQ(qvtest::columnsHolding(db(), QStringLiteral("K1")), QStringList());
}

// The rewritten columns and the partner's own row stand or fall together; otherwise documents
// would point to a code that the register does not have.
TEST_F(ClientRecordTest, FailedPostUndoesTheRename) {
    addClient(QStringLiteral("K1"), QStringLiteral("甲"));
    qvtest::seedColumns(db(), kClientColumns, QStringLiteral("K1"));
    // The row itself cannot be written: every rewritten column goes back.
    qvtest::refuseUpdates(db(), QStringLiteral("Client"));
    // Updates of Client are blocked only after the seeding, so the rename is the first thing to
    // fail.
    EditRun<ClientEditor> run(QStringLiteral("Client"));
    qvtest::expectRenameRefused(msgs(), run, QStringLiteral("K1"), QStringLiteral("K2"));
}

TEST_F(ClientRecordTest, NavigatorMoveSavesFirst) {
    addClient(QStringLiteral("K1"), QStringLiteral("甲"));
    addClient(QStringLiteral("K2"), QStringLiteral("乙"));
    // Only K1 gets a category, so the move to K2 shows whether the editor's category fields are
    // loaded afresh or left over.
    db().execute(QStringLiteral("UPDATE Client SET SortCode = '01', SortName = '华东' WHERE Id = 'K1'"));
    EditRun<ClientEditor> run(QStringLiteral("Client"));
    run.edit(QStringLiteral("K1"));
    EXPECT_EQ(run.editor.SortText, QStringLiteral("华东"));
    run.set(QStringLiteral("Name"), QString());
    // The move saves first, and a refused save stops it: the editor stays on K1 with the empty
    // name still to be corrected.
    EXPECT_FALSE(run.move(EditTarget::Move::Next));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("客户编码和名称必须填写！"));
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("K1"));
    run.set(QStringLiteral("Name"), QStringLiteral("甲方"));
    ASSERT_TRUE(run.move(EditTarget::Move::Next));
    // OldCode follows to the record now open, and the category fields are empty because K2 has
    // none.
    EXPECT_EQ(run.editor.OldCode, QStringLiteral("K2"));
    EXPECT_TRUE(run.editor.SortText.isEmpty());
    EXPECT_TRUE(run.editor.SortKey.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Client WHERE Id = 'K1'")).toString(), QStringLiteral("甲方"));
}

TEST_F(ClientRecordTest, SameCodeMayStandInBothRegisters) {
    // The duplicate test looks only at Client, so a supplier with the same code does not stand in
    // the way.
    db().execute(QStringLiteral("INSERT INTO Supplier (Id, Name) VALUES ('S1', '供方')"));
    EditRun<ClientEditor> run(QStringLiteral("Client"));
    run.add();
    run.set(QStringLiteral("Id"), QStringLiteral("S1"));
    run.set(QStringLiteral("Name"), QStringLiteral("供方"));
    EXPECT_TRUE(run.save());
    EXPECT_TRUE(msgs().texts().isEmpty());
}

TEST_F(ClientRecordTest, DeleteRefusedForIssuesAndReceiptsOnly) {
    addClient(QStringLiteral("K1"), QStringLiteral("甲"));
    addClient(QStringLiteral("K2"), QStringLiteral("乙"));
    addClient(QStringLiteral("K3"), QStringLiteral("丙"));
    qvtest::seedRow(db(), QStringLiteral("GoodsOut"), QStringLiteral("Client"), QStringLiteral("K1"));
    qvtest::seedRow(db(), QStringLiteral("GoodsIn"), QStringLiteral("Supplier"), QStringLiteral("K2"));
    // An order and a payment alone do not block deletion, so K3 has both and is still free to go.
    // K1 is blocked by an issue and K2 by a receipt, where its code stands in the Supplier column.
    qvtest::seedRow(db(), QStringLiteral("GoodsInOrder"), QStringLiteral("Supplier"), QStringLiteral("K3"));
    qvtest::seedRow(db(), QStringLiteral("GoodsPay"), QStringLiteral("Supplier"), QStringLiteral("K3"));
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Client, QStringLiteral("K1")), QStringLiteral("该单位还有业务数据,不能删除!"));
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Client, QStringLiteral("K2")), QStringLiteral("该单位还有业务数据,不能删除!"));
    // An empty text means that nothing speaks against the deletion.
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Client, QStringLiteral("K3")), QString());
}
