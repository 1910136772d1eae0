/*
 * Checks how document lines get filled, numbered, moved through and deleted, from text typed into
 * the grid or the code box and from the pickers. The fixture's open() builds a store, a window
 * logic with a new document and a LineEntry that works on that document's lines; it has to run
 * before lines() or entry() is used. Tests feed text to entry() and read the outcome from lines(),
 * the return value and the recorded messages. Scripted hooks stand in for the pickers: they hand
 * back a prepared answer and record what they were asked. A last test checks that registering the
 * document windows installs the goods pickers.
 */
#include <memory>

#include "bill_window_fixture.h"
#include "documents/bill_window_logic.h"
#include "documents/line_entry.h"
#include "shell/startup.h"

using qv::DataSet;
using qv::GoodsPickRequest;
using qv::GoodsPickResult;
using qv::LineEntry;
using Typed = qv::LineEntry::Typed;

namespace {

// A window's price and amount rules and its pickers, as a test scripts them.
class ScriptedHooks : public qv::LineEntryHooks {
public:
    // Requests pile up for the whole test, across open() as well, so a size of 1 means one picker
    // call since the test began.
    QList<GoodsPickRequest> asked;
    // Stays in force until a test overwrites it. The default value acts as a cancelled picker.
    GoodsPickResult answer;
    qv::CodePick storage;
    // Holds only the latest code asked for. Tests read an empty string as the picker not having
    // been opened.
    QString storageAsked;

    void FillLinePrice(DataSet& lines) override { lines.setValue("Price", 2.5); }
    // The base handler runs first because the product reads Quantity back from the line. Price
    // must be on the line by then as well: 1 * 2.5 gives the 2.5 the first test expects, while a
    // missing price would give 0.
    void QuantitySetText(DataSet& lines, const QString& text) override {
        LineEntryHooks::QuantitySetText(lines, text);
        lines.setValue("Sums", lines.value("Quantity").toDouble() * lines.value("Price").toDouble());
    }
    GoodsPickResult PickGoods(const GoodsPickRequest& r) override {
        asked << r;
        return answer;
    }
    qv::CodePick PickStorage(const QString& code) override {
        storageAsked = code;
        return storage;
    }
};

// The two kinds of picker answer: a list of ticked codes goes with the number 1 and fills the
// third member, a single chosen code goes with 2 and fills the fourth.
GoodsPickResult ticked(const QStringList& codes) { return {true, 1, codes, {}}; }
GoodsPickResult chosen(const QString& code) { return {true, 2, {}, code}; }

class LineEntryTest : public qvtest::BillWindowFixture {
protected:
    // A new document of a window (the purchase receipt unless told).
    void open(const QString& module = "FrmBillIn", const qv::BillTables& tables = {"GoodsIn", "DetailGsIn", "BillNo"}) {
        // The entry works on the window's lines and the window on the store, so they are torn down
        // in that order before the store is replaced. This lets a test call open() again for
        // another kind of document.
        entry_.reset();
        window_.reset();
        // The module name and the tables describe the same kind of document and have to be passed
        // as a matching pair; the LineEntry below gets the module and the detail table too.
        store_ = std::make_unique<qv::BillStore>(db(), tables, module);
        window_ = std::make_unique<qv::BillWindowLogic>(db(), *store_);
        window_->openMonthList();
        window_->startNew();
        entry_ = std::make_unique<LineEntry>(db(), lines(), hooks_, module, tables.detailTable);
        // The goods picker receives this as its StorageNo, which the unknown code test checks.
        entry_->CurrentStorageNo = "CK1";
    }

    // Valid only after open(): until then the pointers behind lines() and entry() are null. A
    // reference kept across a second open() would dangle.
    DataSet& lines() { return window_->lines(); }
    LineEntry& entry() { return *entry_; }

    QStringList column(const QString& field) {
        QStringList out;
        for (int r = 0; r < lines().recordCount(); ++r) out << lines().valueAt(r, field).toString();
        return out;
    }

