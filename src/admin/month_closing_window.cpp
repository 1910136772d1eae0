/*
 * Shows the one month that can be closed or reopened and runs that job when the user confirms. The
 * base class builds the layout and handles the buttons; each derived window supplies the month
 * through FormActivate and the job through run. The two edits carry the month from display to job:
 * showMonth writes them and the confirm click reads them back. A MonthClosing is created for each
 * use, so the database alone holds state between calls.
 */
#include "admin/month_closing_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/admin_form_parts_ui.h"
#include "foundation/database_wait.h"
#include "foundation/session.h"

namespace qv {

TFrmMonthStatBase::TFrmMonthStatBase(Database& database, const QString& caption, const QString& notice,
                                     QWidget* parent)
    : TFrmBaseD(parent), db_(database), caption_(caption) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("月结年度"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("月结月份"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EditYear = new QLineEdit(this);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditMonth = new QLineEdit(this);
    EditMonth->setObjectName(QStringLiteral("EditMonth"));
    // Disabled, not merely read-only in look: the click takes its month from these texts, so
    // typing here would choose another month to close or reopen.
    for (QLineEdit* e : {EditYear, EditMonth}) {
        e->setEnabled(false);
        e->setFixedWidth(100);
    }
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(EditYear, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EditMonth, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    Memo1 = addNotice(this, layout, QStringLiteral("Memo1"), notice, QSize(380, 120));
    ProgressBar1 = addProgressBar(this, layout, QStringLiteral("ProgressBar1"));
    const auto buttons = addButtonRow(
        this, layout, {{QStringLiteral("BitBtn1"), QStringLiteral("确定")}, {QStringLiteral("BitBtn2"), QStringLiteral("取消")}});
    BitBtn1 = buttons.at(0);
    BitBtn2 = buttons.at(1);
    BitBtn1->setDefault(true);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmMonthStatBase::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmMonthStatBase::BitBtn2Click);
}

// Fills the month before setting the focus, because showMonth decides whether BitBtn1 is enabled.
void TFrmMonthStatBase::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(caption_);
    FormActivate();
    if (BitBtn1->isEnabled()) BitBtn1->setFocus();
}

// Another window may have closed or reopened a month meanwhile, so each activation reads it again.
// Activations before initialisation are skipped, as InitForm fills the month itself.
bool TFrmMonthStatBase::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isInitialised()) FormActivate();
    return TFrmBaseD::event(e);
}

// No month, or one that gives no valid date (month 0 or 13, say), blanks both edits and disables
// BitBtn1.
void TFrmMonthStatBase::showMonth(const std::optional<YearMonth>& ym) {
    const bool valid = ym && ym->first().isValid();
    EditYear->setText(valid ? QString::number(ym->year) : QString());
    EditMonth->setText(valid ? QString::number(ym->month) : QString());
    BitBtn1->setEnabled(valid);
}

// Texts "2024" and "3" give March 2024. Blank edits convert to 0 and 0, which is no valid date, so
// nothing runs.
void TFrmMonthStatBase::BitBtn1Click() {
    const YearMonth ym{EditYear->text().toInt(), EditMonth->text().toInt()};
    if (!ym.first().isValid()) return;
    setCursor(Qt::WaitCursor);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    MonthClosing closing(db_);
    // The close holds the user interface; its window keeps painting.
    KeepPainting painting(db_);
    // The job runs within this call, so the callback may hold painting by reference. repaint draws
    // the bar at once instead of waiting for the event loop.
    run(closing, ym, [this, &painting](int percent) {
        ProgressBar1->setValue(percent);
        ProgressBar1->repaint();
        painting.turn();
    });
    unsetCursor();
    ProgressBar1->hide();
    accept();
}

void TFrmMonthStatBase::BitBtn2Click() { reject(); }

TFrmMonthStat::TFrmMonthStat(Database& database, QWidget* parent)
    : TFrmMonthStatBase(database, QStringLiteral("月结"),
                        QStringLiteral("请注意：\n"
                                       "\n"
                                       "   月结必须从建帐日期的当月开始,每月一次。\n"
                                       "   月结时必须确定录入本月所有数据，并关闭所有窗口。\n"
                                       "   月结后不要再录入本月数据，因此在结帐前，应首先检\n"
                                       "查本期发生的业务是否都已经入帐。"),
                        parent) {}

// With no month closed yet, the start date of the books decides which month is offered.
void TFrmMonthStat::FormActivate() {
    showMonth(MonthClosing(db_).offered(session().BooksStartDate.date()));
}

void TFrmMonthStat::run(MonthClosing& closing, const YearMonth& ym, const Progress& progress) {
    closing.close(ym, progress);
}

TFrmMonthStatRe::TFrmMonthStatRe(Database& database, QWidget* parent)
    : TFrmMonthStatBase(database, QStringLiteral("反月结"),
                        QStringLiteral("\n"
                                       "请注意：\n"
                                       "   反月结时必须停止所有的业务操作，并关闭所有窗口。\n"
                                       "   反月结后可以继续录入本月数据，恢复到没有月结前的\n"
                                       "状态。"),
                        parent) {}

// An empty result, when no month is closed, passes straight to showMonth.
void TFrmMonthStatRe::FormActivate() { showMonth(MonthClosing(db_).lastClosed()); }

void TFrmMonthStatRe::run(MonthClosing& closing, const YearMonth& ym, const Progress& progress) {
    closing.undo(ym, progress);
}

}  // namespace qv
