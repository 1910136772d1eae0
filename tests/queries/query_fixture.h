#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "foundation/database.h"
#include "main_window_support.h"
#include "support/fixture.h"

namespace qv {
class TMDIBaseQuery;
}

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace qvtest {

// A small account set for the queries, business date 2024-03-15:
//
// - goods categories 01 电子产品 > 0101 手机, 02 食品; client categories
//   01 华东 > 0101 上海, 02 华南;
// - goods G001 手机A (0101, supplier S01), G002 平板B (01, S02), G003 饼干
//   (02, S02), G004 "50%_特价包" (no category), G005 "O'Neil杯" (02);
// - clients C001 上海百货 (0101), C002 杭州商城 (01), C003 广州超市 (02),
//   C004 散客 (none); suppliers S01, S02; warehouses W01 一号仓, W02 二号仓;
//   clerks E01 张三, E02 李四; departments 销售一部, 销售二部, 生产部;
// - opening stock, a purchase receipt and a sales issue in February; in
//   March purchase and production receipts, five sales issues (one without
//   a department, one at 16:20 on the 15th, one on the 16th after the
//   default range) and two sales returns (G004 fully returned).
//
// Every document is posted through the stock component, so the stock rows
// agree with the opening stock and the ledger (stockHolds()).
class QueryFixture : public AcctSetFixture, public MainWindowUser {
protected:
    QueryFixture() { workDate_ = QDate(2024, 3, 15); }
    void SetUp() override;
    void TearDown() override;

    ::testing::AssertionResult stockHolds();
    // Values of one column over the rows, as text (for compact checks).
    QStringList column(const QList<qv::Row>& rows, const QString& field) const;
    // A real mouse double click on a row of a query window's grid.
    static void doubleClick(qv::TMDIBaseQuery* w, int row);

    // The main window with the session opened (login admin, business date
    // 2024-03-15) and the document and query windows registered.
    qv::TFrmMain& openMain();

    // Documents of the fixture.
    struct Line {
        const char* goods;
        const char* storage;
        double qty;
        double price;
        double taxSums = 0;
    };
    // Receipt lines moved into stock with their ledger rows; the total.
    double receiptLines(const QString& detailTable, const QString& opType, const QString& billNo,
                        const QString& dates, const QString& partner, const QList<Line>& lines);
    void purchase(const QString& billNo, const QString& dates, const QString& supplier, const QList<Line>& lines);
    void production(const QString& billNo, const QString& dates, const QString& dept, const QList<Line>& lines);
    void issue(const QString& billNo, const QString& dates, const QString& client, const QString& clerk,
               const QVariant& dept, const QList<Line>& lines);
    // A sales return against one line of an issue (which records it as
    // returned).
    void salesReturn(const QString& billNo, const QString& dates, const QString& client, const QString& clerk,
                     const QString& issueNo, int issueLine, const Line& line);
};

}  // namespace qvtest
