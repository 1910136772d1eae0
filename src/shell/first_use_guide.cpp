/*
 * Writes the guide's IsFirstIn flag: 0 when ticked, otherwise 1.
 */
#include "shell/first_use_guide.h"

namespace qv {

void FirstUseGuide::finish(Database& db, bool dontShowAgain) {
    db.execute(QStringLiteral("UPDATE AcctInfo SET IsFirstIn = :v"), {{QStringLiteral("v"), dontShowAgain ? 0 : 1}});
}

}  // namespace qv
