/*
 * Lists the bills of the client or supplier side for a date range, narrowed by partner and by
 * payment state. The search button and the radios both end in run(), which reads the dates and
 * radios afresh but takes the partner condition stored by the last search. A double click or the
 * tool button passes the current row's bill number to openStockDocument(). The two concrete
 * windows differ only in the side they hand to the shared constructor and in their object name.
 */
#include "queries/funds/outstanding_bills_window.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "foundation/common.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/document_drill_ui.h"
#include "queries/funds/fund_query_support_ui.h"
#include "queries/funds/partner_edits_ui.h"

namespace qv {

namespace {

bool forClients(const PartnerDebtSide& s) { return s.kind == PartnerDebtSide::Clients; }

}  // namespace

TFrmOutstandingBills::TFrmOutstandingBills(QWidget* parent, PartnerDebtSide::Kind kind)
    : TQryBoxWindow(parent, kind == PartnerDebtSide::Clients ? QStringLiteral("期限日期从:")
                                                             : QStringLiteral("日期从:")),
      side_(PartnerDebtSide::of(kind)) {
    const bool clients = kind == PartnerDebtSide::Clients;
    // The helper calls addBoxField() for its fields while it is being built, so the partner and
    // category edits enter the box before the radios added below.
    Partner = new TPartnerEdits(GroupBox1, kind, clients ? QStringLiteral("客  户:") : QStringLiteral("供应商:"),
                                clients ? QStringLiteral("客户类别:") : QStringLiteral("供应商类别:"),
                                [this](const QString& label, QWidget* field) { addBoxField(label, field); });
    EditPartner = Partner->EditPartner;
    EditPartnerSort = Partner->EditPartnerSort;
    Radio1 = new QRadioButton(QStringLiteral("全部"), GroupBox1);
    Radio2 = new QRadioButton(clients ? QStringLiteral("仅欠收") : QStringLiteral("仅欠付"), GroupBox1);
    Radio3 = new QRadioButton(clients ? QStringLiteral("仅已收") : QStringLiteral("仅已付"), GroupBox1);
    int i = 1;
    for (QRadioButton* r : {Radio1, Radio2, Radio3}) {
        r->setObjectName(QStringLiteral("Radio%1").arg(i++));
        addBoxField(QString(), r);
        connect(r, &QRadioButton::clicked, this, [this] { RadioClick(); });
    }
    // setChecked() emits no clicked signal, so this choice starts no query while the window is
    // still being built.
    Radio1->setChecked(true);
    BtClear->hide();
    BitBtn1->setText(QStringLiteral("查询"));
    LbCaption->hide();
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
}

void TFrmOutstandingBills::InitForm() {
    TQryBoxWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("TotalSum"), QStringLiteral("BackSum"), QStringLiteral("PaySum"),
                               QStringLiteral("NotPaySum")});
    // run() reads the date pickers, so they are set first. partner_ is still empty at this point,
    // so the first listing is not narrowed by partner.
    resetDatesToYear();
    run();
    EditPartner->setFocus();
}

bool TFrmOutstandingBills::run() {
    const QDate from = DateFrom->date(), to = DateTo->date();
    Condition c = outstandingBillsCondition(from, to,
                                            Radio2->isChecked()   ? OutstandingFilter::Owed
                                            : Radio3->isChecked() ? OutstandingFilter::Settled
                                                                  : OutstandingFilter::All);
    c.append(partner_);
    DateCaption = (forClients(side_) ? QStringLiteral("期限日期: 从") : QStringLiteral("日期: 从")) + dateText(from) +
                  QStringLiteral(" 到 ") + dateText(to);
    return showCondition({outstandingBillsSelect(side_), QString()}, c, DateCaption, CondCaption);
}

bool TFrmOutstandingBills::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    // Stored rather than passed on, so that RadioClick() can repeat the query with it; partner
    // text typed afterwards has no effect until the next search.
    partner_ = Partner->condition(side_.partnerColumn);
    CondCaption = Partner->caption();
    return run();
}

// The date check comes first, and a refused range leaves the rows alone because run() is then not
// called.
bool TFrmOutstandingBills::RadioClick() { return dateRangeAccepted() && run(); }

bool TFrmOutstandingBills::BtLookClick() {
    if (!hasRows()) return false;
    const QString no = currentValue(QStringLiteral("BillNo")).toString();
    // An opening debt has no bill.
    if (no == QStringLiteral("期初欠收") || no == QStringLiteral("期初欠付")) return false;
    return openStockDocument(no);
}

TFrmGetNot::TFrmGetNot(QWidget* parent) : TFrmOutstandingBills(parent, PartnerDebtSide::Clients) {
    setObjectName(QStringLiteral("FrmGetNot"));
}

TFrmPayNot::TFrmPayNot(QWidget* parent) : TFrmOutstandingBills(parent, PartnerDebtSide::Suppliers) {
    setObjectName(QStringLiteral("FrmPayNot"));
}

}  // namespace qv
