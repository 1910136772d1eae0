#pragma once

#include "masterdata/codelist_record_editor.h"
#include "foundation/condition.h"

namespace qv {

// The checks of the employee dialog.
CodeRules employeeRules();

// The employee dialog's logic (table Operationer): the proposed code, the
// checks, the copy of the employee saved last into a new one, and the
// rewrite of a changed code in every document that names its clerk.
class EmployeeEditor : public RecordEditor {
public:
    explicit EmployeeEditor(Database& db);

    // "新增时复制上一记录信息": save-and-add starts from the employee just saved.
    bool CopyPrevious = false;

    void recordAppended(bool afterSave) override;
    void beforePost() override;

    // The columns copied by save-and-add, in order.
    static const QStringList& copiedColumns();
};

// The employee list's quick search: code or name containing `text` (an
// empty text matches every employee with a code or a name).
Condition employeeFindCondition(const QString& text);

}  // namespace qv
