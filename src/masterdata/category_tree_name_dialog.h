#pragma once

#include <QString>

#include "shell/root_window.h"

class QLineEdit;
class QPushButton;

namespace qv {

// Asks for a category name: shows SortName on opening; OK copies the typed
// name back into SortName and closes accepted, Cancel closes without it.
// Enter presses OK and Esc Cancel.
class TFrmSortSetEdit : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSortSetEdit(QWidget* parent = nullptr);

    QLineEdit* EditName;
    QPushButton* BtOk;
    QPushButton* BtCancel;

    QString SortName;

    void BtOkClick();

protected:
    void InitForm() override;
};

}  // namespace qv
