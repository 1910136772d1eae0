/*
 * Empties both strings passed in; neither pointer may be null.
 */
#include "masterdata/partner_category_ui.h"

namespace qv {

void chooseCategory(QWidget*, CategoryKind, QString* key, QString* name) {
    key->clear();
    name->clear();
}

}  // namespace qv
