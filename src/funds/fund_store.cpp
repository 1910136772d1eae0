#include "funds/fund_store.h"

#include <cmath>

#include "documents/bill_store.h"
#include "documents/fund_bill_number.h"
#include "documents/line_pricing.h"
#include "foundation/failure_text.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

std::optional<double> typedAmount(const QString& text) {
    const std::optional<QVariant> v = typedNumber(text);
    if (!v || !v->isValid()) return std::nullopt;
    return money(v->toDouble());
}

FundTables FundTables::fromModule(Database& db, const QString& moduleCode) {
    return moduleTables<FundTables>(db, moduleCode);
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
                       .arg(quotedIdentifier(tables_.masterTable), quotedIdentifier(tables_.keyField)),
                   {{QStringLiteral("no"), fundBillNo}});
}

QList<Row> FundStore::StoredLines(const QString& fundBillNo) {
    return db_.rows(QStringLiteral("SELECT * FROM %1 WHERE %2 = :no ORDER BY rowid")
                        .arg(quotedIdentifier(tables_.detailTable), quotedIdentifier(tables_.keyField)),
                    {{QStringLiteral("no"), fundBillNo}});
}

void FundStore::rememberShown(const Row& stored) {
    shown_ = LoadedVersion::of(tables_.masterTable, tables_.keyField, stored);
}

bool FundStore::versionAccepted(const QString& no, const QString& verb) {
    return shown_.accepted(db_, no, [&] {
        const Row stored = StoredMaster(no);
        return !stored.isEmpty() && monthClosed(stored) ? QStringLiteral("单据已经月结,不能%1!").arg(verb) : QString();
    });
}

bool FundStore::monthClosed(const Row& stored) {
    if (isTrue(rowValue(stored, QStringLiteral("Confirms")))) return true;
    const QDate d = parseDate(rowValue(stored, QStringLiteral("Dates")));
    return d.isValid() && !IsMonthOpen(db_, d);
}

bool FundStore::Save(FundState state, const QString& editNo) {
    if (state != FundState::Add && state != FundState::Edit) return false;
    // Changed elsewhere since the window showed it: said before any check,
    // but after its month, whose closing elsewhere renewed the stamp when
    // it marked the document.
    if (state == FundState::Edit && !versionAccepted(editNo, QStringLiteral("修改"))) return false;
    editedNo_ = state == FundState::Edit ? editNo : QString();
    if (!ValidateBill()) return false;
    Row saved;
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
            // Under the write lock: another program's change committed since
            // the window showed the document is never written over.
            if (!ctx.stored.isEmpty() && monthClosed(ctx.stored)) throw BillStale(QStringLiteral("单据已经月结,不能修改!"));
            shown_.require(db_, editNo);
            if (ctx.stored.isEmpty()) throw FundRefused(QStringLiteral("单据不可修改"));
        }
        WriteFundBill(ctx);
        StoreLines(ctx);
        // The version now stored is the one the window shows.
        saved = StoredMaster(ctx.fundBillNo);
        // Its date in an open month, as stored: another program may have
        // closed the month while this save waited for the set.
        requireOpenMonth(db_, parseDate(rowValue(saved, QStringLiteral("Dates"))));
        transaction.commit();
        CurFundBillNo = ctx.fundBillNo;
        rememberShown(saved);
    } catch (const BillNoError& e) {
        // Nothing was written; the user learns why no number came.
        ShowInfoMsg(e.message());
        return false;
    } catch (...) {
        ShowInfoMsg(failedWriteText(QStringLiteral("存盘失败！")));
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
    if (!versionAccepted(editNo, QStringLiteral("删除"))) return DeleteResult::NotStarted;
    if (!CheckDelete(editNo) || !confirmBillDelete()) return DeleteResult::NotStarted;
    const Row stored = StoredMaster(editNo);
    if (!storedMayChange(stored, monthClosed(stored), QStringLiteral("删除"))) return DeleteResult::NotStarted;
    try {
        Transaction transaction(db_);
        FundContext ctx(db_, stock_, FundState::Browse);
        ctx.fundBillNo = editNo;
        // What is taken back is the document as stored now.
        ctx.stored = StoredMaster(editNo);
        // Its month closed meanwhile (the close renewed its stamp) is told
        // as such.
        if (!ctx.stored.isEmpty() && monthClosed(ctx.stored)) throw BillStale(QStringLiteral("单据已经月结,不能删除!"));
        shown_.require(db_, editNo);
        if (ctx.stored.isEmpty()) throw FundRefused(QStringLiteral("单据不可删除"));
        UndoFundBill(ctx);
        const Params no{{QStringLiteral("no"), editNo}};
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(quotedIdentifier(tables_.detailTable),
                                                                        quotedIdentifier(tables_.keyField)),
                    no);
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(quotedIdentifier(tables_.masterTable),
                                                                        quotedIdentifier(tables_.keyField)),
                    no);
        transaction.commit();
    } catch (...) {
        ShowInfoMsg(failedWriteText(QStringLiteral("删除出错！")));
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

bool FundStore::BeginEdit(const QString& editNo, LoadedVersion::Standing* standing) {
    if (standing) *standing = LoadedVersion::Standing::Current;
    if (editNo.isEmpty() || editNo == kNewFundBillNo) {
        ShowInfoMsg(QStringLiteral("请先查找单据,再修改!"));
        return false;
    }
    // Changed or deleted elsewhere since the window showed it: told before
    // anything is typed, so the window can show the stored version (the
    // save checks again).
    const LoadedVersion::Standing found = shown_.standing(db_, editNo);
    if (standing) *standing = found;
    if (found == LoadedVersion::Standing::Deleted) {
        ShowInfoMsg(kDeletedBillText);
        return false;
    }
    const Row stored = StoredMaster(editNo);
    if (!storedMayChange(stored, monthClosed(stored), QStringLiteral("修改")) || EditRefused(stored)) return false;
    if (found == LoadedVersion::Standing::Changed) {
        ShowInfoMsg(kChangedBillShownText);
        return false;
    }
    return true;
}

// --- stepping ----------------------------------------------------------------

FundBillList::FundBillList(Database& db, QString sql, Skip skip)
    : db_(db), sql_(std::move(sql)), skip_(std::move(skip)) {}

void FundBillList::restOn(const QString& fundBillNo) {
    rest_ = fundBillNo;
    restDate_.clear();
    if (fundBillNo.isEmpty()) return;
    for (const Row& r : db_.rows(sql_))
        if (rowValue(r, QStringLiteral("FundBillNo")).toString().compare(fundBillNo, Qt::CaseInsensitive) == 0) {
            restDate_ = rowValue(r, QStringLiteral("Dates")).toString();
            return;
        }
}

FundBillList::StepResult FundBillList::step(Move move) {
    const QList<Row> rows = db_.rows(sql_);
    const int n = rows.size();
    const auto no = [&](int i) { return rowValue(rows[i], QStringLiteral("FundBillNo")).toString(); };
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
            const QString d = rowValue(rows[i], QStringLiteral("Dates")).toString();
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
    restDate_ = rowValue(rows[j], QStringLiteral("Dates")).toString();
    return r;
}

}  // namespace qv
