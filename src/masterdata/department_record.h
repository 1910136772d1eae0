#pragma once

#include "masterdata/codelist_record_editor.h"

namespace qv {

// The checks of the department dialog. A department's code is its name; it
// cannot be changed once saved (the dialog's code edit is read-only while
// editing), so only a new department is tested for a duplicate.
CodeRules departmentRules();

class DepartmentEditor : public RecordEditor {
public:
    explicit DepartmentEditor(Database& db) : RecordEditor(db, departmentRules()) {}
};

}  // namespace qv
