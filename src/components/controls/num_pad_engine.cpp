#include "components/controls/num_pad_engine.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "components/controls/ini_file.h"

namespace qv {

TWZNumPadEngine::TWZNumPadEngine(QChar decimalSeparator) : separator_(decimalSeparator) {}

void TWZNumPadEngine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    if (OnChange) OnChange();
}

long double TWZNumPadEngine::wideValue() const {
    const QString t = text_.trimmed();
    if (t.isEmpty() || state_ == Error) return 0;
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
    if (!std::isfinite(v)) return QStringLiteral("0");
    // Rounded to 15 significant digits, all a double holds reliably, so that
    // 1234.56 + 0.01 shows 1234.57 and not the binary tail of the sum; then
    // written out without exponent, with 16 decimals at most.
    const QString rounded = QString::number(v, 'e', 14);
    const int exponent = rounded.mid(rounded.indexOf(QLatin1Char('e')) + 1).toInt();
    QString s = QString::number(rounded.toDouble(), 'f', std::clamp(14 - exponent, 0, 16));
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), separator);
    return s;
}

void TWZNumPadEngine::SetValue(long double value) { setText(formatValue(value, separator_)); }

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
        SetValue(-static_cast<long double>(GetValue()));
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
