/*
 * Builds the partner list's filters as conditions with bound values, and makes the bulk changes
 * the lists offer. The tree filter looks at the category alone, while the find filter joins text,
 * category and type. The remaining functions write straight to the database, and
 * saveAutoCodeSwitch also updates the session so that both agree.
 */
#include "masterdata/partner_list.h"

#include "foundation/record_code.h"
#include "foundation/common.h"
#include "foundation/session.h"

namespace qv {

const QStringList& partnerTypeTexts() {
    static const QStringList texts{QStringLiteral("全部"), QStringLiteral("客户"), QStringLiteral("供应商"),
                                   QStringLiteral("两者"), QStringLiteral("两者都不")};
    return texts;
}

namespace {

bool isCategory(const QString& key) { return !key.isEmpty() && key != QLatin1String(kRootCategoryKey); }

// IFNULL counts an unset flag as 0, so a partner with both flags NULL falls under Neither instead
// of dropping out of the comparison.
QString typeClause(PartnerType type) {
    switch (type) {
    case PartnerType::All: return {};
    case PartnerType::Clients: return QStringLiteral("IFNULL(IsClient, 0) <> 0");
    case PartnerType::Suppliers: return QStringLiteral("IFNULL(IsSupplier, 0) <> 0");
    case PartnerType::Both: return QStringLiteral("IFNULL(IsClient, 0) <> 0 AND IFNULL(IsSupplier, 0) <> 0");
    case PartnerType::Neither: return QStringLiteral("IFNULL(IsClient, 0) = 0 AND IFNULL(IsSupplier, 0) = 0");
    }
    return {};
}

}  // namespace

Condition clientTreeCondition(const QString& nodeKey) {
    Condition c;
    // Sub-categories are found by key prefix: node "01" takes in SortCode "01" and also "0102".
    if (isCategory(nodeKey))
        c.addClause(QStringLiteral("SortCode LIKE %1 ESCAPE '\\'").arg(c.bind(likeBeginsWith(nodeKey))));
    return c;
}

Condition clientFindCondition(const QString& text, bool nodeSelected, const QString& nodeKey, PartnerType type) {
    Condition c;
    // With node "01" selected, an empty text still adds the text and subtree clauses. With no node
    // and an empty text only the type clause can remain, and nodeKey is not read.
    if (nodeSelected || !text.isEmpty()) {
        const QString p = c.bind(likeContains(text));
        // The code by its folded form, also one stored with blanks or in
        // full width (FoldCode).
        c.addClause(codeContains(c, QStringLiteral("Id"), text) +
                    QStringLiteral(" OR Name LIKE %1 ESCAPE '\\' OR PY LIKE %1 ESCAPE '\\' OR WB LIKE %1 ESCAPE '\\'")
                        .arg(p));
        c.addCaption(text);
        if (nodeSelected && isCategory(nodeKey))
            c.addClause(QStringLiteral("SortCode LIKE %1 ESCAPE '\\'").arg(c.bind(likeBeginsWith(nodeKey))));
    }
    const QString t = typeClause(type);
    if (!t.isEmpty()) c.addClause(t);
    return c;
}

// Has no WHERE, so dates already entered are replaced too; without a valid books start date they
// all become NULL.
void setClientFirstDates(Database& db) {
    const QDateTime start = session().BooksStartDate;
    db.execute(QStringLiteral("UPDATE Client SET FirstDate = :d"),
               {{QStringLiteral("d"), start.isValid() ? QVariant(dateText(start.date())) : QVariant()}});
}

void saveAutoCodeSwitch(Database& db, AutoCodeSwitch which, bool on) {
    Session& s = session();
    const char* column = "isdwadd";
    switch (which) {
    case AutoCodeSwitch::Client:
        column = "isdwadd";
        s.AutoCodeClient = on;
        break;
    case AutoCodeSwitch::Storage:
        column = "isckadd";
        s.AutoCodeStorage = on;
        break;
    case AutoCodeSwitch::Employee:
        column = "isygadd";
        s.AutoCodeEmployee = on;
        break;
    }
    // A column name cannot be a bound value, so it is inserted as text; it comes only from the
    // literals above.
    db.execute(QStringLiteral("UPDATE AcctInfo SET %1 = :on").arg(QLatin1String(column)),
               {{QStringLiteral("on"), on ? 1 : 0}});
}

int assignCategory(SqlDataSet& data, Database& db, const QList<RecordId>& rows, const QString& key,
                   const QString& name) {
    int written = 0;
    const RecordId current = data.bookmark();
    for (RecordId id : rows) {
        // A bookmark that is no longer found is skipped and not counted: three rows with one gone
        // return 2.
        if (!data.gotoBookmark(id)) continue;
        data.edit();
        data.setValue(QStringLiteral("SortCode"), key);
        data.setValue(QStringLiteral("SortName"), name);
        data.post();
        try {
            // Applied row by row, so a later failure leaves the earlier rows written.
            data.applyUpdates(db);
        } catch (...) {
            // Drops the failed row's pending edit before the error goes on, so that a later
            // applyUpdates does not send it again.
            data.cancelUpdates();
            throw;
        }
        ++written;
    }
    // Returns to the row that was current before the loop moved through the data.
    if (current != kNoRecord) data.gotoBookmark(current);
    return written;
}

}  // namespace qv
