#include "queries/funds/fund_bill_query_window.h"

#include <QLabel>

#include "queries/funds/fund_bill_query.h"

namespace qv {

namespace {
QStringList kindNames() {
    QStringList names;
    for (const FundBillQueryKind& k : fundBillQueryKinds()) names << k.name;
    return names;
}
}  // namespace

TFrmQryFundBill::TFrmQryFundBill(Database& database, QWidget* parent)
    : TFrmBaseKindQuery(database, kindNames(), parent) {
    setObjectName(QStringLiteral("FrmQryFundBill"));
    // Its own module name in the log, not the one another window left in
    // the session.
    logModule_ = QStringLiteral("资金单据");
    keyField_ = QStringLiteral("FundBillNo");
    setSizeGripEnabled(true);
    resize(783, 578);
}

void TFrmQryFundBill::InitForm() {
    TFrmBaseKindQuery::InitForm();
    LbCaption->setText(dateCaption());
}

void TFrmQryFundBill::applyKind(int kind) {
    const FundBillQueryKind& k = fundBillQueryKind(kind);
    MastTableCode = k.masterLayout;
    // Bank transfers have no rows: the lower grid keeps the layout it has.
    if (!k.lineLayout.isEmpty()) DltTableCode = k.lineLayout;
    setWindowTitle(k.caption);
}

KindMasterStatement TFrmQryFundBill::masterStatement(const Condition& c) const {
    return fundBillQueryKind(kindIndex()).masterStatement(c);
}

QString TFrmQryFundBill::lineStatement() const { return fundBillQueryKind(kindIndex()).lineSelect; }

QString TFrmQryFundBill::conditionDialogClass() const { return fundBillQueryKind(kindIndex()).condDialog; }

}  // namespace qv
