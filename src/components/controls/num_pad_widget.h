#pragma once

#include <QWidget>
#include <functional>

#include "components/controls/num_pad_engine.h"

namespace qv {

// The drop-down calculator of the in-house edit: 19 buttons of 20 x 20 on a
// 4 x 5 grid ("=" two cells wide) over the engine of TWZNumPadEngine. It
// hands its display text to the edit on every change (OnChange), accepts on
// Enter after a completed calculation and cancels on Esc with nothing
// entered or when it loses the focus.
class TWZNumPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 84;
    static constexpr int kHeight = 104;
    static constexpr int kNone = 19;

    explicit TWZNumPad(QWidget* owner);

    TWZNumPadEngine& engine() { return engine_; }
    QString Text() const { return engine_.text(); }
    void setText(const QString& text) { engine_.setText(text); }
    double GetValue() const { return engine_.GetValue(); }
    void SetValue(double value) { engine_.SetValue(value); }

    // Opens with the right edge at x + 1 and the top at y + 1 of the owner's
    // client area, moved up or left to stay on the owner's screen.
    void Popup(int x, int y);
    void Accept();
    void Cancel();

    // Button under a point of the pad (kNone outside the buttons).
    static int buttonAt(const QPoint& p);
    static QRect buttonRect(int index);
    static QString buttonLabel(int index);
    // The character a button sends to the engine.
    QChar buttonChar(int index) const;
    // The button a key lights (kNone for none).
    static int buttonOfKey(QChar c);

    int hotButton() const { return hot_; }
    int pressedButton() const { return pressed_; }

    std::function<void()> OnAccept;
    std::function<void()> OnCancel;
    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void send(QChar c);

    TWZNumPadEngine engine_;
    QWidget* owner_;
    int hot_ = kNone;
    int pressed_ = kNone;
    bool inside_ = false;
};

// Where a pop-up of the given size stands when it opens at `topLeft` (screen
// coordinates): moved up and left by any overflow past the bottom and right
// edges of the screen that holds `anchor`.
QPoint fitOnScreen(const QPoint& topLeft, const QSize& size, const QWidget* anchor);

}  // namespace qv
