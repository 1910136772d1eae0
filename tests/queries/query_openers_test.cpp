// The opener table: every opener agrees with its menu command and its
// statement runs on the fixture.
#include <gtest/gtest.h>

#include "queries/conditions/sales_condition.h"
#include "queries/query_openers.h"
#include "query_fixture.h"
#include "shell/command_registry.h"
#include "shell/query_base.h"

using namespace qv;

namespace {

class QueryOpenersTest : public qvtest::QueryFixture {
protected:
    // Runs an opener's statement with a condition, as its window would.
    int run(const QueryOpener& o, const Condition& c) {
        QueryWindowLogic q;
        q.SelectText = o.selectText;
        q.FixedWhere = o.fixedWhere;
        q.OrderText = o.orderText;
        q.Where = c;
        q.runQuery();
        return q.ADOQueryBill.recordCount();
    }
};

TEST_F(QueryOpenersTest, EveryOpenerAgreesWithItsCommand) {
    for (const QueryOpener& o : queryOpeners()) {
        SCOPED_TRACE(o.commandId.toStdString());
        ASSERT_TRUE(commands().isDefined(o.commandId));
        const Command& c = commands().command(o.commandId);
        EXPECT_EQ(c.shape, CommandShape::Query);
        EXPECT_EQ(c.moduleId, o.moduleId);
        EXPECT_EQ(c.rightWord, o.moduleId.isEmpty() ? QString() : QStringLiteral("RBrow"));
        EXPECT_EQ(c.conditionClass, o.dialogClass);
        EXPECT_EQ(c.windowClass, o.windowClass);
        EXPECT_EQ(c.modalQuery, o.has(ModalQuery));
        // Dated dialogs always give a range; only the stock dialogs have none.
        EXPECT_EQ(o.has(KeepDateCaption) || o.has(ClearDateCaption), o.dialogClass == QStringLiteral("TFrmStockCond"));
    }
    // Every query command of the menus is in the table.
    for (const QString& id : commands().ids())
        if (commands().command(id).shape == CommandShape::Query) EXPECT_NE(queryOpener(id), nullptr) << id.toStdString();
}

TEST_F(QueryOpenersTest, EveryStatementRunsWithoutAndWithItsClauses) {
    SalesConditionInput all;
    all.from = QDate(2024, 3, 1);
    all.to = QDate(2024, 3, 15);
    all.billNo = "XS";
    all.client = {"上海百货", "C001"};
    all.goods = {"G001", "G001"};
    all.model = "M";
    all.standard = "1";
    all.brand = "星";
    all.operationer = {"张三", "E01"};
    all.storage = {"一号仓", "W01"};
    all.supplier = {"深圳电子厂", "S01"};
    for (const QueryOpener& o : queryOpeners()) {
        if (!o.runsStatement()) continue;
        SCOPED_TRACE(o.commandId.toStdString());
        EXPECT_NO_THROW(run(o, Condition{}));
        if (o.dialogClass == QStringLiteral("TFrmOutCondDlt")) {
            int rows = -1;
            EXPECT_NO_THROW(rows = run(o, salesCondition(all)));
            // The one issue line all of it fits: XS24030100001 line 1 (G001
            // of C001 by 张三 in 一号仓).
            if (o.selectText.contains(QStringLiteral("QueryOutDlt")) || o.selectText.contains(QStringLiteral("QueryOutGain")))
                EXPECT_EQ(rows, 1);
        }
    }
}

TEST_F(QueryOpenersTest, OrderQueriesListOnlyOpenLines) {
    db().execute("INSERT INTO GoodsOutOrder (BillNo, Dates, Client) VALUES ('XD24030100001', '2024-03-01', 'C001')");
    db().execute("INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, Quantity, BeQuantity) VALUES "
                 "('XD24030100001', 1, 'G001', 5, 5), ('XD24030100001', 2, 'G002', 5, 2)");
    SalesConditionInput in;
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 15);
    EXPECT_EQ(run(*queryOpener("NQryOutOrder"), salesCondition(in)), 1);
}

}  // namespace
