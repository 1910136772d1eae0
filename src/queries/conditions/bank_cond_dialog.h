#pragma once

#include "queries/conditions/date_cond_dialog.h"

class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialog of the bank transfer list ("查询条件"): the dates,
// the clerk (a picked clerk keeps its code until the text is edited), the
// from-account and the to-account.
class TFrmBankCond : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmBankCond(QWidget* parent = nullptr);

    TCodeEdit* EditOperationer;
    QToolButton* SpeedButton1;
    QLineEdit* EditAccountNo1;
    QToolButton* SpeedButton2;
    QLineEdit* EditAccountNo2;
    QToolButton* SpeedButton3;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    bool makeCondition(Condition& cond) override;
    virtual QString pickAccount(const QString& typed);
};

}  // namespace qv
