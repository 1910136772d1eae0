/*
 * Lets the user pick an older account-set file and copies its data into the open set.
 * SpeedButton2Click checks the picked file and keeps it in file_ only if DataUpgrade accepts it;
 * BitBtn1Click hands file_ and the chosen mode to confirmAndUpgrade, which asks, runs the copy and
 * shows progress. After a successful copy the program is told to end, because the running session
 * still rests on the replaced data.
 */
#include "admin/data_upgrade_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_form_parts_ui.h"
#include "foundation/record_code.h"
#include "foundation/messages.h"
#include "shell/startup.h"

namespace qv {

TFrmUpData::TFrmUpData(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    Label21 = new QLabel(
        QStringLiteral("  注意:请先选择要升级的旧备份数据或旧数据库文件ZevodAvuzod.mdb,然后点击数据升级!"), this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setWordWrap(true);
    layout->addWidget(Label21);
    layout->addWidget(new QLabel(QStringLiteral("请输入要升级的原数据库路径:"), this));
    auto* pathRow = new QHBoxLayout;
    EdtPath = new QLineEdit(this);
    EdtPath->setObjectName(QStringLiteral("EdtPath"));
    // The path can only come from the file dialog, so the text shown has been through the check in
    // SpeedButton2Click.
    EdtPath->setReadOnly(true);
    EdtPath->setMinimumWidth(320);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    SpeedButton2->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    pathRow->addWidget(EdtPath);
    pathRow->addWidget(SpeedButton2);
    layout->addLayout(pathRow);
    Rb1 = new QRadioButton(QStringLiteral("从6.2及以前的版旧数据升级"), this);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb1->setChecked(true);
    Rb2 = new QRadioButton(QStringLiteral("从6.3及以后的版旧数据升级"), this);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    layout->addWidget(Rb1);
    layout->addWidget(Rb2);
    Pb1 = addProgressBar(this, layout, QStringLiteral("Pb1"));
    const auto buttons = addButtonRow(this, layout,
                                      {{QStringLiteral("BitBtn1"), QStringLiteral("数据升级")},
                                       {QStringLiteral("BitBtn2"), QStringLiteral("退出")}});
    BitBtn1 = buttons.at(0);
    BitBtn2 = buttons.at(1);

    chooseFile = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("打开")); };
    // exit only tells the event loop to stop and then returns, so the code after the call still
    // runs.
    endProgram = [] { QCoreApplication::exit(0); };
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmUpData::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmUpData::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmUpData::BitBtn2Click);
}

void TFrmUpData::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("升级数据"));
    // Without this a child widget would not paint the window colour set in the palette below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 242, 222));
    setPalette(p);
}

void TFrmUpData::SpeedButton2Click() {
    const QString chosen = chooseFile();
    // A cancelled dialog leaves the earlier choice, both path and file_, as it was.
    if (chosen.isEmpty()) return;
    EdtPath->setText(chosen);
    file_ = DataUpgrade(db_).accepts(chosen) ? chosen : QString();
    // A refused file is not the one the upgrade would read.
    if (file_.isEmpty()) EdtPath->clear();
}

// Returns false for a cancelled question, a missing file and a failed copy alike. DataUpgrade::run
// has shown the reason for a failure, so callers need no message of their own.
bool confirmAndUpgrade(Database& db, const QString& file, DataUpgrade::Mode mode, QProgressBar* bar) {
    if (messages().show(QStringLiteral("是否要升级。"), QStringLiteral("询问"), Messages::Icon::Question,
                        {Messages::Button::Ok, Messages::Button::Cancel}, Messages::Button::Ok) != Messages::Button::Ok)
        return false;
    // Checked only after the question is answered, so the user confirms first and then learns that
    // no file is set.
    if (file.isEmpty()) {
        showPlainMessage(QStringLiteral("请设置右边的原账套数据库"));
        return false;
    }
    bar->setValue(0);
    bar->show();
    DataUpgrade upgrade(db);
    // The copy runs inside the click, so the bar is repainted directly instead of waiting for the
    // event loop.
    const bool upgraded = upgrade.run(file, mode, [bar](int percent) {
        bar->setValue(percent);
        bar->repaint();
    });
    bar->hide();
    // Codes brought in with blanks or full-width forms are kept as they are;
    // the user learns which, before the program ends.
    if (upgraded && !upgrade.unfoldedCodes().isEmpty())
        showPlainMessage(unfoldedCodesText(upgrade.unfoldedCodes()));
    return upgraded;
}

void TFrmUpData::BitBtn1Click() {
    // Rb1 copies the master-data tables only; Rb2 copies every table but those copyRules keeps
    // back.
    if (!confirmAndUpgrade(db_, file_,
                           Rb1->isChecked() ? DataUpgrade::Mode::MasterData : DataUpgrade::Mode::AllData, Pb1))
        return;
    showPlainMessage(QStringLiteral("升级成功,请重新进入系统！"));
    // Asks the event loop to end first; accept then closes this window, so control can return to
    // that loop.
    endProgram();
    accept();
}

void TFrmUpData::BitBtn2Click() { reject(); }

}  // namespace qv