    // A new line with the goods typed into its code cell.
    Typed typeCode(const QString& text) {
        // The appended line stays in the document even when the code is refused, so a test can
        // type into it again by calling GoodsIdSetText() directly.
        lines().append();
        return entry().GoodsIdSetText(text);
    }

    // Declared before the entry that uses it, so it is destroyed after it. It also outlives each
    // open(), and an answer set after open() still takes effect.
    ScriptedHooks hooks_;
    std::unique_ptr<qv::BillStore> store_;
    std::unique_ptr<qv::BillWindowLogic> window_;
    std::unique_ptr<LineEntry> entry_;
};

TEST_F(LineEntryTest, ABarcodeFillsTheLineWithTheGoods) {
    open();
    EXPECT_EQ(typeCode("6901"), Typed::Filled);
    EXPECT_FALSE(lines().isEditing());  // posted
    EXPECT_EQ(lines().value("GoodsId").toString(), "G1");  // the code, not the barcode
    EXPECT_EQ(lines().value("GoodsName").toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(lines().value("Unit").toString(), QStringLiteral("个"));
    EXPECT_EQ(lines().value("Model").toString(), "M-G1");
    EXPECT_DOUBLE_EQ(lines().value("Quantity").toDouble(), 1);
    EXPECT_DOUBLE_EQ(lines().value("Sums").toDouble(), 2.5);  // the window's price and amount
    EXPECT_EQ(lines().value("ItemIndex").toInt(), 1);
    // The barcode matched a goods directly, so no picker was opened.
    EXPECT_TRUE(hooks_.asked.isEmpty());

    // A text that is one goods' code and another's barcode: the first stored.
    EXPECT_EQ(typeCode("G2"), Typed::Filled);
    EXPECT_EQ(lines().value("GoodsId").toString(), "G2");
    EXPECT_EQ(lines().value("ItemIndex").toInt(), 2);
    EXPECT_TRUE(msgs().texts().isEmpty());
}

// A barcode typed in full-width digits (a Chinese input method in full-width
// mode) is the barcode a scanner sends: the code cell and the code box find
// the goods by it, and the code box knows it is on the document already.
TEST_F(LineEntryTest, ABarcodeTypedInFullWidthFindsTheGoods) {
    open();
    // G2 gets a barcode of thirteen digits, so a barcode of ordinary length is covered along with
    // the short 6901.
    db().execute("UPDATE Goods SET Barcode = '6901234567892' WHERE Id = 'G2'");
    EXPECT_EQ(typeCode(QStringLiteral("６９０１")), Typed::Filled);
    EXPECT_EQ(lines().value("GoodsId").toString(), "G1");
    EXPECT_EQ(entry().CodeBoxEnter(QStringLiteral("６９０１２３４５６７８９２")), QString());
    EXPECT_EQ(column("GoodsId"), (QStringList{"G1", "G2"}));
    EXPECT_TRUE(hooks_.asked.isEmpty());
    // G1 is repeated in full width and G2 in plain digits. Both have to be recognised as present,
    // so the duplicate check can't depend on the form in which the goods was first typed.
    for (const QString& again : {QStringLiteral("６９０１"), QStringLiteral("6901234567892")}) {
        msgs().clear();
        EXPECT_EQ(entry().CodeBoxEnter(again), QString()) << again.toStdString();
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("此商品已经加入单据了")});
    }
    EXPECT_EQ(entry().lineCount(), 2);
}

