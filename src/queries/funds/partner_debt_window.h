#pragma once

#include <QDate>

#include "funds/partner_debt.h"
#include "queries/query_box_window.h"

class QToolButton;

namespace qv {

class TCodeEdit;
class TFrmPartnerStatement;
class TPartnerEdits;

// What each client owes ("应收款汇总") or what is owed to each supplier
// ("应付款汇总") over a period: the opening debt, the period's billing and
// payments, the closing debt. "查看明细" and a double click open the
// partner's statement for the same period.
class TFrmPartnerDebts : public TQryBoxWindow {
    Q_OBJECT
public:
    TPartnerEdits* Partner;      // EditClient / EditSupplier and their categories
    TCodeEdit* EditPartner;
    TCodeEdit* EditPartnerSort;
    QToolButton* BtLook;         // "查看明细"

    // "查询确定": the partner typed or picked (code, picked code or exact
    // name), else the category and every category below it.
    bool BtFindClick() override;
    // "清理数据": the year to the business date, no rows, no partner (the
    // category stays).
    void BtClearDataClick() override;
    // The opening query: every partner with something over from..to, the
    // date caption following the dates. The edits keep their text; the
    // condition caption is emptied, as the rows follow no partner
    // condition.
    bool openForPeriod(const QDate& from, const QDate& to);
    // The menu's opening: under the please-wait window, the year to the
    // business date.
    bool openFromMenu();
    // The financial position statement's drill-down: the browse right on
    // the window's module (a refusal shows its message), the window opened
    // or brought up through the main window, the opening query over the
    // period under the please-wait window. Null when refused or not
    // available.
    static TFrmPartnerDebts* openPeriod(PartnerDebtSide::Kind kind, const QDate& from, const QDate& to);
    // The statement of the current row's partner (none: an empty one).
    TFrmPartnerStatement* BtLookClick();

protected:
    TFrmPartnerDebts(QWidget* parent, PartnerDebtSide::Kind kind);
    void InitForm() override;

private:
    bool run(const Condition& partner);
    const PartnerDebtSide& side_;
    QString statementClass_;
};

// "应收款汇总" (module FrmGet).
class TFrmGet : public TFrmPartnerDebts {
    Q_OBJECT
public:
    explicit TFrmGet(QWidget* parent = nullptr);
};

// "应付款汇总" (module FrmPay).
class TFrmPay : public TFrmPartnerDebts {
    Q_OBJECT
public:
    explicit TFrmPay(QWidget* parent = nullptr);
};

}  // namespace qv
