#include "foundation/acct_upgrade.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

#include "foundation/common.h"
#include "foundation/database.h"
#include "foundation/return_marks.h"
#include "foundation/schema.h"
#include "foundation/supplier_register.h"

namespace qv {

namespace {

// The refresh runs each step in a savepoint of its own. A step that fails on
// what the set holds (rows that a unique index refuses, a damaged object)
// is taken back alone and noted with what is wrong; the other steps go on,
// so the set still opens and the repair can be reached.
class RefreshSteps {
public:
    using Describe = std::function<QString(const DbError&)>;
    explicit RefreshSteps(Database& db) : db_(db) {}

    bool run(const Describe& describe, const std::function<void()>& step) {
        try {
            Transaction t(db_);
            step();
            t.commit();
            return true;
        } catch (const DbError& e) {
            left_ << describe(e);
            return false;
        }
    }
    const QStringList& left() const { return left_; }

private:
    Database& db_;
    QStringList left_;
};

// The unique indexes that "修复数据" can make again: it merges the stock rows
// that repeat a goods and warehouse.
bool repairMakes(const QString& index) { return index.compare(QStringLiteral("ux_GoodsStock"), Qt::CaseInsensitive) == 0; }

bool isUniquenessFailure(const DbError& e) {
    return e.driverText().contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
           e.message().contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive);
}

QString objectKind(const QString& type) {
    if (type == QStringLiteral("view")) return QStringLiteral("视图");
    if (type == QStringLiteral("index")) return QStringLiteral("索引");
    return QStringLiteral("触发器");
}

RefreshSteps::Describe failedObject(const SchemaObject& o) {
    return [&o](const DbError& e) {
        if (o.type == QStringLiteral("index") && isUniquenessFailure(e)) {
            if (repairMakes(o.name))
                return QStringLiteral("库存表中同一商品和仓库有重复的记录,唯一索引\"%1\"未能建立。"
                                      "请用\"修复数据\"合并重复的记录,索引随之建立。")
                    .arg(o.name);
            return QStringLiteral("唯一索引\"%1\"未能建立: 表中有重复的记录(%2)。").arg(o.name, e.reason());
        }
        return QStringLiteral("%1\"%2\"未能更新: %3").arg(objectKind(o.type), o.name, e.reason());
    };
}

RefreshSteps::Describe failedStep(const QString& what) {
    return [what](const DbError& e) { return QStringLiteral("%1未能完成: %2").arg(what, e.reason()); };
}

// A rights module whose name changed: the rows of every user (and of the
// template user "000000") carry the name the rights editor shows, so sets
// made before the change keep the old one. Only the name is rewritten; the
// rights granted or refused on the row stay as they are.
class ModuleRename {
public:
    ModuleRename(const char* moduleId, const char* oldName, const char* newName)
        : params_{{QStringLiteral("id"), QString::fromUtf8(moduleId)},
                  {QStringLiteral("old"), QString::fromUtf8(oldName)},
                  {QStringLiteral("new"), QString::fromUtf8(newName)}} {}

    bool needed(Database& db) const {
        return db.exists(QStringLiteral("SELECT 1 FROM UserModule WHERE ModuleId = :id AND ModuleName = :old"), params_);
    }
    void run(Database& db) const {
        db.execute(QStringLiteral("UPDATE UserModule SET ModuleName = :new WHERE ModuleId = :id AND ModuleName = :old"),
                   params_);
    }

private:
    Params params_;
};

QList<ModuleRename> moduleRenames() { return {ModuleRename("FrmSmsAddData", "短信帐号充值", "短信充值")}; }

// Views and triggers are the program's own code kept in the file, and an
// index is only a way to the rows: none of them holds data. A set made by an
// earlier release gets this version's: a missing one is made, a view or
// trigger whose statement differs is replaced (a view's replacement takes
// its INSTEAD OF triggers with it, so triggers are looked at after views).
// An index that exists under the name is left as it is: building a
// different one could fail on the rows the set holds.
class SchemaRefresh {
public:
    explicit SchemaRefresh(Database& db) : db_(db) { read(); }

    bool needed() const { return !views_.isEmpty() || !indexes_.isEmpty() || !triggers_.isEmpty(); }

    // Each object is replaced or made in a step of its own: one that cannot
    // be made on what the set holds stays as it was.
    void run(RefreshSteps& steps) {
        for (const SchemaObject* o : views_)
            steps.run(failedObject(*o), [&] {
                if (present_.contains(key(*o)))
                    db_.execute(QStringLiteral("DROP VIEW %1").arg(quotedSqlName(o->name)));
                db_.execute(o->sql);
            });
        for (const SchemaObject* o : indexes_) steps.run(failedObject(*o), [&] { db_.execute(o->sql); });
        // What is left of the triggers after the views went.
        read();
        for (const SchemaObject* o : triggers_)
            steps.run(failedObject(*o), [&] {
                if (present_.contains(key(*o)))
                    db_.execute(QStringLiteral("DROP TRIGGER %1").arg(quotedSqlName(o->name)));
                db_.execute(o->sql);
            });
    }

private:
    static QString key(const SchemaObject& o) { return o.type + QLatin1Char(':') + o.name.toLower(); }

