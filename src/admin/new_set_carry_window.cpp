/*
 * Two modal-style windows gather the input for starting a new account set and hand it to
 * NewSetCarry. The shared base lays out the form, runs the job and steers the focus; each derived
 * window supplies its own first row, the input that row holds and the field where typing begins. A
 * derived constructor has to call build() before InitForm() runs, because the inputs are created
 * there. The window closes as accepted only when the set was created; after a refusal or failure
 * it stays open with what was typed.
 */
#include "admin/new_set_carry_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "admin/admin_form_parts_ui.h"
#include "components/controls/wz_date_edit_widget.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

// The layout is left to build(): a virtual call made here would not reach the derived firstRow().
TFrmNewSetBase::TFrmNewSetBase(NewSetInput::Job job, const QString& caption, QWidget* parent)
    : TFrmBaseD(parent), job_(job), caption_(caption) {}

// Called from the derived constructor's body, where firstRow() already resolves to the derived
// class and creates its input.
void TFrmNewSetBase::build(const QString& codeLabel, const QString& note) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    EditCode = new QLineEdit(this);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    grid->addWidget(firstRow(), 0, 0, 1, 2);
    grid->addWidget(new QLabel(codeLabel, this), 1, 0);
    grid->addWidget(EditCode, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("新帐套名称:"), this), 2, 0);
    grid->addWidget(EditName, 2, 1);
    layout->addLayout(grid);

    Memo1 = addNotice(this, layout, QStringLiteral("Memo1"), note, QSize(400, 110));
    Pb1 = addProgressBar(this, layout, QStringLiteral("Pb1"));
    const auto buttons = addButtonRow(
        this, layout, {{QStringLiteral("BitBtn1"), QStringLiteral("确定")}, {QStringLiteral("BitBtn2"), QStringLiteral("取消")}});
    BitBtn1 = buttons.at(0);
    BitBtn2 = buttons.at(1);
    BitBtn1->setDefault(true);
    BitBtn2->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmNewSetBase::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmNewSetBase::BitBtn2Click);
}

void TFrmNewSetBase::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(caption_);
    firstFocus()->setFocus();
}

// The isInitialised() check keeps an early activation from moving the focus before InitForm() has
// set the window up.
bool TFrmNewSetBase::event(QEvent* e) {
    // Back from a refusal: the focus goes to the input it concerns.
    if (e->type() == QEvent::WindowActivate && isInitialised()) {
        (refusedInput_ ? refusedInput_ : firstFocus())->setFocus();
        // Used once: a later activation, such as returning from another program, goes to
        // firstFocus() again.
        refusedInput_ = nullptr;
    }
    return TFrmBaseD::event(e);
}

void TFrmNewSetBase::BitBtn1Click() {
    // The start date of the new set, when the job has one, as the field
    // shows it; refused, the cursor stays in it when the window is back.
    if (!settleDateFields(this)) {
        // Should no widget hold the focus, this is null and event() falls back to firstFocus().
        refusedInput_ = focusWidget();
        return;
    }
    // Fields the job does not use keep their defaults: the year stays empty for a carry, the start
    // date invalid for a year-end.
    NewSetInput input;
    input.job = job_;
    input.code = EditCode->text();
    input.name = EditName->text();
    fillInput(input);
    const Session& s = session();
    NewSetCarry job(DMSystem().ADOAcctConn, s.ConfigDataPath, s.AppPath.isEmpty() ? programFolder() : s.AppPath);
    // The same year closed a second time would make a second set of it.
    const QList<AcctSetRow> earlier = job.carriedAlready(input);
    // The carry gets an empty list, so only a year-end can ask. Two earlier sets A and B with
    // codes 01 and 02 read "A(01)、B(02)". Declining returns with the window open and its input
    // intact.
    if (!earlier.isEmpty()) {
        QStringList names;
        for (const AcctSetRow& r : earlier) names << QStringLiteral("%1(%2)").arg(r.Acctname, r.AcctCode);
        if (!messages().question(QStringLiteral("本帐套%1年度已经年结到帐套%2,是否再次年结？")
                                     .arg(input.year.trimmed(), names.join(QStringLiteral("、"))),
                                 false))
            return;
    }
    setCursor(Qt::WaitCursor);
    // The bar appears with the first report, and repaint() draws each step at once instead of
    // waiting for the event loop.
    const auto outcome = job.run(input, [this](int percent) {
        if (!Pb1->isVisible()) Pb1->show();
        Pb1->setValue(percent);
        Pb1->repaint();
    });
    unsetCursor();
    Pb1->hide();
    if (outcome == NewSetCarry::Outcome::Created) {
        accept();
        return;
    }
    // A failure that names no field comes here too and takes the default branch.
    switch (job.refusedField()) {
    case NewSetCarry::Field::Code:
        refusedInput_ = EditCode;
        break;
    case NewSetCarry::Field::Name:
        refusedInput_ = EditName;
        break;
    default:
        refusedInput_ = firstFocus();
        break;
    }
    // The activation after a message box may come before or after this point; setting the focus
    // now covers the first case, the kept refusedInput_ the second.
    refusedInput_->setFocus();
}

