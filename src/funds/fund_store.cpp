#include "funds/fund_store.h"

#include <QRegularExpression>
#include <cmath>

#include "documents/fund_bill_number.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

bool plainIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

bool flagSet(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || s.toInt() != 0;
    }
    return v.toBool();
}

QVariant valueOf(const Row& row, const QString& name) {
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(name, Qt::CaseInsensitive) == 0) return i.value();
    return {};
}

}  // namespace

std::optional<double> typedAmount(const QString& text) {
    const std::optional<QVariant> v = typedNumber(text);
    if (!v || !v->isValid()) return std::nullopt;
    return RoundTo(4, v->toDouble());
}

FundTables FundTables::fromModule(Database& db, const QString& moduleCode) {
    FundTables t;
    const Params m{{QStringLiteral("m"), moduleCode}};
    t.masterTable = db.scalar(QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = :m AND IsMaster = 1 "
                                             "ORDER BY rowid LIMIT 1"),
                              m)
                        .toString();
    t.detailTable = db.scalar(QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = :m "
                                             "AND (IsMaster = 0 OR IsMaster IS NULL) ORDER BY rowid LIMIT 1"),
                              m)
                        .toString();
    if (!t.masterTable.isEmpty()) {
        const QString key = db.scalar(QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE TableCode = :t "
                                                     "AND IsKey = 1 ORDER BY rowid LIMIT 1"),
                                      {{QStringLiteral("t"), t.masterTable}})
                                .toString();
        if (!key.isEmpty()) t.keyField = key;
    }
    return t;
}

FundStore::FundStore(Database& db, const FundTables& tables, const QString& moduleCode, const QString& prefix)
    : db_(db), tables_(tables), moduleCode_(moduleCode), prefix_(prefix), stock_(db) {
    // The names come from the program's own metadata; still, they are
    // placed into statements, so only plain names pass.
    for (const QString& n : {tables_.masterTable, tables_.detailTable, tables_.keyField})
        if (!plainIdentifier(n)) throw std::invalid_argument("money document table or key name");
}

FundStore::~FundStore() = default;

bool FundStore::ValidateBill() { return true; }
void FundStore::WriteFundBill(FundContext&) {}
void FundStore::StoreLines(FundContext&) {}
void FundStore::UndoFundBill(FundContext&) {}
bool FundStore::CheckDelete(const QString&) { return true; }
bool FundStore::EditRefused(const Row&) { return false; }

Row FundStore::StoredMaster(const QString& fundBillNo) {
    return db_.row(QStringLiteral("SELECT * FROM %1 WHERE %2 = :no LIMIT 1")
                       .arg(quoted(tables_.masterTable), quoted(tables_.keyField)),
                   {{QStringLiteral("no"), fundBillNo}});
}

QList<Row> FundStore::StoredLines(const QString& fundBillNo) {
    return db_.rows(QStringLiteral("SELECT * FROM %1 WHERE %2 = :no ORDER BY rowid")
                        .arg(quoted(tables_.detailTable), quoted(tables_.keyField)),
                    {{QStringLiteral("no"), fundBillNo}});
}

bool FundStore::monthClosed(const Row& stored) {
    if (flagSet(valueOf(stored, QStringLiteral("Confirms")))) return true;
    const QDate d = parseDate(valueOf(stored, QStringLiteral("Dates")));
    return d.isValid() && !IsMonthOpen(db_, d);
}

bool FundStore::Save(FundState state, const QString& editNo) {
    if (state != FundState::Add && state != FundState::Edit) return false;
    if (!ValidateBill()) return false;
    try {
        Transaction transaction(db_);
        FundContext ctx(db_, stock_, state);
        if (state == FundState::Add) {
            ctx.fundBillNo = NextFundBillNo(db_, tables_.masterTable, session().workDay(), prefix_);
        } else {
            ctx.fundBillNo = editNo;
            // Re-read inside the transaction: another workstation may have
            // closed or deleted the document since it was shown.
            ctx.stored = StoredMaster(editNo);
            if (ctx.stored.isEmpty() || monthClosed(ctx.stored)) throw FundRefused(QStringLiteral("单据不可修改"));
        }
        WriteFundBill(ctx);
        StoreLines(ctx);
        transaction.commit();
        CurFundBillNo = ctx.fundBillNo;
    } catch (const BillNoError& e) {
        // Nothing was written; the user learns why no number came.
        ShowInfoMsg(e.message());
        return false;
    } catch (...) {
        ShowInfoMsg(QStringLiteral("存盘失败！"));
        return false;
    }
    return true;
}

