#include "queries/movements/gross_profit.h"

#include "foundation/common.h"

namespace qv {

QueryStatement gainDetailStatement() { return openerStatement(QStringLiteral("N45")); }
QueryStatement gainGoodsStatement() { return openerStatement(QStringLiteral("NQryOutGain")); }
QueryStatement gainClientStatement() { return openerStatement(QStringLiteral("NOutClientGain")); }

QVariant gainRate(const QVariant& sums, const QVariant& backSum, const QVariant& gainSum) {
    const double d = sums.toDouble() - backSum.toDouble();
    if (d == 0 || gainSum.isNull() || !gainSum.isValid()) return QVariant();
    return RoundTo(2, gainSum.toDouble() / d * 100);
}

void addGainRateField(SqlDataSet& rows) {
    FieldDef rate;
    rate.name = QStringLiteral("GainRate");
    rate.type = QMetaType::Double;
    rate.calculated = true;
    QList<FieldDef> declared = rows.declaredFields();
    declared << rate;
    rows.declareFields(declared);
    rows.events().onCalcFields = [](CalcRecord& r) {
        r.setValue(QStringLiteral("GainRate"), gainRate(r.value(QStringLiteral("Sums")), r.value(QStringLiteral("BackSum")),
                                                        r.value(QStringLiteral("GainSum"))));
    };
}

}  // namespace qv
