#pragma once

#include <QDate>

#include "queries/stock/stock_ledger.h"
#include "shell/query_base_window.h"

class QDateEdit;
class QGroupBox;
class QPushButton;
class QToolButton;

namespace qv {

class TCodeEdit;

// What another window hands the ledger when it opens it on one of its rows.
struct LedgerOpening {
    QDate from;
    QDate to;
    LedgerGoods goods;
    // The warehouse edit's text and code; with byStorage the ledger covers
    // storageCode alone.
    QString storageText;
    QString storageCode;
    bool byStorage = false;
    // The warehouse edit keeps what it shows (the ledger still covers every
    // warehouse unless byStorage).
    bool keepStorageEdit = false;
    // The printed condition (empty: "商品:…" and " 仓库:…" from the edits).
    QString condCaption;
};

// "进销存明细帐": the goods stock ledger of one goods (or the two that the
// typed text and the picked code name) over a date range, optionally in one
// warehouse, with the documents behind its rows and the cost repair.
class TFrmStockDlt : public TMDIBaseQuery {
    Q_OBJECT
public:
    explicit TFrmStockDlt(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton3;
    QPushButton* BitBtn1;    // "查询确定"
    QPushButton* BtClear;    // "清理数据"
    QPushButton* SbtXfCost;  // "按时间顺序重新修复成本价"
    QToolButton* BtLook;     // "查看单据"

    // The query: the browse right, then "请选择商品!" without a goods text,
    // else the ledger of the goods the edit names.
    bool BtFindClick() override;
    // "清理数据": dates back to the business month, edit texts emptied (the
    // picked codes stay), the ledger emptied.
    void BtClearClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // Opens the document of the current movement row.
    bool BtLookClick();
    // The cost repair of the goods and warehouse in the edits; the ledger
    // is built again after it.
    bool SbtXfCostClick();
    // The ledger's rows neither sort nor sum.
    void DBGridEh1TitleClick(int column) override {}

    // The ledger of one row of another window: after the browse right on
    // "FrmStockDlt" the window is opened (or brought up) through the main
    // window, takes the dates, goods and warehouse and builds. Null when
    // refused or unavailable.
    static TFrmStockDlt* openLedger(const LedgerOpening& opening);

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void resetDates();
    void build(const QList<LedgerGoods>& goods, bool byStorage, const QString& storageCode);
};

}  // namespace qv
