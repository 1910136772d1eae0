#pragma once

#include "queries/query_cond_base_window.h"

class QToolButton;

namespace qv {

// The voucher line queries: one grid row per voucher line of a period,
// asked again through their condition dialog; "查看单据" (and a double
// click) opens the line's voucher read-only in the voucher window, under
// the browse right of `VoucherRight`.
class TQryVoucherDetail : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TQryVoucherDetail(QWidget* parent = nullptr);

    QToolButton* BtLook;
    QString VoucherRight;

    bool BtLookClick();

protected:
    void InitForm() override;
};

// "费用明细" (FrmFareDlt): expense voucher lines.
class TFrmFareDlt : public TQryVoucherDetail {
    Q_OBJECT
public:
    explicit TFrmFareDlt(QWidget* parent = nullptr);
};

// "其他收入明细" (FrmInComeDlt): other-income lines; a line of an other-expense
// voucher ("QZ") opens that voucher, under the other-income right.
class TFrmInComeDlt : public TQryVoucherDetail {
    Q_OBJECT
public:
    explicit TFrmInComeDlt(QWidget* parent = nullptr);
};

// "其他支出明细" (FrmOutComeDlt): other-expense lines.
class TFrmOutComeDlt : public TQryVoucherDetail {
    Q_OBJECT
public:
    explicit TFrmOutComeDlt(QWidget* parent = nullptr);
};

// "费用汇总" (FrmFareZong): one total per expense item; "查看明细" opens the
// expense lines of the current item under the same condition.
class TFrmFareZong : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmFareZong(QWidget* parent = nullptr);

    QToolButton* BtLook;
    // The detail window showing the current item's lines; null when there
    // are no rows or it cannot open.
    TFrmFareDlt* BtLookClick();

protected:
    void InitForm() override;
};

// Opens the expense lines of `item` under `cond` in the expense detail
// window (browse right on "FrmFareDlt"), replacing what it showed.
TFrmFareDlt* openFareDetail(const Condition& cond, const QString& item, const QString& dateCaption,
                            const QString& condCaption);

}  // namespace qv
