#pragma once

#include "foundation/sql_dataset.h"
#include "shell/list_base.h"

namespace qv {

// A goods dataset seen as the record the edit dialog works on, when the
// dialog reads goods itself (opened from a picker, whose list is the view of
// goods, not the table). A post writes the record at once inside the save
// transaction; when writing fails the dataset gets back what the database
// holds and the record is pending again with what the user typed, as in
// the list windows.
class GoodsEditRecord : public ListEditTarget {
public:
    using ListEditTarget::ListEditTarget;

    // Opens `data` on a few goods rows, writing back to Goods by AutoId.
    static void openGoods(SqlDataSet& data, Database& db);
    // Prepares a dataset over Goods for editing: AutoId is the database's
    // number (read back after an insert), IsStop a flag; written back to
    // Goods by AutoId. Call before opening it.
    static void prepareGoods(SqlDataSet& data);
};

}  // namespace qv
