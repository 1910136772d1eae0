#pragma once

#include "masterdata/picker_base_dialog.h"

namespace qv {

// The warehouse picker: warehouses not stopped whose code begins with the
// typed text or whose name holds it anywhere.
class TFrmFindStorage : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindStorage(QWidget* parent = nullptr);

protected:
    void InitForm() override;
    void Edit1Change() override;
};

}  // namespace qv
