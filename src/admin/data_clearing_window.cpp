/*
 * Builds the data clearing window and turns the chosen radio button into one call on DataClearing.
 * The constructor lays out the widgets, and InitForm puts the focus on the cancel button.
 * BitBtn1Click runs the chosen clearing to its end inside the click, feeding the progress bar
 * through a callback. The window closes as accepted only when data were really cleared.
 */
#include "admin/data_clearing_window.h"

#include "admin/admin_form_parts_ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

TFrmClearData::TFrmClearData(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* panel = new QVBoxLayout(Panel1);
    Radio1 = new QRadioButton(QStringLiteral("清理全部数据资料(包括基础资料和业务数据)"), Panel1);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    // The full clearing is preset. The three buttons share the parent Panel1, so Qt keeps them
    // exclusive and checking another one releases this.
    Radio1->setChecked(true);
    Radio2 = new QRadioButton(QStringLiteral("清理全部业务数据(仅业务数据)"), Panel1);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    Radio3 = new QRadioButton(QStringLiteral("清理到指定年月的业务数据(已经月结的数据)"), Panel1);
    Radio3->setObjectName(QStringLiteral("Radio3"));
    panel->addWidget(Radio1);
    panel->addWidget(Radio2);
    panel->addWidget(Radio3);
    auto* fields = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("年份："), Panel1);
    EditYear = new QLineEdit(Panel1);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    Label4 = new QLabel(QStringLiteral("(4位-yyyy)"), Panel1);
    Label3 = new QLabel(QStringLiteral("月份："), Panel1);
    EditMonth = new QLineEdit(Panel1);
    EditMonth->setObjectName(QStringLiteral("EditMonth"));
    Label5 = new QLabel(QStringLiteral("(2位-mm)"), Panel1);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(EditYear, 0, 1);
    fields->addWidget(Label4, 0, 2);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(EditMonth, 1, 1);
    fields->addWidget(Label5, 1, 2);
    panel->addLayout(fields);
    // The clearing up to a month is built but not offered.
    for (QWidget* w : std::initializer_list<QWidget*>{Radio3, Label2, EditYear, Label4, Label3, EditMonth, Label5})
        w->setVisible(false);
    layout->addWidget(Panel1);

    ProgressBar1 = addProgressBar(this, layout, QStringLiteral("ProgressBar1"));
    Label1 = new QLabel(QStringLiteral("注意：  清理数据前请先备份数据。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    layout->addWidget(Label1);

    const auto buttons = addButtonRow(
        this, layout, {{QStringLiteral("BitBtn1"), QStringLiteral("确定")}, {QStringLiteral("BitBtn2"), QStringLiteral("取消")}});
    BitBtn1 = buttons.at(0);
    BitBtn2 = buttons.at(1);
    // The tab order begins on "取消".
    setTabOrder(BitBtn2, BitBtn1);
    setTabOrder(BitBtn1, Radio1);
    setTabOrder(Radio1, Radio2);
    bindFormKeys(EditYear);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmClearData::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmClearData::BitBtn2Click);
}

void TFrmClearData::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("清理数据"));
    // Set after the base class has done its own setup, so that Enter or Space pressed too early
    // meets the cancel button and not the clearing.
    BitBtn2->setFocus();
}

// Enter in the year field moves on to the month instead of reaching the base class; returning true
// marks the key as used up. Other keys and fields get the base handling.
bool TFrmClearData::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (source == EditYear && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        EditMonth->setFocus();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmClearData::BitBtn1Click() {
    setCursor(Qt::WaitCursor);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The clearing holds the event loop until it returns, so a plain update would not be painted
    // in time; repaint draws each step at once.
    const Progress progress = [this](int percent) {
        ProgressBar1->setValue(percent);
        ProgressBar1->repaint();
    };
    // Lives only for this click. The branches below end in one flag, and for the clearing up to a
    // month both Refused and Failed count as not cleared.
    DataClearing clearing(db_);
    bool cleared = false;
    if (Radio1->isChecked())
        cleared = clearing.clearAll(progress);
    else if (Radio2->isChecked())
        cleared = clearing.clearBusinessData(progress);
    else
        cleared = clearing.clearUpTo(EditYear->text(), EditMonth->text(), progress) == DataClearing::Outcome::Cleared;
    unsetCursor();
    ProgressBar1->hide();
    // After a refusal or a failure the window stays open with its choices, so the user can try
    // again or cancel.
    if (cleared) accept();
}

void TFrmClearData::BitBtn2Click() { reject(); }

}  // namespace qv
