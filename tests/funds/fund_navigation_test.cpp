#include "fund_fixture.h"
#include "funds/fund_store.h"
#include "funds/partner_fund_side.h"

using qv::FundBillList;
using Move = qv::FundBillList::Move;

namespace {

class FundNavigationTest : public qvtest::FundFixture {
protected:
    void pay(const QString& no, const QString& date, const QString& type = QStringLiteral("应付款")) {
        db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, PayType) VALUES (:n, :d, :t)",
                     {{"n", no}, {"d", date}, {"t", type}});
    }
    FundBillList list() {
        return FundBillList(db(), "SELECT FundBillNo, Dates, PayType FROM GoodsPay ORDER BY Dates, FundBillNo",
                            [](const qv::Row& r) { return qv::isReturnPayType(r.value("PayType").toString()); });
    }
    // The numbers shown by a series of moves ("-" when nothing changes),
    // each with the buttons it disables ("<" prior, ">" next).
    static QString walk(FundBillList& l, const QList<Move>& moves) {
        QStringList out;
        for (Move m : moves) {
            const FundBillList::StepResult r = l.step(m);
            out << (r.shown.isEmpty() ? QStringLiteral("-") : r.shown) + (r.hitStart ? "<" : "") + (r.hitEnd ? ">" : "");
        }
        return out.join(' ');
    }
};

TEST_F(FundNavigationTest, StepsInDateOrderPassingOverReturns) {
    pay("FK3", "2026-12-03");
    pay("FK1", "2026-12-01");
    pay("FK2", "2026-12-02", QStringLiteral("退货冲应付"));
    pay("FK4", "2026-12-04", QStringLiteral("退货"));
    FundBillList l = list();
    // Next from nothing shown starts at the first; past the end the last
    // (a return) rests and nothing changes.
    EXPECT_EQ(walk(l, {Move::Next, Move::Next, Move::Next, Move::Prior, Move::Prior}), "FK1 FK3 -> FK3 FK1");
    EXPECT_EQ(walk(l, {Move::Last, Move::First}), "FK3 FK1<");
    // The last plain payment shown again by Next when nothing follows it.
    db().execute("DELETE FROM GoodsPay WHERE FundBillNo = 'FK4'");
    EXPECT_EQ(walk(l, {Move::Last, Move::Next}), "FK3> FK3>");
}

TEST_F(FundNavigationTest, DocumentsSavedOrDeletedMeanwhileAreMetOrPassed) {
    pay("FK1", "2026-12-01");
    pay("FK3", "2026-12-03");
    FundBillList l = list();
    l.restOn("FK1");
    pay("FK2", "2026-12-02");
    EXPECT_EQ(walk(l, {Move::Next}), "FK2");
    db().execute("DELETE FROM GoodsPay WHERE FundBillNo = 'FK2'");
    EXPECT_EQ(walk(l, {Move::Next}), "FK3");
    db().execute("DELETE FROM GoodsPay WHERE FundBillNo = 'FK3'");
    // Resting on a document gone: Prior finds the one before its place.
    EXPECT_EQ(walk(l, {Move::Prior}), "FK1");
}

TEST_F(FundNavigationTest, OnlyReturnsOrNothingShowsNothing) {
    FundBillList empty = list();
    EXPECT_EQ(walk(empty, {Move::First, Move::Last, Move::Next, Move::Prior}), "- - -> -<");
    pay("FK1", "2026-12-01", QStringLiteral("退货"));
    pay("FK2", "2026-12-02", QStringLiteral("退货冲应收"));
    FundBillList l = list();
    EXPECT_EQ(walk(l, {Move::First, Move::Last, Move::Next}), "- - ->");
}

}  // namespace
