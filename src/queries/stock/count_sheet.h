#pragma once

#include <QString>

#include "components/report/report_data.h"
#include "foundation/database.h"

namespace qv {

// The blank stock-count sheet ("盘点空表"): one line per stock row (every
// quantity, zero included) with the goods' code, name, unit and storage
// location, in goods code order, and the warehouse code in the footer.
// An empty code lists every warehouse.
//
// The datasets of the template Report/EmptyGoods.rmf: "EmptyStorage" (one
// row: StorageNo) and "EmptyGoods" (GOODSID, NAME, Unit, Position,
// StorageNo).
report::ReportData countSheetData(Database& db, const QString& storageNo);
// The template's file name in the program's report folder.
QString countSheetTemplateName();

}  // namespace qv
