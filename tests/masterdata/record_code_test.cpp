// Record codes typed or imported with blanks at an end, ideographic spaces
// or full-width letters and digits: kept folded, refused as duplicates in
// either form, and found in either form by every lookup of a typed code.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "components/memtable/mem_table.h"
#include "foundation/record_code.h"
#include "goods_support.h"
#include "import_test_support.h"
#include "masterdata/account_record.h"
#include "masterdata/client_edit_dialog.h"
#include "masterdata/client_record.h"
#include "masterdata/codelist_kinds.h"
#include "masterdata/department_record.h"
#include "masterdata/employee_edit_dialog.h"
#include "masterdata/employee_record.h"
#include "masterdata/goods_edit.h"
#include "masterdata/goods_edit_dialog.h"
#include "masterdata/goods_edit_record.h"
#include "masterdata/goods_list.h"
#include "masterdata/goods_picker_query.h"
#include "masterdata/lookup_edit.h"
#include "masterdata/master_import.h"
#include "masterdata/picker_search.h"
#include "masterdata/storage_edit_dialog.h"
#include "masterdata/storage_record.h"
#include "masterdata/supplier_edit_dialog.h"
#include "masterdata/supplier_record.h"
#include "masterdata/typed_code_lookup.h"
#include "partner_test_support.h"

using namespace qv;
using qvtest::countOf;
using qvtest::EditRun;

namespace {

// One kind of record with a typed code, driven as its edit dialog drives it.
struct RecordKind {
    const char* table;      // the table the dialog edits
    const char* codeTable;  // where the code must be free (and where a stored one is planted)
    Params more;            // the other values a save needs
    // Adds a record with `code` (true: saved), or edits the one with `stored`
    // and gives it `code`.
    std::function<bool(const QString& code, const Params& more, const QString& stored)> save;
};

// Makes the save function of one kind. Each call builds its own EditRun, adds a record or finds
// and edits one, sets the values and saves, so no editor state passes from one save to the next.
template <class Editor, class... Args>
std::function<bool(const QString&, const Params&, const QString&)> saver(const QString& table, Args... args) {
    // The table name and the editor's arguments are captured by value because the function
    // outlives this call: it is kept in a RecordKind.
    return [table, args...](const QString& code, const Params& more, const QString& stored) {
        EditRun<Editor> run(table, args...);
        // An empty stored code means a new record, so a record whose code is empty cannot be
        // edited this way.
        if (stored.isEmpty()) {
            run.add();
        } else {
            // Searches for the code exactly as stored, blanks and full-width forms included. When
            // it is not found the function leaves before edit(), which would otherwise act on
            // whatever row is current; the failed expectation tells this false from a refused
            // save.
            bool located = run.data.locate(QStringLiteral("Id"), stored);
            EXPECT_TRUE(located) << stored.toStdString();
            if (!located) return false;
            run.target.edit();
        }
        // The code is set as typed, without folding it here, so that any folding seen in the table
        // was done by the editor.
        run.set(QStringLiteral("Id"), code);
        for (auto it = more.cbegin(); it != more.cend(); ++it) run.set(it.key(), it.value());
        return run.save();
    };
}

// FirstAccount is the one kind whose code is looked up in another table, AccountSet. The last four
// kinds share CodeListEditor and differ by the CodeListKind passed to it. A kind added here is run
// through both tests that loop over this list.
QList<RecordKind> recordKinds() {
    const Params named{{QStringLiteral("Name"), QStringLiteral("甲")}};
    return {
        {"Storage", "Storage", named, saver<StorageEditor>(QStringLiteral("Storage"))},
        {"Operationer", "Operationer", named, saver<EmployeeEditor>(QStringLiteral("Operationer"))},
        {"Client", "Client", named, saver<ClientEditor>(QStringLiteral("Client"))},
        {"Supplier", "Supplier", named, saver<SupplierEditor>(QStringLiteral("Supplier"))},
        {"Department", "Department", {}, saver<DepartmentEditor>(QStringLiteral("Department"))},
        {"FirstAccount", "AccountSet", {{QStringLiteral("BalanceSum"), 0.0}},
         saver<AccountEditor>(QStringLiteral("FirstAccount"))},
        {"Fare", "Fare", {}, saver<CodeListEditor>(QStringLiteral("Fare"), CodeListKind::Fare)},
        {"BriefSet", "BriefSet", {}, saver<CodeListEditor>(QStringLiteral("BriefSet"), CodeListKind::BriefSet)},
        {"OtherType", "OtherType", {{QStringLiteral("Type"), QStringLiteral("收入")}},
         saver<CodeListEditor>(QStringLiteral("OtherType"), CodeListKind::OtherType)},
        {"MoneySort", "MoneySort", {{QStringLiteral("ExRate"), 1.5}},
         saver<CodeListEditor>(QStringLiteral("MoneySort"), CodeListKind::MoneySort)},
    };
}

// U+3000, the blank as wide as a Chinese character. It is hard to tell from ordinary blanks inside
// a literal, and trimming only the ASCII blank would leave it in place.
const QString kIdeographicSpace = QString(QChar(0x3000));

class RecordCodeTest : public goodstest::GoodsFixture {
protected:
    // The stored codes of a table, exactly as stored.
    QStringList stored(const QString& table) {
        // Sorting by rowid gives the rows in the order they were added, which the list comparisons
        // below rely on. Sorted by Id, "W04" would come before "Ｗ０３", since the full-width letter
        // has the higher character code. The table name is pasted in because SQL cannot bind a
        // name as a parameter.
        return codes(QStringLiteral("SELECT Id FROM %1 ORDER BY rowid").arg(table), {});
    }
    // A record planted as an earlier release stored it, in both tables of an
    // account.
    void plantStored(const RecordKind& k, const QString& code) {
        // Written straight to the table, past the editor, which would fold the code.
        qvtest::seedRow(db(), QString::fromLatin1(k.table), QStringLiteral("Id"), code);
        // Compares the text of the names, not the pointers. Where both names are the same table, a
        // second insert would plant the code twice.
        if (qstrcmp(k.table, k.codeTable) != 0)
            qvtest::seedRow(db(), QString::fromLatin1(k.codeTable), QStringLiteral("Id"), code);
    }
};

}  // namespace

