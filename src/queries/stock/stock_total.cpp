#include "queries/stock/stock_total.h"

#include <cmath>

#include <atomic>

#include "foundation/common.h"
#include "foundation/saved_queries.h"
#include "foundation/sqlite_statement.h"
#include "queries/stepped_sums.h"

namespace qv {

namespace {

bool anyQuantity(const RecordRef& r) {
    for (const char* f : {"StkQty", "FirstQty", "InQty", "OutQty"})
        if (std::fabs(r.value(QString::fromLatin1(f)).toDouble()) >= 1e-9) return true;
    return false;
}

bool sameText(const QVariant& v, const QString& text) {
    return v.toString().compare(text, Qt::CaseInsensitive) == 0;
}

std::atomic<int> g_nextSums{1};

// The summary's read: the stock ledger's rows up to the end day (of the
// warehouse) summed goods by goods in short steps along the goods index
// (SteppedSums), each goods' rows in one step in the order the saved query
// sums them, so its sums come out the same to the last bit; then the saved
// query's statement over those sums, which reads only the opening stock and
// the names beside them.
class StockTotalSteps final : public StepwiseSource {
public:
    StockTotalSteps(Database& db, const StockTotalConditions& c)
        : db_(db), oneStorage_(!c.storageText.isEmpty()), sums_(db, spec(c)) {
        if (oneStorage_) params_.insert(QStringLiteral("StoragePara"), c.storageCode);
        table_ = QStringLiteral("qv_stock_sums_%1").arg(g_nextSums.fetch_add(1));
        db_.execute(QStringLiteral("CREATE TEMP TABLE %1 (GoodsId TEXT COLLATE NOCASE, StorageNo TEXT COLLATE NOCASE, "
                                   "FirstQty, FirstSum, InQty, InSum, OutQty, OutSum)")
                        .arg(table_));
    }
    ~StockTotalSteps() override {
        try {
            drop(nullptr);
        } catch (...) {
        }
    }

    bool readStep() override { return sums_.readStep(); }
    bool isReading() const override { return sums_.isReading(); }
    qsizetype rowsRead() const override { return sums_.rowsRead(); }
    Params params() const override { return params_; }
    void drop(KeepPainting*) override {
        if (dropped_) return;
        dropped_ = true;
        db_.execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + table_);
    }
    QString statement(KeepPainting*) override {
        if (!sums_.isReading() && !written_) {
            written_ = true;
            SqliteStatement insert(db_, QStringLiteral("INSERT INTO temp.%1 VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)").arg(table_));
            for (const QVariantList& row : sums_.rows()) {
                for (int i = 0; i < row.size(); ++i) insert.bind(i + 1, row[i]);
                insert.run();
            }
        }
        return stockTotalOverLedgerSums(oneStorage_, QStringLiteral("temp.") + table_);
    }

private:
    // What the saved query's two sums of the ledger read, in one walk: the
    // rows before the start day and those in the period apart.
    static SteppedSumsSpec spec(const StockTotalConditions& c) {
        SteppedSumsSpec s;
        s.table = QStringLiteral("GsInOutDlt");
        s.stepColumn = QStringLiteral("GoodsId");
        s.key = QStringLiteral("GoodsId, StorageNo");
        s.groupBy = c.storageText.isEmpty() ? QStringLiteral("GoodsId COLLATE NOCASE")
                                            : QStringLiteral("GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE");
        Condition& w = s.where;
        const QString startDay = dateText(c.from), dayAfterEnd = dateText(c.to.addDays(1));
        const QString start = w.bind(startDay), afterEnd = w.bind(dayAfterEnd);
        // "+": the rows are found by the goods index alone, in its order.
        // With the start after the end, what lies before the start reads
        // further than the end.
        w.addClause(QStringLiteral("+Dates < %1").arg(w.bind(std::max(startDay, dayAfterEnd))));
        if (!c.storageText.isEmpty()) w.addClause(QStringLiteral("+StorageNo = %1").arg(w.bind(c.storageCode)));
        const QString before = QStringLiteral("Dates < ") + start;
        const QString inPeriod = QStringLiteral("Dates >= %1 AND Dates < %2").arg(start, afterEnd);
        const auto sum = [](const QString& when, const char* what) {
            return QStringLiteral("IFNULL(SUM(CASE WHEN %1 THEN %2 END), 0)").arg(when, QLatin1String(what));
        };
        s.values = {sum(before, "InQty - OutQty"), sum(before, "InCostSum - OutCostSum"), sum(inPeriod, "InQty"),
                    sum(inPeriod, "InCostSum"), sum(inPeriod, "OutQty"), sum(inPeriod, "OutCostSum")};
        return s;
    }

    Database& db_;
    bool oneStorage_;
    SteppedSums sums_;
    Params params_;
    QString table_;
    bool written_ = false;
    bool dropped_ = false;
};

}  // namespace

DataSet::Filter StockTotal::nonZero() { return [](const RecordRef& r) { return anyQuantity(r); }; }

DataSet::Filter StockTotal::filterOf(const StockTotalConditions& c) {
    const bool goods = !c.goodsText.isEmpty();
    if (!goods && !c.hideZero) return {};
    return [c, goods](const RecordRef& r) {
        if (c.hideZero && !anyQuantity(r)) return false;
        if (!goods) return true;
        if (c.byCategory) {
            const QVariant sort = r.value(QStringLiteral("SortCode"));
            return !sort.isNull() && sort.toString().startsWith(c.goodsCode, Qt::CaseInsensitive);
        }
        const QVariant id = r.value(QStringLiteral("GoodsId"));
        return (!c.goodsCode.isEmpty() && sameText(id, c.goodsCode)) || sameText(id, c.goodsText) ||
               sameText(r.value(QStringLiteral("GoodsName")), c.goodsText);
    };
}

QString StockTotal::caption(const StockTotalConditions& c) {
    QString out;
    if (!c.goodsText.isEmpty()) out = QStringLiteral("商品:") + c.goodsText;
    if (!c.storageText.isEmpty()) out += QStringLiteral(" 仓库:") + c.storageText;
    return out;
}

void StockTotal::run(const StockTotalConditions& c, SqlDataSet& rows) {
    // The ledger is read in short steps, so the summary never holds the
    // account set against another workstation's save for long; the figures
    // are those of the saved query at once.
    rows.clearFilter();
    Database* db = &db_;
    rows.openStepwise(db_, [db, c] { return std::make_unique<StockTotalSteps>(*db, c); });
    if (const DataSet::Filter f = filterOf(c)) rows.setFilter(f);
}

void StockTotal::clear() { db_.execute(QStringLiteral("DELETE FROM TempStockTotal")); }

}  // namespace qv
