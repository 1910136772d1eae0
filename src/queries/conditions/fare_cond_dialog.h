#pragma once

#include "queries/conditions/date_cond_dialog.h"

class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialog of the expense queries ("费用类型："): the dates of the
// business month, the clerk and the expense item.
class TFrmFareCondDlt : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmFareCondDlt(QWidget* parent = nullptr);

    TCodeEdit* EditOperationer;
    QToolButton* SpeedButton1;
    QLineEdit* EditFare;
    QToolButton* SpeedButton2;

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    bool makeCondition(Condition& cond) override;
    // The item picker's code (empty: nothing chosen).
    virtual QString pickItem(const QString& typed);
    // "  费用类型：" or "  收入类型：".
    QString itemCaption_;
};

// The condition dialog of the other income and expense queries
// ("收入类型："): its dates follow the computer's clock, not the business
// date, and its items are the income and expense types.
class TFrmInComeCondDlt : public TFrmFareCondDlt {
    Q_OBJECT
public:
    explicit TFrmInComeCondDlt(QWidget* parent = nullptr);

protected:
    QString pickItem(const QString& typed) override;
};

}  // namespace qv
