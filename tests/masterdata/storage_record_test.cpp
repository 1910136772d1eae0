// Warehouses: the dialog's checks, proposed codes, the rename of a code in
// every table that holds it, and the delete refusal.
#include "masterdata/storage_record.h"
#include "partner_test_support.h"
#include "foundation/code_cascade.h"
#include "foundation/session.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::countOf;
using qvtest::EditRun;

namespace {

// Drives StorageEditor against a test database and covers its checks, the codes it proposes, and
// renames that must reach the tables holding a warehouse code. A test seeds Storage rows, opens an
// EditRun, starts it with add or edit and sets fields, then asks the editor for a RecordRefusal or
// saves. Results are read back from the record in the run, from the tables and from the messages
// gathered by msgs(). The order matters within a run, because the code proposal is made when a
// record starts and a save that adds opens the next record at once.
class StorageRecordTest : public qvtest::AcctSetFixture {
protected:
    void addStorage(const QString& id, const QString& name) {
        qvtest::addRecord(db(), QStringLiteral("Storage"), id, name);
    }
};

// The warehouse code columns a rename rewrites.
const qvtest::CodeColumns kStorageColumns{
    {"DetailChgPrice", "StorageNo"}, {"DetailGsC", "StorageNo"},     {"DetailGsIn", "StorageNo"},
    {"DetailGsInT", "StorageNo"},    {"DetailGsM", "StorageNo1"},    {"DetailGsM", "StorageNo2"},
    {"DetailGsO", "StorageNo"},      {"DetailGsOutT", "StorageNo"},  {"DetailOtherIn", "StorageNo"},
    {"DetailOtherOut", "StorageNo"}, {"FirstStock", "StorageNo"},    {"GoodsStock", "StorageNo"},
    {"GsInOutDlt", "StorageNo"},     {"DetailMatOut", "StorageNo"},  {"DetailMatIn", "StorageNo"},
    {"DetailProdIn", "StorageNo"},   {"DetailBorrOut", "StorageNo"}, {"DetailBorrIn", "StorageNo"}};

}  // namespace

TEST_F(StorageRecordTest, ChecksShowTheirMessagesInTheirBoxes) {
    addStorage(QStringLiteral("CK01"), QStringLiteral("一号库"));
    addStorage(QStringLiteral("CK02"), QStringLiteral("二号库"));
    // What each refusal does to the code edit; the last two are not refused.
    using E = RecordRefusal::CodeEdit;
    const QString fifteen = QString(15, QChar(0x5E93));  // 15 double-byte characters: 30 bytes
    // Each row holds the code, the name, whether the warehouse is new, the expected text, whether
    // the caption is the application title, and the effect on the code edit. The long code has 31
    // characters, one over the limit. The row with ck01 collides with the stored CK01, so letter
    // case does not make a code different. An edited warehouse may keep its own code, as the CK01
    // row shows.
    const qvtest::SaveRefusal cases[] = {
        {"", "三号库", true, "仓库编码和名称必须填写！", true, E::Keep},
        {"CK03", "", true, "仓库编码和名称必须填写！", true, E::Keep},
        {"1234567890123456789012345678901", "三号库", true, "仓库编码不能超过30位！", true, E::Keep},
        {"ck01", "三号库", true, "该仓库已有重码！请重新录入", false, E::EmptyAndFocus},
        {"CK02", "一号库", false, "该仓库已有重码！请重新录入", false, E::EmptyAndFocus},
        {"CK01", "一号库", false, "", false, E::Keep},
        {"CK03", "三号库", true, "", false, E::Keep},
    };
    for (const qvtest::SaveRefusal& c : cases) {
        SCOPED_TRACE(c.code);
        // Messages of the previous case must go first, because exactly one is expected after
        // show().
        msgs().clear();
        EditRun<StorageEditor> run(QStringLiteral("Storage"));
        if (c.adding)
            run.add();
        else
            run.edit(QStringLiteral("CK01"));
        run.set(QStringLiteral("Id"), QString::fromUtf8(c.code));
        run.set(QStringLiteral("Name"), QString::fromUtf8(c.name));
        const RecordRefusal r = run.editor.validate();
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        // An accepted record has no message to look at, so the last two cases end here and their
        // caption and code edit values are not compared.
        if (!r.refused()) continue;
        r.show();
        // An assertion that ends the test, since the next line reads the first message by index.
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().shown()[0].caption, c.plain ? QString::fromUtf8(kAppTitle) : QStringLiteral("信息"));
        EXPECT_EQ(r.codeEdit, c.edit);
    }

    // Fifteen double-byte characters fit; sixteen do not.
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    run.add();
    run.set(QStringLiteral("Id"), fifteen);
    run.set(QStringLiteral("Name"), QStringLiteral("库"));
    EXPECT_FALSE(run.editor.validate().refused());
    // Sixteen characters make 32 bytes, over the 30 allowed, although the character count is far
    // below 30: the limit is on bytes.
    run.set(QStringLiteral("Id"), fifteen + QChar(0x5E93));
    EXPECT_EQ(run.editor.validate().text, QStringLiteral("仓库编码不能超过30位！"));
}

