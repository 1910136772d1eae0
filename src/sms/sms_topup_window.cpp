/*
 * Keeps the list of message credit purchases in NtSendAdd and the dialog that adds or edits one of
 * them. The list window hands its own data set to the dialog, so both work on the same current
 * record. The dialog fills its controls from that record when shown and whenever the record enters
 * insert or edit state, and writes them back in BeforePostData once ValidateData has accepted the
 * numbers. The list reads all rows until a date search is run, after which its statement and
 * parameters both carry the range.
 */
#include "sms/sms_topup_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

#include "components/controls/wz_date_edit_widget.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/sql_dataset.h"
#include "shell/base_cond_dialog.h"

namespace qv {

namespace {

// A typed number: empty is 0; anything else must be a whole finite number
// the account set can hold.
bool readNumber(const QLineEdit* edit, double* out) {
    // Text of blanks alone counts as empty and so reads as 0.
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        *out = 0;
        return true;
    }
    const std::optional<double> v = ParseFigure(text);
    // On failure *out keeps the value the caller gave it.
    if (!v) return false;
    *out = *v;
    return true;
}

}  // namespace

TFrmSmsAddDataEdit::TFrmSmsAddDataEdit(SqlDataSet* data, QWidget* parent) : TFrmBaseDataEdit(parent), data_(data) {
    setObjectName(QStringLiteral("FrmSmsAddDataEdit"));
    setWindowTitle(QStringLiteral("短信充值"));
    auto* outer = new QVBoxLayout(Panel1);
    GroupBox1 = new QGroupBox(QStringLiteral("基本信息"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    DTPAddDate = new TWZDateEdit(GroupBox1);
    DTPAddDate->setObjectName(QStringLiteral("DTPAddDate"));
    EditClerk = new QLineEdit(GroupBox1);
    EditClerk->setObjectName(QStringLiteral("EditClerk"));
    DBEdit1 = new QLineEdit(GroupBox1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit2 = new QLineEdit(GroupBox1);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    EditRemarks = new QLineEdit(GroupBox1);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    DBCheckBox1 = new QCheckBox(QStringLiteral("停用"), GroupBox1);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    // Though hidden, the box is still loaded and written back, so editing a stopped record does
    // not clear its IsStop.
    DBCheckBox1->hide();
    grid->addWidget(new QLabel(QStringLiteral("充值日期："), GroupBox1), 0, 0);
    grid->addWidget(DTPAddDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("经办人："), GroupBox1), 0, 2);
    grid->addWidget(EditClerk, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("充值条数："), GroupBox1), 1, 0);
    grid->addWidget(DBEdit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("充值金额："), GroupBox1), 1, 2);
    grid->addWidget(DBEdit2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备注:"), GroupBox1), 2, 0);
    grid->addWidget(EditRemarks, 2, 1, 1, 3);
    outer->addWidget(GroupBox1);
    for (QWidget* w : {static_cast<QWidget*>(DTPAddDate), static_cast<QWidget*>(EditClerk),
                       static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2),
                       static_cast<QWidget*>(EditRemarks)})
        bindFormKeys(w);

    // Every record the dialog starts or moves to is shown: a new one after
    // "保存增加" or a navigator move.
    if (data_) {
        // Changes before the dialog is visible are passed over because showEvent does the first
        // load. Passing this as context ends the connection with the dialog, while the data set
        // may live on.
        connect(data_, &DataSet::stateChanged, this, [this](DataSet::State state) {
            if (isVisible() && (state == DataSet::Insert || state == DataSet::Edit)) loadControls();
        });
    }
}

void TFrmSmsAddDataEdit::showEvent(QShowEvent* event) {
    TFrmBaseDataEdit::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window;
    // loading then would overwrite what the user has typed.
    if (event->spontaneous()) return;
    loadControls();
}

void TFrmSmsAddDataEdit::loadControls() {
    if (!data_ || !data_->isActive()) return;
    const bool adding = data_->state() == DataSet::Insert;
    const QDate stored = parseDate(data_->value(QStringLiteral("AddDate")));
    // An edited record without a readable date also gets today's, which is stored if the record is
    // posted.
    DTPAddDate->setDate(adding || !stored.isValid() ? QDate::currentDate() : stored);
    EditClerk->setText(data_->value(QStringLiteral("Clerk")).toString());
    const auto number = [this, adding](const char* field) {
        const QVariant v = data_->value(QLatin1String(field));
        return adding && v.isNull() ? QString() : formatNumber(v.toDouble());
    };
    DBEdit1->setText(number("AddQty"));
    DBEdit2->setText(number("AddSum"));
    EditRemarks->setText(data_->value(QStringLiteral("Remark")).toString());
    DBCheckBox1->setChecked(data_->value(QStringLiteral("IsStop")).toBool());
    EditClerk->setFocus();
}

