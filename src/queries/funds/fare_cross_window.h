#pragma once

#include <QStringList>

#include "components/memtable/mem_table.h"
#include "queries/funds/fare_cross_table.h"
#include "queries/query_cond_base_window.h"

class QToolButton;

namespace qv {

class TFrmFareDlt;

// The expense cross tables: expense items down, departments (or employees)
// across, "其他" and "合计" at the end, in the memory table TblMain. The
// columns are laid down when the window opens; every run rebuilds the rows.
// "查看明细" opens the expense lines of the current row's item under the
// same condition.
class TQryFareCross : public TQryCondWindow {
    Q_OBJECT
public:
    TQryFareCross(FareCrossTable::By by, QWidget* parent = nullptr);

    TWzMemTable TblMain;
    QToolButton* BtLook;

    // Rebuilds the rows under the window's condition.
    bool buildCross();
    // Takes a condition and its captions and rebuilds the rows.
    bool showCross(const Condition& cond, const QString& dateCaption, const QString& condCaption);
    TFrmFareDlt* BtLookClick();

protected:
    void InitForm() override;
    // The find's condition (and any other taken over) rebuilds the rows.
    bool runOwn() override { return buildCross(); }

private:
    FareCrossTable::By by_;
    QStringList columns_;
};

// "部门费用汇总" (FrmFareDept).
class TFrmFareDept : public TQryFareCross {
    Q_OBJECT
public:
    explicit TFrmFareDept(QWidget* parent = nullptr);
};

// "员工费用汇总" (FrmFareOpr).
class TFrmFareOpr : public TQryFareCross {
    Q_OBJECT
public:
    explicit TFrmFareOpr(QWidget* parent = nullptr);
};

}  // namespace qv
