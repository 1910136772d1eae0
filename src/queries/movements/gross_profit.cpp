/*
 * Supplies the gross profit windows with their opener statements, the names of their money columns
 * and a GainRate column worked out per row. addGainRateField hands addCalculatedField a function
 * that passes a row's Sums, BackSum and GainSum to gainRate, so the rows must hold these three
 * columns.
 */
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

void addCalculatedField(SqlDataSet& rows, const QString& name, std::function<QVariant(CalcRecord&)> value,
                        const QString& format) {
    FieldDef field;
    field.name = name;
    field.type = QMetaType::Double;
    field.calculated = true;
    field.displayFormat = format;
    // The list is declared again as a whole, with the new field at its end, so earlier
    // declarations are kept.
    QList<FieldDef> declared = rows.declaredFields();
    declared << field;
    rows.declareFields(declared);
    // Assigned, not chained: a later call on the same rows replaces this handler.
    rows.events().onCalcFields = [name, value = std::move(value)](CalcRecord& r) { r.setValue(name, value(r)); };
}

void addGainRateField(SqlDataSet& rows) {
    addCalculatedField(rows, QStringLiteral("GainRate"), [](CalcRecord& r) {
        return gainRate(r.value(QStringLiteral("Sums")), r.value(QStringLiteral("BackSum")), r.value(QStringLiteral("GainSum")));
    }, DecimalMask(2));
}

QStringList gainMoneyFields(bool detail) {
    if (detail)
        return {QStringLiteral("Sums"), QStringLiteral("BackSum"), QStringLiteral("CostSum"), QStringLiteral("BCostSum"),
                QStringLiteral("GainSum")};
    return {QStringLiteral("sums"), QStringLiteral("BackSum"), QStringLiteral("CostSum"), QStringLiteral("GainSum")};
}

}  // namespace qv