bool TFrmSmsAddDataEdit::ValidateData() {
    double v = 0;
    // Stops at the first field that does not parse, names its text and puts the focus there, so
    // two bad fields are reported one at a time.
    for (QLineEdit* e : {DBEdit1, DBEdit2}) {
        if (!readNumber(e, &v)) {
            ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(e->text()));
            e->setFocus();
            return false;
        }
    }
    return true;
}

// Needs ValidateData to have passed: the results of readNumber are not looked at here, and a text
// it rejects would leave the 0 set above it. A field left empty is stored as 0.
void TFrmSmsAddDataEdit::BeforePostData() {
    if (!data_) return;
    double qty = 0;
    double sum = 0;
    readNumber(DBEdit1, &qty);
    readNumber(DBEdit2, &sum);
    data_->setValue(QStringLiteral("AddDate"), dateText(DTPAddDate->date()));
    data_->setValue(QStringLiteral("Clerk"), EditClerk->text());
    data_->setValue(QStringLiteral("AddQty"), qty);
    data_->setValue(QStringLiteral("AddSum"), sum);
    data_->setValue(QStringLiteral("Remark"), EditRemarks->text());
    data_->setValue(QStringLiteral("IsStop"), DBCheckBox1->isChecked() ? 1 : 0);
}

TFrmSmsAddData::TFrmSmsAddData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmSmsAddData"));
    setWindowTitle(QStringLiteral("短信充值"));
    ReportFile = QStringLiteral("SendAddData.rmf");

    FieldDef id;
    id.name = QStringLiteral("id");
    id.type = QMetaType::LongLong;
    id.autoInc = true;
    id.readOnly = true;
    // The id is declared auto-increment and read-only, so the database numbers a new row; the same
    // column is the list's key.
    ADOqData().declareFields({id});
    list().setKeyFields({QStringLiteral("id")});

    hideToolButton(BtFind);
    hideToolButton(BtPrint);
    ChkAdd->hide();

    PanelDate = new QFrame(Panel1);
    PanelDate->setObjectName(QStringLiteral("PanelDate"));
    auto* row = new QHBoxLayout(PanelDate);
    row->setContentsMargins(6, 2, 6, 2);
    DateFrom = new TWZDateEdit(PanelDate);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTo = new TWZDateEdit(PanelDate);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit* d : {DateFrom, DateTo}) {
        d->setDate(QDate::currentDate());
    }
    Sbtfind = new QPushButton(QStringLiteral("查询"), PanelDate);
    Sbtfind->setObjectName(QStringLiteral("Sbtfind"));
    row->addWidget(new QLabel(QStringLiteral("日期从："), PanelDate));
    row->addWidget(DateFrom);
    row->addWidget(new QLabel(QStringLiteral("到"), PanelDate));
    row->addWidget(DateTo);
    row->addWidget(Sbtfind);
    row->addStretch(1);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(PanelDate);
    // While the panel stays hidden its button cannot be clicked, so dateSearch_ remains false and
    // the list shows every purchase, unless SbtfindClick is called from code.
    PanelDate->hide();
    connect(Sbtfind, &QPushButton::clicked, this, &TFrmSmsAddData::SbtfindClick);
}

QString TFrmSmsAddData::DataStatement() {
    // The upper bound is exclusive and is the day after DateTo, so a last-day row whose AddDate
    // also holds a time is still found.
    if (dateSearch_)
        return QStringLiteral("SELECT * FROM NtSendAdd WHERE AddDate >= :from AND AddDate < :after ORDER BY id");
    return QStringLiteral("SELECT * FROM NtSendAdd ORDER BY id");
}

// Must supply exactly the placeholders DataStatement uses, hence the same test of dateSearch_. For
// 2024-03-01 to 2024-03-31, :from is "2024-03-01" and :after is "2024-04-01".
Params TFrmSmsAddData::DataParams() {
    if (!dateSearch_) return {};
    return {{QStringLiteral("from"), dateText(DateFrom->date())}, {QStringLiteral("after"), dateText(DateTo->date().addDays(1))}};
}

void TFrmSmsAddData::SbtfindClick() {
    // A range that is not accepted leaves the list and the search flag as they were.
    if (!acceptDateRange(DateFrom, DateTo)) return;
    // Set before openData so the reload uses the range. Nothing sets it back, so later loads of
    // this window stay limited to the dates then in the two fields.
    dateSearch_ = true;
    openData();
}

TFrmBaseDataEdit* TFrmSmsAddData::CreateEditDialog(int editMode) {
    // Mode 1 needs no existing row; any other mode works on the current one, so an empty list
    // gives no dialog.
    if (editMode != 1 && ADOqData().isEmpty()) return nullptr;
    return new TFrmSmsAddDataEdit(&ADOqData(), this);
}

}  // namespace qv
