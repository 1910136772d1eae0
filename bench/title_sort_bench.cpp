// A title click on the three-year "商品销售明细" (70,000 issues of ten
// lines, 700,000 rows): the real query window, shown offscreen, its rows
// read to the end, then a click on the title of the money column 金额 and
// of the text column 商品名称, three times each (ascending, descending,
// ascending). Measured through the window's own path: from the mouse
// click on the title until the window has painted its rows in the new
// order (the sort, the grid and its model, the footers, the current row),
// against std::stable_sort of the same keys in a plain vector (texts by the
// program's collation); and the longest time the event loop stood still
// meanwhile. Then the same click while the rows are still being read (the
// order made once the last step is in). Beside it, the period stock summary
// (进销存汇总帐) over the three years and a ledger of 1,000,000 rows,
// through its window's 查询确定: the longest time the event loop stood
// still while it read, staged its ledger and grouped it. After each window
// has closed, the resident size of the program against what it was before
// the window opened, and what is left of what the window took.
//
//   build/bench/qv_bench_title_sort
//
// prints each figure and exits with 1 when a click costs more than 3 times
// std::stable_sort of its keys, the event loop stands still for more than
// half a second, or a closed window leaves the program more than a tenth
// larger than before it opened, or more than a tenth of what it took. QV_BENCH_FILLED as for qv_bench_query_rows; QV_BENCH_PARTS
// ("sort,stock") runs only some parts.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

#include "bench_ratio.h"
#include "bench_set.h"
#include "detail_rows.h"
#include "plain_sort.h"
#include "sales_detail_set.h"
#include "foundation/data_modules.h"
#include "foundation/dataset.h"
#include "queries/conditions/sales_condition.h"
#include "queries/movements/sales_detail_window.h"
#include "queries/stock/stock_total_window.h"
#include "shell/wait_windows_ui.h"

