#include "shell/footer_sums.h"

#include "foundation/common.h"
#include "shell/window_metadata.h"

namespace qv {

QString footerSumCaption() { return QStringLiteral("合计:"); }

QList<FooterCell> queryFooterCells(const QStringList& fields) {
    QList<FooterCell> cells;
    for (const QString& f : fields) {
        FooterCell c;
        if (WindowMetadata::sumsInFooter(f)) {
            c.kind = FooterKind::Sum;
            c.field = f;
        }
        cells << c;
    }
    if (!cells.isEmpty()) {
        cells[0] = FooterCell{};
        cells[0].kind = FooterKind::Text;
        cells[0].text = footerSumCaption();
    }
    return cells;
}

double fieldSum(const DataSet& ds, const QString& field) {
    if (!ds.isActive()) return 0;
    const int f = ds.fieldIndex(field);
    if (f < 0) return 0;
    double total = 0;
    const int rows = ds.recordCount();
    for (int r = 0; r < rows; ++r) {
        const QVariant v = ds.valueAt(r, f);
        if (v.isValid() && !v.isNull()) total += v.toDouble();
    }
    return total;
}

QString footerText(const DataSet& ds, const FooterCell& cell) {
    switch (cell.kind) {
    case FooterKind::Text:
        return cell.text;
    case FooterKind::Sum: {
        const int f = ds.fieldIndex(cell.field);
        if (!ds.isActive() || f < 0) return QString();
        const double total = fieldSum(ds, cell.field);
        // A column the statement returns as text still totals as a number.
        return ds.fieldDef(f).isNumeric() ? ds.displayText(f, total) : formatNumber(total);
    }
    case FooterKind::None:
        break;
    }
    return QString();
}

SumList::SumList(QObject* parent) : QObject(parent) {}

void SumList::setDataSet(DataSet* ds) {
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    if (ds_) {
        connect(ds_, &DataSet::reset, this, &SumList::recalc);
        connect(ds_, &DataSet::rowsInserted, this, &SumList::recalc);
        connect(ds_, &DataSet::rowsRemoved, this, &SumList::recalc);
        connect(ds_, &DataSet::rowChanged, this, &SumList::recalc);
        connect(ds_, &DataSet::stateChanged, this, &SumList::recalc);
    }
    recalc();
}

void SumList::setFields(const QStringList& fields) {
    fields_ = fields;
    recalc();
}

void SumList::setActive(bool active) {
    active_ = active;
    recalc();
}

double SumList::sum(const QString& field) const {
    const int i = fields_.indexOf(field, Qt::CaseInsensitive);
    return i >= 0 && i < sums_.size() ? sums_.at(i) : 0;
}

void SumList::recalc() {
    sums_.clear();
    if (!active_) return;
    for (const QString& f : fields_) sums_ << (ds_ ? fieldSum(*ds_, f) : 0.0);
    emit sumsChanged();
}

}  // namespace qv
