/*
 * Answers, for a table and column name, which value type and which text width the column has. The
 * knowledge lies in fixed lists: each table's own columns, and the columns shared by the master
 * tables and by the line tables of stock documents. columnMeta searches the table's own list
 * first, then the shared ones, and last applies a rule for the column Dates. Names are compared
 * without regard to case throughout, and nothing is read from a database.
 */
#include "foundation/column_metadata.h"

#include <QHash>
#include <QStringList>

namespace qv {

namespace {

constexpr int kDate = QMetaType::QDate;
constexpr int kDateTime = QMetaType::QDateTime;
// The unknown meta type: a text entry gives only a width and leaves the type unstated.
constexpr int kText = QMetaType::UnknownType;

// The width is the limit of a text column; date entries carry 0, as they have none.
struct Entry {
    const char* column;
    int type;
    int width;
};

// Master and line tables of the stock documents: the columns they share
// have one definition.
const QStringList& stockMasters() {
    // A table listed here gets every column of kMasterColumns, whether or not it really has it.
    // This does no harm to a lookup, which starts from a column name the caller already holds.
    static const QStringList t{"GoodsIn",      "GoodsInT",     "GoodsInOrder",  "GoodsOut",    "GoodsOutT",
                               "GoodsOutOrder", "GoodsProdIn", "GoodsMove",     "GoodsCheck",  "GoodsOtherIn",
                               "GoodsOtherOut", "GoodsMatOut", "GoodsMatIn",    "GoodsBorrIn", "GoodsBorrOut",
                               "GoodsChgPrice", "GoodsComb",   "GoodsMix"};
    return t;
}

const QStringList& stockLines() {
    static const QStringList t{"DetailGsIn",     "DetailGsInT",   "DetailInOrder", "DetailGsO",    "DetailGsOutT",
                               "DetailOutOrder", "DetailProdIn",  "DetailGsM",     "DetailGsC",    "DetailOtherIn",
                               "DetailOtherOut", "DetailMatOut",  "DetailMatIn",   "DetailBorrIn", "DetailBorrOut",
                               "DetailChgPrice", "DetailComb1",   "DetailComb2",   "DetailGsMix"};
    return t;
}

// Only what users type has a width here: numbers the program gives
// (BillNo, FundBillNo, ChongNo, OrderNo) and marks it writes (CheckStr,
// Operator) are never cut.
const QList<Entry> kMasterColumns{
    {"Clerk", kText, 30},      {"Operationer", kText, 30}, {"Department", kText, 30}, {"OriginalNo", kText, 30},
    {"Remark", kText, 200},    {"Supplier", kText, 30},    {"Client", kText, 30},     {"FormType", kText, 10},
    {"AccountNo", kText, 30},  {"DeliAddr", kText, 200},   {"GivePlace", kText, 100}, {"GiveDate", kDate, 0},
    {"StorageNo", kText, 30},  {"StorageNo1", kText, 30},  {"StorageNo2", kText, 30}, {"ProcGoodsId", kText, 30}};

// This list and kMasterColumns are filled during static initialization, while the table lists are
// built on first use. columnMeta must therefore not be called from the initializer of a static
// object in another source file, where they may still be empty.
const QList<Entry> kLineColumns{
    {"GoodsId", kText, 30},   {"StorageNo", kText, 30}, {"ReMarks", kText, 200},  {"Remarks1", kText, 200},
    {"Remarks2", kText, 200}, {"Remarks3", kText, 200}, {"Remarks4", kText, 200}, {"Remarks5", kText, 200}};

// A table's own columns.
const QHash<QString, QList<Entry>>& tableColumns() {
    static const QHash<QString, QList<Entry>> t = [] {
        QHash<QString, QList<Entry>> m;
        // Keys are stored in lower case because columnMeta looks them up that way. A second add
        // for the same table would replace the first, so all of a table's own columns belong in
        // one call.
        auto add = [&m](const char* table, QList<Entry> entries) { m.insert(QString::fromLatin1(table).toLower(), entries); };
        // The width of a code agrees with that of its copies: Id here and GoodsId in the line
        // tables are both 30. Widening one alone would let a code be typed that its copies cannot
        // take.
        add("Goods", {{"Id", kText, 30},        {"Id1", kText, 10},       {"Name", kText, 100},
                      {"Unit", kText, 20},      {"Unit1", kText, 10},     {"Barcode", kText, 30},
                      {"Model", kText, 30},     {"Standard", kText, 30},  {"Brand", kText, 30},
                      {"Factory", kText, 30},   {"Package", kText, 30},   {"Positions", kText, 30},
                      {"GsProp", kText, 20},    {"Supplier", kText, 30},  {"SortCode", kText, 16},
                      {"SortName", kText, 20}});
        for (const char* sortTable : {"GoodsSort", "ClientSort", "SupplierSort"})
            add(sortTable, {{"sKey", kText, 16}, {"SortName", kText, 20}, {"ParentKey", kText, 15}});
        // Columns alike in clients and suppliers. Name is left out because its width differs, 50
        // for a client and 100 for a supplier, and is appended to each below.
        const QList<Entry> partner{{"Id", kText, 30},       {"Contact", kText, 20}, {"Tel", kText, 30},
                                   {"HTel", kText, 30},     {"Fax", kText, 30},     {"PostCode", kText, 10},
                                   {"Addr", kText, 100},    {"QQ", kText, 20},      {"Email", kText, 50},
                                   {"ItlAdd", kText, 50},   {"Bank", kText, 50},    {"BankNo", kText, 30},
                                   {"TaxNo", kText, 30},    {"SelPrice", kText, 20}, {"SelInPrice", kText, 20},
                                   {"SortCode", kText, 16}, {"SortName", kText, 20}, {"FirstDate", kDate, 0}};
        add("Client", partner + QList<Entry>{{"Name", kText, 50}});
        add("Supplier", partner + QList<Entry>{{"Name", kText, 100}});
        add("Storage", {{"Id", kText, 30}, {"Name", kText, 50}, {"Remarks", kText, 200}});
        add("Department", {{"Id", kText, 30}, {"Remarks", kText, 200}});
        add("Operationer", {{"Id", kText, 30},        {"Name", kText, 10},     {"Sax", kText, 2},
                            {"Yearmonth", kText, 6},  {"CardId", kText, 20},   {"Type", kText, 20},
                            {"Tel", kText, 25},       {"Htel", kText, 13},     {"Department", kText, 20},
                            {"Posi", kText, 20},      {"Addr", kText, 200},    {"InDate", kDate, 0},
                            {"ContractDate", kDate, 0}});
        add("Fare", {{"Id", kText, 100}, {"Type", kText, 4}});
        add("OtherType", {{"Id", kText, 100}, {"Type", kText, 4}});
        add("BriefSet", {{"Id", kText, 200}});
        add("MoneySort", {{"Id", kText, 10}});
        add("AccountSet", {{"Id", kText, 30}});
        add("FirstAccount", {{"Id", kText, 30}});
        add("SupplierPrice", {{"InDate", kDate, 0},
                              {"InDate2", kDate, 0},
                              {"InDate3", kDate, 0},
                              {"InDate4", kDate, 0},
                              {"InDate5", kDate, 0}});
        // The receipt kinds of other receipts and issues are 8 characters,
        // those of borrowing and lending 10.
        add("GoodsOtherIn", {{"TypeIn", kText, 8}});
        // This table is also among the stock masters, so only its additional column is listed:
        // TypeIn or TypeOut comes from here, and Clerk still comes from kMasterColumns with width
        // 30.
        add("GoodsOtherOut", {{"TypeOut", kText, 8}});
        add("GoodsBorrIn", {{"TypeIn", kText, 10}});
        add("GoodsBorrOut", {{"TypeOut", kText, 10}});
        // The vouchers are not among the stock masters, so they list their shared columns
        // themselves, with narrower limits for some: Clerk is 8 here against 30 in a stock
        // document.
        for (const char* voucher : {"GoodsFare", "GoodsIncome", "GoodsOutcome"})
            add(voucher, {{"Clerk", kText, 8},       {"OriginalNo", kText, 15}, {"AccountNo", kText, 30},
                          {"Department", kText, 30}, {"Remarks", kText, 200}});
        for (const char* voucherLine : {"DetailFare", "DetailIncome", "DetailOutcome"})
            add(voucherLine, {{"Brief", kText, 200}});
        // Not one of the stock line tables, so the goods and warehouse codes are repeated here.
        add("FirstStock", {{"GoodsId", kText, 30}, {"StorageNo", kText, 30}, {"Remark", kText, 200}});
        add("AcctInfo", {{"StartDate", kDate, 0}});
        add("SystemLog", {{"IntoTime", kDateTime, 0}, {"OutTime", kDateTime, 0}});
        add("NtSend", {{"SendDate", kDateTime, 0}});
        add("NtSendAdd", {{"AddDate", kDateTime, 0}});
        add("TempAccountAge", {{"StartDate", kDate, 0}});
        return m;
    }();
    return t;
}

bool contains(const QStringList& tables, const QString& table) { return tables.contains(table, Qt::CaseInsensitive); }

// Returns the first entry that matches, or null. The pointer leads into the list passed in, so
// that list must outlive its use; those searched here last as long as the program.
const Entry* find(const QList<Entry>& entries, const QString& column) {
    for (const Entry& e : entries)
        if (column.compare(QLatin1String(e.column), Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

}  // namespace

ColumnMeta columnMeta(const QString& table, const QString& column) {
    const auto own = tableColumns().constFind(table.toLower());
    // A table's own entry wins over the shared lists, so a different width for one table is set by
    // adding it there. For "DETAILGSIN" and "goodsid" there is no own list and no master match,
    // and the line list gives 30.
    const Entry* e = own != tableColumns().cend() ? find(*own, column) : nullptr;
    if (!e && contains(stockMasters(), table)) e = find(kMasterColumns, column);
    if (!e && contains(stockLines(), table)) e = find(kLineColumns, column);
    if (e) return {e->type, e->width};
    // Every table's Dates is a date: documents, vouchers, ledgers, months
    // and working tables alike.
    if (column.compare(QLatin1String("Dates"), Qt::CaseInsensitive) == 0) return {kDate, 0};
    // Columns in no list end here, among them amounts and numbers the program gives, such as
    // BillNo, and the caller gets a default ColumnMeta.
    return {};
}

}  // namespace qv