// codeExit gets the typed text as an argument, so nothing is set in the record. The same duplicate
// has a different effect by mode: a new record has its code edit emptied, an edited one gets its
// old code back. Saving a duplicate asks for EmptyAndFocus instead.
TEST_F(StorageRecordTest, LeavingTheCodeEditTestsForDuplicates) {
    addStorage(QStringLiteral("A"), QStringLiteral("甲"));
    addStorage(QStringLiteral("B"), QStringLiteral("乙"));
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    run.add();
    RecordRefusal r = run.editor.codeExit(QStringLiteral("a"));
    EXPECT_EQ(r.text, QStringLiteral("该仓库已有重码！请重新录入"));
    EXPECT_EQ(r.codeEdit, RecordRefusal::CodeEdit::Empty);
    EXPECT_FALSE(run.editor.codeExit(QStringLiteral("C")).refused());

    // The run is still adding, and that has to end before the same editor can open warehouse A.
    run.data.cancel();
    run.edit(QStringLiteral("A"));
    EXPECT_EQ(run.editor.OldCode, QStringLiteral("A"));
    r = run.editor.codeExit(QStringLiteral("B"));
    EXPECT_EQ(r.text, QStringLiteral("该仓库已有重码！请重新录入"));
    EXPECT_EQ(r.codeEdit, RecordRefusal::CodeEdit::RestoreOld);
    EXPECT_FALSE(run.editor.codeExit(QStringLiteral("A")).refused());  // its own code
}

// A proposal adds one to the number at the end of a code and keeps its width. The first comes from
// the greatest code in the table, the later ones from the code just saved. Each saveAdd() opens
// the next record, so the Id read after it is already the new proposal.
TEST_F(StorageRecordTest, ProposedCodes) {
    // Has to be on before add(), which is where the proposal is made.
    session().AutoCodeStorage = true;
    {
        // An empty table proposes nothing.
        EditRun<StorageEditor> run(QStringLiteral("Storage"));
        run.add();
        // The Id is null here, not merely empty, while IsStop gets its 0 even without a proposal.
        EXPECT_TRUE(run.get(QStringLiteral("Id")).isNull());
        EXPECT_EQ(run.get(QStringLiteral("IsStop")).toInt(), 0);
    }
    addStorage(QStringLiteral("CK009"), QStringLiteral("甲"));
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    run.add();
    // 009 plus one is 010: the leading zero stays.
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("CK010"));
    run.set(QStringLiteral("Name"), QStringLiteral("乙"));
    ASSERT_TRUE(run.saveAdd());
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("CK011"));
    run.set(QStringLiteral("Id"), QStringLiteral("A99"));
    run.set(QStringLiteral("Name"), QStringLiteral("丙"));
    ASSERT_TRUE(run.saveAdd());
    // A99 was typed over the proposal CK011 and is now the code to follow. CK010 is greater as
    // text, yet the result is A100, one digit longer than before.
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("A100"));
    run.set(QStringLiteral("Id"), QStringLiteral("AB"));
    run.set(QStringLiteral("Name"), QStringLiteral("丁"));
    ASSERT_TRUE(run.saveAdd());
    // AB does not end in a digit, so there is nothing to count up.
    EXPECT_TRUE(run.get(QStringLiteral("Id")).toString().isEmpty());

    // Switched off, save-and-add starts with an empty code.
    session().AutoCodeStorage = false;
    run.set(QStringLiteral("Id"), QStringLiteral("CK100"));
    run.set(QStringLiteral("Name"), QStringLiteral("戊"));
    ASSERT_TRUE(run.saveAdd());
    // With the switch on, CK100 would have led to CK101.
    EXPECT_TRUE(run.get(QStringLiteral("Id")).toString().isEmpty());
    // CK009 was seeded and CK010, A99, AB and CK100 were saved. The record still open is not in
    // the table.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Storage")), 5);
}

TEST_F(StorageRecordTest, TextMaximumCanProposeADuplicate) {
    // Codes 9 and 10: the greatest as text is 9, the proposal 10 exists.
    session().AutoCodeStorage = true;
    addStorage(QStringLiteral("9"), QStringLiteral("甲"));
    addStorage(QStringLiteral("10"), QStringLiteral("乙"));
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    run.add();
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("10"));
    run.set(QStringLiteral("Name"), QStringLiteral("丙"));
    // The proposal is not compared with the existing codes when it is made; the duplicate check of
    // save() is what stops it.
    EXPECT_FALSE(run.save());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("该仓库已有重码！请重新录入"));
}