void TFrmNewSetBase::BitBtn2Click() { reject(); }

TFrmYearStat::TFrmYearStat(QWidget* parent)
    : TFrmNewSetBase(NewSetInput::Job::YearEnd, QStringLiteral("年结"), parent) {
    build(QStringLiteral("新帐套编码:"),
          QStringLiteral("请注意：\n"
                         "\n"
                         "    年结将本年度的所有基础数据和期末数据转入新的帐\n"
                         "套,本帐套不再使用,可供查询,因此在结帐前，应首先检\n"
                         "查本期发生的业务是否都已经入帐,并且都已经月结。"));
}

QWidget* TFrmYearStat::firstRow() {
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("年结年度"), row));
    EditYear = new QLineEdit(row);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    // Up to four digits, but an empty or shorter entry also passes, so fillInput() can hand on ""
    // or "20".
    EditYear->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), EditYear));
    l->addWidget(EditYear);
    return row;
}

void TFrmYearStat::InitForm() {
    // The year of the business date, when the window first shows; what the
    // user types afterwards survives a refusal.
    EditYear->setText(QString::number(session().workDay().year()));
    TFrmNewSetBase::InitForm();
}

void TFrmYearStat::fillInput(NewSetInput& input) const { input.year = EditYear->text(); }

// The year is already filled in, so typing starts at the code.
QWidget* TFrmYearStat::firstFocus() { return EditCode; }

TFrmDateStat::TFrmDateStat(QWidget* parent)
    : TFrmNewSetBase(NewSetInput::Job::Carry, QStringLiteral("数据结转新帐套"), parent) {
    build(QStringLiteral("新帐套编码"),
          QStringLiteral("请注意：\n"
                         "\n"
                         "    本帐套目前的所有基础数据和期末数据转入新的帐\n"
                         "套,本帐套不再使用,可供查询,因此在结帐前，应首先检\n"
                         "查本期发生的业务是否都已经入帐。"));
}

QWidget* TFrmDateStat::firstRow() {
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("新建帐日期"), row));
    DtpDate = new TWZDateEdit(row);
    DtpDate->setObjectName(QStringLiteral("DtpDate"));
    l->addWidget(DtpDate);
    l->addWidget(new QLabel(QStringLiteral("(建帐日期在新录入数据开始日期)"), row));
    return row;
}

void TFrmDateStat::InitForm() {
    // Tomorrow by the computer's clock, not the session's business date: opened on 31 December, it
    // proposes 1 January.
    DtpDate->setDate(QDate::currentDate().addDays(1));
    TFrmNewSetBase::InitForm();
}

// Relies on BitBtn1Click() having settled the date field first, so that the date read is the one
// shown.
void TFrmDateStat::fillInput(NewSetInput& input) const { input.startDate = DtpDate->date(); }

QWidget* TFrmDateStat::firstFocus() { return EditName; }

}  // namespace qv
