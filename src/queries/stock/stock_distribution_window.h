#pragma once

#include <QStringList>

#include "components/memtable/mem_table.h"
#include "queries/query_cond_base_window.h"

class QToolButton;

namespace qv {

class TFrmStockDlt;

// "库存状况分布" (FrmStockfb): per goods the quantity and cost value held in
// every warehouse, under two-level titles ("<warehouse>|数量",
// "<warehouse>|金额"), then "合计". The warehouse columns are read when the
// window opens and stay for its life; every run rebuilds the rows of
// TblMain. Its query button rebuilds after a confirm and after a cancel
// alike (then for every goods). "查看明细(&L)" opens the row's goods ledger
// over all warehouses for the business month.
class TFrmStockfb : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmStockfb(QWidget* parent = nullptr);

    TWzMemTable TblMain;
    QToolButton* BtLook;

    // Takes the dialog's condition (no captions) and rebuilds.
    bool showDistribution(const Condition& cond);
    // Rebuilds the rows under the window's condition.
    bool buildDistribution();
    bool BtFindClick() override;
    TFrmStockDlt* BtLookClick();
    // The rows keep the goods' order.
    void DBGridEh1TitleClick(int) override {}

    QStringList warehouseColumns() const { return columns_; }

protected:
    void InitForm() override;

private:
    QStringList columns_;
};

}  // namespace qv
