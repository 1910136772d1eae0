#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/database.h"
#include "foundation/dataset.h"

namespace qv {

// What the line entry asks of the multi-select goods picker (TFrmFindGoodsA).
struct GoodsPickRequest {
    int PickMode = 0;   // 0 from the grid, 2 from the code box (one goods only)
    QString FindCode;   // the text to search
    QString StorageNo;  // the warehouse whose stock the picker shows
};

// What the picker hands back.
struct GoodsPickResult {
    bool ok = false;       // closed with OK
    int PickMode = 0;      // 1: the ticked goods; 2: the one goods in FindCode
    QStringList ticked;    // PickMode 1: the ticked goods' codes, in the picker's order
    QString FindCode;      // PickMode 2: the chosen goods' code (empty: none)
};

// A code and name chosen in a code-list picker (empty code: nothing chosen).
struct CodePick {
    QString code;
    QString name;
};

// The current line of a dataset as a row (empty texts and nulls invalid),
// and the values of a row written back into it (the line put into edit only
// when a value differs; read-only and counter fields skipped).
Row currentLineRow(const DataSet& lines);
void writeLineRow(DataSet& lines, const Row& row);

// What differs between document windows during line entry.
class LineEntryHooks {
public:
    virtual ~LineEntryHooks() = default;
    // Fills the current line's default price (and cost) for its goods.
    virtual void FillLinePrice(DataSet& lines);
    // The quantity typed into the current line: the window computes the
    // line's amounts from it. The base stores the quantity.
    virtual void QuantitySetText(DataSet& lines, const QString& text);
    // The pickers; the base's choose nothing.
    virtual GoodsPickResult PickGoods(const GoodsPickRequest& request);
    virtual CodePick PickStorage(const QString& storageNo);
};

// Entering the lines of a stock document: goods by code, barcode or name
// typed into the line, by the code box above the grid or through the goods
// picker; a warehouse through the warehouse picker; line numbers; adding and
// deleting lines; the stock label; sorting.
//
// It works on the window's line dataset (fields matched without regard to
// case; fields the dataset lacks are skipped) and reads Goods and
// GoodsStock. A goods placed on a line takes its descriptive columns,
// quantity 1 and an empty remark, then the window's price (FillLinePrice)
// and amounts (QuantitySetText), and the line is posted.
//
// The number of lines the grid's own means give a document is bounded by
// the account set's MaxBillRows: Enter at the end of the last line, "新增明细"
// and the picker's ticked goods stop silently there; F4 and the code box do
// not test it.
class LineEntry {
public:
    // Numbers the dataset's new lines (its onNewRecord) while it lives.
    LineEntry(Database& db, DataSet& lines, LineEntryHooks& hooks, const QString& moduleCode,
              const QString& detailTable);
    ~LineEntry();
    LineEntry(const LineEntry&) = delete;
    LineEntry& operator=(const LineEntry&) = delete;

    // The header's warehouse, shown as the goods picker's stock.
    QString CurrentStorageNo;
    // The quantity a goods placed on a line starts with.
    double NewLineQuantity = 1;

    // What became of a typed goods code or name.
    enum class Typed {
        Filled,    // a goods (or the ticked goods) went onto the lines
        Emptied,   // cancelled, or a service refused: the cell is empty
        Kept,      // the picker chose nothing: the cell keeps the text
        Cleared,   // an empty text was entered
    };
    // The goods-code cell: a goods whose code or barcode is the text (the
    // first the database returns); else the picker with the text.
    Typed GoodsIdSetText(const QString& text);
    // The goods-name cell: the one goods of that name; with none or several,
    // the picker with the name.
    Typed GoodsNameSetText(const QString& text);

    // Enter in the code box; returns the text the box keeps. A goods already
    // on the document (its code or barcode typed) is refused with
    // "此商品已经加入单据了"; else a new line always gets the goods of that code
    // or barcode (or the one chosen in the picker).
    QString CodeBoxEnter(const QString& text);

    // The grid's picker on the current cell's field: goods for
    // GoodsId/GoodsName, the warehouse for StorageNo/StorageName. `cellText`
    // is the text the goods picker starts from. True when the goods picker
    // put goods on the lines (the cursor then moves on to the quantity, as
    // after a typed code).
    bool PickInGrid(const QString& field, const QString& cellText);
    // A warehouse code typed into the current line: the warehouse with that
    // code (its name beside it); else the warehouse picker opens with the
    // text, which stays when the picker chooses nothing.
    void StorageNoSetText(const QString& text);

    // Whether the current line has a goods code.
    bool currentHasGoods() const;
    // Lines on the document (one being added included).
    int lineCount() const;
    // Whether the grid's own means may add one more line.
    bool belowMaxRows() const;

    // A new empty line at the end, its number count + 1.
    void appendLine();
    // "新增明细(F4)" from the line menu: when the current line has a goods
    // and the document is below MaxBillRows. F4 in the grid: goods only.
    bool addLineFromMenu();
    bool addLineFromKey();
    // Enter at the end of a line that has goods: the line posted, then the
    // next line, or a new one while below MaxBillRows. False when there was
    // neither (the grid stays).
    bool nextLineOrAppend();
    // Deletes the current line (F3 after its question: no renumbering).
    void deleteLine();
    // "删除明细(F3)" of the menu: deletes the current line and numbers the
    // rest 1..n.
    void deleteLineAndRenumber();
    // Gives every line ItemIndex := its position, 1..n.
    void renumber();
    // Sorts the lines by a field (ascending) and numbers them 1..n.
    void sortBy(const QString& field);
    // The grid loses the focus: an empty current line is dropped, a line
    // being edited posted.
    void leaveGrid();

    // The stock label for the current line: "库存数量:" and the quantity of
    // its goods in its warehouse (the out-warehouse StorageNo1 in a
    // transfer), or nothing after the colon without a stock row. No value
    // (the label keeps its text) for documents without a warehouse stock
    // (recipes, stock counts and the like) and lines without goods.
    std::optional<QString> stockLabel() const;

    // Line number of a new line: the number of lines, itself included.
    void onNewRecord(DataSet& lines);

    // Puts goods G onto the current line (see the class comment).
    void fillLine(const Row& goods);

    // Whether a goods found by the typed text may go onto this window's
    // lines: services only on purchase and sales documents and orders.
    bool acceptsGoods(const QString& goodsId);

private:
    Row goodsById(const QString& code);
    Typed placePicked(const GoodsPickResult& pick);
    void placeTicked(const QStringList& codes);
    void setField(const QString& field, const QVariant& value);
    void ensureEditing();

    Database& db_;
    DataSet& lines_;
    LineEntryHooks& hooks_;
    QString module_;
    QString detail_;
};

}  // namespace qv