    void read() {
        present_.clear();
        views_.clear();
        indexes_.clear();
        triggers_.clear();
        for (const Row& r : db_.rows(QStringLiteral("SELECT type, name, sql FROM main.sqlite_master")))
            present_.insert(r.value(QStringLiteral("type")).toString() + QLatin1Char(':') +
                                r.value(QStringLiteral("name")).toString().toLower(),
                            r.value(QStringLiteral("sql")).toString());
        for (const SchemaObject& o : accountSetSchema()) {
            const auto at = present_.constFind(key(o));
            const bool missing = at == present_.constEnd();
            if (o.type == QStringLiteral("view") && (missing || *at != o.sql)) views_ << &o;
            else if (o.type == QStringLiteral("index") && missing) indexes_ << &o;
            else if (o.type == QStringLiteral("trigger") && (missing || *at != o.sql)) triggers_ << &o;
        }
        // In the order the scripts made them: a later one may use an earlier one.
        const auto byOrder = [](const SchemaObject* a, const SchemaObject* b) { return a->order < b->order; };
        std::sort(views_.begin(), views_.end(), byOrder);
        std::sort(triggers_.begin(), triggers_.end(), byOrder);
    }

    Database& db_;
    QHash<QString, QString> present_;  // "type:name" -> statement
    QList<const SchemaObject*> views_, indexes_, triggers_;
};

// Windows added since a set was made have no caption row, and their title
// bar would stay empty. Only missing rows are added: a caption the set
// already holds stays as it is.
QList<QPair<QString, QString>> missingModuleCaptions(Database& db) {
    QList<QPair<QString, QString>> out;
    for (const auto& m : accountSetModuleCaptions())
        if (!db.exists(QStringLiteral("SELECT 1 FROM SystemModule WHERE ModuleCode = :c"), {{QStringLiteral("c"), m.first}}))
            out << m;
    return out;
}

// Codes written by earlier releases kept the full-width digits and letters
// (and the ideographic space) a Chinese input method types: a barcode so
// stored was never found by the digits a scanner sends. Every code column
// of the set's tables (isCodeColumn) holds the characters they stand for:
// a value still holding such a form is rewritten through HalfWidthCode.
class CodeColumnsMend {
public:
    explicit CodeColumnsMend(Database& db) : db_(db) {
        for (const Row& t : db_.rows(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))) {
            const QString table = t.value(QStringLiteral("name")).toString();
            for (const Row& c : db_.rows(QStringLiteral("PRAGMA main.table_info(%1)").arg(quotedSqlName(table)))) {
                const QString column = c.value(QStringLiteral("name")).toString();
                if (isCodeColumn(column) && db_.exists(QStringLiteral("SELECT 1 FROM main.%1 WHERE %2 GLOB :p LIMIT 1")
                                                           .arg(quotedSqlName(table), quotedSqlName(column)),
                                                       pattern()))
                    found_ << qMakePair(table, column);
            }
        }
    }

    bool needed() const { return !found_.isEmpty(); }

    void run() {
        for (const auto& [table, column] : found_) {
            const QString t = quotedSqlName(table), c = quotedSqlName(column);
            const QList<Row> rows =
                db_.rows(QStringLiteral("SELECT rowid AS r, %2 AS v FROM main.%1 WHERE %2 GLOB :p").arg(t, c), pattern());
            for (const Row& r : rows)
                db_.execute(QStringLiteral("UPDATE main.%1 SET %2 = :v WHERE rowid = :r").arg(t, c),
                            {{QStringLiteral("v"), HalfWidthCode(r.value(QStringLiteral("v")).toString())},
                             {QStringLiteral("r"), r.value(QStringLiteral("r"))}});
        }
    }

private:
    // A value holding a full-width form (U+FF01..U+FF5E) or an ideographic space.
    static Params pattern() {
        return {{QStringLiteral("p"), QStringLiteral("*[") + QChar(0xFF01) + QLatin1Char('-') + QChar(0xFF5E) +
                                          QChar(0x3000) + QStringLiteral("]*")}};
    }

    Database& db_;
    QList<QPair<QString, QString>> found_;  // table, column
};

// Document masters of a set made before their rows carried a column the
// template's have: the tables of the template that have it and the set's
// table lacks it. The column is added empty; the triggers, made with the
// other triggers afterwards, fill it from then on. An empty version stamp a
// window loaded still matches only a row that has not changed; a document
// without a document key is told apart by its row alone (schema
// 08_read_keys.sql).
QStringList mastersWithout(Database& db, const char* column) {
    const QString name = QString::fromLatin1(column);
    QStringList out;
    for (const SchemaObject& o : accountSetSchema())
        if (o.type == QStringLiteral("table") && o.columns.contains(name, Qt::CaseInsensitive) && db.hasTable(o.name) &&
            !db.hasColumn(o.name, name))
            out << o.name;
    return out;
}

