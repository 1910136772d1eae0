/*
 * Turns typed codes, barcodes, names and picker choices into filled count lines. Each way in ends
 * in fill(), which has StockCount::FillLine set the goods and quantities on a copy of the current
 * line, then writes it back and posts it. Since fill() works on the current line, a caller that
 * wants a new one appends it first. The count's header must already hold the warehouse, because
 * the book quantity is read for it. GoodsList grows as the cursor moves and decides whether Enter
 * may remove a repeated line.
 */
#include "documents/stock_count_entry.h"

#include "foundation/record_code.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "shell/startup.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kGoodsName = QStringLiteral("GoodsName");

bool sameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

StockCountEntry::StockCountEntry(Database& db, DataSet& lines, StockCount& count, LineEntry& entry,
                                 LineEntryHooks& hooks)
    : db_(db), lines_(lines), count_(count), entry_(entry), hooks_(hooks) {}

Row StockCountEntry::goodsById(const QString& code) {
    if (code.isEmpty()) return {};
    return db_.row(QStringLiteral("SELECT * FROM Goods WHERE Id = :c"), {{QStringLiteral("c"), code}});
}

// FillLine sets the counted quantity to the book quantity, so filling a line again drops a count
// typed before: book 10, counted 8 becomes 10 and 10.
void StockCountEntry::fill(const Row& goods) {
    Row row = currentLineRow(lines_);
    count_.FillLine(row, goods);
    if (!lines_.isEditing()) lines_.edit();
    writeLineRow(lines_, row);
    lines_.post();
}

void StockCountEntry::emptyGoods(const QStringList& fields) {
    if (!lines_.isEditing()) lines_.edit();
    for (const QString& f : fields)
        if (lines_.hasField(f)) lines_.setValue(f, QVariant());
}

StockCountEntry::Typed StockCountEntry::GoodsIdSetText(const QString& text, const QString& storageText) {
    if (storageText.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请先输入仓库编码!"));
        return Typed::Refused;
    }
    if (!lines_.isEditing()) lines_.edit();
    // The raw text stands in the cell only during the lookup: fill() puts the goods' own code in
    // place of a barcode, and emptyGoods() clears the cell when nothing is chosen.
    lines_.setValue(kGoodsId, text);
    if (text.isEmpty()) return Typed::Cleared;
    // A barcode typed in full-width digits is the barcode a scanner sends.
    // A code by its folded form, in either stored form (FoldCode).
    Row goods = db_.row(QStringLiteral("SELECT * FROM Goods WHERE %1 OR Barcode = :b ORDER BY %2, rowid LIMIT 1")
                            .arg(codeMatches(QStringLiteral("Id"), QStringLiteral("t")),
                                 exactCodeFirst(QStringLiteral("Id"), QStringLiteral("t"))),
                        {{QStringLiteral("t"), FoldCode(text)}, {QStringLiteral("b"), HalfWidthCode(text)}});
    // Only a text that matches no goods opens the picker. When several match, the query has
    // already taken the first in its order, whereas CodeBoxEnter would ask.
    if (goods.isEmpty()) {
        const GoodsPickResult pick = hooks_.PickGoods({2, text, entry_.CurrentStorageNo});
        if (pick.ok && pick.PickMode == 2) goods = goodsById(pick.FindCode);
        if (goods.isEmpty()) {
            emptyGoods({kGoodsId, kGoodsName, QStringLiteral("Unit")});
            return Typed::Abandoned;
        }
    }
    fill(goods);
    return Typed::Filled;
}

StockCountEntry::Typed StockCountEntry::GoodsNameSetText(const QString& text) {
    if (!lines_.isEditing()) lines_.edit();
    lines_.setValue(kGoodsName, text);
    if (text.isEmpty()) return Typed::Cleared;
    // Two rows are enough to tell a unique name from a shared one: three goods of one name return
    // two rows, and the picker decides.
    const QList<Row> found = db_.rows(QStringLiteral("SELECT * FROM Goods WHERE Name = :t ORDER BY rowid LIMIT 2"),
                                      {{QStringLiteral("t"), text}});
    Row goods;
    if (found.size() == 1) {
        goods = found.first();
    } else {
        // Only a goods chosen alone is taken; ticked goods are not.
        const GoodsPickResult pick = hooks_.PickGoods({0, text, entry_.CurrentStorageNo});
        if (pick.ok && pick.PickMode == 2) goods = goodsById(pick.FindCode);
    }
    if (goods.isEmpty()) {
        emptyGoods({kGoodsId, kGoodsName, QStringLiteral("Unit"), QStringLiteral("Model"), QStringLiteral("Standard"),
                    QStringLiteral("Factory"), QStringLiteral("Brand")});
        return Typed::Abandoned;
    }
    fill(goods);
    return Typed::Filled;
}

