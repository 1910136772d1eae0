#pragma once

// Grid printer set-ups over a few hundred rows each, for tests that compare
// pages made in different ways: span pages, groups with titles and sums,
// page sums with blank rows, the page count in a title, master rows on
// pages of their own or following each other, a fixed number of rows per
// page.

#include <QList>
#include <QString>
#include <functional>

#include "components/report/grid_printer.h"

namespace qvtest {

struct GridSetup {
    const char* name;
    std::function<void(qv::report::TWZPrintGrid&)> configure;
    qv::report::ReportDataset data;
    QList<qv::report::GridPrintColumn> columns;
};

// `rows` goods in categories of 37 rows each (so groups end mid-page), with
// a shop number that links them to the master rows.
inline qv::report::ReportDataset gridGoods(int rows) {
    using namespace qv::report;
    ReportDataset ds(QStringLiteral("Goods"), {QStringLiteral("Code"), QStringLiteral("Cat"), QStringLiteral("Shop"),
                                               QStringLiteral("Qty"), QStringLiteral("Amt")});
    for (int i = 1; i <= rows; ++i)
        ds.addRow({QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("类%1").arg((i - 1) / 37),
                   (i - 1) % 3 + 1, i, i * 1.5});
    return ds;
}

inline QList<qv::report::GridPrintColumn> gridColumns(int width) {
    using namespace qv::report;
    return {{QStringLiteral("Code"), QStringLiteral("编号"), width},
            {QStringLiteral("Cat"), QStringLiteral("类别"), width},
            {QStringLiteral("Qty"), QStringLiteral("数量"), width, true, HAlign::Right},
            {QStringLiteral("Amt"), QStringLiteral("金额"), width, true, HAlign::Right}};
}

inline QList<GridSetup> gridSetups() {
    using namespace qv::report;
    QList<GridSetup> out;
    out << GridSetup{"span pages", [](TWZPrintGrid& p) {
                         p.FixedCols = 1;
                         p.SumTotalColumn = {QStringLiteral("Qty,SUM(Qty)")};
                     },
                     gridGoods(300), gridColumns(400)};
    out << GridSetup{"groups", [](TWZPrintGrid& p) {
                         p.GroupExpr = QStringLiteral("Cat");
                         p.GroupTitleExpr = QStringLiteral("'类别: '+Cat");
                         p.GroupSumExpr = {QStringLiteral("'小计 '+SUM(Qty)")};
                         p.SumPageColumn = {QStringLiteral("Amt,SUM(Amt)")};
                         p.PageHeadExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
                     },
                     gridGoods(400), gridColumns(100)};
    out << GridSetup{"page sums", [](TWZPrintGrid& p) {
                         p.SumOnEachPage = true;
                         p.SumPageColumn = {QStringLiteral("Qty,SUM(Qty)"), QStringLiteral("Amt,SUM(Amt)")};
                         p.SumTotalColumn = {QStringLiteral("Code,'合计'"), QStringLiteral("Amt,SUM(Amt)")};
                     },
                     gridGoods(333), gridColumns(100)};
    out << GridSetup{"page count in a title", [](TWZPrintGrid& p) {
                         p.PageTitle1 = QStringLiteral("库存");
                         p.GridHeadExpr = {QStringLiteral("'共 '+PAGECOUNT+' 页'")};
                         p.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页 共 '+PAGECOUNT+' 页'")};
                     },
                     gridGoods(500), gridColumns(100)};
    ReportDataset shops(QStringLiteral("Shop"), {QStringLiteral("No"), QStringLiteral("Name")});
    for (int s = 1; s <= 3; ++s) shops.addRow({s, QStringLiteral("门店%1").arg(s)});
    out << GridSetup{"master rows", [shops](TWZPrintGrid& p) {
                         p.MasterDataSet = shops;
                         p.MasterField = QStringLiteral("No");
                         p.DetailField = QStringLiteral("Shop");
                         p.PageHeadExpr = {QStringLiteral("Name")};
                         p.SumTotalColumn = {QStringLiteral("Qty,SUM(Qty)")};
                     },
                     gridGoods(200), gridColumns(100)};
    out << GridSetup{"master rows following", [shops](TWZPrintGrid& p) {
                         p.MasterDataSet = shops;
                         p.MasterField = QStringLiteral("No");
                         p.DetailField = QStringLiteral("Shop");
                         p.MasterForceNewPage = false;
                         p.GridHeadExpr = {QStringLiteral("Name")};
                     },
                     gridGoods(130), gridColumns(100)};
    out << GridSetup{"rows per page", [](TWZPrintGrid& p) {
                         p.RowsPerPage = 7;
                         p.SumTotalColumn = {QStringLiteral("Qty,SUM(Qty)")};
                         p.PageFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
                     },
                     gridGoods(101), gridColumns(100)};
    // Group lines nearly a page tall: the step that closes the rows begins
    // two pages, one for the lines and one for the grid footer.
    out << GridSetup{"closing lines over two pages", [](TWZPrintGrid& p) {
                         p.GroupExpr = QStringLiteral("Cat");
                         p.GroupSumExpr.clear();
                         for (int i = 1; i <= 56; ++i) p.GroupSumExpr << QStringLiteral("'%1: '+SUM(Qty)").arg(i);
                     },
                     gridGoods(120), gridColumns(100)};
    return out;
}

// A page as text: each element's kind, place, frame and text, one a line.
inline QString pageDigest(const qv::report::PreparedPage& page) {
    QString out;
    for (const qv::report::PreparedElement& e : page.elements)
        out += QStringLiteral("%1 %2,%3,%4,%5 %6 %7 %8\n")
                   .arg(int(e.kind))
                   .arg(e.rect.x(), 0, 'f', 2)
                   .arg(e.rect.y(), 0, 'f', 2)
                   .arg(e.rect.width(), 0, 'f', 2)
                   .arg(e.rect.height(), 0, 'f', 2)
                   .arg(e.borders)
                   .arg(e.background)
                   .arg(e.text);
    return out;
}

}  // namespace qvtest
