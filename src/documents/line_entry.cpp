/*
 * Turns what is typed, scanned or picked for a bill line into stored fields of the line dataset,
 * and keeps the lines numbered. Typed codes and names are looked up in Goods first, and the
 * window's picker hook is asked when that settles nothing; either way the goods found end in
 * fillLine, which writes, prices and posts the line. All methods act on the dataset's current
 * record, so moving the cursor or appending decides which line the next call fills. Prices,
 * quantity rules and pickers come from the LineEntryHooks object given at construction, whose
 * defaults are below.
 */
#include "documents/line_entry.h"

#include "documents/bill_checks.h"
#include "documents/stock_posting.h"
#include "foundation/record_code.h"
#include "foundation/common.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

// Empty strings come back as invalid values, the same as nulls, so a reader of the row has one
// test for "nothing entered". The row is empty when there is no line.
Row currentLineRow(const DataSet& lines) {
    Row row;
    if (!lines.isActive() || lines.isEmpty()) return row;
    for (const FieldDef& f : lines.fieldDefs()) {
        const QVariant v = lines.value(f.name);
        row.insert(f.name, v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? QVariant() : v);
    }
    return row;
}

// The record is put into edit only at the first value that really differs, so writing back equal
// values leaves the dataset's state alone. A null field and an invalid value count as equal.
// Nothing is posted here: after a change the line is still being edited.
void writeLineRow(DataSet& lines, const Row& row) {
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const int field = lines.fieldIndex(it.key());
        if (field < 0 || lines.fieldDef(field).readOnly || lines.fieldDef(field).autoInc) continue;
        const QVariant old = lines.value(field);
        const bool same = (old.isNull() && !it.value().isValid()) || (!old.isNull() && old == it.value());
        if (same) continue;
        if (!lines.isEditing()) lines.edit();
        lines.setValue(field, it.value());
    }
}

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kQuantity = QStringLiteral("Quantity");
const QString kItemIndex = QStringLiteral("ItemIndex");

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// --- hooks -------------------------------------------------------------------

void LineEntryHooks::FillLinePrice(DataSet&) {}

// The default stores the text as it is. A window that derives other fields from the quantity
// overrides this, and fillLine calls it too, so both a typed quantity and a new line's first
// quantity take the same path.
void LineEntryHooks::QuantitySetText(DataSet& lines, const QString& text) {
    if (!lines.hasField(kQuantity)) return;
    if (!lines.isEditing()) lines.edit();
    lines.setValue(kQuantity, text);
}

GoodsPickResult LineEntryHooks::PickGoods(const GoodsPickRequest&) { return {}; }

CodePick LineEntryHooks::PickStorage(const QString&) { return {}; }

// --- entry -------------------------------------------------------------------

LineEntry::LineEntry(Database& db, DataSet& lines, LineEntryHooks& hooks, const QString& moduleCode,
                     const QString& detailTable)
    : db_(db), lines_(lines), hooks_(hooks), module_(moduleCode), detail_(detailTable) {
    // The handler captures this, which is why the destructor takes it off again; the dataset has
    // to outlive this object. The dataset holds one such handler, so it can serve one LineEntry at
    // a time.
    lines_.events().onNewRecord = [this](DataSet& ds) { onNewRecord(ds); };
}

LineEntry::~LineEntry() { lines_.events().onNewRecord = nullptr; }

void LineEntry::ensureEditing() {
    if (!lines_.isEditing()) lines_.edit();
}

// Fields the detail table lacks are skipped, which lets the same filling code serve tables with
// different columns. The record must already be in edit.
void LineEntry::setField(const QString& field, const QVariant& value) {
    if (lines_.hasField(field)) lines_.setValue(field, value);
}

// Record numbers start at 1, so 0 or less means there is no current line. The test looks at
// GoodsId alone: text just typed there counts as goods even before it is looked up.
bool LineEntry::currentHasGoods() const {
    if (!lines_.isActive() || lines_.recNo() <= 0 || !lines_.hasField(kGoodsId)) return false;
    return !lines_.value(kGoodsId).toString().isEmpty();
}

