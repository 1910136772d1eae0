/*
 * Builds the Chinese locale without digit grouping and installs it as Qt's default.
 */
#include "foundation/program_locale.h"

namespace qv {

QLocale programLocale() {
    QLocale chinese(QLocale::Chinese, QLocale::China);
    chinese.setNumberOptions(chinese.numberOptions() | QLocale::OmitGroupSeparator);
    return chinese;
}

void useChineseLocale() { QLocale::setDefault(programLocale()); }

}  // namespace qv