TEST_F(StorageRecordTest, RenameRewritesEveryWarehouseColumn) {
    addStorage(QStringLiteral("OLDCK"), QStringLiteral("旧库"));
    addStorage(QStringLiteral("OTHER"), QStringLiteral("别库"));
    // Every listed column gets a row with each code. The OTHER rows show that the rename touches
    // the old code alone.
    qvtest::seedColumns(db(), kStorageColumns, QStringLiteral("OLDCK"), QStringLiteral("OTHER"));
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    run.edit(QStringLiteral("OLDCK"));
    run.set(QStringLiteral("Id"), QStringLiteral("NEWCK"));
    ASSERT_TRUE(run.save()) << msgs().lastText().toStdString();

    qvtest::expectEachHoldsOnce(db(), kStorageColumns, QStringLiteral("NEWCK"), QStringLiteral("OTHER"));
    // No column list is passed, so a place missing from kStorageColumns can turn up here too.
    EXPECT_EQ(qvtest::columnsHolding(db(), QStringLiteral("OLDCK")), QStringList());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = 'NEWCK'")).toString(),
              QStringLiteral("旧库"));
}

// A rename stands or falls as a whole: columns already rewritten when GsInOutDlt refuses must hold
// OLDCK again.
TEST_F(StorageRecordTest, FailedRenameLeavesEveryTableAsItWas) {
    addStorage(QStringLiteral("OLDCK"), QStringLiteral("旧库"));
    qvtest::seedColumns(db(), kStorageColumns, QStringLiteral("OLDCK"));
    // The ledger refuses the change, after most tables were rewritten.
    qvtest::refuseUpdates(db(), QStringLiteral("GsInOutDlt"));
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    qvtest::expectRenameRefused(msgs(), run, QStringLiteral("OLDCK"), QStringLiteral("NEWCK"));
    qvtest::expectEachHoldsOnce(db(), kStorageColumns, QStringLiteral("OLDCK"));
    // The record is still being edited with the new code typed.
    EXPECT_TRUE(run.data.isEditing());
    EXPECT_EQ(run.get(QStringLiteral("Id")).toString(), QStringLiteral("NEWCK"));

    // Once the ledger allows it, the same save goes through.
    db().execute(QStringLiteral("DROP TRIGGER refuse_update"));
    // Nothing is typed again. The retry works only if the failed save left the run knowing both
    // the code to replace and the new one.
    EXPECT_TRUE(run.save());
    EXPECT_EQ(qvtest::columnsHolding(db(), QStringLiteral("OLDCK")), QStringList());
}

// Were this rename let through, the stock rows of A would mix with those of B and could no longer
// be told apart.
TEST_F(StorageRecordTest, RenameToAnotherWarehousesCodeIsRefused) {
    addStorage(QStringLiteral("A"), QStringLiteral("甲"));
    addStorage(QStringLiteral("B"), QStringLiteral("乙"));
    qvtest::seedRow(db(), QStringLiteral("GoodsStock"), QStringLiteral("StorageNo"), QStringLiteral("A"));
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    run.edit(QStringLiteral("A"));
    run.set(QStringLiteral("Id"), QStringLiteral("B"));
    EXPECT_FALSE(run.save());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("该仓库已有重码！请重新录入"));
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM GoodsStock WHERE StorageNo = 'A'")), 1);
}

TEST_F(StorageRecordTest, EditWithoutRenameWritesOnlyTheRow) {
    addStorage(QStringLiteral("A"), QStringLiteral("甲"));
    qvtest::seedRow(db(), QStringLiteral("GoodsStock"), QStringLiteral("StorageNo"), QStringLiteral("A"));
    db().execute(QStringLiteral("CREATE TABLE Touched (t TEXT)"));
    // The trigger logs an update even if it writes the same code back, which reading StorageNo
    // could not reveal. It needs the GoodsStock row seeded above to have something to fire on.
    db().execute(QStringLiteral("CREATE TRIGGER touch AFTER UPDATE ON GoodsStock "
                                "BEGIN INSERT INTO Touched VALUES ('x'); END"));
    EditRun<StorageEditor> run(QStringLiteral("Storage"));
    run.edit(QStringLiteral("A"));
    run.set(QStringLiteral("Name"), QStringLiteral("甲库"));
    ASSERT_TRUE(run.save());
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Touched")), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = 'A'")).toString(), QStringLiteral("甲库"));
}
