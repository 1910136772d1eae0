/*
 * Lists order lines and narrows them by comparing Quantity with BeQuantity. A click on a radio
 * goes through Rb1Click to runOwn, which turns the checked radio into FixedWhere, resets the
 * select and order texts and runs the statement. The sales and purchase windows differ only in the
 * module, opener id, condition dialog and order window they pass to the shared constructor.
 */
#include "queries/movements/order_query_window.h"

#include <QFrame>
#include <QLayout>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace qv {

namespace {

QRadioButton* radio(QWidget* parent, const char* name, const QString& text) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    // The parent must already have its layout when this is called.
    parent->layout()->addWidget(r);
    return r;
}

}  // namespace

TQryOrderLines::TQryOrderLines(const char* module, const char* openerId, const QString& dialogClass,
                               const QString& orderWindow, QWidget* parent)
    : TQryBillDetail(parent) {
    describe(module, openerStatement(QString::fromLatin1(openerId)), dialogClass);
    DocumentWindow = orderWindow;
    LocatesBill = true;
    BtLook->setText(QStringLiteral("查看单据(&L)"));
    DBGridEh1->view()->setToolTip(QStringLiteral("双击查看单据"));
    Rb1 = radio(Panel1, "Rb1", QStringLiteral("全部"));
    Rb2 = radio(Panel1, "Rb2", QStringLiteral("未完成"));
    Rb3 = radio(Panel1, "Rb3", QStringLiteral("已完成"));
    Rb2->setChecked(true);
    for (QRadioButton* r : {Rb1, Rb2, Rb3}) connect(r, &QRadioButton::clicked, this, [this] { Rb1Click(); });
}

// setChecked emits no clicked signal, so this changes the choice without reading anything.
void TQryOrderLines::checkOpenLines() { Rb2->setChecked(true); }

bool TQryOrderLines::Rb1Click() { return runOwn(); }

bool TQryOrderLines::runOwn() {
    SelectText = OwnStatement.select;
    // A line with Quantity 10 and BeQuantity 4 is open, one with 10 and 10 is finished. If either
    // is null, both SQL comparisons fail and the line shows under Rb1 alone.
    FixedWhere = Rb1->isChecked()   ? QString()
                 : Rb2->isChecked() ? QStringLiteral("Quantity>BeQuantity")
                                    : QStringLiteral("Quantity<=BeQuantity");
    OrderText = QStringLiteral(" order by Dates,Billno,Itemindex");
    return runStatement();
}

TFrmOutOrder::TFrmOutOrder(QWidget* parent)
    : TQryOrderLines("FrmOutOrder", "NQryOutOrder", QStringLiteral("TFrmOutCondDlt"), QStringLiteral("TFrmOrderOut"),
                     parent) {}

TFrmINOrder::TFrmINOrder(QWidget* parent)
    : TQryOrderLines("FrmINOrder", "NQryInOrder", QStringLiteral("TFrmInCondDlt"), QStringLiteral("TFrmOrderIn"),
                     parent) {}

}  // namespace qv
