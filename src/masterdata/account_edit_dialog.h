#pragma once

#include "masterdata/account_record.h"
#include "masterdata/codelist_edit_dialog.h"

class QLineEdit;

namespace qv {

// "期初现金银行": adds or changes one cash or bank account with its opening
// amount, keeping the running balance in step.
class TFrmAccountDataEdit : public TFrmRecordEdit {
    Q_OBJECT
public:
    explicit TFrmAccountDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditBalance;

private:
    AccountEditor core_;
};

}  // namespace qv