FundStore::DeleteResult FundStore::Delete(const QString& editNo) {
    if (!CheckRight(moduleCode_, QStringLiteral("RDelete"))) return DeleteResult::NotStarted;
    if (editNo.isEmpty() || editNo == kNewFundBillNo) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return DeleteResult::NotStarted;
    }
    if (!CheckDelete(editNo)) return DeleteResult::NotStarted;
    if (messages().show(QStringLiteral("是否确定删除此单据？"), QStringLiteral("提示！"), Messages::Icon::Question,
                        {Messages::Button::Ok, Messages::Button::Cancel},
                        Messages::Button::Cancel) != Messages::Button::Ok)
        return DeleteResult::NotStarted;
    const Row stored = StoredMaster(editNo);
    if (stored.isEmpty()) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return DeleteResult::NotStarted;
    }
    if (monthClosed(stored)) {
        ShowInfoMsg(QStringLiteral("单据已经月结,不能删除!"));
        return DeleteResult::NotStarted;
    }
    try {
        Transaction transaction(db_);
        FundContext ctx(db_, stock_, FundState::Browse);
        ctx.fundBillNo = editNo;
        // What is taken back is the document as stored now.
        ctx.stored = StoredMaster(editNo);
        if (ctx.stored.isEmpty() || monthClosed(ctx.stored)) throw FundRefused(QStringLiteral("单据不可删除"));
        UndoFundBill(ctx);
        const Params no{{QStringLiteral("no"), editNo}};
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(quoted(tables_.detailTable),
                                                                        quoted(tables_.keyField)),
                    no);
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(quoted(tables_.masterTable),
                                                                        quoted(tables_.keyField)),
                    no);
        transaction.commit();
    } catch (...) {
        ShowInfoMsg(QStringLiteral("删除出错！"));
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

bool FundStore::BeginEdit(const QString& editNo) {
    if (editNo.isEmpty() || editNo == kNewFundBillNo) {
        ShowInfoMsg(QStringLiteral("请先查找单据,再修改!"));
        return false;
    }
    const Row stored = StoredMaster(editNo);
    if (stored.isEmpty()) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return false;
    }
    if (monthClosed(stored)) {
        ShowInfoMsg(QStringLiteral("单据已经月结,不能修改!"));
        return false;
    }
    return !EditRefused(stored);
}

// --- stepping ----------------------------------------------------------------

FundBillList::FundBillList(Database& db, QString sql, Skip skip)
    : db_(db), sql_(std::move(sql)), skip_(std::move(skip)) {}

void FundBillList::restOn(const QString& fundBillNo) {
    rest_ = fundBillNo;
    restDate_.clear();
    if (fundBillNo.isEmpty()) return;
    for (const Row& r : db_.rows(sql_))
        if (valueOf(r, QStringLiteral("FundBillNo")).toString().compare(fundBillNo, Qt::CaseInsensitive) == 0) {
            restDate_ = valueOf(r, QStringLiteral("Dates")).toString();
            return;
        }
}

FundBillList::StepResult FundBillList::step(Move move) {
    const QList<Row> rows = db_.rows(sql_);
    const int n = rows.size();
    const auto no = [&](int i) { return valueOf(rows[i], QStringLiteral("FundBillNo")).toString(); };
    const auto skipped = [&](int i) { return skip_ && skip_(rows[i]); };

    // Where the list rests: the row of the number, or, when that document
    // is gone, between the rows before and after its place.
    int at = -1;        // row rested on
    int before = 0;     // rows ordered before the resting place
    if (rest_.isEmpty()) {
        before = move == Move::Prior ? n : 0;
    } else {
        for (int i = 0; i < n; ++i) {
            if (no(i).compare(rest_, Qt::CaseInsensitive) == 0) {
                at = i;
                break;
            }
            const QString d = valueOf(rows[i], QStringLiteral("Dates")).toString();
            if (d < restDate_ || (d == restDate_ && no(i).compare(rest_, Qt::CaseInsensitive) < 0)) ++before;
        }
    }

    StepResult r;
    int j = -1;
    switch (move) {
    case Move::Next: {
        j = (at >= 0 ? at : before - 1) + 1;
        while (j < n && skipped(j)) ++j;
        if (j >= n) {
            r.hitEnd = true;
            if (n == 0) return r;
            j = n - 1;
            if (skipped(j)) {
                restOn(no(j));
                return r;
            }
        }
        break;
    }
    case Move::Prior: {
        j = (at >= 0 ? at : before) - 1;
        while (j >= 0 && skipped(j)) --j;
        if (j < 0) {
            r.hitStart = true;
            if (n == 0) return r;
            j = 0;
            if (skipped(j)) {
                restOn(no(j));
                return r;
            }
        }
        break;
    }
    case Move::First: {
        j = 0;
        while (j < n && skipped(j)) ++j;
        if (j >= n) return r;
        r.hitStart = j == 0;
        break;
    }
    case Move::Last: {
        j = n - 1;
        while (j >= 0 && skipped(j)) --j;
        if (j < 0) return r;
        r.hitEnd = j == n - 1;
        break;
    }
    }
    r.shown = no(j);
    rest_ = r.shown;
    restDate_ = valueOf(rows[j], QStringLiteral("Dates")).toString();
    return r;
}

}  // namespace qv
