#pragma once

#include "shell/query_base_window.h"
#include "sms/sms_log_query.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

// "已发短信查询": the send log NtSend by send date, client, number, name,
// result text and sender.
class TFrmQryNtSend : public TMDIBaseQuery {
    Q_OBJECT
public:
    explicit TFrmQryNtSend(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // "查询条件"
    QLineEdit* EditClient;
    QToolButton* SpeedButton1;
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    QLineEdit* EditHtel;
    QLineEdit* Editxm;
    QLineEdit* EditMemo;
    QLineEdit* EditSender;
    QPushButton* BitBtn1;  // "查询"
    QLabel* Lbrec;
    QToolButton* BtLook;

    bool BtFindClick() override;
    void BitBtn1Click() { BtFindClick(); }
    void SpeedButton1Click();
    // The conditions typed now.
    SmsLogFilter filter() const;

protected:
    void InitForm() override;

private:
    void showCount();
};

}  // namespace qv