namespace {

const qvbench::SalesShape kSales{.goods = 8000, .clients = 600, .bills = 70000, .lines = 700000, .days = 1095};
constexpr int kLedgerRows = 1000000;

qv::Condition threeYears(const QDate& to = QDate(2023, 12, 31)) {
    qv::SalesConditionInput in;
    in.from = QDate(2021, 1, 1);
    in.to = to;
    return qv::salesCondition(in);
}

// The longest time between two turns of the event loop while it lives.
class Stillness {
public:
    Stillness() {
        clock_.start();
        auto* d = QAbstractEventDispatcher::instance();
        for (auto signal : {&QAbstractEventDispatcher::awake, &QAbstractEventDispatcher::aboutToBlock})
            connections_ << QObject::connect(d, signal, [this] { mark(); });
    }
    ~Stillness() {
        for (const auto& c : connections_) QObject::disconnect(c);
    }
    double longestMs() {
        mark();
        return double(longest_) / 1e6;
    }

private:
    void mark() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
    QList<QMetaObject::Connection> connections_;
};

void clickTitle(qv::TMDIBaseQuery& w, int column) {
    QHeaderView* h = w.DBGridEh1->view()->horizontalHeader();
    w.DBGridEh1->view()->horizontalScrollBar()->setValue(h->sectionPosition(column));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

// Turns the event loop until nothing is left to do and the window has
// painted.
void settle(QWidget& w) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    w.repaint();
}

void readToEnd(qv::TMDIBaseQuery& w) {
    while (w.ADOQueryBill.isReading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The detail window over the sales from the first day to `to`, its rows
// read to the end; nullptr when it ran no statement.
qv::TFrmOutGoodsDlt* openDetail(const QDate& to) {
    auto* w = new qv::TFrmOutGoodsDlt;
    w->resize(1200, 800);
    w->show();
    const QString caption = QStringLiteral("日期: 从2021-01-01 到 ") + to.toString(Qt::ISODate);
    if (!w->showCondition(w->OwnStatement, threeYears(to), caption, QString())) {
        delete w;
        return nullptr;
    }
    readToEnd(*w);
    settle(*w);
    return w;
}

qv::TFrmStockTotal* openStockSummary() {
    auto* w = new qv::TFrmStockTotal;
    w->resize(1200, 800);
    w->show();
    settle(*w);
    return w;
}

// The period stock summary over the ledger from the first day to `to`, run
// through the window's 查询确定 and read to the end.
void runStockSummary(qv::TFrmStockTotal& w, const QDate& to) {
    w.DateFrom->setDate(QDate(2021, 1, 1));
    w.DateTo->setDate(to);
    w.BitBtn1->click();
    readToEnd(w);
    settle(w);
}

// Bytes the allocator has handed out and not had back.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void closeWindow(QWidget* w) {
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qvbench::AccountSetBase set;
    try {
        set.copyTemplate();
        qvbench::fillSalesSetOnce(set.file, kSales, kLedgerRows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    qvbench::openSession(set.acct, {.day = QDate(2024, 1, 31), .quantityDecimals = 2, .priceDecimals = 2,
                                    .amountDecimals = 2, .superUser = true});
    qv::installDatabaseWaitWindows();
    const QStringList parts = qEnvironmentVariable("QV_BENCH_PARTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto runs = [&](const char* part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };
    bool ok = true;
    // What a closed window leaves of the memory it took: the resident size
    // against what it was before the window opened (once the same window
    // had been open over a few days: what any first window costs, its
    // libraries, fonts and collation tables, is in that figure), and the
    // allocator's bytes in use, which show what is still held.
    const auto givenBack = [&ok](const char* window, double before, double open, size_t inUseBefore) {
        const double after = qvbench::residentMb();
        const double left = (after - before) / (open - before);
        std::printf("%s memory: resident %.0f MB before, %.0f MB open, %.0f MB after it closed; allocated %.1f MB "
                    "before, %.1f MB after\n",
                    window, before, open, after, double(inUseBefore) / 1e6, double(heapInUse()) / 1e6);
        std::printf("%s memory after it closed / before: %.3f (at most 1.1)\n", window, after / before);
        std::printf("%s memory left of what it took: %.3f (at most 0.1)\n", window, left);
        ok = ok && after <= before * 1.1 && left <= 0.1;
    };
    if (runs("sort")) {
        qv::TFrmOutGoodsDlt* w = openDetail(QDate(2021, 1, 3));
        if (!w) {
            std::fprintf(stderr, "the window did not run its statement\n");
            return 2;
        }
        for (const char* field : {"Sums", "GoodsName"})
            clickTitle(*w, w->DBGridEh1->columnOfField(QString::fromLatin1(field)));
        closeWindow(w);
        const double before = qvbench::residentMb();
        const size_t inUse = heapInUse();
        w = openDetail(QDate(2023, 12, 31));
        if (!w) return 2;
        const QString caption = QStringLiteral("日期: 从2021-01-01 到 2023-12-31");
        std::printf("rows in the window: %d\n", w->ADOQueryBill.recordCount());

        for (const char* field : {"Sums", "GoodsName"}) {
            const int column = w->DBGridEh1->columnOfField(QString::fromLatin1(field));
            const int f = w->ADOQueryBill.fieldIndex(QString::fromLatin1(field));
            if (column < 0 || f < 0) {
                std::printf("title sort: no column %s\n", field);
                ok = false;
                continue;
            }
            double best = 1e9, still = 0;
            for (int run = 0; run < 3; ++run) {
                Stillness stillness;
                const double t0 = qvbench::threadSeconds();
                clickTitle(*w, column);
                settle(*w);
                best = std::min(best, qvbench::threadSeconds() - t0);
                still = std::max(still, stillness.longestMs());
            }
            double keys = 1e9;
            for (unsigned run = 0; run < 3; ++run)
                keys = std::min(keys, qvbench::plainSortSeconds(w->ADOQueryBill, f, run));
            std::printf("title sort %s: window %.0f ms (processor time, click to painted), std::stable_sort of the "
                        "keys %.0f ms; the event loop still at most %.0f ms\n",
                        field, best * 1000, keys * 1000, still);
            const double ratio = best / keys;
            std::printf("title sort ratio %s: %.3f (at most 3)\n", field, ratio);
            std::printf("title sort %s, longest stillness: %.0f ms (at most 500)\n", field, still);
            ok = ok && ratio <= 3 && still <= 500;
        }

        // A click while the rows are still being read: the order is made
        // when the last step is in.
        const int column = w->DBGridEh1->columnOfField(QStringLiteral("Sums"));
        if (!w->showCondition(w->OwnStatement, threeYears(), caption, QString())) return 2;
        {
            Stillness stillness;
            QElapsedTimer wall;
            wall.start();
            clickTitle(*w, column);
            readToEnd(*w);
            settle(*w);
            const double still = stillness.longestMs();
            std::printf("title sort while reading: read and sorted in %.0f ms (wall time), the event loop still at "
                        "most %.0f ms (at most 500)\n",
                        double(wall.elapsed()), still);
            ok = ok && still <= 500;
        }
        const double open = qvbench::residentMb();
        closeWindow(w);
        givenBack("detail", before, open, inUse);
    }
    if (runs("stock")) {
        qv::TFrmStockTotal* w = openStockSummary();
        runStockSummary(*w, QDate(2021, 1, 3));
        closeWindow(w);
        const double before = qvbench::residentMb();
        const size_t inUse = heapInUse();
        w = openStockSummary();
        Stillness stillness;
        QElapsedTimer wall;
        wall.start();
        runStockSummary(*w, QDate(2023, 12, 31));
        const double still = stillness.longestMs();
        std::printf("stock summary: %d goods from %lld ledger rows staged in %.0f ms (wall time), the event loop "
                    "still at most %.0f ms (at most 500)\n",
                    w->ADOQueryBill.recordCount(), (long long)w->ADOQueryBill.rowsRead(), double(wall.elapsed()),
                    still);
        ok = ok && still <= 500 && w->ADOQueryBill.recordCount() > 0;
        const double open = qvbench::residentMb();
        closeWindow(w);
        givenBack("stock summary", before, open, inUse);
    }
    qvbench::closeSession();
    return ok ? 0 : 1;
}
