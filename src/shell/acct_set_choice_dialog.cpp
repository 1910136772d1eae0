/*
 * Lists the catalogue's account sets in a modal dialog where the user picks, creates or deletes
 * one. InitForm finds the catalogue folder, opens the dialog's own connection and has refresh fill
 * rows_ and the grid together; their indexes must stay in step, because currentRow maps the
 * selected grid line back to rows_. The create and delete handlers work through AccountSets on
 * that connection and reload the list from it. A confirmed choice goes through AccountSets::choose
 * into the session, and done closes the connection as the dialog ends.
 */
#include "shell/acct_set_choice_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "shell/acct_set_new_dialog.h"
#include "shell/acct_set_verify_dialog.h"
#include "shell/catalogue_path.h"
#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"
#include "shell/startup_splash_window.h"

namespace qv {

TFrmSetAccount::TFrmSetAccount(QWidget* parent) : TFrmBaseD(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(QString::fromUtf8(kAppTitle), this);
    banner->setObjectName(QStringLiteral("Banner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(56);
    banner->setStyleSheet(
        QStringLiteral("background-color: rgb(20,40,90); color: white; font-size: 20px; font-weight: bold;"));
    layout->addWidget(banner);

    auto* body = new QHBoxLayout;
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("帐套名称"), QStringLiteral("帐套编号")});
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setMinimumSize(360, 220);
    body->addWidget(DBGrid1, 1);

    auto* buttons = new QVBoxLayout;
    BtConfirm = new QPushButton(QStringLiteral("确定"), this);
    BtConfirm->setObjectName(QStringLiteral("BtConfirm"));
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtNew = new QPushButton(QStringLiteral("新建"), this);
    BtNew->setObjectName(QStringLiteral("BtNew"));
    BtDelete = new QPushButton(QStringLiteral("删除"), this);
    BtDelete->setObjectName(QStringLiteral("BtDelete"));
    for (QPushButton* b : {BtConfirm, BtCancel, BtNew, BtDelete}) {
        // Without auto-default QDialog picks none of these buttons as the target of Enter, so
        // Enter in the grid confirms through FormKeyDown alone.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body);

    bindFormKeys(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BtConfirmClick(); });
    connect(BtConfirm, &QPushButton::clicked, this, &TFrmSetAccount::BtConfirmClick);
    connect(BtCancel, &QPushButton::clicked, this, &TFrmSetAccount::BtCancelClick);
    connect(BtNew, &QPushButton::clicked, this, &TFrmSetAccount::BtNewClick);
    connect(BtDelete, &QPushButton::clicked, this, &TFrmSetAccount::BtDeleteClick);

    // Both defaults run the dialog modally. A replacement for runVerify must leave its dialog
    // accepted and verified, since BtDeleteClick reads both results before it deletes.
    runNewAccount = [](TFrmNewAccount& d) { d.exec(); };
    runVerify = [](TFrmAcctLogin& d) { d.exec(); };
}

// The queued call runs only when control is back in the event loop, so InitForm can return before
// the dialog closes. Callers return right after it.
void TFrmSetAccount::fail() {
    // The program cannot go on without the catalogue: close as cancelled.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFrmSetAccount::InitForm() {
    TFrmBaseD::InitForm();
    Session& s = session();
    const QString appPath = s.AppPath.isEmpty() ? programFolder() : s.AppPath;
    const QString ini = configFileName(appPath);
    if (!QFileInfo::exists(ini)) {
        messages().info(QStringLiteral("系统无法找到配置文件！"));
        fail();
        return;
    }
    // The folder is kept in the session because choosing, creating and deleting all build their
    // paths from it later.
    s.ConfigDataPath = readCataloguePath(ini);
    const bool network = isNetworkCataloguePath(s.ConfigDataPath);
    // With a network catalogue path sets can only be chosen here, not created or deleted.
    BtNew->setEnabled(!network);
    BtDelete->setEnabled(!network);
    setWindowTitle(QStringLiteral("帐套选择"));
    try {
        openCatalogue(catalogue_, s.ConfigDataPath);
        refresh();
    } catch (const DbError& e) {
        // refresh may fail after the opening succeeded, so the connection is closed here as well.
        catalogue_.close();
        // A folder that cannot be reached is told as such, as a save tells it.
        ShowInfoMsg(openingFailureText(e, QStringLiteral("连接失败,请重新设置数据连接")));
        fail();
        return;
    }
    // Reached only once the catalogue is open and listed; on the failure paths above the startup
    // window is left as it was.
    if (FrmStartup() && FrmStartup()->isVisible()) FrmStartup()->hide();
    setColumnWidths();
    DBGrid1->setFocus();
}

void TFrmSetAccount::refresh() {
    rows_ = AccountSets(catalogue_).list();
    // Shrinking the row count drops the surplus items, and setItem deletes the item it replaces,
    // so repeated refreshes do not pile up cells.
    DBGrid1->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(rows_.at(i).Acctname));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(rows_.at(i).AcctCode));
    }
    // A re-login starts on the set in use; the first login on the first set.
    int current = 0;
    // Codes are compared without regard to case. With the sets 001, 002 and 003 and 002 in use,
    // current becomes 1; without a match it stays 0.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).AcctCode.compare(session().CurrentAcctCode, Qt::CaseInsensitive) == 0) current = i;
    if (!rows_.isEmpty()) DBGrid1->setCurrentCell(current, 0);
    setColumnWidths();
}

