#include "queries/movements/clerk_sales_window.h"

#include "queries/movements/sales_queries.h"

namespace qv {

TFrmOutOperationersa::TFrmOutOperationersa(QWidget* parent) : TQrySummary(QStringLiteral("查看明细"), {}, parent) {
    describe("FrmOutOperationersa", {openerStatement(QStringLiteral("NQryOutOperationer")).select, QString()},
             QStringLiteral("TFrmOutCondOper"));
    FooterSumFields << QStringLiteral("SaleSum") << QStringLiteral("NotPaySum") << QStringLiteral("PaySum")
                    << QStringLiteral("BackSum") << QStringLiteral("CostSum") << QStringLiteral("GraspSum");
    LookDrill = detailDrill("TFrmOutOperationerDlt", "FrmOutOperationerDlt", "Operationer", salesDetailStatement());
    LookDrill.keepTargetCaption = true;
    // The clerks' sales lines come from the wide sales view: the rows hold
    // the columns shown, the sums and the drill's clerk.
    ReadAllColumns = false;
}

}  // namespace qv
