/*
 * Builds the employee form, binds its editors to columns of the employee record and links the form
 * to the logic in core_. The constructor works in passes: it creates the widgets, lays them out in
 * a grid, then binds them by column name. The copy switch is not a column, so beforeStore hands it
 * to core_ separately. The department can be typed or fetched through a picker that takes the
 * current text and returns a code.
 */
#include "masterdata/employee_edit_dialog.h"

#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_code_list_dialog.h"
#include "foundation/data_modules.h"

namespace qv {

// The base is constructed before core_, so the reference it receives here names an object that
// does not exist yet. The base constructor may keep that reference but must not use it; core_ is
// ready once this constructor's body starts.
TFrmOperationerDataEdit::TFrmOperationerDataEdit(QWidget* parent)
    : TFrmRecordEdit(core_, QStringLiteral("Operationer"), parent), core_(db()) {
    setObjectName(QStringLiteral("FrmOperationerDataEdit"));
    // A code is typed in letters and digits, not through the input method.
    EditCode->setAttribute(Qt::WA_InputMethodEnabled, false);
    setWindowTitle(QStringLiteral("员工资料"));
    // Returns the pointer with its own type, so a widget is created, named and assigned in one
    // expression.
    auto named = [this](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    EditName = named(new QLineEdit(GroupBox1), "EditName");
    EditSax = named(new QComboBox(GroupBox1), "EditSax");
    // Editable, so a value outside the two entries can also be entered.
    EditSax->setEditable(true);
    EditSax->addItems({QStringLiteral("男"), QStringLiteral("女")});
    EditYearMonth = named(new QLineEdit(GroupBox1), "EditYearMonth");
    EditCardId = named(new QLineEdit(GroupBox1), "EditCardId");
    DBComboBox1 = named(new QComboBox(GroupBox1), "DBComboBox1");
    DBComboBox1->setEditable(true);
    DBComboBox1->addItems(
        {QStringLiteral("业务员"), QStringLiteral("财务人员"), QStringLiteral("管理人员"), QStringLiteral("其他人员")});
    EditTel = named(new QLineEdit(GroupBox1), "EditTel");
    EditHtel = named(new QLineEdit(GroupBox1), "EditHtel");
    DBDateTimeEditEh1 = named(newDateEdit(GroupBox1), "DBDateTimeEditEh1");
    DBDateTimeEditEh2 = named(newDateEdit(GroupBox1), "DBDateTimeEditEh2");
    EditDepartment = named(new QLineEdit(GroupBox1), "EditDepartment");
    SpeedButton2 = pickerButton(GroupBox1, QStringLiteral("SpeedButton2"));
    QWidget* deptBox = pickerBox(GroupBox1, EditDepartment, SpeedButton2);
    EditPosi = named(new QLineEdit(GroupBox1), "EditPosi");
    EditAddr = named(new QLineEdit(GroupBox1), "EditAddr");
    DBCheckBox1 = named(new QCheckBox(QStringLiteral("停用"), GroupBox1), "DBCheckBox1");
    ChkCopy = named(new QCheckBox(QStringLiteral("新增时复制上一记录信息"), this), "ChkCopy");

    QGridLayout* g = formGrid();
    // Takes two grid columns, the caption in `col` and the widget in `col + 1`, so the second pair
    // of a row starts at column 2.
    auto pair = [&](int row, int col, const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, GroupBox1);
        label->setBuddy(w);
        g->addWidget(label, row, col, Qt::AlignRight);
        g->addWidget(w, row, col + 1);
    };
    pair(0, 0, QStringLiteral("员工编码:"), EditCode);
    g->addWidget(DBCheckBox1, 0, 3);
    pair(1, 0, QStringLiteral("姓名:"), EditName);
    pair(1, 2, QStringLiteral("性别:"), EditSax);
    pair(2, 0, QStringLiteral("出生年月:"), EditYearMonth);
    pair(2, 2, QStringLiteral("身份证号码:"), EditCardId);
    pair(3, 0, QStringLiteral("业务类型:"), DBComboBox1);
    pair(3, 2, QStringLiteral("部门:"), deptBox);
    pair(4, 0, QStringLiteral("电话:"), EditTel);
    pair(4, 2, QStringLiteral("手机:"), EditHtel);
    pair(5, 0, QStringLiteral("入职日期:"), DBDateTimeEditEh1);
    pair(5, 2, QStringLiteral("合同日期:"), DBDateTimeEditEh2);
    pair(6, 0, QStringLiteral("职位:"), EditPosi);
    auto* addrLabel = new QLabel(QStringLiteral("住址:"), GroupBox1);
    addrLabel->setBuddy(EditAddr);
    g->addWidget(addrLabel, 7, 0, Qt::AlignRight);
    // Spans columns 1 to 3, which `pair` cannot do; hence the label made by hand.
    g->addWidget(EditAddr, 7, 1, 1, 3);
    // Panel1 must already have its layout here. Adding the box also makes it a child of the panel
    // instead of the dialog.
    Panel1->layout()->addWidget(ChkCopy);
    setFixedWidth(560);

    bindText(EditCode, QStringLiteral("Id"));
    bindText(EditName, QStringLiteral("Name"));
    bindCombo(EditSax, QStringLiteral("Sax"));
    bindText(EditYearMonth, QStringLiteral("Yearmonth"));
    bindText(EditCardId, QStringLiteral("CardId"));
    bindCombo(DBComboBox1, QStringLiteral("Type"));
    bindText(EditTel, QStringLiteral("Tel"));
    bindText(EditHtel, QStringLiteral("Htel"));
    bindDate(DBDateTimeEditEh1, QStringLiteral("InDate"));
    bindDate(DBDateTimeEditEh2, QStringLiteral("ContractDate"));
    bindText(EditDepartment, QStringLiteral("Department"));
    bindText(EditPosi, QStringLiteral("Posi"));
    bindText(EditAddr, QStringLiteral("Addr"));
    bindCheck(DBCheckBox1, QStringLiteral("IsStop"));

    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmOperationerDataEdit::SpeedButton2Click);
}

// Takes over the switch as it stands now; core_ reads it in recordAppended when a new record
// follows a save.
void TFrmOperationerDataEdit::beforeStore() { core_.CopyPrevious = ChkCopy->isChecked(); }

// FindCode carries the edit's text in and the result out. The outcome of exec() is not looked at:
// an empty FindCode leaves the edit as it was, and a text that comes back unchanged is simply set
// again.
void TFrmOperationerDataEdit::SpeedButton2Click() {
    TFrmFindDepartment picker(this);
    picker.FindCode = EditDepartment->text();
    picker.exec();
    if (!picker.FindCode.isEmpty()) EditDepartment->setText(picker.FindCode);
    EditDepartment->setFocus();
}

}  // namespace qv
