#include "masterdata/master_import.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTextCodec>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "components/data/table_import.h"
#include "foundation/record_code.h"
#include "foundation/column_metadata.h"
#include "foundation/common.h"
#include "foundation/database.h"
#include "foundation/dataset.h"
#include "foundation/spell_codes.h"
#include "foundation/sqlite_statement.h"
#include "foundation/supplier_register.h"
#include "masterdata/client_record.h"
#include "masterdata/supplier_record.h"

namespace qv {

namespace {

constexpr int kKeyBytes = 30;

QString tr(const char* s) { return QString::fromUtf8(s); }

enum class Affinity { Text, Integer, Real };

struct TargetColumn {
    QString name;          // as the schema spells it
    Affinity affinity = Affinity::Text;
    ColumnMeta meta;
};

struct AppliedMap {
    ImportFieldMap map;
    TargetColumn column;
    int source = -1;       // preview field, -1 when none
    bool isKey = false;
    bool isName = false;
    bool isDate = false;   // source text is a day number
    bool isCategory = false;  // the category's name: its key goes with it
    bool fromSource = true;
};

class Refusal {
public:
    explicit Refusal(QString text) : text(std::move(text)) {}
    QString text;
};

int gbkBytes(const QString& s) {
    static QTextCodec* gbk = QTextCodec::codecForName("GB18030");
    return int(gbk->fromUnicode(s).size());
}

QString quoted(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Codes and names are compared, sorted and shown as text: a control
// character in one (a NUL ends the text for the comparison, so "G\0001" and
// "G\0002" are one code) is refused.
void requirePlainText(const AppliedMap& m, const QString& v, const QString& row) {
    const qsizetype at = controlCharacterAt(v);
    if (at >= 0)
        throw Refusal(tr("%1\"%2\"的值含有控制字符(第%3个字符,代码%4)")
                          .arg(row, m.map.caption())
                          .arg(at + 1)
                          .arg(v.at(at).unicode()));
}

// The value as its column stores it; a Refusal when it does not fit.
QVariant columnValue(const AppliedMap& m, const QString& v, const QString& row) {
    const QString field = m.map.caption();
    const QString t = v.trimmed();
    switch (m.column.affinity) {
    case Affinity::Integer: {
        if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return 1;
        if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return 0;
        // Full-width digits, as a typed number field takes them.
        bool ok = false;
        const double d = HalfWidthFigure(t).toDouble(&ok);
        if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 1e15)
            throw Refusal(tr("%1\"%2\"的值\"%3\"不是有效的整数").arg(row, field, v));
        return qlonglong(d);
    }
    case Affinity::Real: {
        // A quantity or price is read as a typed number field reads it.
        const std::optional<double> d = ParseFigure(t);
        if (!d) throw Refusal(tr("%1\"%2\"的值\"%3\"不是有效的数值").arg(row, field, v));
        return *d;
    }
    case Affinity::Text:
        break;
    }
    if (m.column.meta.isDate()) {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            throw Refusal(tr("%1\"%2\"的值\"%3\"不是有效的日期").arg(row, field, v));
        return m.column.meta.type == QMetaType::QDate ? d.toString(QStringLiteral("yyyy-MM-dd")) : t;
    }
    if (m.column.meta.width > 0 && v.size() > m.column.meta.width)
        throw Refusal(tr("%1\"%2\"的值\"%3\"超过%4个字符").arg(row, field, v).arg(m.column.meta.width));
    return v;
}

// Prepared statements by the columns they write.
using Statements = std::map<QStringList, std::unique_ptr<SqliteStatement>>;

template <typename Sql>
SqliteStatement& statementFor(Database& db, Statements& kept, const QStringList& names, Sql sql) {
    std::unique_ptr<SqliteStatement>& s = kept[names];
    if (!s) s = std::make_unique<SqliteStatement>(db, sql());
    return *s;
}

// Binds the key as ?1 and the values after it, each as the connection's
// own statements would; no figure that does not fit is written.
SqliteStatement& bindRow(SqliteStatement& s, const QString& key, const QList<QVariant>& values) {
    s.bind(1, key);
    for (int i = 0; i < values.size(); ++i) {
        RequireFigure(values.at(i));
        s.bind(i + 2, values.at(i));
    }
    return s;
}

// Marks a code as written by the import: false when an earlier row wrote
// it. Letter case counts as the code column's NOCASE collation counts it
// (ASCII letters folded, nothing else).
bool takeCode(QSet<QString>& taken, const QString& code) {
    QString folded = code;
    for (QChar& c : folded)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    if (taken.contains(folded)) return false;
    taken.insert(folded);
    return true;
}

// What a new record starts with where the file gives no value: what its
// edit dialog gives a new one.
Row newRecordValues(const QString& table) {
    Row values;
    if (table == QLatin1String("Client")) {
        values = ClientEditor::newPartnerValues(false);
        values.insert(QStringLiteral("FirstDate"), ClientEditor::newPartnerFirstDate());
    } else if (table == QLatin1String("Supplier")) {
        values = SupplierEditor::newSupplierValues();
        values.insert(QStringLiteral("FirstDate"), SupplierEditor::newSupplierFirstDate());
    }
    return values;
}

// The category tree of a target's records (empty: it has none).
QString categoryTable(const QString& table) {
    if (table == QLatin1String("Goods")) return QStringLiteral("GoodsSort");
    if (table == QLatin1String("Client")) return QStringLiteral("ClientSort");
    if (table == QLatin1String("Supplier")) return QStringLiteral("SupplierSort");
    return {};
}

// The categories of a tree by name and by key, as the columns compare them
// (without regard to case): a name two categories share names neither.
class Categories {
public:
    struct Category {
        QString key, name;
    };
    Categories(Database& db, const QString& tree) {
        for (const Row& r : db.rows(QStringLiteral("SELECT sKey, SortName FROM %1 ORDER BY sKey").arg(quoted(tree)))) {
            const Category c{r.value(QStringLiteral("sKey")).toString(), r.value(QStringLiteral("SortName")).toString()};
            byKey_.insert(c.key.toLower(), c);
            const QString name = c.name.trimmed().toLower();
            if (name.isEmpty()) continue;
            if (byName_.contains(name)) shared_.insert(name);
            byName_.insert(name, c);
        }
    }
    // The category a text names, by its name or else its key; `shared` set
    // when the name belongs to more than one.
    std::optional<Category> find(const QString& text, bool* shared) const {
        const QString t = text.trimmed().toLower();
        *shared = false;
        if (const auto it = byName_.constFind(t); it != byName_.constEnd()) {
            if (!shared_.contains(t)) return *it;
            *shared = true;
        }
        if (const auto it = byKey_.constFind(t); it != byKey_.constEnd()) {
            *shared = false;
            return *it;
        }
        return std::nullopt;
    }

private:
    QHash<QString, Category> byKey_, byName_;
    QSet<QString> shared_;
};

}  // namespace

MasterImport::MasterImport(Database& db, const QString& table) : db_(db), table_(table) {}

QString MasterImport::Result::summaryText() const {
    QString text = tr("导入完成:读入%1行,新增%2条,覆盖%3条,跳过%4行").arg(read).arg(added).arg(changed).arg(skipped());
    QStringList why;
    if (repeated > 0) why << tr("编码与文件中前面的行重复%1行").arg(repeated);
    if (existing > 0) why << tr("编码已存在未覆盖%1行").arg(existing);
    if (blank > 0) why << tr("空行%1行").arg(blank);
    if (!why.isEmpty()) text += QLatin1Char('(') + why.join(QLatin1Char(',')) + QLatin1Char(')');
    return text + tr("。");
}

QStringList MasterImport::importTargets() {
    return {QStringLiteral("Goods"), QStringLiteral("Client"), QStringLiteral("Supplier"), QStringLiteral("Operationer")};
}

bool MasterImport::isDateField(const QString& field) {
    for (const char* f : {"Firstdate", "InDate", "ContractDate"})
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
    return false;
}

MasterImport::Result MasterImport::run(const QList<ImportFieldMap>& map, const DataSet& preview, bool overwrite,
                                       const ImportProgress& progress, const QList<int>& rowNumbers) {
    Result result;
    QString table;
    for (const QString& t : importTargets())
        if (t.compare(table_, Qt::CaseInsensitive) == 0) table = t;
    if (table.isEmpty()) return Result{false, tr("不能导入到\"%1\"").arg(table_)};

    // The target's columns, from the schema.
    QList<TargetColumn> columns;
    {
        QSqlQuery q = db_.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        while (q.next()) {
            TargetColumn c;
            c.name = q.value(1).toString();
            const QString type = q.value(2).toString().toUpper();
            c.affinity = type.contains(QLatin1String("INT"))                                   ? Affinity::Integer
                         : type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
                                 type.contains(QLatin1String("DOUB"))                           ? Affinity::Real
                                                                                                : Affinity::Text;
            c.meta = columnMeta(table, c.name);
            if (q.value(5).toInt() > 0 && c.affinity == Affinity::Integer) continue;  // the autonumber
            columns << c;
        }
    }
    // Search letters follow the name, as the edit dialogs save them, so the
    // pickers find imported records by their letters; they are never read
    // from the source.
    const auto columnNamed = [&columns](const QString& name) -> const TargetColumn* {
        const TargetColumn* found = nullptr;
        for (const TargetColumn& c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) found = &c;
        return found;
    };
    const QStringList letterColumns{QStringLiteral("PY"), QStringLiteral("WBH"), QStringLiteral("WB")};
    const bool keepsLetters = std::all_of(letterColumns.begin(), letterColumns.end(),
                                          [&](const QString& name) { return columnNamed(name) != nullptr; });
    // Read at the first name, once for the whole run.
    std::optional<SpellDictionary> letters;
    // Read at the first category, once for the whole run.
    std::optional<Categories> categories;
    QList<AppliedMap> applied;
    int keyAt = -1;
    for (const ImportFieldMap& m : map) {
        const TargetColumn* column = columnNamed(m.FieldName);
        if (!column) continue;  // a map row (from a map file) naming no column of the target
        if (keepsLetters && letterColumns.contains(column->name, Qt::CaseInsensitive)) continue;
        bool duplicate = false;
        for (const AppliedMap& a : applied)
            if (a.column.name == column->name) duplicate = true;
        if (duplicate) continue;
        AppliedMap a;
        a.map = m;
        a.column = *column;
        a.source = m.SFieldName.isEmpty() ? -1 : preview.fieldIndex(m.SFieldName);
        a.isKey = column->name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0;
        a.isName = column->name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
        a.isDate = isDateField(column->name);
        // A category is known by its key (SortCode) and shown by its name
        // (SortName, the list's "类别"): a mapped name is taken from the
        // source where the records have a category tree and a key column,
        // and brings its key along, so the record lands in that category.
        a.isCategory = column->name.compare(QLatin1String("SortName"), Qt::CaseInsensitive) == 0;
        a.fromSource = !a.isCategory || (!categoryTable(table).isEmpty() && columnNamed(QStringLiteral("SortCode")));
        if (a.isKey) {
            if (m.SFieldName.trimmed().isEmpty()) break;
            keyAt = int(applied.size());
        }
        applied << a;
    }
    if (keyAt < 0) return Result{false, tr("请在\"导入字段\"中为编码(Id)选择对应的字段,否则无法导入。")};
    // Only the target's own columns.
    Row defaults;
    const Row dialogValues = newRecordValues(table);
    for (auto d = dialogValues.cbegin(); d != dialogValues.cend(); ++d)
        if (const TargetColumn* c = columnNamed(d.key())) defaults.insert(c->name, d.value());

    const int rows = preview.recordCount();
    result.read = rows;
    // The codes written by this run, as the code column compares them.
    QSet<QString> taken;
    try {
        // One prepared statement for each set of columns a row fills (blank
        // cells leave their column to its default): a sheet has few such
        // sets, and tens of thousands of rows.
        SqliteStatement exists(db_, QStringLiteral("SELECT 1 FROM %1 WHERE Id = ?1 LIMIT 1").arg(quoted(table)));
        // Codes stored before typed codes were folded ("Ｗ０３", "K01 ")
        // stay as they are; a row of the sheet whose folded code is one of
        // them is that record. There are few of them, found once.
        QHash<QString, QString> unfolded;  // folded code in lower case -> code as stored
        for (const Row& u : db_.rows(QStringLiteral("SELECT Id FROM %1 WHERE Id <> foldCode(Id)").arg(quoted(table)))) {
            const QString stored = u.value(QStringLiteral("Id")).toString();
            unfolded.insert(FoldCode(stored).toLower(), stored);
        }
        Statements inserts, updates;
        Transaction t(db_);
        QStringList names;
        QList<QVariant> values;
        for (int r = 0; r < rows; ++r) {
            if (progress) progress(r + 1, rows);
            const QString rowNo = importRowText(rowNumbers, r);
            names.clear();
            values.clear();
            QString key;
            QString name;
            // A row whose mapped cells are all blank is an empty line of the
            // sheet: leading texts and defaults alone make no record.
            bool sourceGiven = false;
            for (const AppliedMap& a : applied)
                if (a.fromSource && a.source >= 0 && !importTrimmed(preview.valueAt(r, a.source).toString()).isEmpty())
                    sourceGiven = true;
            if (!sourceGiven) {
                ++result.blank;
                continue;
            }
            for (const AppliedMap& a : applied) {
                QString source;
                if (a.fromSource && a.source >= 0) {
                    source = preview.valueAt(r, a.source).toString();
                    if (a.isDate && !importTrimmed(source).isEmpty()) {
                        bool ok = false;
                        const qlonglong day = importTrimmed(source).toLongLong(&ok);
                        if (!ok || day < -657434 || day > 2958465)
                            throw Refusal(tr("%1\"%2\"的值\"%3\"不是有效的日期序号")
                                              .arg(rowNo, a.map.caption(), source));
                        source = QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
                    }
                }
                const QString v = importFieldValue(a.map, source);
                if (v.isEmpty()) continue;
                if (a.isCategory && a.fromSource) {
                    if (!categories) categories.emplace(db_, categoryTable(table));
                    bool shared = false;
                    const std::optional<Categories::Category> c = categories->find(v, &shared);
                    if (c) {
                        if (!names.contains(QStringLiteral("SortCode"), Qt::CaseInsensitive)) {
                            names << columnNamed(QStringLiteral("SortCode"))->name;
                            values << c->key;
                        }
                        names << a.column.name;
                        values << c->name;
                        continue;
                    }
                    // A category the file names must be one of the tree's;
                    // a leading text or default alone is written as given.
                    if (shared)
                        throw Refusal(tr("%1\"%2\"的值\"%3\"是多个类别的名称,请改用类别编号").arg(rowNo, a.map.caption(), v));
                    if (!importTrimmed(source).isEmpty())
                        throw Refusal(tr("%1\"%2\"的值\"%3\"不是已有的类别").arg(rowNo, a.map.caption(), v));
                }
                if (a.isKey) {
                    // A code is kept as typed codes are (FoldCode).
                    key = FoldCode(importTrimmed(v));
                    requirePlainText(a, key, rowNo);
                    continue;
                }
                if (a.isName) {
                    requirePlainText(a, v, rowNo);
                    name = v;
                }
                // A column a category already filled (its key) is not named twice.
                if (names.contains(a.column.name, Qt::CaseInsensitive)) continue;
                names << a.column.name;
                // A sheet typed with a Chinese input method holds full-width
                // digits and letters in its codes.
                values << columnValue(a, isCodeColumn(a.column.name) ? HalfWidthCode(v) : v, rowNo);
            }
            if (keepsLetters && !name.isEmpty()) {
                if (!letters) letters.emplace(spellDictionaryFile());
                QString py, wbh, wb;
                letters->codes(importTrimmed(name), py, wbh, wb);
                names << letterColumns;
                values << py << wbh << wb;
            }
            if (key.isEmpty()) throw Refusal(tr("%1没有编码,不能导入").arg(rowNo));
            if (gbkBytes(key) > kKeyBytes)
                throw Refusal(tr("%1的编码\"%2\"超过%3个字节").arg(rowNo, key).arg(kKeyBytes));
            // A code an earlier row of the file wrote: that row stands.
            if (!takeCode(taken, key)) {
                ++result.repeated;
                continue;
            }
            bool stored = exists.bind(1, key).next();
            exists.reset();
            if (!stored)
                if (const auto at = unfolded.constFind(key.toLower()); at != unfolded.constEnd()) {
                    stored = true;
                    key = *at;
                }
            if (stored) {
                if (!overwrite || names.isEmpty()) {
                    ++result.existing;
                    continue;
                }
                bindRow(statementFor(db_, updates, names, [&] {
                    QStringList sets;
                    for (int i = 0; i < names.size(); ++i) sets << quoted(names.at(i)) + QStringLiteral(" = ?%1").arg(i + 2);
                    return QStringLiteral("UPDATE %1 SET %2 WHERE Id = ?1").arg(quoted(table), sets.join(QStringLiteral(", ")));
                }), key, values).run();
                ++result.changed;
            } else {
                for (auto d = defaults.cbegin(); d != defaults.cend(); ++d)
                    if (!d.value().isNull() && !names.contains(d.key(), Qt::CaseInsensitive)) {
                        names << d.key();
                        values << d.value();
                    }
                bindRow(statementFor(db_, inserts, names, [&] {
                    QStringList cols{QStringLiteral("Id")}, marks{QStringLiteral("?1")};
                    for (int i = 0; i < names.size(); ++i) {
                        cols << quoted(names.at(i));
                        marks << QStringLiteral("?%1").arg(i + 2);
                    }
                    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoted(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
                }), key, values).run();
                ++result.added;
            }
            // A supplier partner has its row in the supplier register.
            if (table == QLatin1String("Client")) SupplierRegister::takePartner(db_, key);
        }
        t.commit();
    } catch (const Refusal& r) {
        return Result{false, r.text + tr(",没有导入任何记录。")};
    } catch (const DbError& e) {
        return Result{false, e.fullText() + tr("\n没有导入任何记录。")};
    }
    return result;
}

}  // namespace qv
