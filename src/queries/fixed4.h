#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace qv {

// An amount or quantity held with four decimals as a whole number of
// ten-thousandths, as the stock ledger and the statements carry their
// balances: a value read from the database is multiplied by 10,000 and
// rounded to the nearest whole number, a tie going to the even one
// (tenThousandths() of foundation/common.h). Sums of
// such values are exact, so a fifth decimal in a stored figure never
// carries into the next balance.
class Fixed4 {
public:
    constexpr Fixed4() = default;
    static Fixed4 fromDouble(double value);
    // A database value; null and empty count as 0.
    static Fixed4 fromVariant(const QVariant& value);
    static constexpr Fixed4 fromUnits(std::int64_t units) { return Fixed4(units); }

    // SQL giving the units of a column as fromVariant does (null counts as
    // 0, a tie goes to the even whole number), for sums done in a
    // statement. `column` is a column name of the program's own.
    static QString unitsSql(const QString& column);
    // SQL of a money figure worked out exactly from columns of the program's
    // own: `terms` ("Sums", "-CostSum", "+BCostSum") added in whole
    // ten-thousandths, summed over the rows of a group when `sum` is set,
    // and given back as a number. A total of a million rows then carries no
    // binary residue ("387001609.219999" where 387001609.22 is meant).
    static QString exactSql(const QStringList& terms, bool sum);

    std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / 10000.0; }
    bool isZero() const { return units_ == 0; }

    Fixed4 operator+(Fixed4 o) const { return Fixed4(units_ + o.units_); }
    Fixed4 operator-(Fixed4 o) const { return Fixed4(units_ - o.units_); }
    Fixed4& operator+=(Fixed4 o) {
        units_ += o.units_;
        return *this;
    }
    Fixed4& operator-=(Fixed4 o) {
        units_ -= o.units_;
        return *this;
    }
    bool operator==(const Fixed4& o) const = default;

private:
    constexpr explicit Fixed4(std::int64_t units) : units_(units) {}
    std::int64_t units_ = 0;
};

}  // namespace qv
