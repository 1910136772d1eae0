#pragma once

#include "components/report/report_data.h"
#include "components/report/report_template.h"
#include "components/report/table_report.h"

namespace qvtest {

// `rows` rows of a code, a name and an amount, printed as a table with the
// amount summed and "第 n 页 共 m 页" at the foot of each page.
struct LongTable {
    qv::report::ReportTemplate t;
    qv::report::ReportData data;
    explicit LongTable(int rows) {
        using namespace qv::report;
        ReportDataset ds(QStringLiteral("RPrint"), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount")});
        for (int r = 1; r <= rows; ++r)
            ds.addRow({QStringLiteral("XS%1").arg(r, 8, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(r), r * 1.5});
        data.add(ds);
        QList<TableColumn> cols = {{QStringLiteral("Code"), QStringLiteral("单号"), 120},
                                   {QStringLiteral("Name"), QStringLiteral("名称"), 120},
                                   {QStringLiteral("Amount"), QStringLiteral("金额"), 80, HAlign::Right, QStringLiteral("0.00"), true}};
        TableReportOptions o;
        o.title = QStringLiteral("销售明细");
        t = buildTableReport(cols, o);
    }
};

}  // namespace qvtest
