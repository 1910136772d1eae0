/*
 * Builds a five-page wizard whose buttons start main-window commands. The constructor first
 * creates the command buttons, then hands them to makePage, which lays out each page and wires its
 * help, previous, next and exit buttons. InitForm returns to the first page and enables the
 * command buttons according to the main window. Leaving by the exit button stores nothing;
 * BtNext4Click on the last page saves the choice in Chk1 through FirstUseGuide and then closes.
 */
#include "shell/first_use_guide_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "shell/first_use_guide.h"
#include "shell/main_window.h"
#include "foundation/messages.h"

namespace qv {

TFrmFirstIn::TFrmFirstIn(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmFirstIn"));
    setWindowTitle(QStringLiteral("数据初始化向导"));
    resize(407, 294);

    // The command buttons have to exist before the makePage calls below, which put them into the
    // page layouts.
    SbtAcctset = commandButton(QStringLiteral("SbtAcctset"), QStringLiteral("帐套参数"), QStringLiteral("NParameter"));
    BtStorage = commandButton(QStringLiteral("BtStorage"), QStringLiteral("仓库信息"), QStringLiteral("NStorageSet"));
    BtGoodsSort = commandButton(QStringLiteral("BtGoodsSort"), QStringLiteral("商品类别"), QStringLiteral("NGoodsSort"));
    BtGoods = commandButton(QStringLiteral("BtGoods"), QStringLiteral("商品信息"), QStringLiteral("NGoodsSet"));
    BtFirstStock = commandButton(QStringLiteral("BtFirstStock"), QStringLiteral("期初库存"), QStringLiteral("NFirstStock"));
    BtClientSort =
        commandButton(QStringLiteral("BtClientSort"), QStringLiteral("往来单位类别"), QStringLiteral("NClientSort"));
    BtClient = commandButton(QStringLiteral("BtClient"), QStringLiteral("往来单位信息"), QStringLiteral("NClientSet"));
    BtDept = commandButton(QStringLiteral("BtDept"), QStringLiteral("部门信息"), QStringLiteral("NDepartmentData"));

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The index given to makePage must match the order of addWidget, because the previous and next
    // buttons use it as the position in PageControl1.
    PageControl1->addWidget(makePage(
        0, QStringLiteral("欢迎使用数据初始化向导"),
        QStringLiteral("本向导引导您录入开始使用前必须具备的基础资料。\n请先设置帐套参数；以后也可以在【系统 】菜单下修改。"),
        {SbtAcctset}));
    PageControl1->addWidget(makePage(
        1, QStringLiteral("第一步：仓库"),
        QStringLiteral("仓库按核算的需要设置，不必按商品类别或存放货位来划分。"), {BtStorage}));
    PageControl1->addWidget(makePage(
        2, QStringLiteral("第二步：商品"),
        QStringLiteral("先设置商品类别，再录入商品信息，然后录入各仓库的期初库存（数量和成本金额）。"),
        {BtGoodsSort, BtGoods, BtFirstStock}));
    PageControl1->addWidget(makePage(
        3, QStringLiteral("第三步：往来单位"),
        QStringLiteral("设置往来单位类别和往来单位信息，并录入期初应收、应付款。\n月结之后，期初欠款只能通过往来调整录入。"),
        {BtClientSort, BtClient}));
    // Created ahead of the last makePage call, which places Chk1 on page index 4.
    Chk1 = new QCheckBox(QStringLiteral("完成后不再出现"));
    Chk1->setObjectName(QStringLiteral("Chk1"));
    PageControl1->addWidget(makePage(
        4, QStringLiteral("第四步：其他资料"),
        QStringLiteral("其他资料以后可以在【资料】菜单下随时修改。\n完成后即可开始录入单据。"), {BtDept}));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(PageControl1);
}

QPushButton* TFrmFirstIn::commandButton(const QString& name, const QString& caption, const QString& commandId) {
    // The button starts without a parent; it gets one when makePage adds the row holding it to the
    // page's layout.
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, commandId] { runCommand(commandId); });
    // Remembers the command beside its button, so that syncButtons can ask about each one.
    commandButtons_.append({b, commandId});
    return b;
}

