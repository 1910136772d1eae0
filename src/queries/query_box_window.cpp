#include "queries/query_box_window.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"

namespace qv {

namespace {

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

}  // namespace

TQryBoxWindow::TQryBoxWindow(QWidget* parent, const QString& fromLabel) : TQryCondWindow(parent) {
    owner_ = QStringLiteral("fill-%1").arg(reinterpret_cast<quintptr>(this));
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DateFrom = dateEdit(GroupBox1, "DateFrom");
    DateTo = dateEdit(GroupBox1, "DateTo");
    BtClear = new QPushButton(QStringLiteral("清理数据"), GroupBox1);
    BtClear->setObjectName(QStringLiteral("BtClear"));
    BitBtn1 = new QPushButton(QStringLiteral("查询确定"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    for (QPushButton* b : {BtClear, BitBtn1}) b->setAutoDefault(false);
    row_ = new QHBoxLayout(GroupBox1);
    row_->addWidget(new QLabel(fromLabel, GroupBox1));
    row_->addWidget(DateFrom);
    row_->addWidget(new QLabel(QStringLiteral("到"), GroupBox1));
    row_->addWidget(DateTo);
    fieldsEnd_ = row_->count();
    row_->addWidget(BtClear);
    row_->addWidget(BitBtn1);
    row_->addStretch(1);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertWidget(1, GroupBox1);
    hideToolButton(BtFind);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtClear, &QPushButton::clicked, this, [this] { BtClearDataClick(); });
}

void TQryBoxWindow::addBoxField(const QString& label, QWidget* field) {
    if (!label.isEmpty()) row_->insertWidget(fieldsEnd_++, new QLabel(label, GroupBox1));
    row_->insertWidget(fieldsEnd_++, field);
}

void TQryBoxWindow::addBoxTail(QWidget* widget) { row_->insertWidget(row_->count() - 1, widget); }

void TQryBoxWindow::resetDatesToMonth() {
    const QDate day = session().workDay();
    DateFrom->setDate(QDate(day.year(), day.month(), 1));
    DateTo->setDate(day);
}

void TQryBoxWindow::resetDatesToYear() {
    const QDate day = session().workDay();
    DateFrom->setDate(QDate(day.year(), 1, 1));
    DateTo->setDate(day);
}

bool TQryBoxWindow::showOwnRows(const QString& dateCaption, const QString& condCaption) {
    usesWorkTable_ = true;
    QueryStatement own;
    own.select = QStringLiteral("SELECT Dates, OriginalNo, Brief, GetSum, PaySum, Balance, FundBillNo FROM TmpGetDlt");
    own.order = QStringLiteral(" ORDER BY rowid");
    Condition mine;
    mine.addClause(QStringLiteral("Owner = %1").arg(mine.bind(owner_)));
    return showCondition(own, mine, dateCaption, condCaption);
}

void TQryBoxWindow::clearOwnRows() {
    guardedAction([&] {
        db().execute(QStringLiteral("DELETE FROM TmpGetDlt WHERE Owner = :o"), {{QStringLiteral("o"), owner_}});
    });
}

bool TQryBoxWindow::FormClose() {
    if (usesWorkTable_) clearOwnRows();
    return TQryCondWindow::FormClose();
}

}  // namespace qv
