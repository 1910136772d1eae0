#pragma once

#include <QString>
#include <QStringList>

#include "documents/line_entry.h"
#include "documents/stock_count.h"
#include "foundation/database.h"
#include "foundation/dataset.h"

namespace qv {

// How the lines of a stock count get their goods while it is entered: by
// the goods code or barcode typed into the line, by the goods name, by the
// code box and by the goods picker. Every line starts with the counted
// quantity equal to the book quantity, so only the goods whose count the
// user changes move anything at save. The count's header warehouse is
// `count.header.storageCode`; the window keeps it current.
//
// GoodsList holds the goods known to be on the count being entered (the
// goods loaded, and every goods a line the cursor rested on holds); only
// Enter on the goods-code cell reads it.
class StockCountEntry {
public:
    StockCountEntry(Database& db, DataSet& lines, StockCount& count, LineEntry& entry, LineEntryHooks& hooks);

    QStringList GoodsList;

    // What became of a goods typed into a line.
    enum class Typed {
        Filled,     // the line holds the goods
        Abandoned,  // nothing found or chosen (or no warehouse): goods cells emptied
        Refused,    // no warehouse: the line kept what it had
        Cleared,    // an empty text
    };
    // The goods-code cell: a goods by code or barcode, else the picker with
    // one choice. `storageText` is the warehouse edit's text: without one
    // "请先输入仓库编码!" refuses the entry.
    Typed GoodsIdSetText(const QString& text, const QString& storageText);
    // The goods-name cell: the one goods of that name, else the picker, of
    // which only a single chosen goods is taken.
    Typed GoodsNameSetText(const QString& text);
    // A counted quantity typed into the current line; false when refused.
    bool Quantity2SetText(const QString& text);

    // Enter in the code box. `pickerStorage` is the warehouse the window
    // hands the picker: without one "仓库不能为空,请重新选择" and nothing
    // else. A goods already on a line (its code, without regard to case):
    // that line becomes current (`jumped`). Else a goods by code or barcode
    // (the picker when not exactly one) goes onto a new line, without the
    // lines' limit. Returns the text the box keeps: empty when done, the
    // text when the picker chose nothing.
    struct CodeBoxResult {
        QString keep;
        bool jumped = false;
    };
    CodeBoxResult CodeBoxEnter(const QString& text, const QString& pickerStorage);

    // The goods picker from the goods-code cell (double click, its button,
    // Enter on a line without goods): ticked goods fill the current line
    // when it has none, then new lines up to the lines' limit; a single
    // choice fills the current line. False when refused for want of a
    // warehouse or nothing was chosen.
    bool PickInGrid(const QString& cellText, const QString& storageText);

    // Enter on the goods-code cell of a line whose goods is listed, while
    // the count has more lines than GoodsList entries and another line holds
    // that goods: the current line is deleted and the first line of the goods
    // becomes current. True when that happened.
    bool enterOnRepeatedGoods();

    // The cursor came to rest on a line: its goods joins GoodsList.
    void afterScroll();
    // Before the line menu deletes the current line: its goods leaves
    // GoodsList once.
    void forgetCurrent();

private:
    Row goodsById(const QString& code);
    // The current line filled for a goods (`goods` empty: the goods cells
    // emptied).
    void fill(const Row& goods);
    void emptyGoods(const QStringList& fields);

    Database& db_;
    DataSet& lines_;
    StockCount& count_;
    LineEntry& entry_;
    LineEntryHooks& hooks_;
};

}  // namespace qv