int LineEntry::lineCount() const { return lines_.isActive() ? lines_.recordCount() : 0; }

// Asks whether one more line fits: with MaxBillRows at 50, 49 lines give true and 50 give false.
bool LineEntry::belowMaxRows() const { return lineCount() < session().MaxBillRows; }

Row LineEntry::goodsById(const QString& code) {
    return db_.row(QStringLiteral("SELECT * FROM Goods WHERE Id = :c"), {{QStringLiteral("c"), code}});
}

// Tells whether the goods may stand on a line of this window. The windows listed take services as
// well, so they skip the stock query; elsewhere a service is refused.
bool LineEntry::acceptsGoods(const QString& goodsId) {
    static const QStringList tradingWindows{QStringLiteral("FrmBillIn"),  QStringLiteral("FrmBillInT"),
                                            QStringLiteral("FrmBillOut"), QStringLiteral("FrmBillOutT"),
                                            QStringLiteral("FrmOrderIn"), QStringLiteral("FrmOrderOut"),
                                            // opening stock: services stay on the lines and are not saved
                                            QStringLiteral("FrmBillFirstStock")};
    if (tradingWindows.contains(module_, Qt::CaseInsensitive)) return true;
    TQVExportStock stock(db_);
    return !stock.IsService(goodsId);
}

// Overwrites the current line with a Goods row and posts it. GoodsId receives the stored Id,
// replacing whatever form of the code was typed.
void LineEntry::fillLine(const Row& goods) {
    ensureEditing();
    const auto text = [&](const char* name) { return goods.value(QString::fromLatin1(name)).toString(); };
    setField(kGoodsId, text("Id"));
    setField(kGoodsName, text("Name"));
    for (const char* f : {"Unit", "Model", "Standard", "Factory", "Brand", "Unit1"})
        setField(QString::fromLatin1(f), text(f));
    // The barcode shown beside the line is the goods', so the code box's
    // duplicate test knows lines added since the document was loaded.
    setField(QStringLiteral("Barcode"), text("Barcode"));
    setField(QStringLiteral("QtyRate"), goods.value(QStringLiteral("QtyRate")).toDouble());
    setField(kQuantity, NewLineQuantity);
    setField(QStringLiteral("Remarks"), QString());
    // The price goes in before the quantity hook runs, so a hook that works out amounts from
    // quantity and price finds both. The hooks are free to post the line, hence the second
    // ensureEditing.
    hooks_.FillLinePrice(lines_);
    if (lines_.hasField(kQuantity)) {
        ensureEditing();
        hooks_.QuantitySetText(lines_, lines_.fieldByName(kQuantity).displayText());
    }
    lines_.post();
}

void LineEntry::placeTicked(const QStringList& codes) {
    for (const QString& code : codes) {
        const Row goods = goodsById(code);
        if (goods.isEmpty()) continue;  // deleted since the picker listed it
        if (currentHasGoods()) {
            if (!belowMaxRows()) break;
            appendLine();
        }
        fillLine(goods);
    }
}

// Carries out a picker's answer: mode 1 brings a list of ticked codes, mode 2 a single code. Kept
// means no goods were placed, so the typed text stays in the field.
LineEntry::Typed LineEntry::placePicked(const GoodsPickResult& pick) {
    if (pick.PickMode == 1) {
        ensureEditing();
        // The typed text was written to GoodsId before the picker opened. Left there, it would
        // make currentHasGoods true, and placeTicked would append a line instead of using this
        // one.
        setField(kGoodsId, QString());
        placeTicked(pick.ticked);
        return Typed::Filled;
    }
    if (pick.PickMode == 2 && !pick.FindCode.isEmpty()) {
        const Row goods = goodsById(pick.FindCode);
        if (!goods.isEmpty()) {
            fillLine(goods);
            return Typed::Filled;
        }
    }
    return Typed::Kept;
}

