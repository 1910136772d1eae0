#include "queries/funds/account_journal_window.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/code_picker_ui.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/account_journal.h"
#include "funds/fund_drill_ui.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_code_list_dialog.h"
#include "queries/funds/fund_query_support_ui.h"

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

TFrmBankDlt::TFrmBankDlt(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("frmBankDlt"));
    // A fill of its own, apart from every other window's.
    owner_ = QStringLiteral("journal-%1").arg(reinterpret_cast<quintptr>(this));
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DateFrom = dateEdit(GroupBox1, "DateFrom");
    DateTo = dateEdit(GroupBox1, "DateTo");
    EditAccount = new QLineEdit(GroupBox1);
    EditAccount->setObjectName(QStringLiteral("EditAccount"));
    EditAccount->setMaxLength(20);
    SpeedButton1 = pickerButton(GroupBox1, QStringLiteral("SpeedButton1"));
    BtClear = new QPushButton(QStringLiteral("清理数据"), GroupBox1);
    BtClear->setObjectName(QStringLiteral("BtClear"));
    BitBtn1 = new QPushButton(QStringLiteral("查询确定"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BtCalc = new QPushButton(QStringLiteral("计算器"), GroupBox1);
    BtCalc->setObjectName(QStringLiteral("BtCalc"));
    BtCalc->setToolTip(QStringLiteral("计算器"));
    for (QPushButton* b : {BtClear, BitBtn1, BtCalc}) b->setAutoDefault(false);
    auto* row = new QHBoxLayout(GroupBox1);
    row->addWidget(new QLabel(QStringLiteral("从："), GroupBox1));
    row->addWidget(DateFrom);
    row->addWidget(new QLabel(QStringLiteral("到"), GroupBox1));
    row->addWidget(DateTo);
    row->addWidget(new QLabel(QStringLiteral("帐户："), GroupBox1));
    row->addWidget(pickerBox(GroupBox1, EditAccount, SpeedButton1));
    row->addWidget(BtClear);
    row->addWidget(BitBtn1);
    row->addWidget(BtCalc);
    row->addStretch(1);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertWidget(1, GroupBox1);

    BtFind->hide();
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtClear, &QPushButton::clicked, this, [this] { BtClearDataClick(); });
    connect(BtCalc, &QPushButton::clicked, this, [this] { CaculateClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

TFrmBankDlt::~TFrmBankDlt() = default;

void TFrmBankDlt::InitForm() {
    TQryCondWindow::InitForm();
    OwnStatement.select = QStringLiteral(
        "SELECT Dates, OriginalNo, Brief, GetSum, PaySum, Balance, FundBillNo FROM TmpGetDlt");
    OwnStatement.order = QStringLiteral(" ORDER BY rowid");
    sumColumnsInFooter(*this, {QStringLiteral("GetSum"), QStringLiteral("PaySum")});
    resetDates();
}

void TFrmBankDlt::resetDates() {
    const QDate day = session().workDay();
    DateFrom->setDate(QDate(day.year(), day.month(), 1));
    DateTo->setDate(day);
}

bool TFrmBankDlt::showJournal(const QString& account, const QDate& from, const QDate& to, bool withClosing) {
    DateFrom->setDate(from);
    DateTo->setDate(to);
    EditAccount->setText(account);
    bool filled = false;
    guardedAction([&] { filled = FillAccountJournal(db(), owner_, account, from, to, withClosing); });
    // The grid shows the window's rows again, the new ones or, after a
    // failure, those of the previous fill.
    Condition own;
    own.addClause(QStringLiteral("Owner = %1").arg(own.bind(owner_)));
    const QString caption = withClosing ? QStringLiteral("帐户：") + account : QString();
    showCondition(OwnStatement, own, dateRangeCaption(from, to), caption);
    return filled;
}

bool TFrmBankDlt::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    const QString account = EditAccount->text().trimmed();
    if (account.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请先选择现金银行帐户!"));
        return false;
    }
    return showJournal(account, DateFrom->date(), DateTo->date(), true);
}

void TFrmBankDlt::BtClearDataClick() {
    BtClearClick();
    resetDates();
    guardedAction([&] { clearAccountJournal(db(), owner_); });
    EditAccount->clear();
}

QString TFrmBankDlt::pickAccount(const QString& typed) { return runCodePicker<TFrmFindAccount>(this, typed).code; }

void TFrmBankDlt::SpeedButton1Click() {
    const QString code = pickAccount(EditAccount->text());
    if (!code.isEmpty()) EditAccount->setText(code);
    EditAccount->setFocus();
}

bool TFrmBankDlt::BtLookClick() {
    if (!hasRows()) return false;
    return openFundDocument(currentValue(QStringLiteral("FundBillNo")).toString(),
                            currentValue(QStringLiteral("Brief")).toString());
}

bool TFrmBankDlt::FormClose() {
    guardedAction([&] { clearAccountJournal(db(), owner_); });
    return TQryCondWindow::FormClose();
}

}  // namespace qv
