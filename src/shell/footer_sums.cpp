#include "shell/footer_sums.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/common.h"
#include "foundation/number_format.h"
#include "foundation/session.h"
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

namespace {

// A total counts millionths: the most decimals a stored figure keeps
// (quantities keep six, money four).
constexpr int kTotalDecimals = 6;
constexpr long double kUnitsPerOne = 1e6L;

QString wholeUnitsText(__int128 units, int decimals, bool dropTrailingZeros) {
    // Round the millionths to `decimals` places, halves away from zero; more
    // places than a total counts are zeros.
    const int counted = std::clamp(decimals, 0, kTotalDecimals);
    const bool negative = units < 0;
    unsigned __int128 u = negative ? static_cast<unsigned __int128>(-units) : static_cast<unsigned __int128>(units);
    unsigned __int128 step = 1;
    for (int i = counted; i < kTotalDecimals; ++i) step *= 10;
    u = (u + step / 2) / step;
    QString digits;
    do {
        digits.prepend(QLatin1Char(char('0' + int(u % 10))));
        u /= 10;
    } while (u != 0);
    while (digits.size() <= counted) digits.prepend(QLatin1Char('0'));
    QString whole = digits.left(digits.size() - counted);
    QString fraction = digits.right(counted) + QString(std::max(0, decimals - counted), QLatin1Char('0'));
    if (dropTrailingZeros)
        while (!fraction.isEmpty() && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    QString text = whole;
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    const bool zero = whole == QLatin1String("0") && fraction.count(QLatin1Char('0')) == fraction.size();
    return negative && !zero ? QLatin1Char('-') + text : text;
}

// The millionths a figure stands for. Below 2^32 a double tells every
// millionth apart, and the nearest one is the figure. From there on it no
// longer does (9999999999999.99 is held as 9999999999999.990234375): the
// figure is the shortest decimal that reads back as the double, the one it
// was written from, so that totals of 17 digits come out whole instead of
// gathering the binary residue of every row.
__int128 millionthsOf(double value) {
    const long double scaled = static_cast<long double>(value) * kUnitsPerOne;
    if (std::fabs(value) < 4294967296.0) return static_cast<__int128>(std::roundl(scaled));
    // Far beyond any figure the program keeps, a value stops at a bound
    // that whole numbers of 128 bits still hold.
    constexpr long double kBound = 1e36L;
    if (std::fabs(value) >= 1e29) return static_cast<__int128>(std::clamp(std::roundl(scaled), -kBound, kBound));
    // "-d.ddddde+XX": at most 17 significant digits.
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    __int128 mantissa = 0;
    int digitsAfterPoint = 0;
    bool afterPoint = false;
    for (; p < written.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        mantissa = mantissa * 10 + (*p - '0');
        if (afterPoint) ++digitsAfterPoint;
    }
    int exponent = 0;
    if (p < written.ptr) std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
    // value = mantissa x 10^(exponent - digitsAfterPoint); in millionths:
    int shift = exponent - digitsAfterPoint + kTotalDecimals;
    for (; shift > 0; --shift) mantissa *= 10;
    if (shift < 0) {
        __int128 divisor = 1;
        for (; shift < 0; ++shift) divisor *= 10;
        mantissa = (mantissa + divisor / 2) / divisor;
    }
    return negative ? -mantissa : mantissa;
}

// The decimals money totals are written with: the set's amount decimals
// ("金额小数", 0 to 4).
int moneyDecimals() { return std::clamp(session().AmountDecimals, 0, 4); }

}  // namespace

TotalKind totalKindOf(const QString& field) {
    if (isQuantityColumn(field) || field.endsWith(QLatin1String("Qty"), Qt::CaseInsensitive) ||
        field.endsWith(QLatin1String("Quantity"), Qt::CaseInsensitive))
        return TotalKind::Quantity;
    return TotalKind::Money;
}

void ColumnTotal::add(double value) {
    if (!std::isfinite(value)) return;
    units_ += millionthsOf(value);
}

void ColumnTotal::add(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok) add(d);
}

double ColumnTotal::value() const { return static_cast<double>(static_cast<long double>(units_) / kUnitsPerOne); }

QString totalText(const ColumnTotal& total, TotalKind kind) {
    if (kind == TotalKind::Quantity) return wholeUnitsText(total.units_, kQuantityDecimals, true);
    return wholeUnitsText(total.units_, moneyDecimals(), false);
}

QString formattedTotalText(const ColumnTotal& total, const QString& format) {
    return applyNumberFormat(wholeUnitsText(total.units_, numberFormatDecimals(format), false), format);
}

QString footerTotalText(const DataSet& ds, const QString& field, const ColumnTotal& total) {
    const int f = ds.fieldIndex(field);
    if (f >= 0) {
        const FieldDef& def = ds.fieldDef(f);
        // The exact total in the field's format, never through a double.
        if (def.isNumeric() && !def.displayFormat.isEmpty()) return formattedTotalText(total, def.displayFormat);
    }
    return totalText(total, totalKindOf(field));
}

void RunningTotals::recount(const DataSet* ds, const QStringList& fields) {
    // Rows only put in another order (a sort) keep their totals: counting
    // every row again would cost a large list far more than its sort.
    if (ds && ds->isActive() && ds->onlyReordered() && fields == fields_ && rows_ == ds->recordCount()) return;
    fields_ = fields;
    totals_ = QList<ColumnTotal>(fields.size());
    rows_ = -1;
    if (!ds || !ds->isActive()) return;
    rows_ = 0;
    add(ds, 0, ds->recordCount() - 1);
}

void RunningTotals::addRows(const DataSet* ds, const QStringList& fields, int first, int last) {
    const int added = last - first + 1;
    const bool follows = ds && ds->isActive() && fields == fields_ && rows_ >= 0 && added > 0 && first >= 0 &&
                         last < ds->recordCount() && rows_ + added == ds->recordCount();
    if (!follows) {
        recount(ds, fields);
        return;
    }
    add(ds, first, last);
}

void RunningTotals::add(const DataSet* ds, int first, int last) {
    QList<int> fields;
    for (const QString& name : std::as_const(fields_)) fields << ds->fieldIndex(name);
    // Row by row: each row's values are found once for all the fields.
    for (int r = first; r <= last; ++r) {
        const RecordRef row = ds->recordAt(r);
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields.at(i) >= 0) totals_[i].add(row.value(fields.at(i)));
    }
    rows_ += std::max(0, last - first + 1);
}

SumList::SumList(QObject* parent) : QObject(parent) {}

void SumList::setDataSet(DataSet* ds) {
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    if (ds_) {
        connect(ds_, &DataSet::reset, this, &SumList::recalc);
        connect(ds_, &DataSet::rowsInserted, this, &SumList::rowsAdded);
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
    if (!active_) return 0;
    return totals_.total(fields_.indexOf(field, Qt::CaseInsensitive)).value();
}

void SumList::recalc() {
    totals_.recount(active_ ? ds_.data() : nullptr, fields_);
    if (active_) emit sumsChanged();
}

void SumList::rowsAdded(int first, int last) {
    if (!active_) return;
    totals_.addRows(ds_, fields_, first, last);
    emit sumsChanged();
}

}  // namespace qv
