/*
 * Runs an in-memory table from a stored description of a record: the statement that reads it, its
 * fields, and how each is labelled, defaulted and looked up. Descriptions come from tRctStr, or
 * from a process-wide table when nothing is stored there. OpenStructure() comes first: it loads
 * the description, learns the columns from an empty result and arms the field handlers. BuildSQL()
 * then fetches rows into a query, and SaveRows() writes the table's records back. Typed text
 * enters through SetFieldText() or FillFromLookup(), where handlers can fill further fields in
 * turn.
 */
#include "components/data/rct_str.h"

#include <QDate>
#include <QRegularExpression>

#include "components/data/db_module.h"
#include "components/data/wz_ado_query.h"
#include "components/data/wz_stream.h"
#include "foundation/common.h"
#include "foundation/database.h"
#include "foundation/messages.h"
#include "foundation/sql_dataset.h"

namespace qv {

// 0 works with a structure's SQL and a Top clause, 1 with its GenSQL and an impossible key;
// another value gives an empty statement. It is global, so a change affects all structures at
// once.
int RctSqlDialect = 0;

namespace {

const QString kStructureTable = QStringLiteral("tRctStr");
const QString kStructureField = QStringLiteral("RctData");
// The key of dialect 1's empty open: a value no key holds.
const QString kImpossibleKey = QStringLiteral("'zz90zz2121zzzzzzzz'");

// A local static is built on first use, so it is ready even for a registration made during static
// initialisation. Keys are upper-cased at each access; a lookup with the code as typed could miss.
QHash<QString, TRecordStructure>& registry() {
    static QHash<QString, TRecordStructure> structures;
    return structures;
}

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Such a name holds no quotes, dots or operators, which matters because names are joined into
// statement text, where a bound parameter cannot stand.
bool plainName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// A column of `table` named by a stored structure, alone or qualified by the
// table; anything else (an expression, another table) is refused.
QString checkedColumn(Database& db, const QString& table, const QString& text) {
    QString column = text.trimmed();
    const qsizetype dot = column.indexOf(QLatin1Char('.'));
    // For the table tMaterial, "tMaterial.Price" gives "Price", while "tOther.Price" is emptied
    // and so fails the name test below.
    if (dot >= 0) {
        if (!sameText(column.left(dot), table)) column.clear();
        else column = column.mid(dot + 1);
    }
    if (!plainName(column) || !db.hasColumn(table, column))
        throw DataSetError(QStringLiteral("%1 中没有字段 %2").arg(table, text.trimmed()));
    return column;
}

// Returns the trimmed name of a table the database really has, or throws DataSetError; call it
// before a table name from a structure is joined into a statement.
QString checkedTable(Database& db, const QString& text) {
    const QString table = text.trimmed();
    if (!plainName(table) || !db.hasTable(table)) throw DataSetError(QStringLiteral("表 %1 不存在").arg(table));
    return table;
}

// The first WHERE of a statement as a word, letter case ignored; -1 when none.
qsizetype wherePosition(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.capturedStart() : -1;
}

QString joinCondition(QString sql, const QString& condition) {
    if (condition.isEmpty()) return sql;
    // The new condition goes in front of the existing one: "where a=1" joined with "b=2" reads
    // "where b=2 and a=1". The 5 is the length of "where".
    const qsizetype at = wherePosition(sql);
    if (at >= 0) sql.insert(at + 5, QLatin1Char(' ') + condition + QStringLiteral(" and "));
    else sql += QStringLiteral(" Where ") + condition;
    return sql;
}

// A value as the database stores it (dates as text, Booleans as 0/1).
QVariant toDb(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate: return dateText(v.toDate());
    case QMetaType::QDateTime: return dateTimeText(v.toDateTime());
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v;
    }
}

// The memory-table type of a result field, refined by the column's
// declared type in the master table.
TFieldDef memFieldOf(const FieldDef& f, const QString& declared) {
    TFieldDef d;
    d.name = f.name;
    // The declared type is asked first, because the result's type alone cannot tell money from a
    // plain number or a memo from short text. The order counts: DATETIME contains DATE and must be
    // tested before it.
    const QString t = declared.toUpper();
    static const QRegularExpression sized(QStringLiteral("CHAR\\s*\\(\\s*(\\d+)\\s*\\)"));
    if (isMoneyType(t)) d.type = t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("NUMERIC")) ? ftBCD : ftCurrency;
    else if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP"))) d.type = ftDateTime;
    else if (t.contains(QLatin1String("DATE"))) d.type = ftDate;
    else if (t == QLatin1String("BIT") || t.startsWith(QLatin1String("BOOL")) || t == QLatin1String("YESNO"))
        d.type = ftBoolean;
    else if (t.contains(QLatin1String("MEMO")) || t == QLatin1String("LONGTEXT") || t == QLatin1String("NTEXT"))
        d.type = ftMemo;
    else {
        // The declaration told nothing, as with a computed column that has none, so the type of
        // the result decides.
        switch (f.type) {
        case QMetaType::Int: case QMetaType::LongLong: d.type = f.autoInc ? ftAutoInc : ftInteger; break;
        case QMetaType::Double: d.type = ftFloat; break;
        case QMetaType::Bool: d.type = ftBoolean; break;
        case QMetaType::QDate: d.type = ftDate; break;
        case QMetaType::QDateTime: d.type = ftDateTime; break;
        case QMetaType::QByteArray: d.type = ftBlob; break;
        default: d.type = ftString; break;
        }
    }
    if (d.type == ftString) {
        const QRegularExpressionMatch m = sized.match(t);
        // VARCHAR(20) gives 20. Without a length in the declaration the size of the result field
        // is used, and 255 when that is not positive.
        d.size = m.hasMatch() ? m.captured(1).toInt() : (f.size > 0 ? f.size : 255);
    }
    return d;
}

}  // namespace

