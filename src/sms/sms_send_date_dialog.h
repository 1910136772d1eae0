#pragma once

#include <QString>

#include "shell/root_window.h"

class QDateEdit;
class QPushButton;

namespace qv {

class TWZTimeEdit;

// "定时发送日期时间": the date and time at which the gateway is to deliver a
// timed send. Confirmed stays false unless OK closes the dialog. OK takes
// the date and the time only whole: a half-typed or impossible one is
// refused with its field named, and the dialog stays. A time already past
// is taken only when the user says so to the question; otherwise the
// dialog stays with the cursor in the time.
class TFrmNtDate : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmNtDate(QWidget* parent = nullptr);

    QDateEdit* DtpDate;
    TWZTimeEdit* DtpTime;
    QPushButton* BtOK;
    QPushButton* BtCancel;

    bool Confirmed = false;
    QString SendTime;  // "yyyy-MM-dd HH:mm:ss"

    void BtOKClick();
    void BtCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace qv