// The columns added to the masters since the first release, in the order
// the template adds them (a set brought up to date ends with the same
// table statements as a new one).
struct AddedColumn {
    const char* name;
    const char* type;
};
const AddedColumn kAddedMasterColumns[] = {{kVerStampColumn, "TEXT"}, {kDocKeyColumn, "INTEGER"}};

// Assembly bills of earlier releases left the document's amount (TotalSum,
// the products' amount that lists of documents show) at 0; a reversal
// carries it negated.
const QString kAssemblyTotals = QStringLiteral(
    "FROM GoodsComb WHERE IFNULL(TotalSum, 0) = 0 AND IFNULL(TotalInSum, 0) <> 0");

}  // namespace

QStringList upgradeAccountSet(Database& db) {
    try {
        const QList<ModuleRename> renames = moduleRenames();
        bool needed = false;
        for (const ModuleRename& r : renames) needed = needed || r.needed(db);
        QList<QPair<QString, AddedColumn>> unstamped;  // table, column
        for (const AddedColumn& column : kAddedMasterColumns)
            for (const QString& table : mastersWithout(db, column.name)) unstamped << qMakePair(table, column);
        SchemaRefresh schema(db);
        const QList<QPair<QString, QString>> captions = missingModuleCaptions(db);
        const bool assemblyTotals = db.exists(QStringLiteral("SELECT 1 ") + kAssemblyTotals);
        // Earlier releases let a return replace the marks on the line it named
        // instead of adding up, and left them behind on reversals and deletes:
        // every bill's marks are worked out again from its stored returns, once.
        const bool below = db.scalar(QStringLiteral("PRAGMA main.user_version")).toInt() < kAcctUpgradeLevel;
        // Supplier partners written before every writer kept the supplier
        // register (an import, an older file, a copy) get their rows.
        const bool supplierRows = SupplierRegister::hasMissingRows(db);
        CodeColumnsMend codes(db);
        if (!needed && unstamped.isEmpty() && !schema.needed() && captions.isEmpty() && !assemblyTotals && !below &&
            !supplierRows && !codes.needed())
            return {};
        RefreshSteps steps(db);
        Transaction t(db);
        if (needed)
            steps.run(failedStep(QStringLiteral("权限模块改名")), [&] {
                for (const ModuleRename& r : renames) r.run(db);
            });
        // Before the triggers that fill them are made, in the template's order.
        for (const auto& [table, column] : unstamped)
            steps.run(failedStep(QStringLiteral("单据版本标记")), [&] {
                db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(quotedSqlName(table), QString::fromLatin1(column.name),
                                    QString::fromLatin1(column.type)));
            });
        // The returns are found through indexes this step may add: first.
        schema.run(steps);
        if (!captions.isEmpty())
            steps.run(failedStep(QStringLiteral("窗口标题")), [&] {
                for (const auto& m : captions)
                    db.execute(QStringLiteral("INSERT INTO SystemModule (ModuleCode, ModuleName) VALUES (:c, :n)"),
                               {{QStringLiteral("c"), m.first}, {QStringLiteral("n"), m.second}});
            });
        if (assemblyTotals)
            steps.run(failedStep(QStringLiteral("组装单金额")), [&] {
                db.execute(QStringLiteral("UPDATE GoodsComb SET TotalSum = CASE WHEN IFNULL(isRed, 0) <> 0 THEN "
                                          "-TotalInSum ELSE TotalInSum END WHERE rowid IN (SELECT rowid ") +
                           kAssemblyTotals + QLatin1Char(')'));
            });
        if (supplierRows)
            steps.run(failedStep(QStringLiteral("补全供应商资料")), [&] { SupplierRegister::addMissingRows(db); });
        if (codes.needed()) steps.run(failedStep(QStringLiteral("编码中的全角字符转换")), [&] { codes.run(); });
        // The level rises only with the marks worked out: a set whose marks
        // could not be has them tried again at the next opening.
        if (below)
            steps.run(failedStep(QStringLiteral("退货标记")), [&] {
                recomputeAllReturnMarks(db);
                setAcctUpgradeLevel(db);
            });
        t.commit();
        return steps.left();
    } catch (const DbError& e) {
        // The set could not even be read or written as a whole: it stays as
        // it was and opens so.
        return {QStringLiteral("帐套数据未能更新: ") + e.reason()};
    }
}

void setAcctUpgradeLevel(Database& db) {
    // A pragma takes no bound value; the number is the program's own.
    db.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(kAcctUpgradeLevel));
}

void rewriteCopiedData(Database& db) {
    Transaction t(db);
    recomputeAllReturnMarks(db);
    t.commit();
}

bool isLaterAcctFile(const QString& verNo, int upgradeLevel) {
    if (upgradeLevel > kAcctUpgradeLevel) return true;
    static const QRegularExpression tag(QStringLiteral("^ck([0-9]{6})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch file = tag.match(verNo.trimmed());
    const QRegularExpressionMatch own = tag.match(QString::fromLatin1(kAcctVersion));
    // Year and month as six digits compare as numbers do.
    return file.hasMatch() && file.captured(1) > own.captured(1);
}

}  // namespace qv
