#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "shell/mdi_base_data_window.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace qv {

struct SmsRecipient;

// "短信发送": up to three messages sent to every number of the recipient
// list (NtClientTel), at once or at a chosen time, each logged per recipient
// in NtSend. The list is kept in the account set until it is cleared; it is
// filled from the partner and employee pickers or typed into the grid.
class TFrmNtSend : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmNtSend(QWidget* parent = nullptr);

    QToolButton* SpeedButton1;  // "添加手机号"
    QLabel* Label5;
    QLabel* Label1;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo3;
    QLabel* lb1;
    QLabel* lb2;
    QLabel* lb3;
    QMenu* PopupMenu3;
    QAction* N3;  // "添加客户"
    QAction* N6;  // "添加供应商"
    QAction* N7;  // "添加员工"
    QMenu* PopupMenu4;
    QAction* NAdd;     // "新增记录"
    QAction* NDelete;  // "删除记录"

    // The timed send's delivery time; by default the date dialog asks.
    std::function<std::optional<QString>()> askSendTime;

    bool BtAddClick() override;   // send now
    bool BtEditClick() override;  // timed send
    void BtFindClick() override;  // delete the current row
    void BtDeleteClick() override;  // empty the list
    void N3Click();
    void N6Click();
    void N7Click();
    void NAddClick();
    void NDeleteClick() { BtFindClick(); }

protected:
    // The window's own set-up: colours, the account identifiers and the list.
    void InitForm() override;

private:
    void addRecipients(const QList<SmsRecipient>& rows);
    void reopenList();
    // Writes what was typed into the grid.
    void storeEdits();
    std::optional<QString> askSendTimeDialog();
};

}  // namespace qv