// The rule exists as a C++ function and as an SQL function, and codes are compared through both,
// so the two have to agree on every case. Folding trims both ends and turns full-width forms into
// ordinary ones, but keeps the letter case: "ｓｐ－０１" with a tab after it becomes "sp-01", not
// "SP-01".
TEST(FoldCode, TheRuleInCodeAndInSql) {
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral(" K01 "), QStringLiteral("K01")},
        {kIdeographicSpace + QStringLiteral("K01") + kIdeographicSpace, QStringLiteral("K01")},
        {QStringLiteral("Ｗ０３"), QStringLiteral("W03")},
        {QStringLiteral("ｓｐ－０１\t"), QStringLiteral("sp-01")},
        {QStringLiteral("Ａ") + kIdeographicSpace + QStringLiteral("１"), QStringLiteral("A 1")},  // a blank inside stays
        {QStringLiteral("仓库１号"), QStringLiteral("仓库1号")},
        {QStringLiteral("W03"), QStringLiteral("W03")},
        {QString(), QString()},
    };
    // foldCode is not built into SQLite; it has to be there on a database opened through this
    // class, even an empty one in memory.
    Database db;
    db.open(QStringLiteral(":memory:"), true);
    for (const auto& [typed, folded] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(FoldCode(typed), folded);
        // A code counts as folded exactly when folding would not change it, so the empty string
        // counts as folded too.
        EXPECT_EQ(isFoldedCode(typed), typed == folded);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT foldCode(:t)"), {{QStringLiteral("t"), typed}}).toString(), folded);
    }
    // NULL stays NULL and does not become empty text, and a number can still be read as the same
    // number.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT foldCode(NULL)")).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT foldCode(12)")).toInt(), 12);
}

