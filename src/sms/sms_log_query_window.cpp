#include "sms/sms_log_query_window.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "components/controls/wz_date_edit_widget.h"
#include "foundation/session.h"
#include "masterdata/picker_partner_dialog.h"

namespace qv {

TFrmQryNtSend::TFrmQryNtSend(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmQryNtSend"));
    setWindowTitle(QStringLiteral("已发短信查询"));
    SelectText = smsLogSelect();
    OrderText = smsLogOrder();

    BtLook = new QToolButton(ToolBar1);
    BtLook->setObjectName(QStringLiteral("BtLook"));
    BtLook->setText(QStringLiteral("查看单据"));
    BtLook->setEnabled(false);
    ToolBar1->addWidget(BtLook);
    // The condition group's own button finds; the tool bar's is hidden.
    hideToolButton(BtFind);
    LbCaption->hide();

    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(GroupBox1);
        e->setObjectName(QLatin1String(name));
        bindFormKeys(e);
        return e;
    };
    EditClient = edit("EditClient");
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    DateFrom = new TWZDateEdit(GroupBox1);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTo = new TWZDateEdit(GroupBox1);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    setDateRange(DateFrom, DateTo);
    EditHtel = edit("EditHtel");
    Editxm = edit("Editxm");
    EditMemo = edit("EditMemo");
    EditSender = edit("EditSender");
    BitBtn1 = new QPushButton(QStringLiteral("查询"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    Lbrec = new QLabel(QStringLiteral("记录数:"), GroupBox1);
    Lbrec->setObjectName(QStringLiteral("Lbrec"));

    auto* client = new QHBoxLayout;
    client->setSpacing(0);
    client->addWidget(EditClient, 1);
    client->addWidget(SpeedButton1);
    grid->addWidget(new QLabel(QStringLiteral("客  户:"), GroupBox1), 0, 0);
    grid->addLayout(client, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("发送日期从:"), GroupBox1), 0, 2);
    grid->addWidget(DateFrom, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("到"), GroupBox1), 0, 4);
    grid->addWidget(DateTo, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("手  机:"), GroupBox1), 1, 0);
    grid->addWidget(EditHtel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("姓  名:"), GroupBox1), 1, 2);
    grid->addWidget(Editxm, 1, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("内  容:"), GroupBox1), 2, 0);
    grid->addWidget(EditMemo, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("发送人:"), GroupBox1), 2, 2);
    grid->addWidget(EditSender, 2, 3, 1, 3);
    grid->addWidget(BitBtn1, 0, 6);
    grid->addWidget(Lbrec, 2, 6);
    if (auto* main = qobject_cast<QBoxLayout*>(layout())) main->insertWidget(1, GroupBox1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmQryNtSend::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmQryNtSend::SpeedButton1Click);
}

void TFrmQryNtSend::InitForm() {
    TMDIBaseQuery::InitForm();
    const Session& s = session();
    const QDate from = s.BooksStartDate.isValid() ? s.BooksStartDate.date() : s.workDay();
    DateFrom->setDate(from);
    DateTo->setDate(s.workDay());
    SmsLogFilter f;
    f.from = from;
    f.to = s.workDay();
    openWith(smsLogCondition(f), smsLogDateCaption(f.from, f.to));
    showCount();
    EditHtel->setFocus();
}

SmsLogFilter TFrmQryNtSend::filter() const {
    SmsLogFilter f;
    f.from = DateFrom->date();
    f.to = DateTo->date();
    f.client = EditClient->text();
    f.mobile = EditHtel->text();
    f.name = Editxm->text();
    f.result = EditMemo->text();
    f.sender = EditSender->text();
    return f;
}

bool TFrmQryNtSend::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    const SmsLogFilter f = filter();
    openWith(smsLogCondition(f), smsLogDateCaption(f.from, f.to));
    showCount();
    return true;
}

void TFrmQryNtSend::SpeedButton1Click() {
    TFrmFindClient picker(this);
    picker.exec();
    if (!picker.FindCode.isEmpty()) {
        EditClient->setText(picker.FindName);
        EditClient->setToolTip(picker.FindCode);
    }
    EditClient->setFocus();
}

void TFrmQryNtSend::showCount() {
    Lbrec->setText(QStringLiteral("记录数:") + QString::number(ADOQueryBill.isActive() ? ADOQueryBill.recordCount() : 0));
}

}  // namespace qv
