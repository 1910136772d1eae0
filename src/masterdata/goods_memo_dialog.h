#pragma once

#include "shell/root_window.h"

class QPlainTextEdit;
class QPushButton;

namespace qv {

// The larger window for a goods' remarks: OK takes the text, Cancel leaves
// the remarks as they were.
class TFrmGoodsMemo : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmGoodsMemo(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BtOK;
    QPushButton* BtCancel;

protected:
    void InitForm() override;
};

}  // namespace qv