// Each kind goes through the same steps: save a new code in an untidy form, try it again in three
// other forms, then plant an unfolded code and try its folded form.
TEST_F(RecordCodeTest, EveryKindOfRecordKeepsItsTypedCodeFoldedAndRefusesEitherFormOfATakenOne) {
    for (const RecordKind& k : recordKinds()) {
        const QString table = QString::fromLatin1(k.table), codeTable = QString::fromLatin1(k.codeTable);
        SCOPED_TRACE(table.toStdString());
        msgs().clear();
        // Typed with a blank and an ideographic space around full-width forms.
        ASSERT_TRUE(k.save(kIdeographicSpace + QStringLiteral("Ｋ０１ "), k.more, {})) << msgs().lastText().toStdString();
        // The code has to be in both tables, which matters for FirstAccount, where they differ;
        // for the other kinds the two checks read the same table.
        EXPECT_TRUE(stored(codeTable).contains(QStringLiteral("K01")));
        EXPECT_TRUE(stored(table).contains(QStringLiteral("K01")));
        // The same code in any typed form is taken.
        for (const QString& again : {QStringLiteral("K01 "), QStringLiteral("ｋ０１"), QStringLiteral(" k01")}) {
            msgs().clear();
            EXPECT_FALSE(k.save(again, k.more, {})) << again.toStdString();
            // One refusal shows one message: none would leave the user without a reason, and two
            // would mean the code was checked and reported twice.
            EXPECT_EQ(msgs().shown().size(), 1);
        }
        // A code an earlier release stored in full width with a blank stays
        // as it is, and its folded form is taken too.
        plantStored(k, QStringLiteral("Ｗ０３ "));
        msgs().clear();
        EXPECT_FALSE(k.save(QStringLiteral("W03"), k.more, {}));
        EXPECT_EQ(msgs().shown().size(), 1);
        // The saved K01 and the planted code make two; the four refused saves have added nothing.
        EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM %1").arg(codeTable)), 2);
        EXPECT_TRUE(stored(codeTable).contains(QStringLiteral("Ｗ０３ ")));
    }
}

TEST_F(RecordCodeTest, AnOlderRecordKeepsItsStoredCodeWhenEditedAndFoldsAChangedOne) {
    // The kinds whose edits tell rows apart by AutoId: the others' codes are
    // their keys.
    for (const RecordKind& k : recordKinds()) {
        const QString table = QString::fromLatin1(k.table), codeTable = QString::fromLatin1(k.codeTable);
        SCOPED_TRACE(table.toStdString());
        // Gives the table one unfolded code and, through the save below, one folded code, so an
        // edit of each can be tried side by side.
        plantStored(k, QStringLiteral("Ｗ０３ "));
        ASSERT_TRUE(k.save(QStringLiteral("W04"), k.more, {}));
        // Another field changed: the code documents name stays.
        Params more = k.more;
        // Only kinds with a Name get a changed value; the others are saved again with the values
        // they list.
        if (more.contains(QStringLiteral("Name"))) more.insert(QStringLiteral("Name"), QStringLiteral("乙"));
        msgs().clear();
        // The code is passed back just as stored. It must neither be folded nor be refused as a
        // duplicate of the record's own row.
        EXPECT_TRUE(k.save(QStringLiteral("Ｗ０３ "), more, QStringLiteral("Ｗ０３ "))) << msgs().lastText().toStdString();
        EXPECT_TRUE(stored(codeTable).contains(QStringLiteral("Ｗ０３ ")));
        // The code changed by typing is kept folded.
        EXPECT_TRUE(k.save(QStringLiteral(" Ｗ０５"), more, QStringLiteral("W04"))) << msgs().lastText().toStdString();
        // " Ｗ０５" is kept as W05, and W04 must be gone: the edit renames the row and does not add a
        // second one.
        EXPECT_TRUE(stored(codeTable).contains(QStringLiteral("W05")));
        EXPECT_FALSE(stored(codeTable).contains(QStringLiteral("W04")));
    }
}