// --- sections ---------------------------------------------------------------

QString TMstSection::GetFieldName(bool source) const {
    // With source false this is the field's name in the result, with true the column it is read
    // from. "a.Price as Bprice" gives "Bprice" and "a.Price ", whose trailing blank
    // checkedColumn() trims. Without an alias, a LookUp of "tMaterial[ItemName]" gives "ItemName"
    // as the source.
    static const QString as = QStringLiteral(" as ");
    const qsizetype at = FieldName.indexOf(as, 0, Qt::CaseInsensitive);
    if (!source) return at >= 0 ? FieldName.mid(at + as.size()).trimmed() : FieldName;
    if (at >= 0) return FieldName.left(at + 1);
    const qsizetype open = LookUp.indexOf(QLatin1Char('['));
    if (open >= 0) {
        // Without a closing bracket the rest of the text is taken, since mid() with -1 runs to the
        // end.
        const qsizetype close = LookUp.indexOf(QLatin1Char(']'), open);
        return LookUp.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    return FieldName;
}

QString TMstSection::GetLookupTable() const {
    // "tMaterial[ItemName]" gives "tMaterial"; a text without a bracket is the table name as a
    // whole.
    const qsizetype open = LookUp.indexOf(QLatin1Char('['));
    return open < 0 ? LookUp : LookUp.left(open);
}

QVariantMap TMstSection::toMap() const {
    return {{QStringLiteral("FieldName"), FieldName},     {QStringLiteral("TableName"), TableName},
            {QStringLiteral("CFieldName"), CFieldName},   {QStringLiteral("LookUp"), LookUp},
            {QStringLiteral("IsReadOnly"), IsReadOnly},   {QStringLiteral("DefaultValue"), DefaultValue},
            {QStringLiteral("MaxValue"), MaxValue},       {QStringLiteral("MinValue"), MinValue},
            {QStringLiteral("Visible"), Visible},         {QStringLiteral("CanNull"), CanNull},
            {QStringLiteral("LookupKey"), LookupKey},     {QStringLiteral("ActionType"), ActionType},
            {QStringLiteral("displaySize"), displaySize}, {QStringLiteral("RightField"), RightField},
            {QStringLiteral("DBControl"), DBControl}};
}

// The keys must match those of toMap(). A missing CanNull reads as true and the other flags as
// false, so an incomplete map gives an optional, writable, invisible field.
TMstSection TMstSection::fromMap(const QVariantMap& m) {
    TMstSection s;
    s.FieldName = m.value(QStringLiteral("FieldName")).toString();
    s.TableName = m.value(QStringLiteral("TableName")).toString();
    s.CFieldName = m.value(QStringLiteral("CFieldName")).toString();
    s.LookUp = m.value(QStringLiteral("LookUp")).toString();
    s.IsReadOnly = m.value(QStringLiteral("IsReadOnly"), false).toBool();
    s.DefaultValue = m.value(QStringLiteral("DefaultValue")).toString();
    s.MaxValue = m.value(QStringLiteral("MaxValue")).toString();
    s.MinValue = m.value(QStringLiteral("MinValue")).toString();
    s.Visible = m.value(QStringLiteral("Visible"), false).toBool();
    s.CanNull = m.value(QStringLiteral("CanNull"), true).toBool();
    s.LookupKey = m.value(QStringLiteral("LookupKey")).toString();
    s.ActionType = m.value(QStringLiteral("ActionType")).toString();
    s.displaySize = m.value(QStringLiteral("displaySize"), 0).toInt();
    s.RightField = m.value(QStringLiteral("RightField")).toString();
    s.DBControl = m.value(QStringLiteral("DBControl")).toString();
    return s;
}

// Compares the names in the result, so an aliased section is found by its alias. The first of
// several equal names wins.
int TMstSections::IndexOfField(const QString& fieldName) const {
    const QString wanted = fieldName.toUpper();
    for (int i = 0; i < size(); ++i)
        if (at(i).GetFieldName().toUpper() == wanted) return i;
    return -1;
}

void TMstSections::Exchange(int a, int b) {
    // An index out of range, or a swap of a section with itself, changes nothing.
    if (a < 0 || b < 0 || a >= size() || b >= size() || a == b) return;
    const TMstSection keep = at(a);
    (*this)[a] = at(b);
    (*this)[b] = keep;
}

QVariantMap TFindsection::toMap() const {
    return {{QStringLiteral("FieldName"), FieldName},     {QStringLiteral("TableName"), TableName},
            {QStringLiteral("CFieldName"), CFieldName},   {QStringLiteral("logicChar"), logicChar},
            {QStringLiteral("FieldValue"), FieldValue},   {QStringLiteral("OperateChar"), OperateChar},
            {QStringLiteral("FieldType"), FieldType},     {QStringLiteral("InPutType"), InPutType}};
}

// Each value is text, so a missing key simply reads as empty.
TFindsection TFindsection::fromMap(const QVariantMap& m) {
    TFindsection s;
    s.FieldName = m.value(QStringLiteral("FieldName")).toString();
    s.TableName = m.value(QStringLiteral("TableName")).toString();
    s.CFieldName = m.value(QStringLiteral("CFieldName")).toString();
    s.logicChar = m.value(QStringLiteral("logicChar")).toString();
    s.FieldValue = m.value(QStringLiteral("FieldValue")).toString();
    s.OperateChar = m.value(QStringLiteral("OperateChar")).toString();
    s.FieldType = m.value(QStringLiteral("FieldType")).toString();
    s.InPutType = m.value(QStringLiteral("InPutType")).toString();
    return s;
}

// --- registry ---------------------------------------------------------------

void RegisterRecordStructure(const TRecordStructure& structure) {
    // A second registration under the same code replaces the first, whatever the letter case.
    registry().insert(structure.Code.toUpper(), structure);
}

void UnregisterRecordStructure(const QString& code) { registry().remove(code.toUpper()); }

// An unknown code is looked up in the database: the temporary reader registers what it finds, and
// the second search sees it. The pointer leads into the shared hash, so it must not be kept across
// a later registration or removal.
const TRecordStructure* FindRecordStructure(const QString& code) {
    auto it = registry().constFind(code.toUpper());
    if (it == registry().constEnd()) {
        TWZRctStr reader;
        reader.LoadStructure(code);  // registers what tRctStr holds
        it = registry().constFind(code.toUpper());
    }
    return it == registry().constEnd() ? nullptr : &it.value();
}

// Rewrites the row limit to the form SQLite knows: "select Top 5 a from t;" becomes "select a from
// t LIMIT 5". Trailing blanks and semicolons are dropped so that LIMIT can be appended. A
// statement that does not begin with select top and a number comes back unchanged.
QString TopToLimit(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("^(\\s*select)\\s+top\\s+(\\d+)\\s+(.*?)[\\s;]*$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch()) return sql;
    return m.captured(1) + QLatin1Char(' ') + m.captured(3) + QStringLiteral(" LIMIT ") + m.captured(2);
}

// A slot for a callback, which spares this engine any dependence on the dialogs. It is empty until
// InstallRctDialogs() fills it, so it has to be tested before a call.
TSelectItemName& RctSelectItemName() {
    static TSelectItemName picker;
    return picker;
}

// --- the engine ---------------------------------------------------------------

TWZRctStr::TWZRctStr(QObject* parent) : TWzMemTable(parent) {}

QString TWZRctStr::MstSQL() const {
    switch (RctSqlDialect) {
    case 0: return s_.SQL;
    case 1: return s_.GenSQL;
    default: return QString();
    }
}

QVariantList TWZRctStr::mstSectionsValue() const {
    QVariantList out;
    for (const TMstSection& s : s_.MstSections) out << s.toMap();
    return out;
}

// Replaces the whole list, so sections held before do not mix with those read.
void TWZRctStr::setMstSectionsValue(const QVariantList& v) {
    s_.MstSections.clear();
    for (const QVariant& item : v) s_.MstSections << TMstSection::fromMap(item.toMap());
}

QVariantList TWZRctStr::findSectionsValue() const {
    QVariantList out;
    for (const TFindsection& s : s_.FindSections) out << s.toMap();
    return out;
}

void TWZRctStr::setFindSectionsValue(const QVariantList& v) {
    s_.FindSections.clear();
    for (const QVariant& item : v) s_.FindSections << TFindsection::fromMap(item.toMap());
}

void TWZRctStr::ClearStructure() {
    // The code outlives the reset, so the object still names its structure when nothing could be
    // loaded.
    const QString code = s_.Code;
    s_ = TRecordStructure();
    s_.Code = code;
    writtenMstSQL_.clear();
}

// Code and OrderBy are not copied; LoadStructure() supplies them, the first from its argument and
// the second from the registered entry.
void TWZRctStr::copyStructureFrom(const TWZRctStr& other) {
    s_.MstSections = other.s_.MstSections;
    s_.FindSections = other.s_.FindSections;
    s_.MstTableName = other.s_.MstTableName;
    s_.MstCondition = other.s_.MstCondition;
    s_.GenCondition = other.s_.GenCondition;
    writtenMstSQL_ = other.MstSQL();
    s_.GenSQL = other.s_.GenSQL;
    s_.SQL = other.s_.SQL;
    s_.ConditionRemark = other.s_.ConditionRemark;
}

// Reads the structure out of the row's RctData field, which holds streamed components. An inactive
// or empty dataset, a missing or null field, or a stream without a TWZRctStr gives false and a
// cleared structure.
bool TWZRctStr::LoadFromRow(DataSet& row) {
    ClearStructure();
    const int field = row.fieldIndex(kStructureField);
    if (!row.isActive() || row.recordCount() == 0 || field < 0 || row.value(field).isNull()) {
        ClearStructure();
        return false;
    }
    TWZStream stream(this);
    stream.DataSetRef = &row;
    stream.FieldName = kStructureField;
    stream.StreamWindow = this;
    stream.registerClass(QStringLiteral("TWZRctStr"), [](QObject* owner) { return new TWZRctStr(owner); });
    QList<TWZRctStr*> read;
    // Components are only gathered here and copied after the whole read has succeeded, so a read
    // that breaks off leaves the structure cleared, not half filled.
    stream.OnReadComponent = [&read](TWZStream&, QObject* c) {
        if (auto* r = qobject_cast<TWZRctStr*>(c)) read << r;
    };
    try {
        stream.ReadFromDataSet();
    } catch (...) {
        // The gathered objects must be deleted on this path too before the error goes on.
        qDeleteAll(read);
        throw;
    }
    // Should the field hold several, the last one counts, because each copy overwrites the one
    // before.
    for (TWZRctStr* r : read) copyStructureFrom(*r);
    const bool found = !read.isEmpty();
    qDeleteAll(read);
    if (!found) ClearStructure();
    return found;
}

// A stored structure goes before a registered one and replaces it in the registry. The registered
// one serves when the connection is closed, the table is missing or the row yields nothing. The
// code is set even when the result is false.
bool TWZRctStr::LoadStructure(const QString& code) {
    bool found = false;
    TdmDatabase& dm = dmDatabase();
    Database& conn = dm.BusinessConnection();
    if (conn.isOpen() && conn.hasTable(kStructureTable)) {
        SqlDataSet& query = dm.QrySystemTemp();
        query.open(conn, QStringLiteral("select * from tRctStr where RctCode=:code"), {{QStringLiteral("code"), code}});
        found = LoadFromRow(query);
        if (found) {
            s_.Code = code;
            // OrderBy is not read from the row, so it is carried over from the registered entry;
            // without this step the registration below would wipe it.
            if (const auto it = registry().constFind(code.toUpper()); it != registry().constEnd())
                s_.OrderBy = it->OrderBy;
            RegisterRecordStructure(s_);
        }
    } else {
        ClearStructure();
    }
    if (!found) {
        if (const auto it = registry().constFind(code.toUpper()); it != registry().constEnd()) {
            s_ = it.value();
            found = true;
        }
    }
    s_.Code = code;
    return found;
}

void TWZRctStr::SaveStructure(const QString& code) {
    TdmDatabase& dm = dmDatabase();
    Database& conn = dm.BusinessConnection();
    if (!conn.isOpen() || !conn.hasTable(kStructureTable)) return;
    SqlDataSet& query = dm.QrySystemTemp();
    query.open(conn, QStringLiteral("select * from tRctStr where RctCode=:code"), {{QStringLiteral("code"), code}});
    // Only an existing row is updated; for a code without one, nothing is stored and the registry
    // stays as it is.
    if (query.recordCount() == 0) return;
    query.setUpdateTable(kStructureTable, {QStringLiteral("RctCode")});
    if (!query.isEditing()) query.edit();
    TWZStream stream(this);
    stream.DataSetRef = &query;
    stream.FieldName = kStructureField;
    // Cleared first, so that this object is the one component written to the field.
    stream.ClearComponents();
    stream.AddComponent(this);
    stream.WriteToDataSet();
    query.post();
    query.applyUpdates(conn);
    // What the lookup windows find under the code follows what is stored.
    TRecordStructure stored = s_;
    stored.Code = code;
    if (const auto it = registry().constFind(code.toUpper()); it != registry().constEnd()) stored.OrderBy = it->OrderBy;
    RegisterRecordStructure(stored);
}

QString TWZRctStr::OpenEmptySQL(const QString& textKey) const {
    QString sql = MstSQL();
    if (RctSqlDialect == 0) {
        // 6 is the length of "select": "select * from t" becomes "select Top 0 * from t". qMin()
        // keeps the insertion inside a shorter or empty statement.
        sql.insert(qMin<qsizetype>(6, sql.size()), QStringLiteral(" Top 0 "));
    } else if (RctSqlDialect == 1) {
        // This dialect gets its empty result by comparing a text column with a key no row holds,
        // BillNo if the structure has it. With no key at all the statement is returned as it is
        // and would deliver its rows.
        const QString key = s_.MstSections.IndexOfField(QStringLiteral("BillNo")) >= 0 ? QStringLiteral("BillNo") : textKey;
        if (key.isEmpty()) return sql;
        const QString condition = key + QLatin1Char('=') + kImpossibleKey;
        const qsizetype at = wherePosition(sql);
        if (at >= 0) sql.insert(at + 5, QLatin1Char(' ') + condition + QStringLiteral(" and "));
        else sql += QStringLiteral(" Where ") + condition;
    }
    return sql;
}

bool TWZRctStr::OpenEmpty(const QString& code, SqlDataSet& query) {
    LoadStructure(code);
    Database& conn = dmDatabase().SysDBConnection();
    if (RctSqlDialect == 0) {
        // TopToLimit() turns the Top 0 into LIMIT 0, so the columns come back without rows.
        query.open(conn, TopToLimit(OpenEmptySQL()));
    } else if (RctSqlDialect == 1) {
        QString textKey;
        if (s_.MstSections.IndexOfField(QStringLiteral("BillNo")) < 0) {
            // The first text field of the statement's result.
            query.open(conn, QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(MstSQL()));
            // The wrapped statement serves for its column types alone. A name that is not plain is
            // passed over, because the key goes into the condition unquoted.
            for (const FieldDef& f : query.fieldDefs())
                if (f.type == QMetaType::QString && plainName(f.name)) {
                    textKey = f.name;
                    break;
                }
        }
        query.open(conn, OpenEmptySQL(textKey));
    }
    return true;
}

// Rebuilds the memory table with the columns of the structure's statement and opens it empty. With
// withItemIndex, and if there is an ItemIndex column, the rows are also kept in that order and
// numbered.
void TWZRctStr::OpenStructure(const QString& code, bool withItemIndex) {
    if (code.isEmpty()) ShowInfoMsg(QStringLiteral("RctStr 不能为空"));
    SqlDataSet& master = dmDatabase().QryBusinessTemp();
    master.close();
    // A statement that fails is not reported here: the query is then inactive, and the check below
    // shows the statement's text.
    try {
        OpenEmpty(code, master);
    } catch (const DbError&) {
    }
    if (!master.isActive()) {
        ShowInfoMsg(MstSQL());
        return;
    }
    // The old table is given up only once the new statement has opened, so after a failure its
    // fields and rows are still there, although the structure has already changed.
    close();
    FieldDefs().clear();
    IndexDefs().clear();
    setFieldDefs({});
    // Keyed by the column name in lower case. It stays empty when the master table is not a plain,
    // existing one, and the result's own types then decide.
    QHash<QString, QString> declared;
    Database& conn = dmDatabase().SysDBConnection();
    if (plainName(s_.MstTableName) && conn.hasTable(s_.MstTableName))
        declared = DeclaredColumnTypes(conn, s_.MstTableName);
    bool hasItemIndex = false;
    for (const FieldDef& f : master.fieldDefs()) {
        FieldDefs() << memFieldOf(f, declared.value(f.name.toLower()));
        if (sameText(f.name, QStringLiteral("ItemIndex"))) hasItemIndex = true;
    }
    if (withItemIndex && hasItemIndex) {
        // The index is defined before the table is created from the definitions and made current
        // afterwards. Naming itemField_ is what turns on the numbering in afterInsert() and
        // afterDelete().
        AddIndexDef(QStringLiteral("Itemidx"), QStringLiteral("ItemIndex"));
        CreateTable();
        setIndexName(QStringLiteral("Itemidx"));
        itemField_ = QStringLiteral("itemindex");
    } else {
        CreateTable();
    }
    open();
    // Fields and sections are paired by position, not by name, so the sections must stand in the
    // order of the statement's columns. A field beyond the last section keeps its own label.
    for (int i = 0; i < fieldCount() && i < s_.MstSections.size(); ++i) {
        fieldDef(i).displayLabel = s_.MstSections.at(i).CFieldName;
        fieldDef(i).required = !s_.MstSections.at(i).CanNull;
    }
    // Until a first open has succeeded, both handler tests answer false, so no handler runs on a
    // table that lacks its fields.
    handlersInstalled_ = true;
}

void TWZRctStr::afterOpen() {
    TWzMemTable::afterOpen();
    for (int i = 0; i < fieldCount(); ++i)
        if (fieldType(i) == ftCurrency || fieldType(i) == ftBCD) fieldDef(i).displayFormat = QStringLiteral("#,##0.00");
}

QString TWZRctStr::BuildSQLText(const QString& condition, const QString& topClause) const {
    QString sql = MstSQL();
    if (!topClause.isEmpty())
        sql.insert(qMin<qsizetype>(6, sql.size()), QLatin1Char(' ') + topClause + QLatin1Char(' '));
    return joinCondition(sql, condition);
}

void TWZRctStr::BuildSQL(const Condition& condition, SqlDataSet& query, const QString& topClause,
                         Database* database) {
    // SaveRows() writes through BusinessConnection(), so a caller such as TFrmNewMaterial, which
    // saves what it loaded, passes that connection here.
    Database* conn = database ? database : &dmDatabase().SysDBConnection();
    query.close();
    query.open(*conn, TopToLimit(BuildSQLText(condition.whereText, topClause)), condition.params);
}

QString TWZRctStr::SearchSQL(const Condition& condition, int rowLimit) const {
    QString sql = BuildSQLText(condition.whereText, rowLimit > 0 ? QStringLiteral("Top %1").arg(rowLimit) : QString());
    // The order must be in place before TopToLimit() puts LIMIT at the very end: a limit of 50
    // gives "... order by ItemCode LIMIT 50". A rowLimit of 0 or less sets no limit.
    if (!s_.OrderBy.trimmed().isEmpty()) sql += QStringLiteral(" order by ") + s_.OrderBy;
    return TopToLimit(sql);
}

// With updateOnly the current record alone is written, over one matching row or as a new row when
// none matches. Otherwise the matching rows are deleted and all records of the memory table
// inserted, so the condition must cover just the rows this table stands for. Database and dataset
// errors end as false, with their text in LastError().
bool TWZRctStr::SaveRows(const Condition& condition, bool updateOnly) {
    lastError_.clear();
    Database& conn = dmDatabase().BusinessConnection();
    try {
        checkBrowseMode();
        const QString table = checkedTable(conn, s_.MstTableName);
        // The fields both have, by the table's own column names.
        QStringList columns;
        QList<int> fields;
        // Fields the database table lacks are left out, and so are calculated ones. Auto-numbers
        // are left for the database to assign.
        for (const QString& column : conn.columns(table)) {
            const int f = fieldIndex(column);
            if (f < 0 || fieldDef(f).calculated || fieldDef(f).autoInc || fieldType(f) == ftAutoInc) continue;
            columns << column;
            fields << f;
        }
        const QString where = condition.isEmpty() ? QString() : QStringLiteral(" Where ") + condition.whereText;
        Transaction guard(conn);
        // An empty condition must not delete, as that would empty the whole table; the rows are
        // then only added.
        if (!updateOnly && !condition.isEmpty())
            conn.execute(QStringLiteral("delete from ") + table + where, condition.params);
        // A row of -1 stands for the current record, 0 and up for a record by its index.
        auto valuesOf = [&](int row, Params params) {
            for (int i = 0; i < fields.size(); ++i)
                params.insert(QStringLiteral("qvc%1").arg(i), toDb(row < 0 ? value(fields[i]) : valueAt(row, fields[i])));
            return params;
        };
        QStringList placeholders, assignments;
        // Parameters are numbered instead of named after columns; a first column ItemCode gives
        // "ItemCode" = :qvc0, and valuesOf() fills the same numbers.
        for (int i = 0; i < columns.size(); ++i) {
            placeholders << QStringLiteral(":qvc%1").arg(i);
            assignments << QStringLiteral("\"%1\" = :qvc%2").arg(columns[i]).arg(i);
        }
        QStringList quotedColumns;
        for (const QString& c : columns) quotedColumns << QLatin1Char('"') + c + QLatin1Char('"');
        const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                               quotedColumns.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                               placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
        if (updateOnly) {
            // The condition is resolved to a single rowid first, so one row is updated even when
            // several match.
            const QVariant rowid = condition.isEmpty()
                                       ? QVariant()
                                       : conn.scalar(QStringLiteral("select rowid from ") + table + where +
                                                         QStringLiteral(" LIMIT 1"),
                                                     condition.params);
            if (columns.isEmpty() || recordCount() == 0) {
                // Nothing to write.
            } else if (rowid.isValid() && !rowid.isNull()) {
                Params p = valuesOf(-1, {});
                p.insert(QStringLiteral("qvrowid"), rowid);
                conn.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") +
                                 assignments.join(QLatin1Char(',')) + QStringLiteral(" where rowid = :qvrowid"),
                             p);
            } else {
                conn.execute(insert, valuesOf(-1, {}));
            }
        } else if (!columns.isEmpty()) {
            for (int row = 0; row < recordCount(); ++row) conn.execute(insert, valuesOf(row, {}));
        }
        // Reached only after the delete and the inserts, or the single update, have gone through
        // without an exception.
        guard.commit();
        return true;
    } catch (const DbError& e) {
        // The driver's own text is preferred, since TranslateDbError() searches for SQLite's
        // constraint wording.
        lastError_ = e.driverText().isEmpty() ? e.message() : e.driverText();
    } catch (const DataSetError& e) {
        lastError_ = e.message();
    }
    return false;
}

bool TWZRctStr::HasSetTextHandler(int field) const {
    return handlersInstalled_ && OnWZSetText && field >= 0 && field < fieldCount();
}

bool TWZRctStr::HasGetTextHandler(int field) const {
    return handlersInstalled_ && OnWZGetText && field >= 0 && field < fieldCount();
}

void TWZRctStr::GetFieldText(int field, QString& text, bool displayText) {
    if (HasGetTextHandler(field)) OnWZGetText(*this, field, text, displayText);
}

// Stores typed text through the field's handler and undoes the handler's changes if it throws; the
// exception still reaches the caller. Without a handler the text is stored directly, empty text as
// null.
void TWZRctStr::SetFieldText(int field, const QString& text) {
    if (!HasSetTextHandler(field)) {
        setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
        return;
    }
    const bool wasEditing = isEditing();
    // The whole record is kept, because a handler may change other fields than its own.
    QVariantList before;
    if (wasEditing)
        for (int i = 0; i < fieldCount(); ++i) before << value(i);
    try {
        OnWZSetText(*this, field, text);
    } catch (...) {
        // Only what the handler changed is written back, so a refusal that
        // touched nothing leaves the record unmodified.
        if (wasEditing && isEditing()) {
            for (int i = 0; i < fieldCount(); ++i) {
                if (fieldDef(i).calculated || value(i) == before.at(i)) continue;
                // Each field is put back on its own, so one that refuses its old value does not
                // stop the rest.
                try {
                    setValue(i, before.at(i));
                } catch (const DataSetError&) {
                }
            }
        } else if (!wasEditing && isEditing()) {
            // The edit was begun by the handler, so cancelling it takes back the whole of it.
            cancel();
        }
        throw;
    }
}

// Stores typed text in a field and fills the fields that depend on it from the matching row of a
// lookup table. The text is stored directly when the field is numeric, has no section, or no other
// section names it in LookupKey. A failed name check or lookup throws before this method has
// assigned anything.
void TWZRctStr::FillFromLookup(int field, const QString& text) {
    if (field < 0 || field >= fieldCount()) return;
    auto assign = [this](int f, const QVariant& v) {
        if (!isEditing()) edit();
        setValue(f, v);
    };
    const QVariant typed = text.isEmpty() ? QVariant() : QVariant(text);
    if (fieldDef(field).isNumeric()) {
        assign(field, typed);
        return;
    }
    const QString name = fieldDef(field).name;
    const int own = s_.MstSections.IndexOfField(name);
    if (own < 0) {
        assign(field, typed);
        return;
    }
    const TMstSection& section = s_.MstSections.at(own);
    const QString lookupTable = section.GetLookupTable().trimmed();
    // The field has no foreign lookup table. Without an action its text is simply stored; with
    // one, unchanged text ends here, so confirming the same value does not fill the other fields
    // again.
    if (lookupTable.isEmpty() || sameText(lookupTable, section.TableName.trimmed())) {
        if (section.ActionType.isEmpty()) {
            assign(field, typed);
            return;
        }
        if (value(field).toString() == text) return;
    }
    // The sections filled from this field, with the lookup column of each.
    QList<int> targets;
    QStringList columns;
    for (int j = 0; j < s_.MstSections.size(); ++j) {
        if (j == own) continue;
        const QString key = s_.MstSections.at(j).LookupKey;
        // For the field ItemCode, a key "ItemCode[Price]" reads the column Price, while a plain
        // "ItemCode" takes the section's own source column. targets and columns grow together, one
        // entry each per section.
        const qsizetype open = key.indexOf(QLatin1Char('['));
        if (open >= 0) {
            if (!sameText(key.left(open).trimmed(), name)) continue;
            const qsizetype close = key.indexOf(QLatin1Char(']'), open);
            columns << key.mid(open + 1, close < 0 ? -1 : close - open - 1);
        } else {
            if (!sameText(key.trimmed(), name)) continue;
            columns << s_.MstSections.at(j).GetFieldName(true);
        }
        targets << j;
    }
    if (targets.isEmpty()) {
        assign(field, typed);
        return;
    }
    // A target's handler can lead back into this method, so fields that look each other up would
    // recurse without end. The count starts at 0: 17 nested calls pass and the 18th throws. The
    // guard object below lowers it again on every way out, exceptions included.
    if (lookupDepth_ > 16) throw DataSetError(QStringLiteral("查找字段循环引用: %1").arg(name));
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(v) { ++d; }
        ~Depth() { --d; }
    } depth(lookupDepth_);

    // Names come from the stored structure: each is checked against the
    // schema, the typed text is bound.
    Database& conn = dmDatabase().BusinessConnection();
    const QString table = checkedTable(conn, lookupTable);
    QStringList checked;
    for (const QString& c : columns) checked << QLatin1Char('"') + checkedColumn(conn, table, c) + QLatin1Char('"');
    const QString key = checkedColumn(conn, table, section.GetFieldName(true));
    QVariant values;
    const int n = QueryFieldValues(QStringLiteral("Select ") + checked.join(QLatin1Char(',')) +
                                       QStringLiteral(" From ") + table + QStringLiteral(" WHere \"") + key +
                                       QStringLiteral("\" = :qvkey"),
                                   values, false, {{QStringLiteral("qvkey"), text.trimmed()}});
    // Several columns arrive as a list and a single one as a bare value; wrapping it lets the loop
    // index both alike.
    const QVariantList row = n > 1 ? values.toList() : QVariantList{values};
    int k = 0;
    for (int j : targets) {
        const int target = fieldIndex(s_.MstSections.at(j).GetFieldName());
        if (n == 0 && !text.isEmpty()) {
            // For these three an unknown code may be a name the user typed. The text is stored,
            // the picker is offered, and the method ends without touching the targets, since the
            // picker writes the field and runs its handler itself.
            if (sameText(name, QStringLiteral("ItemCode")) || sameText(name, QStringLiteral("CCode")) ||
                sameText(name, QStringLiteral("SCode"))) {
                assign(field, typed);
                const QString model = hasField(QStringLiteral("Model")) ? value(QStringLiteral("Model")).toString() : QString();
                if (RctSelectItemName()) RctSelectItemName()(text, model, *this, name);
                return;
            }
            // An unknown SItemCode is kept as typed, and the fields depending on it keep their
            // values.
            if (sameText(name, QStringLiteral("SItemCode"))) {
                assign(field, typed);
                return;
            }
        }
        if (target >= 0) {
            // For other fields an unknown text clears the targets. Each target's handler runs as
            // if its value had been typed, so fills can chain; ItemName is excepted and only
            // receives its value.
            assign(target, n == 0 ? QVariant() : row.value(k));
            if (!sameText(fieldDef(target).name, QStringLiteral("ItemName")) && HasSetTextHandler(target))
                OnWZSetText(*this, target, value(target).toString());
        }
        // Counted even when the target is not in the table, so that k stays in step with the
        // columns of the query.
        ++k;
        if (n > 0 && k >= n) break;
    }
    // The field's own text goes in last, so an exception from a target's handler comes before this
    // method has changed the field itself.
    assign(field, typed);
}

