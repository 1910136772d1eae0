/*
 * Shows the recipient table in an editable grid and hands three texts to SmsSender. Typed rows
 * reach the table through the dataset: a post or delete fires an event, and storeEdits writes the
 * pending change. Picked rows go straight into the table, and the dataset is reopened to show
 * them. The sender reads the table and not the grid, so a send first posts and stores an open
 * edit. The base window's buttons have other jobs here: add sends now, edit sends at a chosen
 * time, find deletes a row and delete empties the list.
 */
#include "sms/sms_send_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "masterdata/picker_employee_dialog.h"
#include "shell/list_base_grid_widget.h"
#include "sms/sms_account.h"
#include "sms/sms_partner_pickers_dialog.h"
#include "sms/sms_recipients.h"
#include "sms/sms_send_date_dialog.h"
#include "sms/sms_sender.h"
#include "sms/sms_text.h"

namespace qv {

namespace {

const QColor kPanelColour(220, 232, 251);
const QColor kBarColour(242, 228, 185);

void paint(QWidget* w, const QColor& c) {
    // A child widget does not fill its background by itself; without this the palette colour would
    // not show on a plain panel.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// Runs f and shows a database or dataset error in a box instead of letting it out. The rest of f
// is skipped after a throw, but the code behind the guarded call still runs, so steps that depend
// on each other belong in the same f.
template <typename F>
void guarded(F&& f) {
    try {
        f();
    } catch (const DbError& e) {
        messages().error(e.fullText());
    } catch (const DataSetError& e) {
        messages().error(e.message());
    }
}

}  // namespace

TFrmNtSend::TFrmNtSend(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmNtSend"));
    setWindowTitle(QStringLiteral("短信发送"));
    resize(820, 560);

    // The list's autonumber is the database's.
    FieldDef id;
    id.name = QStringLiteral("id");
    id.type = QMetaType::LongLong;
    id.autoInc = true;
    id.readOnly = true;
    ADOqData().declareFields({id});
    // A number typed through a Chinese input method is stored as the digits
    // it stands for, as the send will use it.
    ADOqData().events().beforePost = [](DataSet& ds) { HalfWidthCodes(ds); };
    // Both events write at once, so the table follows the grid row by row and the window needs no
    // save command.
    ADOqData().events().afterPost = [this](DataSet&) { storeEdits(); };
    ADOqData().events().afterDelete = [this](DataSet&) { storeEdits(); };

    // Top strip: the add button and the two limits.
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(6, 2, 6, 2);
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("添加手机号"));
    SpeedButton1->setAutoRaise(true);
    Label5 = new QLabel(QStringLiteral("(每次发送手机号不能多于100个)"), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label1 = new QLabel(QStringLiteral("(短信内容每条限70字)"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(SpeedButton1);
    top->addWidget(Label5);
    top->addStretch(1);
    top->addWidget(Label1);

    // The grid on the left, the three messages on the right.
    auto* gridLayout = qobject_cast<QVBoxLayout*>(Panel4->layout());
    // The grid sits directly in the panel's layout; it is taken out so that it can share a row
    // with the messages, at a width ratio of 3 to 2.
    gridLayout->removeWidget(DBGrid1);
    auto* row = new QHBoxLayout;
    row->addWidget(DBGrid1, 3);
    auto* memos = new QVBoxLayout;
    // Builds one titled message box with its counter. memo and counter are references to the
    // window's members and are filled in here; k gives the object names, so 2 makes Memo2 and lb2.
    const auto messageBox = [this, memos](const QString& title, const QString& name, QPlainTextEdit*& memo,
                                          QLabel*& counter, int k) {
        auto* box = new QGroupBox(title, Panel4);
        box->setObjectName(name);
        auto* l = new QVBoxLayout(box);
        memo = new QPlainTextEdit(box);
        memo->setObjectName(QStringLiteral("Memo%1").arg(k));
        memo->setTabChangesFocus(true);
        auto* countRow = new QHBoxLayout;
        countRow->addStretch(1);
        counter = new QLabel(box);
        counter->setObjectName(QStringLiteral("lb%1").arg(k));
        countRow->addWidget(counter);
        countRow->addWidget(new QLabel(QStringLiteral("字"), box));
        l->addWidget(memo, 1);
        l->addLayout(countRow);
        memos->addWidget(box, 1);
        // The slot outlives this call, so it captures copies of the two pointers and not the
        // reference parameters. It counts with smsCharCount, as the sender's length test does, so
        // the figure shown is the one that is tested.
        QLabel* shown = counter;
        QPlainTextEdit* source = memo;
        connect(memo, &QPlainTextEdit::textChanged, this,
                [shown, source] { shown->setText(QString::number(smsCharCount(source->toPlainText()))); });
        return box;
    };
    GroupBox1 = messageBox(QStringLiteral(" 第一条短信"), QStringLiteral("GroupBox1"), Memo1, lb1, 1);
    GroupBox2 = messageBox(QStringLiteral("第二条短信"), QStringLiteral("GroupBox2"), Memo2, lb2, 2);
    GroupBox3 = messageBox(QStringLiteral("第三条短信"), QStringLiteral("GroupBox3"), Memo3, lb3, 3);
    row->addLayout(memos, 2);
    gridLayout->addLayout(row);

    BtAdd->setText(QStringLiteral("发送(&S)"));
    BtAdd->setToolTip(QStringLiteral("立即发送短信"));
    BtEdit->setText(QStringLiteral("定时发送(&M)"));
    BtEdit->setToolTip(QStringLiteral("在指定的时间发送短信"));
    BtFind->setText(QStringLiteral("删除记录"));
    BtFind->setToolTip(QStringLiteral("删除一条记录"));
    BtDelete->setText(QStringLiteral("清空(&D)"));
    BtDelete->setToolTip(QStringLiteral("清空全部记录"));
    // Nothing to print; and without a stored layout there is no column set-up.
    hideToolButton(BtPrint);
    ChkAdd->hide();
    hideToolButton(BtInterface);
    PopupMenu2->addAction(QStringLiteral("从Excel导入"))->setEnabled(false);

    // The recipients are typed into the grid.
    DBGrid1->SetReadOnly(false);
    DBGrid1->SetOptions(DBGrid1->Options() | dgAllowAdd | dgAllowDelete);
    DBGrid1->setColumns({{QStringLiteral("HandTel"), QStringLiteral("手机号"), 100, true, false},
                         {QStringLiteral("UserName"), QStringLiteral("用户名"), 85, true, false},
                         {QStringLiteral("ClientName"), QStringLiteral("客户名"), 207, true, false}});
    // Title clicks and double clicks do nothing here.
    disconnect(DBGrid1, &ListGrid::titleClicked, this, nullptr);
    // Null as receiver drops every connection of this signal, whoever listens; the line above
    // drops only those to this window.
    disconnect(DBGrid1, &ListGrid::recordDoubleClicked, nullptr, nullptr);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    N3 = PopupMenu3->addAction(QStringLiteral("添加客户"));
    N3->setObjectName(QStringLiteral("N3"));
    N6 = PopupMenu3->addAction(QStringLiteral("添加供应商"));
    N6->setObjectName(QStringLiteral("N6"));
    N7 = PopupMenu3->addAction(QStringLiteral("添加员工"));
    N7->setObjectName(QStringLiteral("N7"));
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    NAdd = PopupMenu4->addAction(QStringLiteral("新增记录"));
    NAdd->setObjectName(QStringLiteral("NAdd"));
    NDelete = PopupMenu4->addAction(QStringLiteral("删除记录"));
    NDelete->setObjectName(QStringLiteral("NDelete"));

    connect(SpeedButton1, &QToolButton::released, this, [this] { PopupMenu3->popup(QCursor::pos()); });
    SpeedButton1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SpeedButton1, &QWidget::customContextMenuRequested, this, [this] { PopupMenu3->popup(QCursor::pos()); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this] { PopupMenu4->popup(QCursor::pos()); });
    connect(N3, &QAction::triggered, this, &TFrmNtSend::N3Click);
    connect(N6, &QAction::triggered, this, &TFrmNtSend::N6Click);
    connect(N7, &QAction::triggered, this, &TFrmNtSend::N7Click);
    connect(NAdd, &QAction::triggered, this, &TFrmNtSend::NAddClick);
    connect(NDelete, &QAction::triggered, this, &TFrmNtSend::NDeleteClick);

    // BtEditClick passes this member to the sender, so assigning another function changes where
    // the time comes from without touching the send.
    askSendTime = [this] { return askSendTimeDialog(); };
}

void TFrmNtSend::InitForm() {
    // Not the list base's set-up: this window keeps its own caption and
    // columns and writes no activity-log row.
    TFrmBaseD::InitForm();
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(Panel4), static_cast<QWidget*>(GroupBox1),
                       static_cast<QWidget*>(GroupBox2), static_cast<QWidget*>(GroupBox3)})
        paint(w, kPanelColour);
    paint(PanelBt, kBarColour);
    // The sender takes the gateway identifiers from the session, so they have to be there before
    // the first send. This is guarded apart from the list: if it fails, the error is shown and the
    // recipients still open.
    guarded([] { SmsAccount(db()).loadIntoSession(); });
    reopenList();
}

void TFrmNtSend::reopenList() {
    guarded([this] {
        ADOqData().open(db(), SmsRecipients::listStatement());
        // Names the table and key that applyUpdates in storeEdits writes to. It is skipped when
        // the open throws.
        ADOqData().setUpdateTable(QStringLiteral("NtClientTel"), {QStringLiteral("id")});
    });
    RefreshCount();
}

void TFrmNtSend::storeEdits() {
    SqlDataSet& ds = ADOqData();
    // Leaves when there is nothing to write. The send handlers can therefore call this right after
    // a post, although afterPost has normally stored the row by then.
    if (!ds.isActive() || !ds.hasPendingChanges()) return;
    try {
        ds.applyUpdates(db());
    } catch (const DbError& e) {
        messages().error(e.fullText());
        // After a failed write the list is read again, so that the grid shows what the table
        // really holds. The bookmark is taken before the refresh to bring the cursor back to the
        // same record; kNoRecord means there was none.
        const RecordId mark = ds.bookmark();
        guarded([&ds] { ds.refresh(); });
        if (mark != kNoRecord) ds.gotoBookmark(mark);
    }
    RefreshCount();
}

void TFrmNtSend::addRecipients(const QList<SmsRecipient>& rows) {
    if (rows.isEmpty()) return;
    guarded([this, &rows] {
        // An open edit is posted first, because reopenList reads the rows afresh from the table.
        // If the post throws, nothing is appended.
        if (ADOqData().isEditing()) ADOqData().post();
        SmsRecipients(db()).append(rows);
    });
    // The rows went into the table past the dataset, which knows of them only after reopening. The
    // list is ordered by id, so the last record is the newest.
    reopenList();
    ADOqData().last();
}

void TFrmNtSend::N3Click() {
    TFrmFindClient1 picker(this);
    picker.exec();
    // What counts is pickedRows and not the result of exec; an empty list adds nothing and leaves
    // the grid as it is.
    addRecipients(picker.pickedRows());
}

void TFrmNtSend::N6Click() {
    TFrmFindSupplier1 picker(this);
    picker.exec();
    addRecipients(picker.pickedRows());
}

void TFrmNtSend::N7Click() {
    TFrmFindOperationer picker(this);
    picker.exec();
    if (picker.FindCode.isEmpty()) return;
    // The name fills both name columns, as fromPartner does for a partner.
    addRecipients({SmsRecipient{picker.FindTel, picker.FindName, picker.FindName}});
}

void TFrmNtSend::NAddClick() {
    if (!ADOqData().isActive()) return;
    // The new row is only in the dataset until it is posted; afterPost then stores it.
    guarded([this] { ADOqData().append(); });
    DBGrid1->setFocus();
}

void TFrmNtSend::BtFindClick() {
    SqlDataSet& ds = ADOqData();
    if (!ds.isActive() || ds.isEmpty()) return;
    guarded([&ds] {
        // A row still being inserted is not in the table yet, so cancelling it is enough and
        // nothing has to be deleted there.
        if (ds.state() == DataSet::Insert) {
            ds.cancel();
            return;
        }
        ds.remove();  // written at once (afterDelete)
    });
    RefreshCount();
}

void TFrmNtSend::BtDeleteClick() {
    if (messages().show(QStringLiteral("是否清空全部记录？"), QStringLiteral("询问"), Messages::Icon::Question,
                        {Messages::Button::Ok, Messages::Button::Cancel},
                        Messages::Button::Ok) != Messages::Button::Ok)
        return;
    // While the dataset is closed storeEdits does nothing. If the clear fails, its error is shown
    // and reopenList brings back the rows that are still stored.
    ADOqData().close();
    guarded([] { SmsRecipients(db()).clear(); });
    reopenList();
}

bool TFrmNtSend::BtAddClick() {
    guarded([this] {
        // The order matters: post, store, then send, since the sender reads NtClientTel. An
        // exception from the post leaves the block before anything is sent. The sender shows its
        // own boxes, so its Outcome is not used.
        if (ADOqData().isEditing()) ADOqData().post();
        storeEdits();
        SmsSender(db()).sendNow({Memo1->toPlainText(), Memo2->toPlainText(), Memo3->toPlainText()});
    });
    ADOqData().last();
    return true;
}

bool TFrmNtSend::BtEditClick() {
    guarded([this] {
        if (ADOqData().isEditing()) ADOqData().post();
        storeEdits();
        // The function is passed on uncalled: the sender asks for the time only after its checks,
        // so nobody picks a time for a send that is then turned down.
        SmsSender(db()).sendTimed({Memo1->toPlainText(), Memo2->toPlainText(), Memo3->toPlainText()},
                                  askSendTime);
    });
    ADOqData().last();
    return true;
}

std::optional<QString> TFrmNtSend::askSendTimeDialog() {
    TFrmNtDate dialog(this);
    dialog.exec();
    // No value makes the sender stop with Cancelled before any message goes out.
    if (!dialog.Confirmed) return std::nullopt;
    return dialog.SendTime;
}

}  // namespace qv