// The result tells the caller what became of the cell: Cleared for empty input, Filled for goods
// placed, Emptied for a refusal or a cancelled picker, Kept for text left standing. Clearing the
// code leaves the line's other fields as they are.
LineEntry::Typed LineEntry::GoodsIdSetText(const QString& text) {
    ensureEditing();
    setField(kGoodsId, text);
    if (text.isEmpty()) return Typed::Cleared;
    // A barcode is found whether its digits came from a scanner or from a
    // Chinese input method in full-width mode; a code by its folded form,
    // also one stored with blanks or in full width (FoldCode), a code
    // stored exactly so first.
    const Row goods = db_.row(QStringLiteral("SELECT * FROM Goods WHERE %1 OR Barcode = :b ORDER BY %2, rowid LIMIT 1")
                                  .arg(codeMatches(QStringLiteral("Id"), QStringLiteral("t")),
                                       exactCodeFirst(QStringLiteral("Id"), QStringLiteral("t"))),
                              {{QStringLiteral("t"), FoldCode(text)}, {QStringLiteral("b"), HalfWidthCode(text)}});
    // With several matches the first in the query's order is taken without asking, so the picker
    // opens only when nothing matches.
    if (!goods.isEmpty()) {
        if (!acceptsGoods(goods.value(QStringLiteral("Id")).toString())) {
            setField(kGoodsId, QString());
            return Typed::Emptied;
        }
        fillLine(goods);
        return Typed::Filled;
    }
    const GoodsPickResult pick = hooks_.PickGoods({0, text, CurrentStorageNo});
    if (!pick.ok) {
        ensureEditing();
        setField(kGoodsId, QString());
        return Typed::Emptied;
    }
    return placePicked(pick);
}

LineEntry::Typed LineEntry::GoodsNameSetText(const QString& text) {
    ensureEditing();
    setField(kGoodsName, text);
    if (text.isEmpty()) return Typed::Cleared;
    // Names need not be unique. Reading at most two rows is enough to tell a single match, which
    // is used directly, from none or several, which both go to the picker.
    const QList<Row> found =
        db_.rows(QStringLiteral("SELECT * FROM Goods WHERE Name = :t ORDER BY rowid LIMIT 2"), {{QStringLiteral("t"), text}});
    if (found.size() == 1) {
        if (!acceptsGoods(found.first().value(QStringLiteral("Id")).toString())) {
            setField(kGoodsName, QString());
            return Typed::Emptied;
        }
        fillLine(found.first());
        return Typed::Filled;
    }
    const GoodsPickResult pick = hooks_.PickGoods({0, text, CurrentStorageNo});
    if (!pick.ok) {
        ensureEditing();
        setField(kGoodsName, QString());
        return Typed::Emptied;
    }
    return placePicked(pick);
}

