#pragma once

namespace qv {

// Installs the master-data import wizard behind the lists' "从Excel导入".
void registerImportWizards();

}  // namespace qv
