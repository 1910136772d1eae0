#include "queries/movements/gross_profit_window.h"

#include "queries/movements/gross_profit.h"

namespace qv {

namespace {

// What the three windows share: the sales condition dialog, the margin per
// row and the profit and cost footers.
void describeGain(TQryCondWindow& w, const char* module, const QueryStatement& statement, bool detail) {
    w.describe(module, statement, QStringLiteral("TFrmOutCondDlt"));
    w.FooterSumFields << QStringLiteral("GainSum") << QStringLiteral("CostSum");
    w.MoneyFields = gainMoneyFields(detail);
    addGainRateField(w.ADOQueryBill);
    // The margin is worked out from these, shown or not.
    w.KeptFields << QStringLiteral("Sums") << QStringLiteral("BackSum") << QStringLiteral("GainSum");
}

QueryDrill toDetail(const char* key) {
    return {QStringLiteral("TFrmOutGainDlt"), QStringLiteral("FrmOutGainDlt"), QString::fromLatin1(key),
            gainDetailStatement()};
}

const QString kLook = QStringLiteral("查看明细");

}  // namespace

TFrmOutGainDlt::TFrmOutGainDlt(QWidget* parent) : TQryCondWindow(parent) {
    describeGain(*this, "FrmOutGainDlt", gainDetailStatement(), true);
}

TFrmOutGain::TFrmOutGain(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describeGain(*this, "FrmOutGain", gainGoodsStatement(), false);
    LookDrill = toDetail("GoodsId");
}

TFrmOutClientGain::TFrmOutClientGain(QWidget* parent) : TQrySummary(kLook, {}, parent) {
    describeGain(*this, "FrmOutClientGain", gainClientStatement(), false);
    LookDrill = toDetail("Client");
}

}  // namespace qv