void TFrmSetAccount::setColumnWidths() {
    DBGrid1->setColumnWidth(0, 194);
    DBGrid1->setColumnWidth(1, 140);
}

// Returns a copy, so a handler can go on using its row after refresh has replaced rows_. An empty
// grid has the current row -1 and gives nothing.
std::optional<AcctSetRow> TFrmSetAccount::currentRow() const {
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= rows_.size()) return std::nullopt;
    return rows_.at(r);
}

bool TFrmSetAccount::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (source == DBGrid1 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        BtConfirmClick();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmSetAccount::BtConfirmClick() {
    const auto row = currentRow();
    // choose tells the user itself why it refuses, so only the focus is left to handle: without
    // any row it goes to the cancel button, and the dialog stays open either way.
    if (!AccountSets::choose(row, session().ConfigDataPath)) {
        if (!row) BtCancel->setFocus();
        return;
    }
    chosen_ = true;
    accept();
}

void TFrmSetAccount::BtCancelClick() {
    chosen_ = false;
    reject();
}

// accept and reject both end in done, so the catalogue connection is closed whichever way the
// dialog finishes.
void TFrmSetAccount::done(int result) {
    catalogue_.close();
    TFrmBaseD::done(result);
}

void TFrmSetAccount::BtNewClick() {
    Session& s = session();
    const QString appPath = s.AppPath.isEmpty() ? programFolder() : s.AppPath;
    AccountSets sets(catalogue_);
    // The dialog keeps a reference to sets, which in turn refers to catalogue_, so sets must be
    // declared first and outlive it.
    TFrmNewAccount dlg(sets, s.ConfigDataPath, QDir(appPath).filePath(setFileName()), this);
    runNewAccount(dlg);
    refresh();
}

void TFrmSetAccount::BtDeleteClick() {
    const auto row = currentRow();
    if (!row) return;
    const auto answer = messages().show(AccountSets::deleteQuestionText(), QStringLiteral("提示！"),
                                        Messages::Icon::Question, {Messages::Button::Ok, Messages::Button::Cancel},
                                        Messages::Button::Cancel);
    if (answer != Messages::Button::Ok) {
        setColumnWidths();
        return;
    }
    // For the code 002 this is the folder Data/002 below the catalogue folder.
    const QString folder = AccountSets::dataFolder(session().ConfigDataPath, row->AcctCode);
    // A set whose file is gone has no users left to prove oneself against:
    // only its row is left to remove.
    bool verified = AccountSets::fileIsGone(folder);
    if (!verified) {
        std::unique_ptr<TFrmAcctLogin> dlg;
        try {
            // The constructor opens the set's database and throws when it cannot, hence the
            // creation inside the try and the pointer that outlives it.
            dlg = std::make_unique<TFrmAcctLogin>(folder, this);
        } catch (const DbError&) {
            messages().error(QStringLiteral("删除出错！"));
            return;
        }
        runVerify(*dlg);
        // A cancelled verification ends the deletion silently; only a confirmed one that proved
        // nothing is told as wrong input.
        if (dlg->result() != QDialog::Accepted) return;
        if (!dlg->verified()) {
            showPlainMessage(QStringLiteral("输入错误,不能通过验证!"));
            return;
        }
        verified = true;
    }
    // By now the verification dialog has closed its connection and given up its mark of use, which
    // remove needs to get at the file. A failed removal has shown its own message and leaves the
    // list as it is.
    if (verified && AccountSets(catalogue_).remove(row->AcctCode, session().ConfigDataPath)) refresh();
    DBGrid1->setFocus();
}

bool SelectAccountSet() {
    TFrmSetAccount dlg;
    dlg.exec();
    // The answer comes from chosen_, which is set only after AccountSets::choose has filled the
    // session.
    return dlg.chosen();
}

}  // namespace qv
