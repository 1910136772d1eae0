/*
 * Shows the account statement of one partner, a client or a supplier, over a range of dates. A
 * search, or a call of showStatement from another window, ends in run(), which has RunStatement
 * fill the working table and then shows the rows with their captions. The side chosen at
 * construction decides the labels, the picker and which document prefixes can be opened. The name
 * is the edit's text and the code its hint, so both have to be set together through setPicked.
 */
#include "queries/funds/partner_statement_window.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "funds/fund_drill_ui.h"
#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/document_drill_ui.h"
#include "queries/funds/fund_query_support_ui.h"

namespace qv {

// side_ is a reference, so the object PartnerDebtSide::of returns has to outlive the window.
TFrmPartnerStatement::TFrmPartnerStatement(QWidget* parent, PartnerDebtSide::Kind kind)
    : TQryBoxWindow(parent, QStringLiteral("日期从：")), side_(PartnerDebtSide::of(kind)) {
    const bool clients = kind == PartnerDebtSide::Clients;
    EditPartner = new TCodeEdit(GroupBox1);
    EditPartner->setObjectName(clients ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"));
    SpeedButton1 = pickerButton(GroupBox1, QStringLiteral("SpeedButton1"));
    addBoxField(clients ? QStringLiteral("客  户：") : QStringLiteral("供应商："),
                pickerBox(GroupBox1, EditPartner, SpeedButton1));
    if (clients)
        pick = [](QWidget* o) { return pickClient(o); };
    else
        pick = [](QWidget* o) { return pickSupplier(o); };
    LbCaption->hide();
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据(&L)"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TFrmPartnerStatement::InitForm() {
    TQryBoxWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("GetSum"), QStringLiteral("PaySum")});
    resetDatesToMonth();
    EditPartner->setFocus();
}

// `filled` changes only when RunStatement returns, so an exception inside the guarded action
// leaves it false. The captions then shown are the stored ones of the rows still in the table, not
// the newly entered dates and partner.
bool TFrmPartnerStatement::run() {
    bool filled = false;
    guardedAction([&] {
        filled = RunStatement(db(), side_, fillOwner(), EditPartner->Hint(), DateFrom->date(), DateTo->date());
    });
    // The statement is sent to the partner as it prints: it names the
    // partner and the period, however it was asked for. After a failure the
    // rows of the previous run stay, and so do their captions.
    if (filled) {
        const bool clients = side_.kind == PartnerDebtSide::Clients;
        rowsCaptions_ = {dateRangeCaption(DateFrom->date(), DateTo->date()),
                         (clients ? QStringLiteral("客户:") : QStringLiteral("供应商:")) + EditPartner->text()};
    }
    showOwnRows(rowsCaptions_.first, rowsCaptions_.second);
    return filled;
}

// The three edits are set first because run() reads its dates and partner from them. This path
// does not go through BtFindClick, so the caller has to supply the partner.
bool TFrmPartnerStatement::showStatement(const QString& name, const QString& code, const QDate& from,
                                         const QDate& to) {
    DateFrom->setDate(from);
    DateTo->setDate(to);
    EditPartner->setPicked(name, code);
    return run();
}

// The call names TMDIBaseQuery, so an override in TQryBoxWindow would not be used here. When it
// returns false the search ends before the partner is looked at.
bool TFrmPartnerStatement::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    if (EditPartner->text().isEmpty()) {
        ShowInfoMsg(side_.kind == PartnerDebtSide::Clients ? QStringLiteral("请先选择客户!")
                                                            : QStringLiteral("请先选择供应商!"));
        return false;
    }
    return run();
}

void TFrmPartnerStatement::BtClearDataClick() {
    BtClearClick();
    resetDatesToMonth();
    clearOwnRows();
    // Captions go with the rows: were they kept, a failed run after the clearing would label an
    // empty grid with the old partner and period.
    rowsCaptions_ = {};
    EditPartner->clear();
}

// A cancelled pick or one without a code leaves the edit as it was; the focus returns to it either
// way.
void TFrmPartnerStatement::SpeedButton1Click() {
    const CondPick p = pick(this);
    if (p.chosen && !p.code.isEmpty()) EditPartner->setPicked(p.name, p.code);
    EditPartner->setFocus();
}

bool TFrmPartnerStatement::BtLookClick() {
    if (!hasRows()) return false;
    const QString no = currentValue(QStringLiteral("FundBillNo")).toString();
    // The first two letters choose the window, in either case: in a client statement "sk0012"
    // gives "SK" and opens a fund document, while "XS" and "XT" open stock documents. A number of
    // the other side, such as "FK", or a row without a number opens nothing and returns false.
    const QString prefix = no.left(2).toUpper();
    const bool clients = side_.kind == PartnerDebtSide::Clients;
    // The document is only looked at: no moving on to others, no printing.
    if (prefix == (clients ? QLatin1String("SK") : QLatin1String("FK")))
        return openFundDocument(no, currentValue(QStringLiteral("Brief")).toString(), QString(), true);
    const QStringList bills = clients ? QStringList{QStringLiteral("XS"), QStringLiteral("XT")}
                                      : QStringList{QStringLiteral("JH"), QStringLiteral("JT")};
    return bills.contains(prefix) && openStockDocument(no, true);
}

TFrmGetClientDlt::TFrmGetClientDlt(QWidget* parent) : TFrmPartnerStatement(parent, PartnerDebtSide::Clients) {
    setObjectName(QStringLiteral("FrmGetClientDlt"));
}

TFrmPaySupplierDlt::TFrmPaySupplierDlt(QWidget* parent) : TFrmPartnerStatement(parent, PartnerDebtSide::Suppliers) {
    setObjectName(QStringLiteral("FrmPaySupplierDlt"));
}

}  // namespace qv
