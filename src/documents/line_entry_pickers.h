#pragma once

#include <QString>
#include <functional>

#include "documents/line_entry.h"
#include "masterdata/line_import.h"

class QWidget;

namespace qv {

// How stock-document windows and their search dialog reach the goods
// pickers, whose windows live with the goods master data. The goods
// pickers' registration installs them at start-up; until then a goods
// picker chooses nothing (as if cancelled).
//
//   multi   the multi-select picker (TFrmFindGoodsA): shown modally with the
//           request's PickMode, FindCode and StorageNo, returns what was
//           ticked or chosen;
//   single  the plain goods picker (TFrmFindGoods): shown modally with the
//           typed text, returns the chosen goods' code and name.
using GoodsPickerMulti = std::function<GoodsPickResult(QWidget* owner, const GoodsPickRequest& request)>;
using GoodsPickerSingle = std::function<CodePick(QWidget* owner, const QString& findCode)>;

void setGoodsPickers(GoodsPickerMulti multi, GoodsPickerSingle single);
GoodsPickResult pickGoodsMulti(QWidget* owner, const GoodsPickRequest& request);
CodePick pickGoodsSingle(QWidget* owner, const QString& findCode);
bool goodsPickersInstalled();

// The document import wizard behind "从Excel导入": shown modally, it appends
// the imported rows as new lines of the document on screen (written only by
// a later save), each value typed through the window's own path. Installed
// by the wizard's registration; without it the menu item stays disabled.
struct LineImportRequest {
    QWidget* owner = nullptr;
    QString windowName;   // names the stored field map with the grid's name
    QString gridName;
    QString detailTable;  // the line table, also its layout code
    LineImportSink sink;
};
using LineImporter = std::function<void(const LineImportRequest& request)>;
void setLineImporter(LineImporter importer);
bool lineImporterInstalled();
void importLines(const LineImportRequest& request);

}  // namespace qv
