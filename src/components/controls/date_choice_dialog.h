#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "components/controls/dialog_base_ui.h"

class QCalendarWidget;

namespace qv {

// The one-date dialog "选择日期" of the grids' date and date-time cells: a
// month calendar that opens on today; a double click on a day or Enter picks
// the date, Esc or the close box leaves without one.
class TFrmSetQueryDate : public TFrmDlgBase {
    Q_OBJECT
public:
    // `writeField` receives the picked date as date text ("yyyy-MM-dd", no time
    // of day, also for date-time fields). The grid's writer first puts its
    // dataset into edit state unless it is already editing or inserting.
    explicit TFrmSetQueryDate(QWidget* parent = nullptr,
                              std::function<void(const QString&)> writeField = {});

    QCalendarWidget* MonthCalendar() const { return calendar_; }
    // The picked date; null until a pick.
    QDate chosenDate() const { return chosen_; }

    // Shows the dialog modally. True and `chosen` set when a date is picked;
    // false and `chosen` untouched otherwise.
    static bool chooseDate(QWidget* parent, QDate& chosen);
    // Shows the dialog modally for a cell: on a pick, hands the date text to
    // `writeField`. True when a date was picked.
    static bool ShowSetQueryDate(QWidget* parent, const std::function<void(const QString&)>& writeField);

protected:
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void MonthCalendarDblClick();

    QCalendarWidget* calendar_ = nullptr;
    std::function<void(const QString&)> writeField_;
    QDate chosen_;
};

}  // namespace qv