// Fills a new record from the sections' default values, found by field name. Auto-numbers, blobs
// and fields without a section are skipped.
void TWZRctStr::SetDefaults() {
    for (int i = 0; i < fieldCount(); ++i) {
        const TFieldType type = fieldType(i);
        if (type == ftAutoInc || isBlobType(type) || fieldDef(i).autoInc) continue;
        const int at = s_.MstSections.IndexOfField(fieldDef(i).name);
        if (at < 0) continue;
        const bool boolean = fieldDef(i).type == QMetaType::Bool;
        // A Boolean starts as false instead of null, even when its section has no default.
        if (boolean) setValue(i, false);
        QString text = s_.MstSections.at(at).DefaultValue;
        if (text.isEmpty()) continue;
        // Defaults may be written as SQL literals: 'N' with its quotes is stored as N.
        text = text.trimmed().remove(QLatin1Char('\''));
        if (boolean) {
            setValue(i, sameText(text, QStringLiteral("1")) || sameText(text, QStringLiteral("True")));
            continue;
        }
        const bool dateField = fieldDef(i).type == QMetaType::QDate || fieldDef(i).type == QMetaType::QDateTime;
        // This word stands for the current date and counts only in date fields; elsewhere it is
        // stored as text.
        if (dateField && text == QStringLiteral("系统时间")) setValue(i, QDate::currentDate());
        else setValue(i, text);
        // A default acts like typed text, so it can fill dependent fields as well. Fields later in
        // the loop then get their own defaults over such values.
        if (HasSetTextHandler(i)) OnWZSetText(*this, i, value(i).toString());
    }
}

