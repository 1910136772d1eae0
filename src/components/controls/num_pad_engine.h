#pragma once

#include <QChar>
#include <QString>
#include <functional>

namespace qv {

// The calculator pad's arithmetic: operators take effect in the order typed
// (2 + 3 * 4 = gives 20), "%" works on the accumulator, "_" changes the
// sign, back-space (8) removes the last character and Enter (13) completes
// the calculation and asks to accept. A result that is no finite number
// shows "Error", which only "C" clears.
class TWZNumPadEngine {
public:
    enum State { Ready = 0, Entering = 1, Error = 2 };

    explicit TWZNumPadEngine(QChar decimalSeparator = QLatin1Char('.'));

    State state() const { return state_; }
    QString text() const { return text_; }
    // A different text runs OnChange. The text is the value from then on.
    void setText(const QString& text);
    QChar pendingOperator() const { return pending_; }
    long double accumulator() const { return accumulator_; }
    QChar decimalSeparator() const { return separator_; }

    // The shown number: the whole value of a result (not its rounded text),
    // else the text as a number; 0 when empty or in error; a text that is no
    // number raises EConvertError.
    double GetValue() const;
    // The value rounded to 15 significant digits, trailing zeros and
    // separator dropped, in fixed notation from 1E-15 up to below 1E31
    // ("0.333333333333333", "123456789012346000") and with an exponent
    // beyond ("1E-18", "3.33333333333333E-19", "-1.5E31"); zero is "0". The
    // display shows this text and keeps the value whole for the next
    // operation. The number edit takes the pad's value through formatValue
    // as well.
    void SetValue(long double value);
    static QString formatValue(long double value, QChar separator = QLatin1Char('.'));

    // Feeds one character; true when it was Enter completing a calculation
    // (the pad then accepts).
    bool process(QChar c);
    // The state a pad opened on a non-zero value starts from.
    void startFresh();

    std::function<void()> OnChange;

private:
    // GetValue in the 80-bit float of the arithmetic.
    long double wideValue() const;
    // Shows a text without forgetting the result behind it.
    void showText(const QString& text);
    void startEntry();
    void clear();

    State state_ = Ready;
    QString text_ = QStringLiteral("0");
    QChar pending_ = QLatin1Char('=');
    long double accumulator_ = 0;
    QChar separator_;
    // The whole value of the result on display, while it is on display.
    long double result_ = 0;
    bool hasResult_ = false;
};

}  // namespace qv