// Tests the duplicate check twice, first by asking GoodsEditRules directly and then through the
// dialog's fields and button, where the refusal must also reach the user as a message.
TEST_F(RecordCodeTest, GoodsTypedInTheDialogAreStoredFoldedAndADuplicateInEitherFormIsRefused) {
    addGoods(QStringLiteral("Ｗ０３"), QStringLiteral("旧货"));  // an earlier release's code
    GoodsEditRules rules(db());
    // The stored code is the full-width one here, so the typed code and the stored one both have
    // to be folded before they are compared.
    EXPECT_EQ(rules.check(QStringLiteral("W03"), QStringLiteral("新货")), GoodsCheck::DuplicateCode);
    EXPECT_EQ(rules.check(QStringLiteral("ｗ０３ "), QStringLiteral("新货")), GoodsCheck::DuplicateCode);
    EXPECT_EQ(rules.check(QStringLiteral("W04"), QStringLiteral("新货")), GoodsCheck::Ok);

    SqlDataSet data;
    GoodsEditRecord record{data};
    GoodsEditRecord::prepareGoods(data);
    data.open(db(), QStringLiteral("SELECT * FROM Goods ORDER BY Id"));
    // The dialog is given plain pointers to data and record. Both are declared before it, so they
    // are destroyed after it.
    TFrmGoodsDataEdit dlg;
    dlg.EditMode = 1;
    dlg.EditData = &data;
    dlg.DSEdit = &record;
    dlg.show();
    dlg.EditCode->setText(kIdeographicSpace + QStringLiteral("Ｗ０３ "));
    dlg.EditName->setText(QStringLiteral("新货"));
    msgs().clear();
    QTest::mouseClick(dlg.BtSaveAdd, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), kGoodsDuplicateCodeText);
    // Still the one planted row: the refused save has left nothing half written in the table.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Goods")), 1);

    // Uses the same dialog again, so a refusal must leave it ready for a corrected code. "Ｗ０４ " is
    // free and is stored as W04.
    dlg.EditCode->setText(QStringLiteral("Ｗ０４ "));
    dlg.EditName->setText(QStringLiteral("新货"));
    msgs().clear();
    QTest::mouseClick(dlg.BtSaveAdd, Qt::LeftButton);
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    EXPECT_EQ(stored(QStringLiteral("Goods")), (QStringList{QStringLiteral("Ｗ０３"), QStringLiteral("W04")}));
}

