#include "components/controls/num_pad_engine.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "components/controls/ini_file.h"

namespace qv {

namespace {

// Fixed notation gives a number the 31 characters of the pad's number
// field (sign aside): 31 integer digits, or "0." and 29 decimals, which hold
// all 15 significant digits of a number from 1E-15 on. Beyond either end
// the number is written with an exponent. A number and its negation are
// written alike.
constexpr int kFixedLowestExponent = -15;
constexpr int kFixedHighestExponent = 30;

}  // namespace

TWZNumPadEngine::TWZNumPadEngine(QChar decimalSeparator) : separator_(decimalSeparator) {}

void TWZNumPadEngine::setText(const QString& text) {
    // A text given or typed is the value from now on.
    hasResult_ = false;
    showText(text);
}

void TWZNumPadEngine::showText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    if (OnChange) OnChange();
}

long double TWZNumPadEngine::wideValue() const {
    if (state_ == Error) return 0;
    if (hasResult_) return result_;
    const QString t = text_.trimmed();
    if (t.isEmpty()) return 0;
    QString normal = t;
    normal.replace(separator_, QLatin1Char('.'));
    bool ok = false;
    const double v = normal.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1'不是有效的数值").arg(t));
    // Read again in the wide float the arithmetic runs in, so that 99.99
    // carries no error a double's last digit would show in 100 - 99.99.
    std::istringstream in(normal.toStdString());
    in.imbue(std::locale::classic());
    long double wide = 0;
    in >> wide;
    return in.fail() ? static_cast<long double>(v) : wide;
}

double TWZNumPadEngine::GetValue() const { return static_cast<double>(wideValue()); }

QString TWZNumPadEngine::formatValue(long double value, QChar separator) {
    const double v = static_cast<double>(value);
    if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
    // Rounded to 15 significant digits, all a double holds reliably, so that
    // 1234.56 + 0.01 shows 1234.57 and not the binary tail of the sum.
    const QString rounded = QString::number(std::fabs(v), 'e', 14);
    const int e = int(rounded.indexOf(QLatin1Char('e')));
    const int exponent = rounded.mid(e + 1).toInt();
    QString digits = rounded.left(e);
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    QString s;
    if (exponent < kFixedLowestExponent || exponent > kFixedHighestExponent) {
        // Fixed notation has no room for the 15 digits: 1E-18,
        // 3.33333333333333E-19, -1.5E31.
        s = digits.left(1);
        if (digits.size() > 1) s += QLatin1Char('.') + digits.mid(1);
        s += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        s = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        s = digits + QString(exponent + 1 - int(digits.size()), QLatin1Char('0'));
    } else {
        s = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    if (v < 0) s.prepend(QLatin1Char('-'));
    s.replace(QLatin1Char('.'), separator);
    return s;
}

void TWZNumPadEngine::SetValue(long double value) {
    // The display shows the value rounded; the value itself goes on whole
    // as the next operand, so 1 / 3 * 3 gives 1 and not 0.999999999999999.
    result_ = value;
    hasResult_ = std::isfinite(static_cast<double>(value));
    showText(formatValue(value, separator_));
}

void TWZNumPadEngine::startEntry() {
    if (state_ == Ready) {
        state_ = Entering;
        setText(QStringLiteral("0"));
    }
}

void TWZNumPadEngine::clear() {
    state_ = Ready;
    pending_ = QLatin1Char('=');
    setText(QStringLiteral("0"));
}

void TWZNumPadEngine::startFresh() {
    state_ = Ready;
    pending_ = QLatin1Char('=');
}

bool TWZNumPadEngine::process(QChar ch) {
    const QChar c = ch.toUpper();
    if (state_ == Error && c != QLatin1Char('C')) return false;
    if (c == separator_) {
        startEntry();
        if (!text_.contains(separator_)) setText(text_ + separator_);
        return false;
    }
    if (c.isDigit() && c.unicode() < 0x80) {
        startEntry();
        QString t = text_ == QLatin1String("0") ? QString() : text_;
        if (!t.contains(QLatin1Char('E'))) t += c;
        setText(t);
        return false;
    }
    if (c == QLatin1Char('C')) {
        clear();
        return false;
    }
    if (c == QLatin1Char('_')) {
        SetValue(-wideValue());
        return false;
    }
    if (c.unicode() == 8) {
        startEntry();
        if (text_.size() == 1 || (text_.size() == 2 && text_.startsWith(QLatin1Char('-'))))
            setText(QStringLiteral("0"));
        else
            setText(text_.left(text_.size() - 1));
        return false;
    }
    static const QString operators = QStringLiteral("=/*+-%\r");
    if (!operators.contains(c)) return false;

    if (state_ == Entering) {
        state_ = Ready;
        long double x = wideValue();
        if (c == QLatin1Char('%')) {
            if (pending_ == QLatin1Char('*') || pending_ == QLatin1Char('/'))
                x = x / 100;
            else if (pending_ == QLatin1Char('+') || pending_ == QLatin1Char('-'))
                x = accumulator_ * x / 100;
        }
        bool applied = true;
        long double result = 0;
        switch (pending_.unicode()) {
            case '*': result = accumulator_ * x; break;
            case '+': result = accumulator_ + x; break;
            case '-': result = accumulator_ - x; break;
            case '/':
                if (x != 0)
                    result = accumulator_ / x;
                else
                    result = NAN;
                break;
            default: applied = false; break;
        }
        if (applied) {
            // Division by zero and results beyond the number range alike.
            if (!std::isfinite(static_cast<double>(result))) {
                state_ = Error;
                setText(QStringLiteral("Error"));
            } else {
                SetValue(result);
            }
        }
    }
    pending_ = c;
    accumulator_ = wideValue();
    return c.unicode() == 13 && state_ == Ready;
}

}  // namespace qv
