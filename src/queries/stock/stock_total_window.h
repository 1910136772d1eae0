#pragma once

#include <QDate>

#include "foundation/dataset.h"
#include "queries/stock/stock_total.h"
#include "shell/query_base_window.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qv {

class TCodeEdit;

// "进销存汇总帐": per goods the opening stock, what was received and issued
// and the closing stock of a period, over all warehouses or in one, with
// its conditions in the window; a row opens the goods' stock ledger.
class TFrmStockTotal : public TMDIBaseQuery {
    Q_OBJECT
public:
    explicit TFrmStockTotal(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    QRadioButton* Radio1;  // "按商品编码"
    QRadioButton* Radio2;  // "按商品类别"
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton3;
    QCheckBox* ChkSelect;  // "不显示数量都为0的商品"
    QPushButton* BitBtn1;  // "查询确定"
    QPushButton* BtClear;  // "清理数据"
    QToolButton* BtLook;   // "查看明细"

    // The conditions on screen.
    StockTotalConditions conditions() const;

    bool BtFindClick() override;
    void BtClearClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Radio1Click();
    // The stock ledger of the current row's goods for this window's present
    // dates and warehouse.
    bool BtLookClick();

    // The menu's opening: the business month to the business date, goods
    // with every quantity zero hidden.
    void openFromMenu();
    // Another window's opening on its own period: the filter stays as it is.
    // Checks the browse right; null when refused or unavailable.
    static TFrmStockTotal* openPeriod(const QDate& from, const QDate& to);

    // Every column but the goods' and warehouse's descriptions sums.
    QList<FooterCell> footerCells() const override;

protected:
    void InitForm() override;
    // Opens the summary of the conditions run last; its ledger is read in
    // steps from the event loop (the window paints and says it is reading).
    void startQuery() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void resetDates();
    // Runs the summary of the period on screen with `filter` on its rows.
    void runWith(const StockTotalConditions& c, const DataSet::Filter& filter);
    DataSet::Filter filter_;
    StockTotalConditions run_;
};

}  // namespace qv
