#pragma once

#include <QColor>
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "components/controls/wz_date.h"
#include "components/controls/wz_trans_control_widget.h"

class QMenu;
class QSpinBox;

namespace qv {

// Colours of a calendar; a change repaints the calendar that owns them.
class TWZCalendarColors : public QObject {
    Q_OBJECT
public:
    enum Index { Titles, WeekEnd, Inactive, InactiveWeekEnd, Select };

    explicit TWZCalendarColors(QWidget* owner);

    QColor color(Index i) const { return colors_[i]; }
    void setColor(Index i, const QColor& c);
    // Copies another colour set; anything else raises EConvertError "错误提示".
    void Assign(const QObject* source);

private:
    QWidget* owner_;
    QColor colors_[5];
};

enum TCalendarOption {
    coFullDisplay = 0x1,
    coShowPopups = 0x2,
    coMonthSwitch = 0x4,
    coCancelIfOut = 0x8,
    coShowWeeks = 0x10,
    coShowToday = 0x20,
    coShowTodayBtn = 0x40,
};
Q_DECLARE_FLAGS(TCalendarOptions, TCalendarOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCalendarOptions)

enum TCalendarBevelStyle { bsNone, bsLowered, bsRaised };
enum TSelectStyle { ssNone, ssFrame, ssOval };

// One month of a TWZCalendarDate with a title, previous and next buttons, a
// weekday header, optional week numbers and an optional today strip. Page
// Up/Down step a month (with Ctrl a year), Home goes to today, the arrows
// move a day or a week, Enter accepts and Esc cancels. A press on the title's
// month opens the month menu, on its year the year spin.
class TWZCustomCalendar : public TWzTransControl {
    Q_OBJECT
public:
    explicit TWZCustomCalendar(QWidget* parent = nullptr, std::function<QDate()> today = nullptr);
    ~TWZCustomCalendar() override;

    TWZCalendarDate& Date() { return *date_; }
    const TWZCalendarDate& Date() const { return *date_; }
    TWZCalendarColors* Colors() { return colors_; }

    TCalendarOptions Options() const { return options_; }
    void setOptions(TCalendarOptions options);
    TCalendarBevelStyle Bevel() const { return bevel_; }
    void setBevel(TCalendarBevelStyle b);
    bool SingleBorder() const { return singleBorder_; }
    void setSingleBorder(bool on);
    TSelectStyle SelectStyle() const { return selectStyle_; }
    void setSelectStyle(TSelectStyle s);
    QString TodayCaption() const { return todayCaption_; }
    void setTodayCaption(const QString& caption);

    // Metrics of the last layout.
    int rowHeight() const { return ensureMetrics(), rowH_; }
    int unitWidth() const { return ensureMetrics(), unitW_; }
    int horizontalOffset() const { return ensureMetrics(), hOffset_; }
    int weekColumnWidth() const { return ensureMetrics(), weekW_; }
    int borderWidth() const { return singleBorder_ ? 2 : 0; }

    // Areas: 1 previous button, 2 next button, 3 today strip, 4 the title's
    // month, 5 its year.
    QRect partRect(int part) const;
    QRect gridRect() const;
    QRect cellRect(int cell) const;
    QRect headerCellRect(int column) const;
    QRect weekRect(int row) const;
    // The cell under a point, -1 outside the grid.
    int cellAt(const QPoint& p) const;
    // The part under a point, 0 for none.
    int partAt(const QPoint& p) const;
    QString titleText() const;
    int trackingMode() const { return tracking_; }
    QMenu* monthMenu() const { return monthMenu_; }
    QSpinBox* yearSpin() const { return yearSpin_; }
    // Ends the year spin: the date takes its year (commit) or the calendar
    // cancels.
    void closeYearSpin(bool commit);

    virtual void DoAccept();
    virtual void DoCancel();

signals:
    void accepted();
    void cancelled();
    void valueChanged();

protected:
    // Row height, unit width and offsets for the given size.
    virtual void computeMetrics();
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The metrics follow the size at once, also while the control is
    // hidden (a hidden widget hears of its new size only when shown).
    void ensureMetrics() const;

    int rowH_ = 0, unitW_ = 0, hOffset_ = 0, weekW_ = 0;
    QSize metricsSize_;

private:
    void dateChanged();
    void openMonthMenu();
    void openYearSpin();
    QColor dayColour(int cell) const;
    QFont boldFont() const;

    std::unique_ptr<TWZCalendarDate> date_;
    TWZCalendarColors* colors_;
    TCalendarOptions options_ = coShowPopups;
    TCalendarBevelStyle bevel_ = bsRaised;
    bool singleBorder_ = false;
    TSelectStyle selectStyle_ = ssFrame;
    QString todayCaption_;
    int tracking_ = 0;
    int downCell_ = -1;
    int hoverCell_ = -1;
    int hoverPart_ = 0;
    bool insideTracked_ = false;
    QMenu* monthMenu_ = nullptr;
    QSpinBox* yearSpin_ = nullptr;
};

// The placeable calendar, 141 x 155 when made.
class TWZCalendar : public TWZCustomCalendar {
    Q_OBJECT
public:
    explicit TWZCalendar(QWidget* parent = nullptr, std::function<QDate()> today = nullptr);
};

// The calendar as a borderless pop-up under an in-house edit; it sizes
// itself from its font and gives the focus back to its caller when it
// accepts or cancels, or when it loses the focus.
class TWZDatePad : public TWZCustomCalendar {
    Q_OBJECT
public:
    explicit TWZDatePad(QWidget* owner, std::function<QDate()> today = nullptr);

    QWidget* Caller() const { return caller_; }
    void setCaller(QWidget* caller) { caller_ = caller; }
    // Opens at (x + 1, y + 1) of the caller's client area, moved up or left
    // to stay on the caller's screen.
    void Popup(int x, int y);
    // The pad's own size for its font.
    QSize padSize() const;

    void DoAccept() override;
    void DoCancel() override;

protected:
    void computeMetrics() override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void giveBackFocus();

    QPointer<QWidget> caller_;
    QWidget* owner_;
};

}  // namespace qv
