/*
 * Lets the user tick which of a partner's bills a payment or receipt should settle. On opening it
 * fills the work table TmpSelBill for PartnerId, shows the rows in an editable grid, and on OK
 * writes the changes back to that table before accepting. The caller must set PartnerId before
 * running the dialog and reads the outcome from the table, not from the dialog. The side record
 * decides the titles and the order of two columns.
 */
#include "funds/select_bill_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/open_bills.h"

namespace qv {

namespace {

const QColor kDialogColor(255, 242, 222);
const QColor kFixedColor(220, 232, 251);

void paint(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Child widgets do not paint their Window colour by default, so the palette change would not
    // show on the panel without this.
    w->setAutoFillBackground(true);
}

FieldDef def(const char* name, int type, bool readOnly, const QString& format = {}) {
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.readOnly = readOnly;
    d.displayFormat = format;
    return d;
}

}  // namespace

TFrmSelectPartnerBill::TFrmSelectPartnerBill(const PartnerFundSide& side, QWidget* parent)
    : TFrmBaseD(parent), side_(side) {
    setObjectName(side.receipt ? QStringLiteral("FrmSelectClientBill") : QStringLiteral("FrmSelectSupplierBill"));
    resize(720, 420);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBGridEh1 = new QTableView(Panel1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(20);
    ADOQuery1 = new SqlDataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    DataSource1 = new DataSetModel(ADOQuery1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGridEh1->setModel(DataSource1);
    bt_ok = new QPushButton(QStringLiteral("确定"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    // Push buttons in a dialog are auto-default, so Enter pressed in the grid could trigger one of
    // them. Both are switched off to leave Enter to the grid.
    bt_ok->setAutoDefault(false);
    bt_cancel = new QPushButton(QStringLiteral("取消"), this);
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    bt_cancel->setAutoDefault(false);

    auto* p1 = new QVBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->addWidget(DBGridEh1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Panel1, 1);
    main->addLayout(buttons);

    connect(bt_ok, &QPushButton::clicked, this, &TFrmSelectPartnerBill::bt_okClick);
    connect(bt_cancel, &QPushButton::clicked, this, &TFrmSelectPartnerBill::bt_cancelClick);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the old one would be lost. It keeps the data set's current row in step with
    // the grid's.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) DataSource1->setCurrentRow(current.row());
            });
}

// The model and data set are children deleted later by the base destructor. Detaching the view
// first keeps it from referring to them while they go.
TFrmSelectPartnerBill::~TFrmSelectPartnerBill() { DBGridEh1->setModel(nullptr); }

void TFrmSelectPartnerBill::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(side_.receipt ? QStringLiteral("选择销售单据") : QStringLiteral("选择进货单据"));
    paint(this, kDialogColor);
    paint(Panel1, kDialogColor);
    QPalette hp = DBGridEh1->horizontalHeader()->palette();
    hp.setColor(QPalette::Button, kFixedColor);
    hp.setColor(QPalette::Window, kFixedColor);
    DBGridEh1->horizontalHeader()->setPalette(hp);

    const Session& s = session();
    const QString mask = DecimalMask(s.AmountDecimals);
    // The tick, the returned amount and the discount can be edited; the other columns are
    // read-only. The mask shows sums with the session's number of amount decimals.
    ADOQuery1->declareFields({def("Id", QMetaType::LongLong, true), def("IsSettle", QMetaType::Bool, false),
                              def("BillNo", QMetaType::QString, true), def("Dates", QMetaType::QString, true),
                              def("TotalSum", QMetaType::Double, true, mask), def("BackSum", QMetaType::Double, false, mask),
                              def("DecSum", QMetaType::Double, false, mask), def("BePay", QMetaType::Double, true, mask),
                              def("NotPay", QMetaType::Double, true, mask)});
    // Changes are written back row by row using Id as the key, so the query below has to include
    // that column.
    ADOQuery1->setUpdateTable(QStringLiteral("TmpSelBill"), {QStringLiteral("Id")});
    try {
        // Must precede the open, which reads the rows it prepares. If either step fails, the error
        // is shown and the dialog still comes up with its columns but no rows, which the isActive
        // check further down allows for.
        OpenBillSelection(db(), side_).fill(PartnerId, s.AmountDecimals, s.workDay());
        ADOQuery1->open(db(), QStringLiteral("SELECT * FROM TmpSelBill ORDER BY Id"));
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    const QString billTitle = side_.receipt ? QStringLiteral("销售单号") : QStringLiteral("进货单号");
    const QString dateTitle = side_.receipt ? QStringLiteral("期限日期") : QStringLiteral("日  期");
    const QString paidTitle = side_.receipt ? QStringLiteral("已收金额") : QStringLiteral("已付金额");
    const QString openTitle = side_.receipt ? QStringLiteral("未收金额") : QStringLiteral("未付金额");
    QList<DataSetModel::Column> cols{{QStringLiteral("IsSettle"), QStringLiteral("选定"), 40},
                                     {QStringLiteral("BillNo"), billTitle, 130},
                                     {QStringLiteral("Dates"), dateTitle, 85},
                                     {QStringLiteral("TotalSum"), QStringLiteral("总金额"), 85},
                                     {QStringLiteral("BackSum"), QStringLiteral("退货金额"), 80}};
    const DataSetModel::Column dec{QStringLiteral("DecSum"), QStringLiteral("优惠金额"), 80};
    const DataSetModel::Column paid{QStringLiteral("BePay"), paidTitle, 85};
    // Receipts show the amount already collected before the discount, payments the discount before
    // the amount paid.
    if (side_.receipt)
        cols << paid << dec;
    else
        cols << dec << paid;
    cols << DataSetModel::Column{QStringLiteral("NotPay"), openTitle, 85};
    DataSource1->setColumns(cols);
    // Runs after setColumns, since a width can be set only for a column that exists. The widths
    // come from the same list, so they follow either order; they add up to 670, within the
    // dialog's initial 720.
    for (int i = 0; i < cols.size(); ++i) DBGridEh1->setColumnWidth(i, cols[i].width);
    if (ADOQuery1->isActive() && !ADOQuery1->isEmpty()) {
        // Puts the data set and the grid on the same first row, so that editing starts on the row
        // that is highlighted.
        ADOQuery1->first();
        DBGridEh1->setCurrentIndex(DataSource1->index(0, 0));
    }
}

void TFrmSelectPartnerBill::bt_okClick() {
    try {
        if (ADOQuery1->isActive()) {
            // Settles an edit still open in the current row before the updates are applied, so
            // that the last tick or amount is among them.
            ADOQuery1->checkBrowseMode();
            ADOQuery1->applyUpdates(db());
        }
    } catch (const DataSetError& e) {
        messages().error(e.message());
        // Returning without accept keeps the dialog open with the user's input, so the entry can
        // be corrected or the dialog cancelled.
        return;
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    accept();
}

void TFrmSelectPartnerBill::bt_cancelClick() {
    // Closed without applyUpdates, so the ticks are not written; the caller sees a rejected dialog
    // and adds no bills.
    ADOQuery1->close();
    reject();
}

}  // namespace qv
