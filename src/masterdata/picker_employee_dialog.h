#pragma once

#include "masterdata/picker_base_dialog.h"

namespace qv {

// The employee picker: employees not stopped, narrowed as the user types by
// code or name (anywhere) or by the whole department name. Besides the code
// and name it returns the employee's department and telephone.
class TFrmFindOperationer : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindOperationer(QWidget* parent = nullptr);

    // Out: the chosen employee's Department and Htel.
    QString FindDepartment;
    QString FindTel;

protected:
    void InitForm() override;
    void Edit1Change() override;
    void Cbx1Change(int index) override;
    bool takeCurrentRow() override;
};

}  // namespace qv