void TWZRctStr::onNewRecord() {
    TWzMemTable::onNewRecord();
    SetDefaults();
}

void TWZRctStr::afterInsert() {
    TWzMemTable::afterInsert();
    // Without a numbering field nothing happens here. A row added to three others gets the number
    // 4.
    if (itemField_.isEmpty() || !hasField(itemField_)) return;
    if (!isEditing()) edit();
    // The row being inserted counts among the rows here.
    setValue(itemField_, recordCount());
}

void TWZRctStr::afterDelete() {
    TWzMemTable::afterDelete();
    if (!itemField_.isEmpty() && hasField(itemField_)) renumberItems();
}

// Closes the gap a deletion leaves: 1, 3, 4 become 1, 2, 3. Working upward keeps the rows in their
// order, as each new number is above the one before it and not above the row's old one.
void TWZRctStr::renumberItems() {
    const int keep = recNo();
    const int field = fieldIndex(itemField_);
    {
        ControlsDisabler quiet(*this);
        for (int row = 0; row < recordCount(); ++row) {
            // Rows that already have the right number are not edited, so a deletion at the end
            // rewrites none.
            if (valueAt(row, field).toLongLong() == row + 1) continue;
            setRecNo(row + 1);
            edit();
            setValue(field, row + 1);
            post();
        }
    }
    // The loop moves the current record, so the position is put back, held within the rows; an
    // empty table has none to restore.
    if (keep > 0) setRecNo(qMin(keep, recordCount()));
}

}  // namespace qv
