/*
 * Fills in the checks for departments, leaving the size limit and code-edit effects at their
 * defaults.
 */
#include "masterdata/department_record.h"

namespace qv {

CodeRules departmentRules() {
    CodeRules r;
    r.table = QStringLiteral("Department");
    r.requiredText = QStringLiteral("名称必须填写！");
    // The default limit counts bytes, so 15 Chinese characters fill it.
    r.lengthText = QStringLiteral("名称不能超过30位！");
    r.duplicateText = QStringLiteral("该部门已有重码！请重新录入");
    return r;
}

}  // namespace qv
