/*
 * Supplies the statements of the sales windows and builds the conditions that narrow them to a
 * summary row or to one goods' history. The statements come from the openers by command name, so
 * the texts are not repeated here. Values go into a condition through bind or addKeyEquals instead
 * of being written into the clause text.
 */
#include "queries/movements/sales_queries.h"

#include "queries/conditions/condition_clauses.h"
#include "queries/query_openers.h"
#include "shell/query_base.h"

namespace qv {

QueryStatement salesDetailStatement() { return openerStatement(QStringLiteral("NQryOutGoodsDlt")); }
QueryStatement salesReturnDetailStatement() { return openerStatement(QStringLiteral("NQryOutBack")); }
QueryStatement salesGoodsSummaryStatement() { return openerStatement(QStringLiteral("NQryOutGoods")); }
QueryStatement salesClientSummaryStatement() { return openerStatement(QStringLiteral("NQryOutClient")); }
QueryStatement salesDeptSummaryStatement() { return openerStatement(QStringLiteral("NQryOutDept")); }
QueryStatement saleBackGoodsStatement() { return openerStatement(QStringLiteral("NQrySaleBack")); }
QueryStatement saleBackClientStatement() { return openerStatement(QStringLiteral("NQrySaleBackClient")); }

// The leading blank matters because this text is joined on behind other SQL.
QString drillOrder() { return QStringLiteral(" order by dates"); }

// Works on a copy, so the summary keeps its own condition. The caption is set again after the
// append, so the result carries the summary's caption whatever the append does to it.
Condition drillCondition(const Condition& summary, const QString& keyColumn, const QVariant& key) {
    Condition c = summary;
    Condition k;
    addKeyEquals(k, keyColumn, key);
    c.append(k);
    c.caption = summary.caption;
    return c;
}

SalesHistory salesHistory(const QString& goodsId, const QString& goodsName, const QString& clientCode,
                          const QString& clientText, const QDate& booksStart, const QDate& workDate) {
    SalesHistory h;
    Condition& c = h.condition;
    c.addClause(QStringLiteral("GoodsId = %1").arg(c.bind(goodsId)));
    // The client text decides whether there is a client at all: a code with an empty text adds
    // neither a clause nor a caption.
    if (!clientText.isEmpty()) {
        if (clientCode.isEmpty())
            c.addClause(QStringLiteral("ClientName = %1").arg(c.bind(clientText)));
        else
            c.addClause(QStringLiteral("Client = %1 OR ClientName = %2").arg(c.bind(clientCode), c.bind(clientText)));
        h.condCaption = QStringLiteral("客户:") + clientText + QStringLiteral("  ");
    }
    // Goods named Bolt with client text Shop give "客户:Shop  配件:Bolt  "; without a client only the
    // second part remains.
    h.condCaption += QStringLiteral("配件:") + goodsName + QStringLiteral("  ");
    c.caption = h.condCaption;
    h.dateCaption = dateRangeCaption(booksStart, workDate);
    h.order = QStringLiteral(" order by dates Desc");
    return h;
}

}  // namespace qv
