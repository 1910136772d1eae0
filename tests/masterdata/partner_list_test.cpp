// The partner list's filters, the category assignment and the switches the
// lists keep in the parameters row.
#include "masterdata/partner_list.h"
#include "partner_test_support.h"
#include "foundation/session.h"

using namespace qv;
using qvtest::countOf;

namespace {

// Runs the partner list's conditions, category assignment and switch storage against a database
// instead of comparing SQL text. SetUp seeds five partners whose codes, categories and flags
// differ enough to tell the filters apart, and ids() turns a Condition into the sorted codes it
// selects. The tests that write read the result back through db() and, for the switches, through
// session() as well.
class PartnerListTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // Code, name, pinyin letters, category, client, supplier.
        db().execute(QStringLiteral(
            "INSERT INTO Client (Id, Name, PY, SortCode, IsClient, IsSupplier) VALUES "
            "('K01', '杭州甲', 'HZJ', '01', 1, 0), ('K02', '杭州乙', 'HZY', '0101', 0, 1), "
            "('K03', '上海丙', 'SHB', '02', 1, 1), ('K04', '上海丁', 'SHD', NULL, 0, 0), "
            "('K_5', '宁波', 'NB', '0102', 1, 0)"));
    }
    // The clause is appended straight after the table name, so it must bring its own leading space
    // and be empty when nothing is filtered.
    QStringList ids(const Condition& c) {
        QStringList out;
        for (const Row& r :
             db().rows(QStringLiteral("SELECT Id FROM Client") + c.whereClause() + QStringLiteral(" ORDER BY Id"), c.params))
            out << r.value(QStringLiteral("Id")).toString();
        return out;
    }
};

}  // namespace

TEST_F(PartnerListTest, TreeFilterIgnoresTextAndType) {
    // Categories match by prefix: 01 takes in 0101 (K02) and 0102 (K_5) but not 02.
    EXPECT_EQ(ids(clientTreeCondition(QStringLiteral("01"))), (QStringList{"K01", "K02", "K_5"}));
    EXPECT_EQ(ids(clientTreeCondition(QStringLiteral("0101"))), QStringList{"K02"});
    // The root key 00 means no restriction, so K04 with its NULL category counts too.
    EXPECT_EQ(ids(clientTreeCondition(QStringLiteral("00"))).size(), 5);
    EXPECT_TRUE(clientTreeCondition(QStringLiteral("00")).isEmpty());
}

TEST_F(PartnerListTest, QuickFind) {
    using T = PartnerType;
    struct Case {
        const char* text;
        bool node;
        const char* key;
        T type;
        QStringList expected;
    };
    // "sh" finds the pinyin letters SHB and SHD whatever the case, and "hz" under 0101 narrows K01
    // and K02 to K02. Suppliers includes partners that are both. The underscore and the quote must
    // be taken literally.
    const Case cases[] = {
        // A category selected and no text: its partners, by type.
        {"", true, "01", T::All, {"K01", "K02", "K_5"}},
        {"", true, "01", T::Clients, {"K01", "K_5"}},
        // No node, no text, every type: all partners.
        {"", false, "", T::All, {"K01", "K02", "K03", "K04", "K_5"}},
        {"", false, "", T::Neither, {"K04"}},
        {"", false, "", T::Both, {"K03"}},
        {"", false, "", T::Suppliers, {"K02", "K03"}},
        {"杭州", false, "", T::All, {"K01", "K02"}},
        {"sh", true, "00", T::All, {"K03", "K04"}},
        {"hz", true, "0101", T::All, {"K02"}},
        {"_", false, "", T::All, {"K_5"}},
        {"'", false, "", T::All, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + c.key);
        EXPECT_EQ(ids(clientFindCondition(QString::fromUtf8(c.text), c.node, QString::fromUtf8(c.key), c.type)),
                  c.expected);
    }
}

TEST_F(PartnerListTest, CategoryAssignmentWritesEachRow) {
    SqlDataSet data;
    openRecordData(data, db(), QStringLiteral("Client"), QStringLiteral("SELECT * FROM Client ORDER BY Id"));
    QList<RecordId> chosen;
    // The order matters: K03 comes last, so the refused write further down happens after K04 and
    // K01.
    for (const char* id : {"K04", "K01", "K03"}) {
        ASSERT_TRUE(data.locate(QStringLiteral("Id"), QString::fromUtf8(id)));
        chosen << data.bookmark();
    }
    EXPECT_EQ(assignCategory(data, db(), chosen, QStringLiteral("03"), QStringLiteral("华南")), 3);
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Client WHERE SortCode = '03' AND SortName = '华南'")), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SortCode FROM Client WHERE Id = 'K02'")).toString(),
              QStringLiteral("0101"));

    // A row that cannot be written stops the assignment there.
    db().execute(QStringLiteral("CREATE TRIGGER stop_k03 BEFORE UPDATE ON Client WHEN old.Id = 'K03' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // K04 and K01 are written before K03 is refused, and they keep 04 because earlier rows are not
    // rolled back.
    EXPECT_THROW(assignCategory(data, db(), chosen, QStringLiteral("04"), QStringLiteral("西北")), DbError);
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Client WHERE SortCode = '04'")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SortCode FROM Client WHERE Id = 'K03'")).toString(), QStringLiteral("03"));
}

TEST_F(PartnerListTest, SwitchesAndFirstDates) {
    // Each switch must reach both the session and its own column in AcctInfo.
    saveAutoCodeSwitch(db(), AutoCodeSwitch::Client, true);
    saveAutoCodeSwitch(db(), AutoCodeSwitch::Storage, true);
    saveAutoCodeSwitch(db(), AutoCodeSwitch::Employee, false);
    EXPECT_TRUE(session().AutoCodeClient);
    EXPECT_TRUE(session().AutoCodeStorage);
    EXPECT_FALSE(session().AutoCodeEmployee);
    const Row info = db().row(QStringLiteral("SELECT isdwadd, isckadd, isygadd FROM AcctInfo"));
    EXPECT_EQ(info.value(QStringLiteral("isdwadd")).toInt(), 1);
    EXPECT_EQ(info.value(QStringLiteral("isckadd")).toInt(), 1);
    EXPECT_EQ(info.value(QStringLiteral("isygadd")).toInt(), 0);

    // An invalid QTime becomes midnight, and the stored text is expected to hold the date alone.
    session().BooksStartDate = QDateTime(QDate(2026, 3, 1), QTime());
    setClientFirstDates(db());
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM Client WHERE FirstDate = '2026-03-01'")), 5);
}
