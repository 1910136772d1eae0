#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/database.h"
#include "foundation/dataset.h"

namespace qv {

// The rights of one user, held in memory while they are edited: one record
// per `UserModule` row with its marks ("√" granted, "ㄨ" refused, "⊙" not
// applicable, never changed here) and its categories. The records shown are
// those of the chosen category node; nothing reaches the database before
// save().
class RightsWorkingSet {
public:
    RightsWorkingSet();

    // The nine right columns in grid order.
    static const QStringList& rightFields();
    static QString granted() { return QStringLiteral("√"); }
    static QString refused() { return QStringLiteral("ㄨ"); }
    static QString notApplicable() { return QStringLiteral("⊙"); }

    // The fixed category tree: the root "所有模块", its first-level nodes and
    // their second-level nodes.
    struct Category {
        QString text;
        QStringList children;
    };
    static QString rootText() { return QStringLiteral("所有模块"); }
    static const QList<Category>& categories();

    // Loads the user's rows in the order of their OrderId. Shows no rows
    // until a node is chosen.
    void load(Database& db, const QString& userCode);
    QString userCode() const { return userCode_; }

    // Shows the rows of a node: the root shows all; a first-level node the
    // rows whose Sortmst is its text; a second-level node (`parent` is its
    // first-level node) those whose Sortmst and Sortdlt match. Exact texts.
    void showNode(const QString& text, const QString& parent);
    // Shows nothing (no node chosen).
    void showNothing();

    // A click on a shown cell: "√" becomes "ㄨ" and back; anything else stays.
    void toggle(int shownRow, const QString& field);
    // Every right of every row (shown or not) that is not "⊙".
    void markAll(bool grant);

    // Replaces the user's rows by the working set, in loaded order with their
    // OrderId, in one transaction: a failure keeps the old rows.
    void save(Database& db);

    // The shown rows (the grid's data).
    DataSet& rows() { return ds_; }

    // Every record's values in loaded order, whatever is shown.
    QList<Params> allRows();

private:
    DataSet ds_;
    DataSet::Filter filter_;
    QString userCode_;
};

}  // namespace qv
