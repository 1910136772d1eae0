#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

#include "foundation/database.h"

namespace qv {

// What a save, delete, audit, un-audit or reversal of a document is refused
// with when another program changed, audited or reversed the document since
// the window loaded it, and when another program deleted it.
inline const QString kStaleBillText = QStringLiteral("单据已被其他用户修改,请重新打开后再修改");
inline const QString kDeletedBillText = QStringLiteral("单据已被其他用户删除!");
// 修改 pressed on a document changed elsewhere since the window loaded it:
// the window shows the stored version instead, to be edited from there.
inline const QString kChangedBillShownText =
    QStringLiteral("单据已被其他用户修改,现显示其存盘后的内容,请重新修改!");

// A hook that stops a save or delete throws; this one says so on purpose
// (after the hook has shown its own message, when it has one).
class BillRefused : public std::runtime_error {
public:
    explicit BillRefused(const QString& why = {}) : std::runtime_error(why.toStdString()) {}
};

// Inside a write transaction: the stored document is not the version the
// window loaded, or another refusal whose text is told once the transaction
// has rolled back (text()).
class BillStale : public BillRefused {
public:
    explicit BillStale(const QString& text = kStaleBillText) : BillRefused(text), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// What a document's write transaction that failed tells once it has rolled
// back (called in its catch block): the text of a refusal made under the
// write lock (BillStale: the version is no longer the loaded one, or its
// month was closed meanwhile); otherwise `failureLine`, with why when
// another program held the set for the whole busy wait or the file cannot
// be reached (currentFailureText).
QString failedWriteText(const QString& failureLine);

// What a document dated in a closed month is refused with, also when the
// month was closed elsewhere while its save waited.
inline const QString kClosedMonthDateText = QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
// Inside a document's write transaction, under the write lock: throws
// BillStale with `text` (kClosedMonthDateText unless given) when `date`'s
// month is closed, as another program may have closed it since the checks
// before the transaction.
void requireOpenMonth(Database& db, const QDate& date, const QString& text = kClosedMonthDateText);

// The version of a stored document a window loaded: the table and key
// column it lives in, its number and the stamp of its master row
// (kVerStampColumn), which every change of the row renews (a month close or
// reopen renews only its month mark, version_stamp.h). A save, delete,
// audit or reversal of that number checks it before its transaction
// (check) and again under the write lock (require), where the check that
// counts is made.
//
// A number the window never loaded (an empty version, or another number)
// counts as current: a caller that has just read it acts on it as stored
// now.
class LoadedVersion {
public:
    LoadedVersion() = default;
    LoadedVersion(QString table, QString keyField, QString number, QString stamp);
    // The version `master` (a master row as read, with its number under
    // `keyField` and its stamp) shows; empty for an empty row.
    static LoadedVersion of(const QString& table, const QString& keyField, const Row& master);

    // This version, by which a document whose month was only closed or
    // reopened since (its stamp's own part unchanged, version_stamp.h)
    // still counts as current: for the actions a closed month does not
    // stop by itself (a red reversal, an audit that posts nothing), which
    // make their own month tests after this one.
    LoadedVersion passingMonthMarks() const;

    bool isEmpty() const { return number_.isEmpty(); }
    const QString& number() const { return number_; }
    const QString& stamp() const { return stamp_; }

    enum class Standing { Current, Changed, Deleted };
    // How the stored document `no` stands against this version now. A
    // stored stamp whose own part is the loaded one differs only by month
    // marks: a close and its undo elsewhere changed nothing of the
    // document, which is current while its month is open, and while it is
    // closed for a version passing month marks.
    Standing standing(Database& db, const QString& no) const;
    // The refusal text of a standing other than Current.
    static QString text(Standing standing);

    // Before the transaction: true when `no` is current; otherwise its text
    // is shown and false.
    bool check(Database& db, const QString& no) const;
    // Inside the write transaction: throws BillStale with the text unless
    // `no` is current.
    void require(Database& db, const QString& no) const;
    // Before the transaction of a save or delete: true when `no` is current.
    // Otherwise it tells why: a changed document whose stored state refuses
    // the action by itself is told that first (`refusalNow`: "单据已经月结,
    // 不能…!" for a month closed since, "单据已经审核,不能…!" for an audit
    // elsewhere; empty when none), anything else by its standing's text.
    bool accepted(Database& db, const QString& no, const std::function<QString()>& refusalNow) const;

private:
    QString table_;
    QString keyField_;
    QString number_;
    QString stamp_;
    bool monthMarksChange_ = true;
};

}  // namespace qv