TEST_F(LineEntryTest, AnUnknownCodeOpensThePicker) {
    open();
    hooks_.answer = {};  // cancelled
    // Cancelling empties the code cell but keeps the line; the two calls below type into that same
    // line.
    EXPECT_EQ(typeCode("XYZ"), Typed::Emptied);
    ASSERT_EQ(hooks_.asked.size(), 1);
    // Mode 0 is what the grid asks with; the code box asks with mode 2.
    EXPECT_EQ(hooks_.asked[0].PickMode, 0);
    EXPECT_EQ(hooks_.asked[0].FindCode, "XYZ");
    EXPECT_EQ(hooks_.asked[0].StorageNo, "CK1");
    EXPECT_TRUE(lines().value("GoodsId").toString().isEmpty());

    hooks_.answer = {true, 0, {}, {}};  // OK with nothing chosen
    // Confirming without a choice is not a cancel: the typed text stays in the cell although no
    // goods has that code.
    EXPECT_EQ(entry().GoodsIdSetText("XYZ"), Typed::Kept);
    EXPECT_EQ(lines().value("GoodsId").toString(), "XYZ");

    hooks_.answer = chosen("G2");
    EXPECT_EQ(entry().GoodsIdSetText("XYZ"), Typed::Filled);
    EXPECT_EQ(column("GoodsId"), QStringList{"G2"});
}

TEST_F(LineEntryTest, AWarehouseTypedIntoALineIsLookedUpOrPicked) {
    open();
    ASSERT_EQ(typeCode("G1"), Typed::Filled);
    // The lookup ignores case, and the line takes the code as stored, CK2, not as typed.
    entry().StorageNoSetText("ck2");
    EXPECT_EQ(lines().value("StorageNo").toString(), "CK2");
    EXPECT_EQ(lines().value("StorageName").toString(), "CK2");
    EXPECT_TRUE(hooks_.storageAsked.isEmpty());

    hooks_.storage = {};  // the picker chooses nothing: the typed text stays
    entry().StorageNoSetText("CK9");
    EXPECT_EQ(hooks_.storageAsked, "CK9");
    EXPECT_EQ(lines().value("StorageNo").toString(), "CK9");

    hooks_.storage = {"CK1", "CK1"};
    // A picked warehouse replaces the typed text, and its code and name are both written to the
    // line.
    entry().StorageNoSetText("K");
    EXPECT_EQ(lines().value("StorageNo").toString(), "CK1");
    EXPECT_EQ(lines().value("StorageName").toString(), "CK1");
}

// A code typed with blanks or in full width is the code it folds to, and a
// code an earlier release stored so is found by its folded form; a code
// stored exactly as typed comes first.
TEST_F(LineEntryTest, ACodeTypedWithBlanksOrInFullWidthFindsEitherStoredForm) {
    open();
    // 'Ｗ０３' is stored in full width, and 'G2 ' differs from the existing G2 only by its trailing
    // blank.
    db().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('Ｗ０３', '全角货'), ('G2 ', '尾空格')"));
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('　CK7', '七号库')"));
    struct Case {
        QString typed, goods;
    };
    // The first two cases reach the full-width code from plain and from lower-case full-width text
    // with blanks around it. The third folds to G1. The last must find G2 itself, not 'G2 ', which
    // folds to the same code.
    for (const Case& c : {Case{QStringLiteral("W03"), QStringLiteral("Ｗ０３")},
                          Case{QStringLiteral(" ｗ０３　"), QStringLiteral("Ｗ０３")},
                          Case{QStringLiteral("Ｇ１ "), QStringLiteral("G1")},
                          Case{QStringLiteral("G2"), QStringLiteral("G2")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(typeCode(c.typed), Typed::Filled);
        // The line gets the code as it is stored, so a goods kept in full width stays so on the
        // document.
        EXPECT_EQ(lines().value("GoodsId").toString(), c.goods);
    }
    EXPECT_TRUE(hooks_.asked.isEmpty());
    // The code cell took Ｗ０３ twice above without objection; the code box refuses it, comparing
    // folded forms here too.
    EXPECT_EQ(entry().CodeBoxEnter(QStringLiteral("w03 ")), QString());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("此商品已经加入单据了")});
    entry().StorageNoSetText(QStringLiteral("ck7"));
    EXPECT_EQ(lines().value("StorageNo").toString(), QStringLiteral("　CK7"));
    EXPECT_TRUE(hooks_.storageAsked.isEmpty());
}

