#include "components/controls/date_choice_dialog.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>

#include "components/controls/text_metrics_ui.h"
#include "components/controls/wz_panel_widget.h"
#include "foundation/common.h"

namespace qv {

TFrmSetQueryDate::TFrmSetQueryDate(QWidget* parent, std::function<void(const QString&)> writeField)
    : TFrmDlgBase(parent), writeField_(std::move(writeField)) {
    setObjectName(QStringLiteral("FrmSetQueryDate"));
    setWindowTitle(QStringLiteral("选择日期"));
    resize(359, 249);
    PnlTop()->hide();

    calendar_ = new QCalendarWidget(body());
    calendar_->setObjectName(QStringLiteral("MonthCalendar"));
    calendar_->setFont(libraryFontPixels(16));
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);
    // A double click on a day (the calendar reports it as activation).
    connect(calendar_, &QCalendarWidget::activated, this, [this] { MonthCalendarDblClick(); });
}

void TFrmSetQueryDate::showEvent(QShowEvent* event) {
    TFrmDlgBase::showEvent(event);
    // The calendar always opens on today, not on the cell's current value.
    calendar_->setSelectedDate(QDate::currentDate());
    calendar_->setFocus(Qt::OtherFocusReason);
}

bool TFrmSetQueryDate::FormKeyDown(QKeyEvent* event) {
    if (TFrmDlgBase::FormKeyDown(event)) return true;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        MonthCalendarDblClick();
        return true;
    }
    return false;
}

void TFrmSetQueryDate::MonthCalendarDblClick() {
    chosen_ = calendar_->selectedDate();
    if (writeField_) writeField_(dateText(chosen_));
    accept();
}

// The dialog frees itself once closed; its results are read right after
// the modal show, before that happens.
bool TFrmSetQueryDate::chooseDate(QWidget* parent, QDate& chosen) {
    auto* dlg = new TFrmSetQueryDate(parent);
    if (dlg->exec() != QDialog::Accepted || !dlg->chosenDate().isValid()) return false;
    chosen = dlg->chosenDate();
    return true;
}

bool TFrmSetQueryDate::ShowSetQueryDate(QWidget* parent, const std::function<void(const QString&)>& writeField) {
    auto* dlg = new TFrmSetQueryDate(parent, writeField);
    return dlg->exec() == QDialog::Accepted;
}

}  // namespace qv
