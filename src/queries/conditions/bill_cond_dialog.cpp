/*
 * One configurable dialog covers the document kinds: the constructor arguments decide which fields
 * exist, and the small subclasses at the end just choose those arguments. A field that is not
 * asked for stays a null pointer, and makeCondition tests for that before reading it. Conditions
 * on the master use alias a; warehouses are looked up in the line table through alias d.
 * Confirming first settles the typed warehouse texts against the database and then collects the
 * clauses from top to bottom.
 */
#include "queries/conditions/bill_cond_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "foundation/common.h"
#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

// Rows appear in the order they are added here. The partner, warehouse and clerk members depend on
// the arguments, while the number, department and audit fields are made for every kind.
TFrmBillCondBase::TFrmBillCondBase(QWidget* parent, Partner partner, bool salesman, Stores stores,
                                   bool salesmanIsClerk, const QString& lineTable)
    : TFrmBaseDateCond(parent), partner_(partner), salesmanIsClerk_(salesmanIsClerk), stores_(stores),
      lineTable_(lineTable) {
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    EditBillNo = new QLineEdit(Panel1);
    EditBillNo->setObjectName(QStringLiteral("EditBillNo"));
    addRow(QStringLiteral("单  号："), EditBillNo);

    // A picked record goes in as its name and keeps its code behind it.
    const auto picker = [this](TCodeEdit* edit, const char* button, const QString& label, auto pick) {
        auto* b = pickerButton(Panel1, QString::fromLatin1(button));
        addPickerRow(label, edit, b);
        // The edit pointer and the pick function are captured by value, because the locals of the
        // constructor are gone when the button is clicked. A cancelled pick or one without a code
        // changes nothing.
        connect(b, &QToolButton::clicked, this, [this, edit, pick] {
            const CondPick p = pick(this);
            if (p.chosen && !p.code.isEmpty()) edit->setPicked(p.name, p.code);
        });
    };
    if (partner == Partner::Supplier) {
        // The last argument makes typing drop the picked code, so a name changed by hand is not
        // searched under the old partner's code.
        EditPartner = codeEdit(Panel1, "EditSupplier", true);
        picker(EditPartner, "SpeedButton1", QStringLiteral("供应商："), [](QWidget* o) { return pickSupplier(o); });
    } else if (partner == Partner::Client) {
        EditPartner = codeEdit(Panel1, "EditClient", true);
        picker(EditPartner, "SpeedButton1", QStringLiteral("客  户："), [](QWidget* o) { return pickClient(o); });
    }
    if (salesman) {
        EditOperationer = codeEdit(Panel1, "EditOperationer", true);
        picker(EditOperationer, "SpeedButton3", QStringLiteral("业务员："), [](QWidget* o) { return pickOperationer(o); });
    }
    // Warehouse edits keep a picked code when typed over.
    if (stores == Stores::One) {
        EditStorage = codeEdit(Panel1, "EditStorage", false);
        picker(EditStorage, "SpeedButton4", QStringLiteral("仓  库："), [](QWidget* o) { return pickStorage(o); });
    } else if (stores == Stores::Transfer) {
        EditStorage = codeEdit(Panel1, "EditStorage1", false);
        picker(EditStorage, "SpeedButton4", QStringLiteral("调出仓："), [](QWidget* o) { return pickStorage(o); });
        EditStorage2 = codeEdit(Panel1, "EditStorage2", false);
        picker(EditStorage2, "SpeedButton1", QStringLiteral("调入仓："), [](QWidget* o) { return pickStorage(o); });
        // Transfers get their clerk here, independent of the `salesman` argument, and
        // makeCondition compares it with a.Clerk.
        EditClerk = codeEdit(Panel1, "EditClerk", false);
        picker(EditClerk, "SpeedButton3", QStringLiteral("经办人："), [](QWidget* o) { return pickOperationer(o); });
    }
    // Marks the warehouse edits for settleTypedEdits. The null test is needed because a kind can
    // have one, two or no warehouse fields.
    for (TCodeEdit* e : {EditStorage, EditStorage2})
        if (e) e->setTypedLookup(TypedRecord::Storage);
    EditDept = new QLineEdit(Panel1);
    EditDept->setObjectName(QStringLiteral("EditDept"));
    SpeedButton5 = pickerButton(Panel1, QStringLiteral("SpeedButton5"));
    auto* deptBox = new QWidget(Panel1);
    auto* deptRow = new QHBoxLayout(deptBox);
    deptRow->setContentsMargins(0, 0, 0, 0);
    deptRow->addWidget(EditDept);
    deptRow->addWidget(SpeedButton5);
    addRow(QStringLiteral("部 门："), deptBox);
    // The transfer dialog's department is typed; its button does nothing.
    if (stores != Stores::Transfer)
        connect(SpeedButton5, &QToolButton::clicked, this, [this] {
            const CondPick p = pickDepartment(this, EditDept->text());
            // The code itself goes into the field, since makeCondition compares the text with
            // a.Department exactly and no separate code is held.
            if (p.chosen && !p.code.isEmpty()) EditDept->setText(p.code);
            EditDept->setFocus();
        });

    auto* audit = new QWidget(Panel1);
    auto* auditRow = new QHBoxLayout(audit);
    auditRow->setContentsMargins(0, 0, 0, 0);
    Chk1 = new QRadioButton(QStringLiteral("全部"), audit);
    Chk1->setObjectName(QStringLiteral("Chk1"));
    Chk2 = new QRadioButton(QStringLiteral("未审核"), audit);
    Chk2->setObjectName(QStringLiteral("Chk2"));
    Chk3 = new QRadioButton(QStringLiteral("已审核"), audit);
    Chk3->setObjectName(QStringLiteral("Chk3"));
    // One state is checked from the start, and the shared parent makes the three buttons
    // exclusive, so exactly one of them applies.
    Chk1->setChecked(true);
    for (QRadioButton* r : {Chk1, Chk2, Chk3}) auditRow->addWidget(r);
    addWideRow(audit);
}

