#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "masterdata/picker_search.h"
#include "foundation/database.h"

namespace qv {

// The statements of the two goods pickers and of the stock popup. Typed text
// always travels as bound values and matches literally ("%", "_" and quotes
// are ordinary characters); column names come only from the lists here.

using GoodsQuery = PickerQuery;

// Search modes, in the order of the pickers' mode lists.
enum class GoodsSearchMode {
    CodeName = 0,   // 按编码名称查: code, name, search letters, model, standard; barcode whole
    ModelStandard,  // 按型号规格查
    ShortCode,      // 按简码查
    Factory,        // 按产地查
    Supplier,       // 按供应商查: the supplier's name
    Position,       // 按货位查找
    Remarks,        // 按备注查找 (the multi-select picker only)
};
inline constexpr int kSingleGoodsModes = 6;  // the single picker offers modes 0 to 5
inline constexpr int kMultiGoodsModes = 7;

// The mode list entries of each picker. The single picker's list ends in an
// empty entry, which keeps the mode in force.
QStringList singleGoodsModeEntries();
QStringList multiGoodsModeEntries();

// The module whose ModuleTable rows remember the search mode; both goods
// pickers share it, so a mode chosen in one opens the other in it too.
inline const QString kGoodsPickerModeModule = QStringLiteral("FrmFindGoods");

// A stored mode the picker does not offer counts as the first.
GoodsSearchMode goodsMode(int stored, bool multi);

// The column the list is ordered by when the picker opens in `mode`, and
// after the user chooses `mode` from the list.
QString goodsSortOnShow(GoodsSearchMode mode, bool multi);
QString goodsSortOnChoice(GoodsSearchMode mode);
// The column F6 sorts by in a mode (empty: F6 does nothing there).
QString goodsSortOnF6(GoodsSearchMode mode);
// True for a column the goods pickers may order their list by.
bool isGoodsSortField(const QString& field);

// The list of the single picker: goods not stopped, at most `limit` rows
// (none when `limit` is 0 or less), matching the typed text in `mode` (the
// text is taken as typed, untrimmed; empty: no condition) and lying in the
// category `categoryKey` or below it (empty or "00": every category).
GoodsQuery singleGoodsQuery(int limit, GoodsSearchMode mode, const QString& typed, const QString& categoryKey,
                            const QString& sortField);

// The list of the multi-select picker: as above, with each goods' stock
// quantity (summed over `storageNo`'s stock rows, or over every warehouse
// when it is empty; 0 without a stock row) and an IsSelect column starting
// unticked. Mode 0 searches words: the trimmed text's first word, or its
// first two words, each in a different column of name, model and standard.
GoodsQuery multiGoodsQuery(int limit, const QString& storageNo, GoodsSearchMode mode, const QString& typed,
                           const QString& categoryKey, const QString& sortField);

// The two words mode 0 of the multi-select picker looks for: the trimmed
// text up to its first space, and the first word of the rest (empty when the
// text has one word). Further words are ignored.
QStringList goodsSearchWords(const QString& typed);

// One row per warehouse holding a stock row of the goods: the goods code, the
// warehouse's name and the summed quantity, by warehouse name.
GoodsQuery goodsStockQuery(const QString& goodsId);

struct WarehouseStock {
    QString storageName;
    double quantity = 0;
};
QList<WarehouseStock> goodsStockByWarehouse(Database& db, const QString& goodsId);

}  // namespace qv
