/*
 * Sets up the production receipt and the material issue and return windows, which hold little more
 * than their SQL and the links between them. Each concrete detail window passes a view, a sort
 * order and a document class to TQryProdDetail. Each concrete summary window groups a view by
 * goods or department and uses detailDrill to name the detail windows its rows open. The class and
 * module names in a drill have to match those of the target window.
 */
#include "queries/movements/production_query_window.h"

#include <QTableView>
#include <QToolButton>

#include "shell/footer_sums_grid_widget.h"

namespace qv {

namespace {

const QString kDetailOrder = QStringLiteral("   order by Dates,Billno,Itemindex");
const QString kDateOrder = QStringLiteral("   order by Dates");

// Issued and returned quantities and amounts, and their difference.
const char* const kMaterialSums =
    "Sum(Quantity) as Quantity,sum(sums) as sums,Sum(BackQty) as BackQty,Sum(BackSum) as BackSum,"
    "Sum(Quantity-Backqty) as RealQty,Sum(Sums-BackSum) as RealSum from QueryMatOutIn";

// Decodes literals holding Chinese text, which fromLatin1 would garble; the plain ASCII names go
// through fromLatin1.
QString u(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TQryProdDetail::TQryProdDetail(const char* module, const char* view, const QString& queryButtonOrder,
                               const char* document, bool locates, QWidget* parent)
    : TQryStockDetail(module, "TFrmProdInCond", view, queryButtonOrder, document, false, parent) {
    FindTakesCaption = false;
    LocatesBill = locates;
}

TFrmMatOutGoods::TFrmMatOutGoods(QWidget* parent)
    : TQryProdDetail("FrmMatOutGoods", "QueryMatOut", kDetailOrder, "TFrmBillMatOut", false, parent) {}

TFrmMatInGoods::TFrmMatInGoods(QWidget* parent)
    : TQryProdDetail("FrmMatInGoods", "QueryMatIn", kDetailOrder, "TFrmBillMatIn", false, parent) {}

TFrmMatOutDept::TFrmMatOutDept(QWidget* parent)
    : TQryProdDetail("FrmMatOutDept", "QueryMatOut", kDateOrder, "TFrmBillMatOut", true, parent) {}

TFrmProdInGoods::TFrmProdInGoods(QWidget* parent)
    : TQryProdDetail("FrmProdInGoods", "QueryProdIn", kDetailOrder, "TFrmBillProdIn", false, parent) {}

TFrmProdInDept::TFrmProdInDept(QWidget* parent)
    : TQryProdDetail("FrmProdInDept", "QueryProdIn", kDateOrder, "TFrmBillProdIn", true, parent) {}

TQryProdSummary::TQryProdSummary(const char* module, const QString& look1Text, QWidget* parent)
    : TQrySummary(QStringLiteral("查看明细(&L)"), look1Text, parent) {
    setObjectName(QString::fromLatin1(module));
    ConditionDialogClass = QStringLiteral("TFrmProdInCond");
    FindTakesCaption = false;
    DBGridEh1->view()->setToolTip(QStringLiteral("双击查看单据"));
}

QueryDrill TQryProdSummary::detailDrill(const char* target, const char* module, const char* key, const char* view) {
    // The drill brings its own statement, so its order is by dates alone, even into a window whose
    // query button also sorts by bill and line.
    QueryDrill d{QString::fromLatin1(target), QString::fromLatin1(module), QString::fromLatin1(key),
                 {QStringLiteral("select * from ") + QString::fromLatin1(view), QStringLiteral(" order by dates")}};
    d.keepTargetCaption = true;
    return d;
}

TFrmMatOutGoodsZ::TFrmMatOutGoodsZ(QWidget* parent) : TQryProdSummary("FrmMatOutGoodsZ", u("查退货明细"), parent) {
    // The group by stands in the order half because a where clause has to come between from and
    // group by. A row with Quantity 10 and BackQty 3 adds 7 to RealQty; the subtraction is done
    // per row, so a row with a null on either side adds nothing.
    OwnStatement = {QStringLiteral("select GoodsId,GoodsName,Unit,Model,Standard,Brand,") + QString::fromLatin1(kMaterialSums),
                    QStringLiteral(" Group by  GoodsId,GoodsName,Unit,Model,Standard,Brand  order by GoodsId")};
    // GoodsId is one of the grouped columns, so a summary row has a value for the key of both
    // drills.
    LookDrill = detailDrill("TFrmMatOutGoods", "FrmMatOutGoods", "GoodsId", "QueryMatOut");
    Look1Drill = detailDrill("TFrmMatInGoods", "FrmMatInGoods", "GoodsId", "QueryMatIn");
}

TFrmMatOutDeptZ::TFrmMatOutDeptZ(QWidget* parent) : TQryProdSummary("FrmMatOutDeptZ", u("查看退货明细"), parent) {
    OwnStatement = {QStringLiteral("select Department,") + QString::fromLatin1(kMaterialSums),
                    QStringLiteral("  Group by Department  order by Department")};
    LookDrill = detailDrill("TFrmMatOutDept", "FrmMatOutDept", "Department", "QueryMatOut");
    // The goods summary drills into this same return window by GoodsId; here the key is
    // Department.
    Look1Drill = detailDrill("TFrmMatInGoods", "FrmMatInGoods", "Department", "QueryMatIn");
}

// Only receipts are summed, so the second look text is empty and Look1Drill stays unset.
TFrmProdInGoodsZ::TFrmProdInGoodsZ(QWidget* parent) : TQryProdSummary("FrmProdInGoodsZ", {}, parent) {
    OwnStatement = {QStringLiteral("select GoodsId,GoodsName,Sum(Quantity) as Quantity,sum(sums) as sums  from QueryProdin"),
                    QStringLiteral(" group by  GoodsId,GoodsName order by GoodsId")};
    LookDrill = detailDrill("TFrmProdInGoods", "FrmProdInGoods", "GoodsId", "QueryProdin");
}

TFrmProdInDeptZ::TFrmProdInDeptZ(QWidget* parent) : TQryProdSummary("FrmProdInDeptZ", {}, parent) {
    OwnStatement = {QStringLiteral("select Department,Sum(Quantity) as Quantity,sum(sums) as sums  from QueryProdin"),
                    QStringLiteral(" group by Department  order by Department")};
    // The key has to remain a grouped column of the statement above, or the summary row has no
    // value to open the detail on.
    LookDrill = detailDrill("TFrmProdInDept", "FrmProdInDept", "Department", "QueryProdin");
}

}  // namespace qv
