/*
 * Holds the picker and importer callbacks in one process-wide set and forwards calls to whichever
 * of them is installed. Setting a callback again replaces the earlier one.
 */
#include "documents/line_entry_pickers.h"

namespace qv {

namespace {

struct Pickers {
    GoodsPickerMulti multi;
    GoodsPickerSingle single;
    LineImporter importer;
};

// Built on the first call, so registration code that runs during static initialisation finds it
// ready.
Pickers& pickers() {
    static Pickers p;
    return p;
}

}  // namespace

void setGoodsPickers(GoodsPickerMulti multi, GoodsPickerSingle single) {
    pickers().multi = std::move(multi);
    pickers().single = std::move(single);
}

GoodsPickResult pickGoodsMulti(QWidget* owner, const GoodsPickRequest& request) {
    // Calling an empty std::function throws, hence the test; the default result has ok false, like
    // a cancelled picker.
    return pickers().multi ? pickers().multi(owner, request) : GoodsPickResult{};
}

CodePick pickGoodsSingle(QWidget* owner, const QString& findCode) {
    return pickers().single ? pickers().single(owner, findCode) : CodePick{};
}

bool goodsPickersInstalled() { return static_cast<bool>(pickers().multi); }

void setLineImporter(LineImporter importer) { pickers().importer = std::move(importer); }

bool lineImporterInstalled() { return static_cast<bool>(pickers().importer); }

void importLines(const LineImportRequest& request) {
    if (pickers().importer) pickers().importer(request);
}

}  // namespace qv
