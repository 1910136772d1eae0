#include "queries/funds/partner_book_window.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "funds/fund_drill_ui.h"
#include "queries/conditions/partner_acct_cond_dialog.h"
#include "queries/conditions/partner_acct_condition.h"
#include "queries/document_drill_ui.h"
#include "shell/command_registry.h"

namespace qv {

TFrmPartnerBook::TFrmPartnerBook(QWidget* parent, bool clients) : TQryCondWindow(parent), clients_(clients) {
    ConditionDialogClass = clients ? QStringLiteral("TFrmClientAcctCond") : QStringLiteral("TFrmSupplierAcctCond");
    OwnStatement = {clients ? QStringLiteral("SELECT * FROM QueryClientAcct")
                            : QStringLiteral("SELECT * FROM QuerySupplierAcct"),
                    QStringLiteral(" ORDER BY Dates")};
    Rb1 = new QRadioButton(QStringLiteral("按单据"), Panel1);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("按商品明细"), Panel1);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Rb1->setChecked(true);
    // A partner's book is read for its money: both views total what the
    // partner owes and what he paid under their columns.
    FooterSumFields << QStringLiteral("GetSum") << QStringLiteral("PaySum");
    // Both views are read with only the columns shown and summed, and what
    // "查看单据" reads: the document number and, for a receipt or payment,
    // its kind.
    ReadAllColumns = false;
    KeptFields << QStringLiteral("BillNo") << QStringLiteral("Brief");
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel1->layout())) {
        row->addWidget(Rb1);
        row->addWidget(Rb2);
    }
    BtLook = addToolButton("BtLook", QStringLiteral("查看单据(&L)"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(Rb1, &QRadioButton::clicked, this, [this] { Rb1Click(); });
    connect(Rb2, &QRadioButton::clicked, this, [this] { Rb1Click(); });
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
    resize(783, 578);
}

void TFrmPartnerBook::InitForm() {
    TQryCondWindow::InitForm();
    Rb1->setChecked(true);
}

QString TFrmPartnerBook::linesView() const {
    return clients_ ? QStringLiteral("QueryClientAcctdlt") : QStringLiteral("QuerySupplierAcctdlt");
}

QString TFrmPartnerBook::statementText() const {
    // The menu runs the per-document view whatever the radio shows, so the
    // statement itself tells the view.
    if (SelectText.contains(linesView(), Qt::CaseInsensitive)) return TQryCondWindow::statementText();
    Condition c;
    if (!FixedWhere.isEmpty()) c.addClause(FixedWhere);
    c.append(partnerAcctDocumentCondition(Where, linesView()));
    return SelectText + c.whereClause() + OrderText;
}

bool TFrmPartnerBook::Rb1Click() {
    const bool perLine = Rb2->isChecked();
    const QString word = clients_ ? QStringLiteral("Client") : QStringLiteral("Supplier");
    TableCode = QStringLiteral("Qry") + word + (perLine ? QStringLiteral("AcctDlt") : QStringLiteral("Acct"));
    OwnStatement.select =
        perLine ? QStringLiteral("SELECT * FROM ") + linesView() : QStringLiteral("SELECT * FROM Query") + word + QStringLiteral("Acct");
    // The rows of the other view go before the grid takes the new layout:
    // they would be read again for its columns only to be replaced.
    ADOQueryBill.close();
    reloadColumns();
    buildGridColumns(true);
    // After a cancelled search there is no condition: the view shows nothing.
    if (Where.isEmpty()) return false;
    return showCondition(OwnStatement, Where, DateCaption, CondCaption);
}

bool TFrmPartnerBook::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    const WindowFactory factory = commands().windowFactory(ConditionDialogClass);
    std::unique_ptr<QWidget> owned(factory ? factory(this) : nullptr);
    auto* dialog = qobject_cast<TFrmPartnerAcctCond*>(owned.get());
    if (!dialog) return false;
    dialog->showStorage(Rb2->isChecked());
    if (dialog->exec() != QDialog::Accepted) return true;
    const Condition cond = dialog->condition();
    const QString dateCaption = dialog->dateCaption();
    owned.reset();
    return showCondition(OwnStatement, cond, dateCaption, cond.caption);
}

bool TFrmPartnerBook::BtLookClick() {
    if (!hasRows()) return false;
    const QString no = currentValue(QStringLiteral("BillNo")).toString();
    const QString prefix = no.left(2).toUpper();
    if (prefix == (clients_ ? QLatin1String("SK") : QLatin1String("FK")))
        return openFundDocument(no, currentValue(QStringLiteral("Brief")).toString());
    const QStringList bills = clients_ ? QStringList{QStringLiteral("XS"), QStringLiteral("XT")}
                                       : QStringList{QStringLiteral("JH"), QStringLiteral("JT")};
    return bills.contains(prefix) && openStockDocument(no);
}

TFrmClientAcct::TFrmClientAcct(QWidget* parent) : TFrmPartnerBook(parent, true) {
    setObjectName(QStringLiteral("FrmClientAcct"));
}

TFrmSupplierAcct::TFrmSupplierAcct(QWidget* parent) : TFrmPartnerBook(parent, false) {
    setObjectName(QStringLiteral("FrmSupplierAcct"));
}

}  // namespace qv