// Object names number pages from 1, but BtPrior and BtNext carry the index itself. Index 2, for
// example, gives TabSheet3, LbBanner3, Bthelp3 and Btexit3 with BtPrior2 and BtNext2, which lead
// to indexes 1 and 3.
QWidget* TFrmFirstIn::makePage(int index, const QString& title, const QString& text,
                               const QList<QPushButton*>& commands) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
    auto* l = new QVBoxLayout(page);

    auto* banner = new QLabel(title, page);
    banner->setObjectName(QStringLiteral("LbBanner%1").arg(index + 1));
    // A child label does not paint its own background by default; without this the blue Window
    // colour would not show and the white title would stand on the page's colour.
    banner->setAutoFillBackground(true);
    QPalette p = banner->palette();
    p.setColor(QPalette::Window, QColor(49, 106, 197));
    p.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(p);
    banner->setMargin(8);
    QFont f = banner->font();
    f.setBold(true);
    banner->setFont(f);
    l->addWidget(banner);

    auto* body = new QLabel(text, page);
    body->setWordWrap(true);
    l->addWidget(body);

    auto* cmds = new QHBoxLayout;
    for (QPushButton* b : commands) cmds->addWidget(b);
    cmds->addStretch();
    l->addLayout(cmds);
    // The check box belongs to the last page, next to the button that reads it.
    if (index == 4) l->addWidget(Chk1);
    l->addStretch();

    auto* steps = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("帮助"), page);
    help->setObjectName(QStringLiteral("Bthelp%1").arg(index + 1));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { openHelpFile(helpFileName()); });
    helpButtons.append(help);
    steps->addWidget(help);
    steps->addStretch();

    QPushButton* prior = nullptr;
    if (index > 0) {
        prior = new QPushButton(QStringLiteral("上一步"), page);
        prior->setObjectName(QStringLiteral("BtPrior%1").arg(index));
        prior->setAutoDefault(false);
        connect(prior, &QPushButton::clicked, this, [this, index] { PageControl1->setCurrentIndex(index - 1); });
        steps->addWidget(prior);
    }
    // The first page appends null, so that priorButtons stays indexed by page; users of the list
    // must test for it.
    priorButtons.append(prior);

    QPushButton* next = nullptr;
    if (index < 4) {
        next = new QPushButton(QStringLiteral("下一步"), page);
        next->setObjectName(QStringLiteral("BtNext%1").arg(index));
        next->setAutoDefault(false);
        connect(next, &QPushButton::clicked, this, [this, index] { PageControl1->setCurrentIndex(index + 1); });
    } else {
        // The last page has no page to go to, so its button in this place finishes the guide. It
        // is kept in BtNext4 as well as in nextButtons.
        next = new QPushButton(QStringLiteral("完成"), page);
        next->setObjectName(QStringLiteral("BtNext4"));
        next->setAutoDefault(false);
        BtNext4 = next;
        connect(next, &QPushButton::clicked, this, &TFrmFirstIn::BtNext4Click);
    }
    nextButtons.append(next);
    steps->addWidget(next);

    auto* exit = new QPushButton(QStringLiteral("退出"), page);
    exit->setObjectName(QStringLiteral("Btexit%1").arg(index + 1));
    exit->setAutoDefault(false);
    // Closes without calling FirstUseGuide::finish, so a tick in Chk1 is not stored this way.
    connect(exit, &QPushButton::clicked, this, [this] { closeForm(); });
    exitButtons.append(exit);
    steps->addWidget(exit);
    l->addLayout(steps);
    return page;
}

void TFrmFirstIn::InitForm() {
    PageControl1->setCurrentIndex(0);
    syncButtons();
}

void TFrmFirstIn::syncButtons() {
    TFrmMain* m = FrmMain();
    // Without a main window every command button is disabled. Availability is read only when
    // InitForm runs, so a later change shows at the next InitForm.
    for (const auto& [button, id] : commandButtons_) button->setEnabled(m && m->isCommandAvailable(id));
}

void TFrmFirstIn::runCommand(const QString& commandId) {
    // The main window is looked up at each click, and the click does nothing when there is none.
    if (TFrmMain* m = FrmMain()) m->runCommand(commandId, this);
}

void TFrmFirstIn::BtNext4Click() {
    try {
        // The guide closes only after the flag is written. On a DbError the message is shown and
        // the window stays open with its tick, so the user can try again or leave by the exit
        // button.
        FirstUseGuide::finish(db(), Chk1->isChecked());
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    closeForm();
}

}  // namespace qv