TEST_F(LineEntryTest, TickedGoodsFillLinesUpToTheLimitAndTheRestIsDropped) {
    // A small limit, set before the document is opened, so that a few ticked goods already pass
    // it.
    qv::session().MaxBillRows = 4;
    open();
    typeCode("G1");
    hooks_.answer = ticked({"G2", "G3", "SV", "G2", "G3"});
    EXPECT_EQ(typeCode("nothing"), Typed::Filled);
    EXPECT_EQ(column("GoodsId"), (QStringList{"G1", "G2", "G3", "SV"}));
    EXPECT_EQ(column("ItemIndex"), (QStringList{"1", "2", "3", "4"}));
    EXPECT_TRUE(msgs().texts().isEmpty());

    // At the limit the grid's own means add nothing; F4 and the code box do.
    EXPECT_FALSE(entry().belowMaxRows());
    EXPECT_FALSE(entry().addLineFromMenu());
    EXPECT_FALSE(entry().nextLineOrAppend());
    // F4 may pass the limit, but the fifth line has no goods, so leaving the grid removes it and
    // the count is four again.
    EXPECT_TRUE(entry().addLineFromKey());
    entry().leaveGrid();  // the empty line goes again
    EXPECT_EQ(entry().lineCount(), 4);
    hooks_.answer = {};
    EXPECT_EQ(entry().CodeBoxEnter("G1X"), QString());  // picker cancelled
    hooks_.answer = chosen("G1");
    entry().CodeBoxEnter("unknown");
    // The cancelled picker added no line and the chosen G1 added one, which makes five lines under
    // a limit of four.
    EXPECT_EQ(entry().lineCount(), 5);
}

TEST_F(LineEntryTest, AGoodsNameIsTakenOnlyWhenItIsUnique) {
    // Gives the name of G1 to a second goods, so that name no longer identifies one goods while
    // that of G2 still does.
    goods("G4", QStringLiteral("螺丝"), "6904");
    open();
    lines().append();
    EXPECT_EQ(entry().GoodsNameSetText(QStringLiteral("螺母")), Typed::Filled);
    EXPECT_EQ(lines().value("GoodsId").toString(), "G2");

    hooks_.answer = chosen("G4");
    lines().append();
    EXPECT_EQ(entry().GoodsNameSetText(QStringLiteral("螺丝")), Typed::Filled);
    // Only the shared name opened the picker; the unique one before it was resolved without
    // asking. The picker is handed the typed name as its search text.
    ASSERT_EQ(hooks_.asked.size(), 1);
    EXPECT_EQ(hooks_.asked[0].FindCode, QStringLiteral("螺丝"));
    EXPECT_EQ(lines().value("GoodsId").toString(), "G4");

    hooks_.answer = {};
    lines().append();
    // A name that no goods has ends like an unknown code: with the picker cancelled, the cell is
    // emptied.
    EXPECT_EQ(entry().GoodsNameSetText(QStringLiteral("没有")), Typed::Emptied);
    EXPECT_TRUE(lines().value("GoodsName").toString().isEmpty());
}

