#pragma once

#include <QString>

#include "shell/root_window.h"

class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace qv {

// "定时发送日期时间": the date and time at which the gateway is to deliver a
// timed send. Confirmed stays false unless OK closes the dialog.
class TFrmNtDate : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmNtDate(QWidget* parent = nullptr);

    QDateEdit* DtpDate;
    QTimeEdit* DtpTime;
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
