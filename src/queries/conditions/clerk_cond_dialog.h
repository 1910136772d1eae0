#pragma once

#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/sales_condition.h"

class QToolButton;

namespace qv {

class TCodeEdit;

// The clerk sales statistics' own condition dialog: client ("客  户："),
// clerk ("业务员：") and the date range. Confirming builds
// clerkSalesCondition, without a caption.
class TFrmOutCondOper : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmOutCondOper(QWidget* parent = nullptr);

    TCodeEdit* EditClient;
    QToolButton* SpeedButton1;
    TCodeEdit* EditOperationer;
    QToolButton* SpeedButton3;

    ClerkSalesInput input() const;

    void SpeedButton1Click();
    void SpeedButton3Click();

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
