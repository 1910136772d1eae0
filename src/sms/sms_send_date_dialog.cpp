/*
 * Asks for a date and a time and leaves the answer in Confirmed and SendTime, which the caller
 * reads after the dialog has closed. A showing starts from the current moment with Confirmed
 * reset. OK settles the date, then the time, then asks about a moment already past, and a step
 * that fails ends the click with the dialog still open.
 */
#include "sms/sms_send_date_dialog.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/controls/wz_date_edit_widget.h"
#include "components/controls/wz_time_edit_widget.h"
#include "foundation/messages.h"

namespace qv {

TFrmNtDate::TFrmNtDate(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmNtDate"));
    setWindowTitle(QStringLiteral("定时发送日期时间"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    DtpDate = new TWZDateEdit(this);
    DtpDate->setObjectName(QStringLiteral("DtpDate"));
    DtpTime = new TWZTimeEdit(this);
    DtpTime->setObjectName(QStringLiteral("DtpTime"));
    grid->addWidget(new QLabel(QStringLiteral("定时发送日期："), this), 0, 0);
    grid->addWidget(DtpDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("定时发送时间："), this), 1, 0);
    grid->addWidget(DtpTime, 1, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setAutoDefault(false);
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    outer->addLayout(buttons);
    connect(BtOK, &QPushButton::clicked, this, &TFrmNtDate::BtOKClick);
    connect(BtCancel, &QPushButton::clicked, this, &TFrmNtDate::BtCancelClick);
}

void TFrmNtDate::showEvent(QShowEvent* event) {
    TFrmBaseD::showEvent(event);
    // Escape and the window frame close the dialog without running BtCancelClick, so the caller
    // then finds the value set here.
    Confirmed = false;
    const QDateTime now = QDateTime::currentDateTime();
    DtpDate->setDate(now.date());
    // Built without milliseconds, so the preset is a whole second, like the text OK makes of it.
    DtpTime->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

void TFrmNtDate::BtOKClick() {
    if (!settleDateFields(this)) return;
    if (!DtpTime->settle()) {
        DtpTime->refuse();
        return;
    }
    const QDateTime chosen(DtpDate->date(), DtpTime->time());
    const QString sendTime = chosen.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The gateway would send at once what is due already: the user says
    // whether that is meant, or corrects the time.
    const QDateTime now = QDateTime::currentDateTime();
    // The current time is cut to the whole second as well. With 10:15:30 chosen at 10:15:30.400
    // the time is not past and no question comes; 10:15:29 brings it.
    if (chosen < now.addMSecs(-now.time().msec()) &&
        !messages().question(QStringLiteral("定时发送时间%1已经过去,是否仍按这个时间发送?").arg(sendTime),
                             false)) {
        DtpTime->setFocus(Qt::OtherFocusReason);
        DtpTime->selectAll();
        return;
    }
    Confirmed = true;
    SendTime = sendTime;
    accept();
}

void TFrmNtDate::BtCancelClick() {
    Confirmed = false;
    reject();
}

}  // namespace qv