// Returns the text the box should show next: empty when the entry is dealt with, the typed text
// when the picker closed with OK but gave no usable goods, so that it can be corrected.
QString LineEntry::CodeBoxEnter(const QString& text) {
    if (text.isEmpty() || !lines_.isActive()) return text;
    // Ends a pending edit first, so the scan below compares settled lines and the later append
    // starts from browse state.
    lines_.checkBrowseMode();
    const bool hasBarcode = lines_.hasField(QStringLiteral("Barcode"));
    // Barcodes are stored in ASCII; the box may get full-width digits.
    const QString barcode = HalfWidthCode(text);
    for (int row = 0; row < lines_.recordCount() && lines_.hasField(kGoodsId); ++row) {
        // Both sides are folded, so a code is recognised as a duplicate even if the line holds it
        // in another written form than the one typed.
        const bool byCode = sameText(FoldCode(lines_.valueAt(row, kGoodsId).toString()), FoldCode(text));
        const bool byBarcode = hasBarcode && sameText(lines_.valueAt(row, QStringLiteral("Barcode")).toString(), barcode);
        if (byCode || byBarcode) {
            showPlainMessage(QStringLiteral("此商品已经加入单据了"));
            return {};
        }
    }
    const QList<Row> found =
        db_.rows(QStringLiteral("SELECT * FROM Goods WHERE %1 OR Barcode = :b ORDER BY rowid LIMIT 2")
                     .arg(codeMatches(QStringLiteral("Id"), QStringLiteral("t"))),
                 {{QStringLiteral("t"), FoldCode(text)}, {QStringLiteral("b"), barcode}});
    Row goods;
    if (found.size() == 1) {
        goods = found.first();
    } else {
        // Reached with no match or with two; unlike the grid's code cell, the box does not choose
        // between several goods itself.
        const GoodsPickResult pick = hooks_.PickGoods({2, text, CurrentStorageNo});
        if (!pick.ok) return {};
        if (pick.FindCode.isEmpty()) return text;
        goods = goodsById(pick.FindCode);
        if (goods.isEmpty()) return text;
    }
    if (!acceptsGoods(goods.value(QStringLiteral("Id")).toString())) return {};
    appendLine();
    fillLine(goods);
    return {};
}

// True only when a goods pick leaves the current line with goods. A storage pick writes its two
// fields, leaves the line in edit and still returns false.
bool LineEntry::PickInGrid(const QString& field, const QString& cellText) {
    if (!lines_.isActive()) return false;
    if (field == kGoodsId || field == kGoodsName) {
        const GoodsPickResult pick = hooks_.PickGoods({0, cellText, CurrentStorageNo});
        if (!pick.ok) return false;
        // Attached controls are held until the pick is placed, since ticked goods can append and
        // post many lines.
        DataSet::ControlsDisabler frozen(lines_);
        if (pick.PickMode == 1) {
            // GoodsId is not cleared here, so a line that already has goods keeps them and the
            // ticked ones follow on new lines. A single pick in the branch below replaces the
            // current line's goods instead.
            placeTicked(pick.ticked);
        } else if (pick.PickMode == 2 && !pick.FindCode.isEmpty()) {
            const Row goods = goodsById(pick.FindCode);
            if (!goods.isEmpty()) fillLine(goods);
        }
        return currentHasGoods();
    }
    if (sameText(field, QStringLiteral("StorageNo")) || sameText(field, QStringLiteral("StorageName"))) {
        const QString current =
            lines_.recNo() > 0 && lines_.hasField(QStringLiteral("StorageNo")) ? lines_.value(QStringLiteral("StorageNo")).toString() : QString();
        const CodePick pick = hooks_.PickStorage(current);
        if (pick.code.isEmpty()) return false;
        ensureEditing();
        setField(QStringLiteral("StorageNo"), pick.code);
        setField(QStringLiteral("StorageName"), pick.name);
    }
    return false;
}

// Stores the typed text, then replaces it with the stored code and name if the storage is found.
// If the picker is cancelled, the typed text remains in StorageNo.
void LineEntry::StorageNoSetText(const QString& text) {
    if (!lines_.isActive() || lines_.isEmpty()) return;
    ensureEditing();
    setField(QStringLiteral("StorageNo"), text);
    const Row storage = db_.row(QStringLiteral("SELECT Id, Name FROM Storage WHERE Id = :id"),
                                {{QStringLiteral("id"), storedCodeOf(db_, QStringLiteral("Storage"), text)}});
    if (!storage.isEmpty()) {
        setField(QStringLiteral("StorageNo"), storage.value(QStringLiteral("Id")));
        setField(QStringLiteral("StorageName"), storage.value(QStringLiteral("Name")));
        return;
    }
    // The storage branch starts its picker from the StorageNo field and not from the argument, so
    // it depends on the text having been written above.
    if (!text.isEmpty()) PickInGrid(QStringLiteral("StorageNo"), text);
}

