#pragma once

#include <QStringList>
#include <memory>

#include "masterdata/codelist_record_editor.h"
#include "foundation/data_modules.h"
#include "foundation/sql_dataset.h"
#include "shell/startup.h"
#include "support/fixture.h"

namespace qvtest {

// Inserts a row into `table` with `column` = `value`; other columns that
// must have a value get a filler (0 or "x").
inline void seedRow(qv::Database& db, const QString& table, const QString& column, const QVariant& value,
                    const qv::Params& more = {}) {
    QStringList cols{column};
    QStringList names{QStringLiteral(":v0")};
    qv::Params p{{QStringLiteral("v0"), value}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        names << QStringLiteral(":v%1").arg(cols.size());
        p.insert(QStringLiteral("v%1").arg(cols.size()), it.value());
        cols << it.key();
    }
    const QList<qv::Row> info = db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (const qv::Row& c : info) {
        const QString name = c.value(QStringLiteral("name")).toString();
        if (cols.contains(name, Qt::CaseInsensitive)) continue;
        if (c.value(QStringLiteral("notnull")).toInt() == 0 || !c.value(QStringLiteral("dflt_value")).isNull()) continue;
        if (c.value(QStringLiteral("pk")).toInt() != 0 &&
            c.value(QStringLiteral("type")).toString().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
            continue;
        const QString type = c.value(QStringLiteral("type")).toString().toUpper();
        const QString key = QStringLiteral("v%1").arg(cols.size());
        names << QLatin1Char(':') + key;
        // A filler unique per row, for keys made of several columns.
        p.insert(key, type.contains(QLatin1String("INT")) || type.contains(QLatin1String("REAL"))
                          ? QVariant(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt() + 1)
                          : QVariant(QStringLiteral("x%1").arg(
                                db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt())));
        cols << name;
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, cols.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
               p);
}

// Every "Table.Column" of the account set holding `value` (text compared
// exactly, letter case included).
inline QStringList columnsHolding(qv::Database& db, const QString& value) {
    QStringList out;
    for (const QString& t : db.tables()) {
        if (t.startsWith(QLatin1String("sqlite_"))) continue;
        for (const QString& c : db.columns(t)) {
            const int n = db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE CAST(\"%2\" AS TEXT) = :v")
                                        .arg(t, c),
                                    {{QStringLiteral("v"), value}})
                              .toInt();
            if (n > 0) out << t + QLatin1Char('.') + c;
        }
    }
    out.sort();
    return out;
}

inline int countOf(qv::Database& db, const QString& sql, const qv::Params& p = {}) {
    return db.scalar(sql, p).toInt();
}

// Adds a row of a register keyed by code (Client, Supplier, Storage,
// Operationer) with its code and name.
inline void addRecord(qv::Database& db, const QString& table, const QString& id, const QString& name) {
    db.execute(QStringLiteral("INSERT INTO %1 (Id, Name) VALUES (:i, :n)").arg(table),
               {{QStringLiteral("i"), id}, {QStringLiteral("n"), name}});
}

// The "Table", "Column" pairs that hold a register's code.
using CodeColumns = QList<QPair<QString, QString>>;

// A row holding `code` in each of `columns`, and one holding `other` as well
// where it is given.
inline void seedColumns(qv::Database& db, const CodeColumns& columns, const QString& code,
                        const QString& other = {}) {
    for (const auto& [table, column] : columns) {
        seedRow(db, table, column, code);
        if (!other.isEmpty()) seedRow(db, table, column, other);
    }
}

// After a rename to `code`: each of `columns` holds `code` once, and
// `other` (where given) once, untouched.
inline void expectEachHoldsOnce(qv::Database& db, const CodeColumns& columns, const QString& code,
                                const QString& other = {}) {
    for (const auto& [table, column] : columns) {
        SCOPED_TRACE((table + QLatin1Char('.') + column).toStdString());
        const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :c").arg(table, column);
        EXPECT_EQ(countOf(db, count, {{QStringLiteral("c"), code}}), 1);
        if (!other.isEmpty()) EXPECT_EQ(countOf(db, count, {{QStringLiteral("c"), other}}), 1);
    }
}

// An edit dialog without its widgets: the list's dataset over a table, the
// record source and the dialog's logic, driven as the dialog drives them.
template <class Editor>
struct EditRun {
    template <class... Args>
    explicit EditRun(const QString& table, Args&&... args) : table_(table), editor(qv::db(), std::forward<Args>(args)...) {
        reload();
        editor.setData(&data);
        editor.attach(target);
    }
    void reload() {
        qv::openRecordData(data, qv::db(), table_, QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(table_));
    }
    // Shows the dialog to add, or to edit the row with this code.
    void add() { target.append(); }
    void edit(const QString& code) {
        ASSERT_TRUE(data.locate(QStringLiteral("Id"), code, qv::LocateOption::CaseInsensitive)) << code.toStdString();
        target.edit();
    }
    void set(const QString& field, const QVariant& v) { data.setValue(field, v); }
    QVariant get(const QString& field) const { return data.value(field); }
    bool save() { return editor.save(target); }
    // Save-and-add: the save, then the next new record.
    bool saveAdd() {
        if (!save()) return false;
        target.append();
        return true;
    }
    // A navigator move: save first, then the reached record in edit.
    bool move(qv::EditTarget::Move where) {
        if (!save()) return false;
        target.move(where);
        target.edit();
        return true;
    }

    QString table_;
    qv::SqlDataSet data;
    qv::RecordEditTarget target{&data};
    Editor editor;
};

// A save the dialog refuses: the code and name typed into a new record
// (adding) or over the one being edited; the one message shown, in the plain
// box or the information box, and what the refusal does to the code edit.
struct SaveRefusal {
    const char* code;
    const char* name;
    bool adding;
    const char* text;
    bool plain;
    qv::RecordRefusal::CodeEdit edit;
};

template <class Editor>
void expectSaveRefusals(qv::MessageRecorder& msgs, const QString& table, const QString& edited,
                        std::initializer_list<SaveRefusal> cases) {
    for (const SaveRefusal& c : cases) {
        SCOPED_TRACE(c.code);
        msgs.clear();
        EditRun<Editor> run(table);
        if (c.adding)
            run.add();
        else
            run.edit(edited);
        run.set(QStringLiteral("Id"), QString::fromUtf8(c.code));
        run.set(QStringLiteral("Name"), QString::fromUtf8(c.name));
        EXPECT_FALSE(run.save());
        ASSERT_EQ(msgs.shown().size(), 1);
        EXPECT_EQ(msgs.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(msgs.shown()[0].caption, c.plain ? QString::fromUtf8(qv::kAppTitle) : QStringLiteral("信息"));
        EXPECT_EQ(run.editor.validate().codeEdit, c.edit);
    }
}

// Every update of `table` aborts while the trigger "refuse_update" stands.
inline void refuseUpdates(qv::Database& db, const QString& table) {
    db.execute(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON %1 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(table));
}

// The record `from` renamed to `to` through `run`, a table the rename writes
// refusing its updates (refuseUpdates): the save fails with "存盘失败！" and
// no column holds `to`.
template <class Editor>
void expectRenameRefused(qv::MessageRecorder& msgs, EditRun<Editor>& run, const QString& from, const QString& to) {
    run.edit(from);
    run.set(QStringLiteral("Id"), to);
    EXPECT_FALSE(run.save());
    EXPECT_EQ(msgs.lastText(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(columnsHolding(qv::db(), to), QStringList());
}

}  // namespace qvtest