TEST_F(RecordCodeTest, ImportedCodesAreFoldedAndMeetStoredOnesInEitherForm) {
    addGoods(QStringLiteral("Ｗ０３"), QStringLiteral("旧货"));
    TWzMemTable preview;
    qvtest::fillPreview(preview, {"编码", "名称"},
                        {{kIdeographicSpace + "Ａ１ ", "螺丝"},  // new, folded
                         {"W03", "覆盖名"},                     // the stored "Ｗ０３"
                         {"ａ１", "又一个"}});                   // the row before, in another form
    // The same column mapping serves the partner import further down, whose preview has the same
    // two headings.
    const QList<ImportFieldMap> map{qvtest::mapped("Id", "编码"), qvtest::mapped("Name", "名称")};
    // With false as the last argument, a row whose code is already taken is passed over and the
    // run still succeeds.
    MasterImport::Result r = MasterImport(db(), QStringLiteral("Goods")).run(map, preview, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Three rows came in and one was added. "W03" met the stored "Ｗ０３", and "ａ１" met the A1 added
    // just before it, so a code must also be checked against rows of the same import.
    EXPECT_EQ(stored(QStringLiteral("Goods")), (QStringList{QStringLiteral("Ｗ０３"), QStringLiteral("A1")}));
    // The first row to bring a code wins: the name is 螺丝 from the first row, not the one from the
    // third.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'A1'")).toString(), QStringLiteral("螺丝"));

    // Overwriting reaches the stored code in its own form.
    r = MasterImport(db(), QStringLiteral("Goods")).run(map, preview, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Overwriting adds no row and leaves the full-width code unchanged; only the other mapped
    // values are written, as the name below shows.
    EXPECT_EQ(stored(QStringLiteral("Goods")), (QStringList{QStringLiteral("Ｗ０３"), QStringLiteral("A1")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'Ｗ０３'")).toString(),
              QStringLiteral("覆盖名"));

    // Partners the same.
    addPartner(QStringLiteral("K01 "), QStringLiteral("老客户"));
    TWzMemTable partners;
    // "Ｋ０１" folds to K01 and meets the stored "K01 ", so it is passed over. " Ｋ０２" is new and is
    // stored as K02.
    qvtest::fillPreview(partners, {"编码", "名称"}, {{"Ｋ０１", "重复"}, {" Ｋ０２", "新客户"}});
    r = MasterImport(db(), QStringLiteral("Client")).run(map, partners, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(stored(QStringLiteral("Client")), (QStringList{QStringLiteral("K01 "), QStringLiteral("K02")}));
}

TEST_F(RecordCodeTest, LookupsOfATypedCodeFindEitherStoredForm) {
    // One code is stored in full width and one in ordinary letters, so the lookups are tried in
    // both directions.
    addGoods(QStringLiteral("Ｗ０３"), QStringLiteral("全角货"));
    addGoods(QStringLiteral("W04"), QStringLiteral("半角货"));
    addStorage(QStringLiteral("CK1 "), QStringLiteral("一号库"));
    addPartner(QStringLiteral("Ｋ０１"), QStringLiteral("老客户"));
    qvtest::seedRow(db(), QStringLiteral("Operationer"), QStringLiteral("Id"), QStringLiteral("　Y01"),
                    {{QStringLiteral("Name"), QStringLiteral("张三")}});

    // table is where to look, typed is what the user enters, and code is the form the row holds,
    // which the lookup must return.
    struct Case {
        QString table, typed, code;
    };
    const QList<Case> cases{
        {"Goods", "W03", "Ｗ０３"},  {"Goods", "ｗ０３ ", "Ｗ０３"}, {"Goods", "Ｗ０４", "W04"},
        {"Storage", "CK1", "CK1 "}, {"Storage", "ｃｋ１", "CK1 "}, {"Client", "K01", "Ｋ０１"},
        {"Operationer", "Y01", "　Y01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.table + " " + c.typed).toStdString());
        // The document header's lookup edit.
        const LookupEditResult l = lookupCodeOrName(&db(), c.table, c.typed);
        // The result must be the row's own code and not the typed or folded one: "W03" and "Ｗ０３"
        // are different texts, so a plain comparison with the folded form would miss the row.
        EXPECT_EQ(l.outcome, LookupEditResult::Found);
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(storedCodeOf(db(), c.table, c.typed), c.code);
    }
    // The pickers' searches.
    const auto pickerCodes = [&](const PickerQuery& q) { return codes(q.sql, q.params); };
    // "W0" finds both forms. The rows are sorted by the code as stored, so the full-width one
    // comes last.
    EXPECT_EQ(pickerCodes(singleGoodsQuery(0, GoodsSearchMode::CodeName, QStringLiteral("W0"), {}, QStringLiteral("Id"))),
              (QStringList{QStringLiteral("W04"), QStringLiteral("Ｗ０３")}));
    EXPECT_EQ(pickerCodes(singleGoodsQuery(0, GoodsSearchMode::CodeName, QStringLiteral("ｗ０３"), {}, QStringLiteral("Id"))),
              QStringList{QStringLiteral("Ｗ０３")});
    // "ck" finds "CK1 " without regard to letter case, and the trailing blank comes back with the
    // code.
    EXPECT_EQ(pickerCodes(storageListQuery(QStringLiteral("ck"))), QStringList{QStringLiteral("CK1 ")});
    EXPECT_EQ(pickerCodes(partnerListQuery(PartnerRole::Client, 0, QStringLiteral("K01"))),
              QStringList{QStringLiteral("Ｋ０１")});
    // A filtered one-column list and the employee picker test rows the same way.
    const auto valueOf = [](const QString& v) { return [v](const QString&) { return QVariant(v); }; };
    // The accessor gives the same value for any column asked for, so these two lines test how
    // texts are compared and not which columns a rule reads.
    EXPECT_TRUE(matchesRule(codeListSearchRule(), valueOf(QStringLiteral("Ｂ１仓")), QStringLiteral("B1")));
    EXPECT_TRUE(matchesRule(employeeSearchRule(0), valueOf(QStringLiteral("　Y01")), QStringLiteral("y0")));
    // The goods list's quick find.
    const Condition found = GoodsListRules::quickFind(QStringLiteral("W03"), {}, {});
    // The quick find takes two steps, from text to a Condition and from that to a query, so the
    // folding has to survive both.
    const GoodsQuery q = GoodsListRules::conditionQuery(found);
    EXPECT_EQ(codes(q.sql, q.params), QStringList{QStringLiteral("Ｗ０３")});
}

TEST_F(RecordCodeTest, ATypedGoodsOrWarehouseIsTakenAsThePickerWouldOrRefusedWithItsText) {
    // All three names contain 螺, so that text is ambiguous, while 螺杆 and 螺母 each name a single
    // row.
    addGoods(QStringLiteral("Ｗ０３"), QStringLiteral("全角螺丝"));
    addGoods(QStringLiteral("W04"), QStringLiteral("螺母"));
    addGoods(QStringLiteral("W05"), QStringLiteral("螺杆"));
    addStorage(QStringLiteral("CK1"), QStringLiteral("一号库"));
    addStorage(QStringLiteral("CK2"), QStringLiteral("二号库"));
    struct Case {
        TypedRecord kind;
        // held is the code the field already has from an earlier pick. An emptied field still
        // counts as Blank even when a code is held.
        QString text, held;
        TypedLookup::Outcome outcome;
        // Filled only when the outcome is Found; the other outcomes must return an empty code, so
        // no guess can be stored.
        QString code;
    };
    const QList<Case> cases{
        {TypedRecord::Goods, "W03", "", TypedLookup::Found, "Ｗ０３"},
        {TypedRecord::Goods, " w04 ", "", TypedLookup::Found, "W04"},
        {TypedRecord::Goods, "螺杆", "", TypedLookup::Found, "W05"},       // the one row the picker lists
        {TypedRecord::Goods, "螺", "", TypedLookup::Several, ""},
        {TypedRecord::Goods, "X99", "", TypedLookup::Unknown, ""},
        {TypedRecord::Goods, "螺母", "W04", TypedLookup::Found, "W04"},    // the name a pick showed
        {TypedRecord::Goods, "", "W04", TypedLookup::Blank, ""},
        {TypedRecord::Storage, "ｃｋ２", "", TypedLookup::Found, "CK2"},
        {TypedRecord::Storage, "一号", "", TypedLookup::Found, "CK1"},
        {TypedRecord::Storage, "CK", "", TypedLookup::Several, ""},
        {TypedRecord::Storage, "三号库", "", TypedLookup::Unknown, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TypedLookup l = lookUpTyped(db(), c.kind, c.text, c.held);
        EXPECT_EQ(l.outcome, c.outcome);
        EXPECT_EQ(l.code, c.code);
    }
    // settleTyped turns the outcome into a text for the user. An unknown text and an ambiguous one
    // get different messages, since the second can be solved by picking with the button.
    EXPECT_EQ(settleTyped(db(), TypedRecord::Goods, QStringLiteral("X99"), {}).refusal,
              QStringLiteral("没有编码或名称为\"X99\"的商品!"));
    EXPECT_EQ(settleTyped(db(), TypedRecord::Storage, QStringLiteral("CK"), {}).refusal,
              QStringLiteral("有多个仓库与\"CK\"相符,请用按钮选择!"));
    // The same kind of ambiguous text is let through when the last argument is true, so a caller
    // can choose to accept it.
    EXPECT_FALSE(settleTyped(db(), TypedRecord::Goods, QStringLiteral("螺"), {}, true).refused());
}

TEST_F(RecordCodeTest, OlderCodesAreListedAndThePickerStaysFastOnEightThousandGoods) {
    // One transaction for all the inserts; without it SQLite would commit each of the 8000 on its
    // own, which is much slower.
    Transaction t(db());
    // The number is padded to five digits, so the codes run from G00000 to G07999 and are all in
    // folded form already.
    for (int i = 0; i < 8000; ++i)
        db().execute(QStringLiteral("INSERT INTO Goods (Id, Name, IsStop) VALUES (:i, :n, 0)"),
                     {{QStringLiteral("i"), QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'))},
                      {QStringLiteral("n"), QStringLiteral("商品%1").arg(i)}});
    t.commit();
    addGoods(QStringLiteral("Ｗ０３"), QStringLiteral("全角货"));
    addStorage(QStringLiteral("CK1 "), QStringLiteral("一号库"));
    // Only the two unfolded codes are listed, goods before warehouses, and none of the 8000. The
    // quotation marks make the blank at the end of "CK1 " visible.
    EXPECT_EQ(unfoldedRecordCodes(db()),
              (QStringList{QStringLiteral("商品编码\"Ｗ０３\""), QStringLiteral("仓库编码\"CK1 \"")}));
    EXPECT_TRUE(unfoldedCodesText(unfoldedRecordCodes(db())).contains(QStringLiteral("商品编码\"Ｗ０３\"")));

    // A search by code over every goods, and a typed code's lookup.
    QElapsedTimer timer;
    // Started after the rows are in place, so only the searches are timed.
    timer.start();
    const GoodsQuery q = singleGoodsQuery(0, GoodsSearchMode::CodeName, QStringLiteral("W03"), {}, QStringLiteral("Id"));
    EXPECT_EQ(codes(q.sql, q.params), QStringList{QStringLiteral("Ｗ０３")});
    EXPECT_EQ(storedCodeOf(db(), QStringLiteral("Goods"), QStringLiteral("W03")), QStringLiteral("Ｗ０３"));
    // The last code inserted by the loop, so a lookup that walked the rows in order would have
    // nearly all of them to pass.
    EXPECT_EQ(lookupCodeOrName(&db(), QStringLiteral("Goods"), QStringLiteral("G07999")).code, QStringLiteral("G07999"));
    // One limit in milliseconds for the three searches together, with 8001 goods in the table.
    EXPECT_LT(timer.elapsed(), 500);
}

TEST_F(RecordCodeTest, TheCodeEditsTakeNoInputMethodAndShowTheCodeAsKept) {
    TFrmClientDataEdit client;
    TFrmSupplierDataEdit supplier;
    TFrmOperationerDataEdit employee;
    TFrmStorageDataEdit storage;
    // The list needs one element type, so each dialog is cast to the base class that holds
    // EditCode.
    for (TFrmRecordEdit* d : {static_cast<TFrmRecordEdit*>(&client), static_cast<TFrmRecordEdit*>(&supplier),
                              static_cast<TFrmRecordEdit*>(&employee), static_cast<TFrmRecordEdit*>(&storage)})
        EXPECT_FALSE(d->EditCode->testAttribute(Qt::WA_InputMethodEnabled)) << d->objectName().toStdString();

    // Typed into the warehouse dialog with a blank and in full width: saved,
    // and shown, as the code it folds to.
    addStorage(QStringLiteral("CK1"), QStringLiteral("一号库"));
    SqlDataSet list;
    openRecordData(list, db(), QStringLiteral("Storage"), QStringLiteral("SELECT * FROM Storage ORDER BY Id"));
    storage.EditMode = 1;
    storage.setDataSet(&list);
    storage.show();
    // Lets events queued by show() run before the fields are filled, so that they cannot change
    // the typed values afterwards.
    QCoreApplication::processEvents();
    storage.EditCode->setText(QStringLiteral("ｃｋ１ "));
    storage.findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("重复"));
    msgs().clear();
    // Calls the exit handler directly, so the check does not depend on keyboard focus. "ｃｋ１ "
    // folds to "ck1" and is taken by CK1, as letter case does not count.
    storage.EditCodeExit();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("该仓库已有重码！请重新录入")});
    storage.EditCode->setText(QStringLiteral("　ＣＫ２ "));
    msgs().clear();
    storage.BtSaveExit->click();
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
    // The free code was saved as CK2, and the refused entry before it has left no row.
    EXPECT_EQ(stored(QStringLiteral("Storage")), (QStringList{QStringLiteral("CK1"), QStringLiteral("CK2")}));
}
