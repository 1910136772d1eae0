/*
 * Shows the activity log in a read-only grid and purges a range of it. The opening of the form,
 * the query button and the purge all end in run(), which turns the filters into a Condition, opens
 * the dataset with its first rows and lets the scheduler fetch the rest. The model and the
 * scheduler share that one dataset, so the steps have to be stopped before it is reopened or
 * closed.
 */
#include "admin/activity_log_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "admin/activity_log.h"
#include "admin/admin_form_parts_ui.h"
#include "components/controls/wz_date_edit_widget.h"
#include "foundation/dataset_model.h"
#include "foundation/session.h"
#include "foundation/messages.h"
#include "foundation/sql_dataset.h"
#include "foundation/step_scheduler.h"
#include "shell/base_cond_dialog.h"

namespace qv {

namespace {
// The fill flag is needed because a child widget does not by itself paint its palette's
// background. The palette is changed as a copy and set back, since palette() gives no write
// access.
void paint(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Window) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}
}  // namespace

TFrmLog::TFrmLog(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    auto* filters = new QHBoxLayout(panel);
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    const auto date = [panel](const char* name) {
        auto* d = new TWZDateEdit(panel);
        d->setObjectName(QString::fromLatin1(name));
        return d;
    };
    Date1 = date("Date1");
    Date2 = date("Date2");
    CmbName = new QComboBox(panel);
    CmbName->setObjectName(QStringLiteral("CmbName"));
    CmbName->setEditable(true);
    CmbName->setMinimumWidth(110);
    BitBtn2 = new QPushButton(QStringLiteral("查询"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("清理日志"), panel);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    filters->addWidget(new QLabel(QStringLiteral("模块名称："), panel));
    filters->addWidget(Edit1);
    filters->addWidget(new QLabel(QStringLiteral("日期：从"), panel));
    filters->addWidget(Date1);
    filters->addWidget(new QLabel(QStringLiteral("到"), panel));
    filters->addWidget(Date2);
    filters->addWidget(new QLabel(QStringLiteral("用户名："), panel));
    filters->addWidget(CmbName);
    filters->addWidget(BitBtn2);
    filters->addWidget(BitBtn3);
    layout->addWidget(panel);

    ADOQueryLog = new SqlDataSet(this);
    // The rows after the first step are read from the event loop.
    steps_ = new StepScheduler(*ADOQueryLog, this);
    // Later steps have no caller in this class that could catch an error, so a failure arrives as
    // a signal and its text is shown.
    connect(steps_, &StepScheduler::failed, this, [](const QString& text) { messages().error(text); });
    model_ = new DataSetModel(ADOQueryLog, this);
    model_->setReadOnly(true);
    model_->setColumns({{QStringLiteral("UseCode"), QStringLiteral("操作员"), 116},
                        {QStringLiteral("IntoTime"), QStringLiteral("时 间"), 147},
                        {QStringLiteral("ModuleCode"), QStringLiteral("模块名称"), 215}});
    DBGridEh1 = addReadOnlyGrid(this, QStringLiteral("DBGridEh1"), model_);
    // The same widths as in setColumns, set again on the view because a QTableView keeps column
    // widths in its own header. Change both together.
    DBGridEh1->setColumnWidth(0, 116);
    DBGridEh1->setColumnWidth(1, 147);
    DBGridEh1->setColumnWidth(2, 215);
    paint(DBGridEh1, QColor(242, 228, 185), QPalette::Button);
    layout->addWidget(DBGridEh1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    bottom->addWidget(BitBtn1);
    layout->addLayout(bottom);
    paint(this, QColor(220, 232, 251));
    paint(panel, QColor(220, 232, 251));
    resize(720, 460);

    connect(BitBtn2, &QPushButton::clicked, this, &TFrmLog::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmLog::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLog::reject);
    // finished is emitted whether the dialog ends by accept, reject or done. The steps stop first,
    // so none of them reads a dataset that is already closed.
    connect(this, &QDialog::finished, this, [this] {
        steps_->stop();
        ADOQueryLog->close();
    });
}

// The dataset and the model are children created before the grid, and Qt deletes children in that
// order. Taking the model off here keeps the grid from holding on to it while they go.
TFrmLog::~TFrmLog() { DBGridEh1->setModel(nullptr); }

void TFrmLog::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("操作日志"));
    resetDates();
    CmbName->clear();
    CmbName->addItems(ActivityLog::userNames(db_));
    // Filling an empty drop-down selects its first entry. Index and text are cleared so that the
    // next query does not pass that name as a user filter nobody chose.
    CmbName->setCurrentIndex(-1);
    CmbName->setEditText(QString());
    run({}, {});
}

// The default range is the current month so far: on the 17th it runs from the 1st to the 17th.
void TFrmLog::resetDates() {
    const QDate today = QDate::currentDate();
    Date1->setDate(QDate(today.year(), today.month(), 1));
    Date2->setDate(today);
}

// The old steps stop before the dataset is reopened, and the new ones start only once open() has
// read the first step. If open() throws, start() is not reached and the scheduler stays stopped.
void TFrmLog::run(const QString& module, const QString& user) {
    const Condition c = ActivityLog::condition(Date1->date(), Date2->date(), module, user);
    steps_->stop();
    ActivityLog::open(*ADOQueryLog, db_, c);
    steps_->start();
}

void TFrmLog::BitBtn2Click() {
    if (!acceptDateRange(Date1, Date2)) return;
    run(Edit1->text(), CmbName->currentText());
}

void TFrmLog::BitBtn3Click() {
    // A purge of a range that ends before it starts would delete nothing and
    // still clear the filter as if it had.
    if (!acceptDateRange(Date1, Date2)) return;
    // Has to come before resetDates(), which overwrites the two dates the purge takes its range
    // from.
    ActivityLog::purge(db_, Date1->date(), Date2->date());
    resetDates();
    run({}, {});
}

}  // namespace qv