bool StockCountEntry::Quantity2SetText(const QString& text) {
    Row row = currentLineRow(lines_);
    // The new values are worked out on a copy, so a refused text never reaches the dataset. Book
    // 10 and counted 8 give a difference of -2.
    if (!StockCount::Quantity2SetText(row, text)) return false;
    writeLineRow(lines_, row);
    return true;
}

StockCountEntry::CodeBoxResult StockCountEntry::CodeBoxEnter(const QString& text, const QString& pickerStorage) {
    if (pickerStorage.isEmpty()) {
        showPlainMessage(QStringLiteral("仓库不能为空,请重新选择"));
        return {text, false};
    }
    if (text.isEmpty() || !lines_.isActive()) return {text, false};
    lines_.checkBrowseMode();
    for (int row = 0; row < lines_.recordCount(); ++row) {
        // Both codes are folded before comparing. Only goods codes are searched here; barcodes are
        // matched in the Goods query below.
        if (!sameCode(FoldCode(lines_.valueAt(row, kGoodsId).toString()), FoldCode(text))) continue;
        lines_.setRecNo(row + 1);
        return {QString(), true};
    }
    const QList<Row> found = db_.rows(
        QStringLiteral("SELECT * FROM Goods WHERE %1 OR Barcode = :b ORDER BY rowid LIMIT 2")
            .arg(codeMatches(QStringLiteral("Id"), QStringLiteral("t"))),
        {{QStringLiteral("t"), FoldCode(text)}, {QStringLiteral("b"), HalfWidthCode(text)}});
    Row goods;
    if (found.size() == 1) {
        goods = found.first();
    } else {
        const GoodsPickResult pick = hooks_.PickGoods({2, text, pickerStorage});
        if (pick.ok && pick.PickMode == 2) goods = goodsById(pick.FindCode);
        // Nothing chosen ends the entry: no line without goods.
        if (goods.isEmpty()) return {text, false};
    }
    // The new line must exist before fill(), which would otherwise overwrite the goods on the line
    // that is current now.
    entry_.appendLine();
    fill(goods);
    return {QString(), false};
}

bool StockCountEntry::PickInGrid(const QString& cellText, const QString& storageText) {
    if (storageText.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请先输入仓库编码!"));
        return false;
    }
    if (!lines_.isActive()) return false;
    const GoodsPickResult pick = hooks_.PickGoods({0, cellText, entry_.CurrentStorageNo});
    if (!pick.ok) return false;
    DataSet::ControlsDisabler frozen(lines_);
    if (pick.PickMode == 1) {
        for (const QString& code : pick.ticked) {
            const Row goods = goodsById(code);
            if (goods.isEmpty()) continue;  // deleted since the picker listed it
            // Ticking A, B and C on an empty line puts A there and appends lines for B and C. If
            // the limit is reached after B, C is left out and the call still returns true.
            if (entry_.currentHasGoods()) {
                if (!entry_.belowMaxRows()) break;
                entry_.appendLine();
            }
            fill(goods);
        }
        return true;
    }
    const Row goods = pick.PickMode == 2 ? goodsById(pick.FindCode) : Row();
    if (goods.isEmpty()) return false;
    fill(goods);
    return true;
}

bool StockCountEntry::enterOnRepeatedGoods() {
    if (!lines_.isActive() || lines_.recNo() <= 0) return false;
    const QString goods = lines_.value(kGoodsId).toString();
    if (goods.isEmpty() || !GoodsList.contains(goods, Qt::CaseInsensitive)) return false;
    // Lines A, B, A with the list A, B give 2 against 3, so the search runs and Enter on the third
    // line removes it. With as many entries as lines, nothing counts as repeated.
    if (GoodsList.size() >= lines_.recordCount()) return false;
    const int current = lines_.currentRow();
    RecordId first = kNoRecord;
    for (int row = 0; row < lines_.recordCount(); ++row) {
        if (row == current || !sameCode(lines_.valueAt(row, kGoodsId).toString(), goods)) continue;
        // Kept as a record id, not a row number, because removing the current line shifts the rows
        // after it.
        first = lines_.idAt(row);
        break;
    }
    if (first == kNoRecord) return false;
    lines_.checkBrowseMode();
    lines_.remove();
    lines_.gotoBookmark(first);
    return true;
}

void StockCountEntry::afterScroll() {
    if (!lines_.isActive() || lines_.recNo() <= 0) return;
    const QString goods = lines_.value(kGoodsId).toString();
    if (!goods.isEmpty() && !GoodsList.contains(goods)) GoodsList.append(goods);
}

void StockCountEntry::forgetCurrent() {
    if (!lines_.isActive() || lines_.recNo() <= 0) return;
    // Takes out a single entry: the loader may have listed the same code twice, and the other line
    // still needs its own.
    GoodsList.removeOne(lines_.value(kGoodsId).toString());
}

}  // namespace qv
