/*
 * Builds the SQL and the bound values for the two goods pickers and the stock popup, and maps each
 * search mode to its entry, its condition and its sort column. Typed text, category, warehouse and
 * row limit travel as parameters. Column names cannot be bound and are written into the statement,
 * so a sort field is checked against the known columns first. Each query starts from the goods not
 * stopped and appends further conditions with AND, then the order and the limit.
 */
#include "masterdata/goods_picker_query.h"

#include "foundation/common.h"
#include "foundation/record_code.h"



namespace qv {

namespace {

const QString kRootKey = QStringLiteral("00");

// Columns of the goods view both pickers list.
const QStringList& listedColumns() {
    // Besides being the select list of both pickers, this is the list of fields accepted for
    // sorting, so a column added here becomes sortable too.
    static const QStringList columns{
        QStringLiteral("Id"),       QStringLiteral("Id1"),       QStringLiteral("Name"),     QStringLiteral("Model"),
        QStringLiteral("Standard"), QStringLiteral("Unit"),      QStringLiteral("Sortcode"), QStringLiteral("Factory"),
        QStringLiteral("Package"),  QStringLiteral("Positions"), QStringLiteral("SortName"), QStringLiteral("Supplier"),
        QStringLiteral("PY"),       QStringLiteral("WB"),        QStringLiteral("WBH"),      QStringLiteral("Barcode")};
    return columns;
}

QString qualified(const QStringList& columns, const QString& prefix) {
    QStringList out;
    // With the prefix "a." the column Id becomes "a.Id AS Id". The alias keeps the plain field
    // name by which the pickers read and sort.
    for (const QString& c : columns) out << prefix + c + QStringLiteral(" AS ") + c;
    return out.join(QStringLiteral(", "));
}

// The condition of one search mode on the typed text; `prefix` qualifies the
// view's columns. Values are added to `params`.
QString modeCondition(GoodsSearchMode mode, const QString& text, const QString& prefix, Params& params) {
    // One value serves every LIKE of the condition. The result may be a chain of ORs, so callers
    // must put it in brackets: AND binds tighter, and without them the stopped goods would come
    // back through the later alternatives.
    params.insert(QStringLiteral("t"), likeContains(text));
    const auto like = [&prefix](const char* column) {
        // Names the backslash as escape character, so a % or _ written after one in the pattern is
        // matched as itself.
        return prefix + QLatin1String(column) + QStringLiteral(" LIKE :t ESCAPE '\\'");
    };
    switch (mode) {
    case GoodsSearchMode::CodeName:
        // Barcodes are stored in ASCII; full-width digits typed find them.
        params.insert(QStringLiteral("whole"), HalfWidthCode(text));
        // A code is found by its folded form, also one stored with blanks
        // or in full width by an earlier release (FoldCode).
        params.insert(QStringLiteral("code"), likeContains(FoldCode(text)));
        // The barcode is compared whole, while the other columns match on a part of the text.
        return QStringList{codeLikeMatches(prefix + QStringLiteral("Id"), QStringLiteral("code")), like("Name"),
                           like("PY"), like("WB"),
                           prefix + QStringLiteral("Barcode = :whole"), like("Model"), like("Standard")}
            .join(QStringLiteral(" OR "));
    case GoodsSearchMode::ModelStandard: return like("Model") + QStringLiteral(" OR ") + like("Standard");
    case GoodsSearchMode::ShortCode: return like("Id1");
    case GoodsSearchMode::Factory: return like("Factory");
    // Searches the supplier's name, although the single picker lists only the Supplier column.
    case GoodsSearchMode::Supplier: return like("SupplierName");
    case GoodsSearchMode::Position: return like("Positions");
    case GoodsSearchMode::Remarks: return like("Remarks");
    }
    return {};
}

// Two words, each in a different one of name, model and standard, in
// either order.
QString twoWordCondition(const QString& w1, const QString& w2, Params& params) {
    params.insert(QStringLiteral("w1"), likeContains(w1));
    params.insert(QStringLiteral("w2"), likeContains(w2));
    static const char* const cols[] = {"Name", "Model", "Standard"};
    QStringList pairs;
    // Walks all nine combinations and skips the three that name one column twice. Of the six left,
    // one wants the first word in Name and the second in Model, and another the reverse.
    for (const char* a : cols)
        for (const char* b : cols) {
            if (qstrcmp(a, b) == 0) continue;
            // The prefix is fixed, so this condition fits only a query that calls the goods view
            // a.
            pairs << QStringLiteral("(a.%1 LIKE :w1 ESCAPE '\\' AND a.%2 LIKE :w2 ESCAPE '\\')")
                         .arg(QLatin1String(a), QLatin1String(b));
        }
    return pairs.join(QStringLiteral(" OR "));
}

// An empty key and the root both mean no filter. Taken as a prefix, the root key would leave only
// goods whose category begins with "00".
bool hasCategory(const QString& key) { return !key.isEmpty() && key != kRootKey; }

QString limitClause(int limit, Params& params) {
    // Zero or less means no limit; then neither the clause nor its parameter is added.
    if (limit <= 0) return {};
    params.insert(QStringLiteral("limit"), limit);
    return QStringLiteral(" LIMIT :limit");
}

QString checkedSort(const QString& field, const QString& fallback) {
    // An unknown field is replaced and never reaches the statement.
    return isGoodsSortField(field) ? field : fallback;
}

}  // namespace

// The position in the list is the number of the search mode. The last entry is blank where the
// multiple picker has the remarks mode, which this picker does not offer.
QStringList singleGoodsModeEntries() {
    return {QStringLiteral("按编码名称查"), QStringLiteral("按型号规格查"), QStringLiteral("按简码查"),
            QStringLiteral("按产地查"),     QStringLiteral("按供应商查"),   QStringLiteral("按货位查找"),
            QString()};
}

QStringList multiGoodsModeEntries() {
    return {QStringLiteral("按编码名称查"), QStringLiteral("按型号规格查"), QStringLiteral("按简码查"),
            QStringLiteral("按产地查"),     QStringLiteral("按供应商查"),   QStringLiteral("按货位查找"),
            QStringLiteral("按备注查找")};
}

GoodsSearchMode goodsMode(int stored, bool multi) {
    const int count = multi ? kMultiGoodsModes : kSingleGoodsModes;
    // A negative number, or one beyond the picker's own modes, becomes the first mode, so the cast
    // below gets only numbers in range.
    if (stored < 0 || stored >= count) return GoodsSearchMode::CodeName;
    return static_cast<GoodsSearchMode>(stored);
}

QString goodsSortOnShow(GoodsSearchMode mode, bool multi) {
    // Only the multiple picker's query selects SupplierName; the single one has to order by
    // Supplier.
    if (mode == GoodsSearchMode::Supplier && multi) return QStringLiteral("SupplierName");
    return goodsSortOnChoice(mode);
}

QString goodsSortOnChoice(GoodsSearchMode mode) {
    switch (mode) {
    case GoodsSearchMode::CodeName: return QStringLiteral("Id");
    case GoodsSearchMode::ModelStandard: return QStringLiteral("Model");
    case GoodsSearchMode::ShortCode: return QStringLiteral("Id1");
    case GoodsSearchMode::Factory: return QStringLiteral("Factory");
    case GoodsSearchMode::Supplier: return QStringLiteral("Supplier");
    case GoodsSearchMode::Position: return QStringLiteral("Positions");
    case GoodsSearchMode::Remarks: return QStringLiteral("Remarks");
    }
    // Reached only for a number that is none of the modes.
    return QStringLiteral("Id");
}

// Not the same mapping as goodsSortOnChoice: here the short code mode sorts by Factory, the
// factory mode by Id1, and model and standard by SortName. An empty result tells the callers to
// change and store nothing.
QString goodsSortOnF6(GoodsSearchMode mode) {
    switch (mode) {
    case GoodsSearchMode::CodeName: return QStringLiteral("Id");
    case GoodsSearchMode::ModelStandard: return QStringLiteral("SortName");
    case GoodsSearchMode::ShortCode: return QStringLiteral("Factory");
    case GoodsSearchMode::Factory: return QStringLiteral("Id1");
    case GoodsSearchMode::Supplier: return QStringLiteral("Supplier");
    case GoodsSearchMode::Position:
    case GoodsSearchMode::Remarks: return {};
    }
    return {};
}

bool isGoodsSortField(const QString& field) {
    // Accepted as sort fields though they are not in the common list; only the multiple picker
    // also selects them.
    static const QStringList extra{QStringLiteral("SupplierName"), QStringLiteral("Remarks")};
    return listedColumns().contains(field, Qt::CaseInsensitive) || extra.contains(field, Qt::CaseInsensitive);
}

GoodsQuery singleGoodsQuery(int limit, GoodsSearchMode mode, const QString& typed, const QString& categoryKey,
                            const QString& sortField) {
    GoodsQuery q;
    // The single picker does not offer the remarks mode; a stored one
    // searches as the first.
    if (mode == GoodsSearchMode::Remarks) mode = GoodsSearchMode::CodeName;
    // This fixed first condition lets every later one simply start with AND.
    QString where = QStringLiteral(" WHERE IsStop = 0");
    if (hasCategory(categoryKey)) {
        where += QStringLiteral(" AND Sortcode LIKE :sort ESCAPE '\\'");
        // Matches by the beginning of the category code, so the key "01" also finds goods filed
        // under "0102".
        q.params.insert(QStringLiteral("sort"), likeBeginsWith(categoryKey));
    }
    // Empty text adds no condition, and the list then shows the goods up to the limit.
    if (!typed.isEmpty()) where += QStringLiteral(" AND (") + modeCondition(mode, typed, QString(), q.params) + QLatin1Char(')');
    q.sql = QStringLiteral("SELECT ") + listedColumns().join(QStringLiteral(", ")) + QStringLiteral(" FROM QueryGoods") +
            where + QStringLiteral(" ORDER BY ") + checkedSort(sortField, QStringLiteral("Id")) +
            limitClause(limit, q.params);
    return q;
}

// Gives one or two words and drops the rest: " bolt  m8 zinc " is trimmed, the blank at 4 yields
// "bolt", and the remainder "m8 zinc" is cut at its blank to "m8". Blank text gives one empty
// word, so the first element can always be read. Two words are never empty, because the trimmed
// text does not end in a blank. Only the ordinary space separates words inside the text.
QStringList goodsSearchWords(const QString& typed) {
    const QString text = typed.trimmed();
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0) return {text};
    const QString first = text.left(space);
    const QString rest = text.mid(space + 1).trimmed();
    const int next = rest.indexOf(QLatin1Char(' '));
    return {first, next < 0 ? rest : rest.left(next)};
}