TEST_F(LineEntryTest, TheCodeBoxRefusesGoodsAlreadyOnTheDocument) {
    open();
    EXPECT_EQ(entry().CodeBoxEnter("6901"), QString());
    EXPECT_EQ(column("GoodsId"), QStringList{"G1"});
    EXPECT_EQ(column("Barcode"), QStringList{"6901"});

    // The same goods is tried by its code in lower case and by its barcode, and each must be found
    // on the document.
    for (const QString& typed : {QStringLiteral("g1"), QStringLiteral("6901")}) {
        msgs().clear();
        EXPECT_EQ(entry().CodeBoxEnter(typed), QString()) << typed.toStdString();
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("此商品已经加入单据了"));
        EXPECT_EQ(msgs().shown()[0].caption, QString::fromUtf8(qv::kAppTitle)) << "the plain box";
    }
    EXPECT_EQ(entry().lineCount(), 1);

    // Two goods answer "G2" (one by code, one by barcode): the single-choice
    // picker decides, and a goods it chooses is added even when present.
    hooks_.answer = chosen("G1");
    // An empty return clears the code box, a non-empty one is the text it keeps. Here the goods
    // was added, so the box is cleared.
    EXPECT_EQ(entry().CodeBoxEnter("G2"), QString());
    ASSERT_EQ(hooks_.asked.size(), 1);
    EXPECT_EQ(hooks_.asked[0].PickMode, 2);
    EXPECT_EQ(column("GoodsId"), (QStringList{"G1", "G1"}));
    EXPECT_EQ(column("ItemIndex"), (QStringList{"1", "2"}));

    hooks_.answer = {true, 2, {}, {}};  // OK without a goods: the box keeps its text
    EXPECT_EQ(entry().CodeBoxEnter("G2"), "G2");
    hooks_.answer = {};
    // Cancelling clears the box, unlike confirming without a choice just above. Neither adds a
    // line.
    EXPECT_EQ(entry().CodeBoxEnter("G2"), QString());
    EXPECT_EQ(entry().lineCount(), 2);
}

TEST_F(LineEntryTest, ServicesGoOnlyOntoTradingDocumentsUnlessPicked) {
    open("FrmBillOut", {"GoodsOut", "DetailGsO", "BillNo"});
    EXPECT_EQ(typeCode("SV"), Typed::Filled);

    open("FrmBillMove", {"GoodsMove", "DetailGsM", "BillNo"});
    // A transfer is no trading document, so the service typed into the cell is refused and the
    // cell emptied, without a message or a picker.
    EXPECT_EQ(typeCode("SV"), Typed::Emptied);
    EXPECT_TRUE(lines().value("GoodsId").toString().isEmpty());
    EXPECT_EQ(entry().CodeBoxEnter("SV"), QString());
    // The one line is the empty one left by the refused typing; the code box added none.
    EXPECT_EQ(entry().lineCount(), 1);
    EXPECT_TRUE(msgs().texts().isEmpty());

    hooks_.answer = chosen("SV");
    // The picker works on that same empty line, and the choice is taken even though typing the
    // same code was refused.
    entry().PickInGrid("GoodsId", QString());
    EXPECT_EQ(column("GoodsId"), QStringList{"SV"});
}

TEST_F(LineEntryTest, TheStockLabelShowsTheLinesWarehouse) {
    // The third argument is the quantity the label shows. It differs between the two warehouses,
    // so the label reveals which one was read.
    setStock("G1", "CK1", 5, 2, 10);
    setStock("G1", "CK2", 7.5, 2, 15);
    open();
    EXPECT_FALSE(entry().stockLabel().has_value());  // no line
    typeCode("G1");
    // The warehouse is written straight to the line, without StorageNoSetText(), so only the
    // label's own lookup is under test.
    lines().edit();
    lines().setValue("StorageNo", "CK1");
    lines().post();
    EXPECT_EQ(entry().stockLabel(), QStringLiteral("库存数量:5"));
    lines().edit();
    lines().setValue("StorageNo", "CK9");
    lines().post();
    // A warehouse with no stock of the goods gives the caption without a number, which is not the
    // same as having no label at all.
    EXPECT_EQ(entry().stockLabel(), QStringLiteral("库存数量:"));

    // A transfer shows its out-warehouse; a stock count has no label.
    open("FrmBillMove", {"GoodsMove", "DetailGsM", "BillNo"});
    typeCode("G1");
    lines().edit();
    // Out of CK2, into CK1: the label must read 7.5, since 5 would mean it had looked at the
    // receiving warehouse.
    lines().setValue("StorageNo1", "CK2");
    lines().setValue("StorageNo2", "CK1");
    lines().post();
    EXPECT_EQ(entry().stockLabel(), QStringLiteral("库存数量:7.5"));
    open("FrmBillCheck", {"GoodsCheck", "DetailGsC", "BillNo"});
    typeCode("G1");
    EXPECT_FALSE(entry().stockLabel().has_value());
}