bool TFrmBillCondBase::makeCondition(Condition& c) {
    // Has to come before the values are read: settling can store the code found for a typed
    // warehouse, which value() then delivers to throughLines. A refusal or a database error
    // returns false before any clause is added.
    if (!settleTypedEdits(this)) return false;
    addCalendarDays(c, from(), to(), QStringLiteral("a.Dates"));
    addContains(c, QStringLiteral("a.BillNo"), EditBillNo->text());
    if (EditPartner)
        addCodeOrText(c, partner_ == Partner::Supplier ? QStringLiteral("a.Supplier") : QStringLiteral("a.Client"),
                      EditPartner->value());
    if (EditOperationer)
        addCodeOrText(c, salesmanIsClerk_ ? QStringLiteral("a.Clerk") : QStringLiteral("a.Operationer"),
                      EditOperationer->value());
    if (EditClerk) addCodeOrText(c, QStringLiteral("a.Clerk"), EditClerk->value());
    // No master holds a warehouse: a document matches when one of its lines does.
    const auto throughLines = [this, &c](const QString& column, TCodeEdit* edit) {
        // Without an edit, a text or a line table there is nothing to look up, and the documents
        // stay unrestricted by warehouse.
        if (!edit || edit->text().isEmpty() || lineTable_.isEmpty()) return;
        const CodeText v = edit->value();
        QString match = QStringLiteral("d.%1 = %2").arg(column, c.bind(v.text));
        // A code equal to the text would only repeat the first comparison. With text Main and code
        // S01 the lines may hold either value; with S01 in both, one comparison is enough.
        if (!v.code.isEmpty() && v.code != v.text) match += QStringLiteral(" OR d.%1 = %2").arg(column, c.bind(v.code));
        // The parentheses keep the OR inside the link to the document. Without them the code
        // alternative would match lines of other documents too, and every document would pass.
        c.addClause(
            QStringLiteral("EXISTS (SELECT 1 FROM %1 d WHERE d.BillNo = a.BillNo AND (%2))").arg(lineTable_, match));
    };
    // Each warehouse gets its own EXISTS, so the outgoing and the incoming one may be matched by
    // different lines of the same document.
    if (stores_ == Stores::Transfer) {
        throughLines(QStringLiteral("StorageNo1"), EditStorage);
        throughLines(QStringLiteral("StorageNo2"), EditStorage2);
    } else {
        throughLines(QStringLiteral("StorageNo"), EditStorage);
    }
    if (!EditDept->text().isEmpty())
        c.addClause(QStringLiteral("a.Department = %1").arg(c.bind(EditDept->text())));
    // Never audited counts as not audited, as the document windows show it.
    if (Chk2->isChecked())
        c.addClause(QStringLiteral("a.CheckStr IS NULL OR a.CheckStr <> %1").arg(c.bind(QStringLiteral("已审核"))));
    // When Chk1 is checked neither audit clause is added, so documents of both states are listed.
    if (Chk3->isChecked()) c.addClause(QStringLiteral("a.CheckStr = %1").arg(c.bind(QStringLiteral("已审核"))));
    return true;
}

// Supplier, salesman and one warehouse, the latter searched in DetailGsIn.
TFrmInCondDlt1::TFrmInCondDlt1(QWidget* parent)
    : TFrmBillCondBase(parent, Partner::Supplier, true, Stores::One, false, QStringLiteral("DetailGsIn")) {
    setObjectName(QStringLiteral("FrmInCondDlt1"));
}
// Same fields as the purchase kind, with a client as partner and DetailGsO as line table.
TFrmOutCondDlt1::TFrmOutCondDlt1(QWidget* parent)
    : TFrmBillCondBase(parent, Partner::Client, true, Stores::One, false, QStringLiteral("DetailGsO")) {
    setObjectName(QStringLiteral("FrmOutCondDlt1"));
}
// Neither partner nor salesman; Stores::Transfer brings the two warehouses and the clerk.
TFrmMoveCondDlt1::TFrmMoveCondDlt1(QWidget* parent)
    : TFrmBillCondBase(parent, Partner::None, false, Stores::Transfer, false, QStringLiteral("DetailGsM")) {
    setObjectName(QStringLiteral("FrmMoveCondDlt1"));
}
// The smallest set with a warehouse: number, one warehouse, department and audit state besides the
// dates.
TFrmStockCondDlt1::TFrmStockCondDlt1(QWidget* parent)
    : TFrmBillCondBase(parent, Partner::None, false, Stores::One, false, QStringLiteral("DetailOtherIn")) {
    setObjectName(QStringLiteral("FrmStockCondDlt1"));
}
// The salesman row is shown, but salesmanIsClerk sends its value to a.Clerk. Stores::None leaves
// the warehouse edits null, so throughLines adds no clause.
TFrmOutOrderCond1::TFrmOutOrderCond1(QWidget* parent)
    : TFrmBillCondBase(parent, Partner::None, true, Stores::None, true, QStringLiteral("DetailBorrIn")) {
    setObjectName(QStringLiteral("FrmOutOrderCond1"));
}
// Set up like TFrmOutOrderCond1 apart from the line table and the object name.
TFrmInOrderCond1::TFrmInOrderCond1(QWidget* parent)
    : TFrmBillCondBase(parent, Partner::None, true, Stores::None, true, QStringLiteral("DetailBorrOut")) {
    setObjectName(QStringLiteral("FrmInOrderCond1"));
}

}  // namespace qv