GoodsQuery multiGoodsQuery(int limit, const QString& storageNo, GoodsSearchMode mode, const QString& typed,
                           const QString& categoryKey, const QString& sortField) {
    GoodsQuery q;
    // Each goods' stock (in the warehouse, or in all) is a value of its own
    // row, found through the stock's index: no grouping of every goods with
    // its stock rows, so the list holds the set for a short moment only.
    QString stock = QStringLiteral("(SELECT SUM(b.Quantity) FROM GoodsStock b WHERE b.GoodsId = a.Id");
    // Without a warehouse the sum runs over all of the goods' stock rows, and no parameter is
    // bound.
    if (!storageNo.isEmpty()) {
        stock += QStringLiteral(" AND b.StorageNo = :storage");
        q.params.insert(QStringLiteral("storage"), storageNo);
    }
    stock += QLatin1Char(')');
    const QStringList extra{QStringLiteral("SupplierName"), QStringLiteral("Remarks")};
    QString where = QStringLiteral(" WHERE a.IsStop = 0");
    if (hasCategory(categoryKey)) {
        where += QStringLiteral(" AND a.Sortcode LIKE :sort ESCAPE '\\'");
        q.params.insert(QStringLiteral("sort"), likeBeginsWith(categoryKey));
    }
    // Only this mode splits the text. The others search it as typed, blanks included.
    if (mode == GoodsSearchMode::CodeName) {
        const QStringList words = goodsSearchWords(typed);
        // Two words are looked for only in name, model and standard. A single word also tries
        // code, barcode and the short forms, and a blank one adds no condition.
        if (words.size() == 2)
            where += QStringLiteral(" AND (") + twoWordCondition(words[0], words[1], q.params) + QLatin1Char(')');
        else if (!words[0].isEmpty())
            where += QStringLiteral(" AND (") + modeCondition(mode, words[0], QStringLiteral("a."), q.params) +
                     QLatin1Char(')');
    } else if (!typed.isEmpty()) {
        where += QStringLiteral(" AND (") + modeCondition(mode, typed, QStringLiteral("a."), q.params) + QLatin1Char(')');
    }
    // SUM over no rows is NULL, so IFNULL lists a goods without stock with 0. The sum is an
    // expression in the select list and not a join, which keeps such goods in the result.
    q.sql = QStringLiteral("SELECT a.IsSelect AS IsSelect, ") + qualified(listedColumns() + extra, QStringLiteral("a.")) +
            QStringLiteral(", IFNULL(") + stock + QStringLiteral(", 0) AS Quantity FROM QueryGoods a") + where +
            QStringLiteral(" ORDER BY a.") + checkedSort(sortField, QStringLiteral("Id")) + limitClause(limit, q.params);
    return q;
}

GoodsQuery goodsStockQuery(const QString& goodsId) {
    // The inner join leaves out stock whose warehouse is not in Storage. Grouping is by warehouse
    // name, so rows of 3 and 4 under one name come back as a single 7.
    return {QStringLiteral("SELECT a.GoodsId AS GoodsId, b.Name AS StorageName, SUM(a.Quantity) AS Quantity "
                           "FROM GoodsStock a JOIN Storage b ON a.StorageNo = b.Id "
                           "WHERE a.GoodsId = :goods GROUP BY a.GoodsId, b.Name ORDER BY b.Name"),
            {{QStringLiteral("goods"), goodsId}}};
}

QList<WarehouseStock> goodsStockByWarehouse(Database& db, const QString& goodsId) {
    const GoodsQuery q = goodsStockQuery(goodsId);
    QList<WarehouseStock> out;
    // The values are read by the aliases given in goodsStockQuery, so the names must change
    // together. Goods without stock rows give an empty list.
    for (const Row& r : db.rows(q.sql, q.params))
        out.append({r.value(QStringLiteral("StorageName")).toString(), r.value(QStringLiteral("Quantity")).toDouble()});
    return out;
}

}  // namespace qv