TEST_F(LineEntryTest, LineNumbersDeletesAndSorting) {
    open();
    for (const char* g : {"G3", "G1", "G2"}) typeCode(g);
    EXPECT_EQ(column("ItemIndex"), (QStringList{"1", "2", "3"}));

    // Record 2 is G1. Deleting it leaves G3 and G2 with their old numbers 1 and 3.
    lines().setRecNo(2);
    entry().deleteLine();  // F3: no renumbering
    EXPECT_EQ(column("ItemIndex"), (QStringList{"1", "3"}));
    typeCode("G1");
    // A new line is numbered by the line count, not by the highest number: two lines plus one
    // gives 3, although a 3 is already there.
    EXPECT_EQ(column("ItemIndex"), (QStringList{"1", "3", "3"}));
    lines().setRecNo(1);
    entry().deleteLineAndRenumber();  // the menu's delete numbers 1..n
    EXPECT_EQ(column("GoodsId"), (QStringList{"G2", "G1"}));
    EXPECT_EQ(column("ItemIndex"), (QStringList{"1", "2"}));

    // Sorting renumbers as well. Had G1 and G2 kept their numbers, the column would read 2, 1.
    entry().sortBy("GoodsId");
    EXPECT_EQ(column("GoodsId"), (QStringList{"G1", "G2"}));
    EXPECT_EQ(column("ItemIndex"), (QStringList{"1", "2"}));
}

TEST_F(LineEntryTest, MovingOnFromALineAndLeavingTheGrid) {
    open();
    typeCode("G1");
    typeCode("G2");
    lines().first();
    EXPECT_TRUE(entry().nextLineOrAppend());
    EXPECT_EQ(lines().recNo(), 2);
    EXPECT_TRUE(entry().nextLineOrAppend());  // at the end: a new line
    EXPECT_EQ(entry().lineCount(), 3);
    EXPECT_EQ(lines().value("ItemIndex").toInt(), 3);
    EXPECT_FALSE(entry().addLineFromMenu());  // the new line has no goods yet
    // The line just appended has no goods, so leaving the grid removes it and the two filled lines
    // stay.
    entry().leaveGrid();
    EXPECT_EQ(column("GoodsId"), (QStringList{"G1", "G2"}));

    // A line with goods being edited is posted when the grid is left.
    lines().edit();
    lines().setValue("Quantity", 4);
    entry().leaveGrid();
    EXPECT_FALSE(lines().isEditing());
    EXPECT_DOUBLE_EQ(lines().value("Quantity").toDouble(), 4);
}

TEST_F(LineEntryTest, TheWarehousePickerSetsTheLinesWarehouse) {
    open();
    typeCode("G1");
    lines().edit();
    lines().setValue("StorageNo", "CK1");
    lines().post();
    // The name differs from the code on purpose, so the checks show that each one lands in its own
    // field.
    hooks_.storage = {"CK2", "二号仓"};
    entry().PickInGrid("StorageName", QString());
    EXPECT_EQ(hooks_.storageAsked, "CK1");
    EXPECT_EQ(lines().value("StorageNo").toString(), "CK2");
    EXPECT_EQ(lines().value("StorageName").toString(), QStringLiteral("二号仓"));
    // With nothing picked, the line keeps the warehouse it already has.
    hooks_.storage = {};
    entry().PickInGrid("StorageNo", QString());
    EXPECT_EQ(lines().value("StorageNo").toString(), "CK2");
}

}  // namespace

#include "documents/document_registration_ui.h"
#include "documents/line_entry_pickers.h"

// Uses no fixture: the registration call alone, without a database or an open document, has to
// install the pickers.
TEST(DocumentRegistration, InstallsTheGoodsPickersForDocumentLines) {
    qv::registerDocumentWindows();
    EXPECT_TRUE(qv::goodsPickersInstalled());
}