// --- lines -------------------------------------------------------------------

void LineEntry::onNewRecord(DataSet& lines) {
    if (lines.hasField(kItemIndex)) lines.setValue(kItemIndex, lines.recordCount());
}

void LineEntry::appendLine() { lines_.append(); }

// A line without goods has to be filled before another is added, which keeps blank lines from
// piling up.
bool LineEntry::addLineFromMenu() {
    if (!currentHasGoods() || !belowMaxRows()) return false;
    appendLine();
    return true;
}

bool LineEntry::addLineFromKey() {
    if (!currentHasGoods()) return false;
    appendLine();
    return true;
}

// Moves down while there is a next line and appends only from the last one. False means the row
// limit is reached and the cursor has stayed where it was.
bool LineEntry::nextLineOrAppend() {
    lines_.checkBrowseMode();
    if (lines_.recNo() < lines_.recordCount()) {
        lines_.next();
        return true;
    }
    if (!belowMaxRows()) return false;
    appendLine();
    return true;
}

void LineEntry::deleteLine() {
    if (!lines_.isActive() || lines_.isEmpty()) return;
    lines_.remove();
}

void LineEntry::deleteLineAndRenumber() {
    deleteLine();
    renumber();
}

// Writes 1, 2, 3 and so on in the dataset's present order, posting each line.
void LineEntry::renumber() {
    if (!lines_.isActive() || !lines_.hasField(kItemIndex)) return;
    lines_.checkBrowseMode();
    DataSet::ControlsDisabler frozen(lines_);
    // The walk moves the cursor, so the current record is remembered by its id and found again
    // afterwards, whatever its new number.
    const RecordId keep = lines_.bookmark();
    for (int row = 1; row <= lines_.recordCount(); ++row) {
        lines_.setRecNo(row);
        lines_.edit();
        lines_.setValue(kItemIndex, row);
        lines_.post();
    }
    if (keep != kNoRecord) lines_.gotoBookmark(keep);
}

// Renumbering after the sort stores the new order in ItemIndex, so it lasts beyond the sort
// setting itself.
void LineEntry::sortBy(const QString& field) {
    if (!lines_.isActive() || !lines_.hasField(field)) return;
    lines_.setSort(QList<SortKey>{{field, Qt::AscendingOrder}});
    renumber();
}

// Only the current line is examined: without goods it is dropped, otherwise its pending edit is
// ended.
void LineEntry::leaveGrid() {
    if (!lines_.isActive() || lines_.isEmpty()) return;
    if (!currentHasGoods())
        lines_.remove();
    else
        lines_.checkBrowseMode();
}

// No value means the window has no stock to show, either because of its detail table or because
// the line has no goods. A storage without a stock row for the goods gives the bare label with no
// number, which differs from a stored quantity of zero.
std::optional<QString> LineEntry::stockLabel() const {
    static const QStringList withoutStock{QStringLiteral("DetailInbj"), QStringLiteral("DetailOutbj"),
                                          QStringLiteral("DetailGsC"), QStringLiteral("DetailGsInp"),
                                          QStringLiteral("DetailGsOp")};
    if (withoutStock.contains(detail_, Qt::CaseInsensitive) || !currentHasGoods()) return std::nullopt;
    // DetailGsM keeps the storage to look up in StorageNo1, the other tables in StorageNo.
    const QString storageField =
        sameText(detail_, QStringLiteral("DetailGsM")) ? QStringLiteral("StorageNo1") : QStringLiteral("StorageNo");
    const QString storage = lines_.hasField(storageField) ? lines_.value(storageField).toString() : QString();
    const QVariant qty = db_.scalar(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s"),
                                    {{QStringLiteral("g"), lines_.value(kGoodsId).toString()}, {QStringLiteral("s"), storage}});
    QString label = QStringLiteral("库存数量:");
    if (qty.isValid()) label += quantityText(qty.toDouble());
    return label;
}

}  // namespace qv
