/*
 * Shows opening debt, billing, payments and closing debt per partner for a period, for either
 * clients or suppliers. The opening calls set the date pickers and clear the condition caption,
 * while a search takes caption and condition from the partner edits; both ways meet in run(),
 * which reads its period back from the pickers. From the current row the window goes on to the
 * partner's statement, which gets the same dates. The side chosen at construction decides the
 * labels, the statement class and the partner column.
 */
#include "queries/funds/partner_debt_window.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/funds/fund_query_support_ui.h"
#include "queries/funds/partner_edits_ui.h"
#include "queries/funds/partner_statement_window.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"
#include "components/controls/please_wait_window.h"

namespace qv {

TFrmPartnerDebts::TFrmPartnerDebts(QWidget* parent, PartnerDebtSide::Kind kind)
    : TQryBoxWindow(parent, QStringLiteral("日期从：")), side_(PartnerDebtSide::of(kind)) {
    const bool clients = kind == PartnerDebtSide::Clients;
    statementClass_ = clients ? QStringLiteral("TFrmGetClientDlt") : QStringLiteral("TFrmPaySupplierDlt");
    Partner = new TPartnerEdits(GroupBox1, kind, clients ? QStringLiteral("客  户：") : QStringLiteral(" 供应商："),
                                clients ? QStringLiteral("客户类别:") : QStringLiteral("供应商类别:"),
                                [this](const QString& label, QWidget* field) { addBoxField(label, field); });
    EditPartner = Partner->EditPartner;
    EditPartnerSort = Partner->EditPartnerSort;
    LbCaption->hide();
    BtLook = addToolButton("BtLook", QStringLiteral("查看明细"), QStringLiteral("查看明细"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看明细"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
}

void TFrmPartnerDebts::InitForm() {
    TQryBoxWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("lastnotpay"), QStringLiteral("TotalSum"), QStringLiteral("Bepay"),
                               QStringLiteral("Thisnotpay")});
    // This does not call run(): the rows come with openForPeriod() or a search.
    resetDatesToYear();
    EditPartner->setFocus();
}

bool TFrmPartnerDebts::run(const Condition& partner) {
    Condition c = partnerDebtPeriod(DateFrom->date(), DateTo->date());
    c.append(partner);
    DateCaption = dateRangeCaption(DateFrom->date(), DateTo->date());
    return showCondition({partnerDebtSelect(side_), QStringLiteral(" ORDER BY ") + side_.partnerColumn}, c,
                         DateCaption, CondCaption);
}

bool TFrmPartnerDebts::openForPeriod(const QDate& from, const QDate& to) {
    DateFrom->setDate(from);
    DateTo->setDate(to);
    // Cleared before run(), which passes CondCaption on; otherwise the caption of an earlier
    // search would stand over a list without a partner condition.
    CondCaption.clear();
    return run(Condition{});
}

bool TFrmPartnerDebts::openFromMenu() {
    // Stays up until the query has returned, as wait lives to the end of the method.
    PleaseWait wait;
    const QDate day = session().workDay();
    return openForPeriod(QDate(day.year(), 1, 1), day);
}

TFrmPartnerDebts* TFrmPartnerDebts::openPeriod(PartnerDebtSide::Kind kind, const QDate& from, const QDate& to) {
    const bool clients = kind == PartnerDebtSide::Clients;
    const QString windowClass = clients ? QStringLiteral("TFrmGet") : QStringLiteral("TFrmPay");
    if (!FrmMain() || !commands().hasWindow(windowClass)) return nullptr;
    // The right is checked before the window is opened, so a refusal leaves the main window's
    // children as they were.
    if (!CheckRight(clients ? QStringLiteral("FrmGet") : QStringLiteral("FrmPay"), QStringLiteral("RBrow"), true))
        return nullptr;
    PleaseWait wait;
    auto* w = qobject_cast<TFrmPartnerDebts*>(FrmMain()->OpenMdiChild(windowClass));
    // The result is not looked at: a non-null return means that the window is there, not that its
    // rows were read.
    if (w) w->openForPeriod(from, to);
    return w;
}

bool TFrmPartnerDebts::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    CondCaption = Partner->caption();
    return run(Partner->condition(side_.partnerColumn));
}

void TFrmPartnerDebts::BtClearDataClick() {
    BtClearClick();
    resetDatesToYear();
    EditPartner->clear();
}

TFrmPartnerStatement* TFrmPartnerDebts::BtLookClick() {
    // The dates go on to the statement, so a range that is not accepted stops here, before a
    // window is opened.
    if (!FrmMain() || !dateRangeAccepted()) return nullptr;
    auto* statement = qobject_cast<TFrmPartnerStatement*>(FrmMain()->OpenMdiChild(statementClass_));
    if (!statement) return nullptr;
    // No row (nothing listed): the statement of no partner, all zero.
    const QString code = hasRows() ? currentValue(side_.partnerColumn).toString() : QString();
    const QString name = hasRows() ? currentValue(QStringLiteral("Name")).toString() : QString();
    statement->showStatement(name, code, DateFrom->date(), DateTo->date());
    // Centred across, a quarter down the main window's client area.
    if (QMdiSubWindow* frame = TFrmMain::frameOf(statement)) {
        const QSize area = FrmMain()->mdiArea()->viewport()->size();
        // Half of the free width and a quarter of the free height: an area of 1000 by 800 and a
        // frame of 600 by 400 put the frame at (200, 100).
        frame->move((area.width() - frame->width()) / 2, (area.height() - frame->height()) / 4);
    }
    return statement;
}

TFrmGet::TFrmGet(QWidget* parent) : TFrmPartnerDebts(parent, PartnerDebtSide::Clients) {
    setObjectName(QStringLiteral("FrmGet"));
}

TFrmPay::TFrmPay(QWidget* parent) : TFrmPartnerDebts(parent, PartnerDebtSide::Suppliers) {
    setObjectName(QStringLiteral("FrmPay"));
}

}  // namespace qv
