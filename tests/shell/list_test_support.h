/*
 * Writes the database rows a list window reads about itself, and gives tests small helpers to seed
 * goods and warehouses and to read codes back. addListMetadata replaces the module's caption, its
 * link to a layout and that layout's columns, so it has to run before the window is opened. The
 * helpers work straight on the database they are given and pass values as bound parameters;
 * idsWhere alone also takes pieces of SQL text from its caller.
 */
#pragma once

// Window metadata rows for the list and find tests.
#include <QString>
#include <QStringList>

#include "foundation/database.h"

namespace qvtest {

// key and visible may be left out at the end. A hidden column has to spell out both, as in "",
// false, false, because members are filled in order.
struct MetaColumn {
    const char* code;
    const char* name;
    const char* printName;
    int width;
    const char* findType;  // ColumnsType; "" for a column the find dialog skips
    bool key = false;
    bool visible = true;
};

// A window `moduleCode` captioned `moduleName` showing layout `tableCode`
// with `columns` in their order.
inline void addListMetadata(qv::Database& db, const QString& moduleCode, const QString& moduleName,
                            const QString& tableCode, std::initializer_list<MetaColumn> columns) {
    // The test's own description replaces whatever the template seeds.
    db.execute(QStringLiteral("DELETE FROM SystemModule WHERE ModuleCode = :m"), {{QStringLiteral("m"), moduleCode}});
    db.execute(QStringLiteral("DELETE FROM ModuleTable WHERE ModuleCode = :m"), {{QStringLiteral("m"), moduleCode}});
    db.execute(QStringLiteral("DELETE FROM TableStructure WHERE TableCode = :t"), {{QStringLiteral("t"), tableCode}});
    db.execute(QStringLiteral("INSERT INTO SystemModule (ModuleCode, ModuleName) VALUES (:m, :n)"),
               {{QStringLiteral("m"), moduleCode}, {QStringLiteral("n"), moduleName}});
    // A list window's only layout is not a master layout.
    db.execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) VALUES (:m, :t, 0)"),
               {{QStringLiteral("m"), moduleCode}, {QStringLiteral("t"), tableCode}});
    // Raised before each insert, so places count from 1 and a hidden column takes one too: a third
    // column gets TableOrder 3 whether shown or not.
    int order = 0;
    for (const MetaColumn& c : columns) {
        ++order;
        db.execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, "
                                  "ColumnsLength, TableOrder, ColumnsType, IsKey, IsVisible, isshow) "
                                  "VALUES (:t, :c, :n, :b, :w, :o, :f, :k, :v, 1)"),
                   {{QStringLiteral("t"), tableCode},
                    {QStringLiteral("c"), QString::fromUtf8(c.code)},
                    {QStringLiteral("n"), QString::fromUtf8(c.name)},
                    {QStringLiteral("b"), QString::fromUtf8(c.printName)},
                    {QStringLiteral("w"), c.width},
                    {QStringLiteral("o"), order},
                    {QStringLiteral("f"), QString::fromUtf8(c.findType)},
                    {QStringLiteral("k"), c.key ? 1 : 0},
                    {QStringLiteral("v"), c.visible ? 1 : 0}});
    }
}

inline void addGoods(qv::Database& db, const QString& id, const QString& name, const QVariant& sortCode) {
    db.execute(QStringLiteral("INSERT INTO Goods (Id, Name, SortCode) VALUES (:i, :n, :s)"),
               {{QStringLiteral("i"), id}, {QStringLiteral("n"), name}, {QStringLiteral("s"), sortCode}});
}

inline void addStorage(qv::Database& db, const QString& id, const QString& name) {
    db.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (:i, :n)"),
               {{QStringLiteral("i"), id}, {QStringLiteral("n"), name}});
}

// Codes of the rows `sql` + condition returns, in Id order.
inline QStringList idsWhere(qv::Database& db, const QString& table, const QString& where,
                            const qv::Params& params) {
    // table and where are joined into the statement as they are, so where is either empty or
    // starts with a space and its own WHERE; values belong in params.
    QStringList out;
    for (const qv::Row& r : db.rows(QStringLiteral("SELECT Id FROM ") + table + where + QStringLiteral(" ORDER BY Id"),
                                    params))
        out << r.value(QStringLiteral("Id")).toString();
    return out;
}

}  // namespace qvtest
