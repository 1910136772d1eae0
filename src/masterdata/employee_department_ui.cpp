/*
 * Reports that no department was chosen and leaves the arguments untouched.
 */
#include "masterdata/employee_department_ui.h"

namespace qv {

bool pickDepartment(QWidget*, const QString&, QString*) { return false; }

}  // namespace qv
