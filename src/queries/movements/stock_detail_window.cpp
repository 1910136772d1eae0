/*
 * Sets up the detail windows of stock documents and the detail and summary of borrowed goods.
 * TQryStockDetail turns a few names into a statement, condition dialog and document window, and
 * its derived classes supply just those names. The borrow windows set the same fields themselves:
 * the detail picks its document by bill number prefix, and the summary drills into that detail by
 * goods. In these statements the select and the order stay separate, which leaves room for a where
 * clause between them.
 */
#include "queries/movements/stock_detail_window.h"

#include <QToolButton>

#include "shell/footer_sums.h"
#include "shell/footer_sums_grid_widget.h"
#include "queries/movements/sales_queries.h"

namespace qv {

namespace {

const char* const kDetailOrder = " order by Dates,Billno,Itemindex";

QueryStatement borrowDetailStatement() {
    return {QStringLiteral("select * from QueryBorrInOut"), QStringLiteral(" order by Dates")};
}

}  // namespace

// The view name is joined into the SQL as plain text, so it has to be a fixed name, as the
// constructors below pass, and not user input.
TQryStockDetail::TQryStockDetail(const char* module, const char* dialog, const char* view,
                                 const QString& queryButtonOrder, const char* document, bool sumCounted,
                                 QWidget* parent)
    : TQryBillDetail(parent), sumCounted_(sumCounted) {
    setObjectName(QString::fromLatin1(module));
    OwnStatement = {QStringLiteral("select * from ") + QString::fromLatin1(view), queryButtonOrder};
    ConditionDialogClass = QString::fromLatin1(dialog);
    DocumentWindow = QString::fromLatin1(document);
    BtLook->setText(QStringLiteral("查看单据(&L)"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
}

// The base class runs first because the code below extends the columns, footer cells and summed
// fields as they stand then.
void TQryStockDetail::InitForm() {
    TQryBillDetail::InitForm();
    if (!sumCounted_) return;
    // Book and counted quantities are summed under their own columns.
    QList<FooterCell> cells = footerCells();
    QStringList summed = summedFields();
    // Starts at 1, so the first column's footer cell is left as it is. The second bound guards
    // against a cell list shorter than the column list.
    for (int i = 1; i < Columns.size() && i < cells.size(); ++i) {
        const QString& f = Columns.at(i).field;
        if (f != QLatin1String("Quantity1") && f != QLatin1String("Quantity2")) continue;
        // The cell and the field list belong together: the cell shows a sum under the column, and
        // the list names the fields to be added up.
        cells[i] = FooterCell{FooterKind::Sum, f, {}};
        summed << f;
    }
    // Both calls are needed, as the grid takes the cells and DBSumList1 takes the fields to total.
    DBGridEh1->setColumns(Columns, cells);
    DBSumList1->setFields(summed);
}

TFrmMoveGoods::TFrmMoveGoods(QWidget* parent)
    : TQryStockDetail("FrmMoveGoods", "TFrmMoveCondDlt", "QueryMove", QStringLiteral(" order by dates"),
                      "TFrmBillMove", false, parent) {}

TFrmCheckGoods::TFrmCheckGoods(QWidget* parent)
    : TQryStockDetail("FrmCheckGoods", "TFrmStockCondDlt", "Querycheck", QStringLiteral("   order by Dates"),
                      "TFrmBillCheck", true, parent) {}

TFrmChgPriceGoods::TFrmChgPriceGoods(QWidget* parent)
    : TQryStockDetail("FrmChgPriceGoods", "TFrmStockCondDlt", "QueryChgPrice", QStringLiteral("   order by Dates"),
                      "TFrmBillChgPrice", true, parent) {}

// One flag selects module, dialog, view and document together, so an issue window cannot end up
// with a receipt's view or document. The order here is by date, bill and line, where the other
// stock details go by date alone.
TFrmOtherStockGoods::TFrmOtherStockGoods(bool issue, QWidget* parent)
    : TQryStockDetail(issue ? "FrmOtherOutGoods" : "FrmOtherInGoods",
                      issue ? "TFrmOtherOutCondDlt" : "TFrmOtherInCondDlt", issue ? "QueryOtherOut" : "QueryOtherIn",
                      QString::fromLatin1(kDetailOrder), issue ? "TFrmBillOtherOut" : "TFrmBillOtherIn", false,
                      parent) {
    FindTakesCaption = false;
}

TFrmBorrInOutDlt::TFrmBorrInOutDlt(QWidget* parent) : TQryBillDetail(parent) {
    setObjectName(QStringLiteral("FrmBorrInOutDlt"));
    OwnStatement = borrowDetailStatement();
    ConditionDialogClass = QStringLiteral("TFrmBorrInOutCondDlt");
    // The button is offered while the borrowed-in window can be opened.
    DocumentWindow = QStringLiteral("TFrmBillBorrIn");
    BtLook->setText(QStringLiteral("查看单据(&L)"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
}

// JR0001 gives TFrmBillBorrIn and JC0001 gives TFrmBillBorrOut. jr0001 or an empty number matches
// neither prefix and gives an empty name.
QString TFrmBorrInOutDlt::documentWindowOf(const QString& billNo) {
    if (billNo.startsWith(QLatin1String("JR"), Qt::CaseSensitive)) return QStringLiteral("TFrmBillBorrIn");
    if (billNo.startsWith(QLatin1String("JC"), Qt::CaseSensitive)) return QStringLiteral("TFrmBillBorrOut");
    return {};
}

TFrmBorrInOutZ::TFrmBorrInOutZ(QWidget* parent) : TQrySummary(QStringLiteral("查看明细(&L)"), {}, parent) {
    setObjectName(QStringLiteral("FrmBorrInOutZ"));
    // The grouping sits in the order part because it must follow any where clause, so the
    // condition filters the single rows before they are summed. Each selected column that is not a
    // sum has to appear in the grouping too.
    OwnStatement = {QStringLiteral("select GoodsId,GoodsName,Unit,Model,Standard,Factory,sum(Inqty) as InQty,"
                                   "sum(InSum) as InSum,sum(OutQty) as OutQty,sum(OutSum) as OutSum from QueryBorrInOut"),
                    QStringLiteral(" Group by GoodsId,GoodsName,Unit,Model,Standard,Factory  order by GoodsId")};
    ConditionDialogClass = QStringLiteral("TFrmBorrInOutCondDlt");
    // Reuses the detail's select so that the drill shows the same columns, with drillOrder as its
    // order.
    LookDrill = {QStringLiteral("TFrmBorrInOutDlt"), QStringLiteral("FrmBorrInOutDlt"), QStringLiteral("GoodsId"),
                 {borrowDetailStatement().select, drillOrder()}};
}

}  // namespace qv
