#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// The batching bills a material issue can pull its lines from: every bill
// with at least one line, by number, with its product, product quantity and
// price, date, ticket number and the sum of its lines. `goods` narrows to
// products whose code or name contains it, `originalNo` to ticket numbers
// containing it (both taken literally).
QList<Row> mixBillList(Database& db, const QString& goods = {}, const QString& originalNo = {});

}  // namespace qv
