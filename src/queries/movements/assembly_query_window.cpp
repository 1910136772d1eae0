/*
 * Lists assembly and disassembly lines from one of two views, chosen by a pair of radio buttons.
 * The constructor builds the radios and has takeRadioStatement put the matching select into
 * OwnStatement. A click goes through Rb1Click, which renews that statement, copies it to
 * SelectText and OrderText and runs it. checkReceipts only changes the choice and runs nothing.
 */
#include "queries/movements/assembly_query_window.h"

#include <QFrame>
#include <QLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

#include "shell/footer_sums_grid_widget.h"

namespace qv {

TFrmCombGoods::TFrmCombGoods(QWidget* parent) : TQryBillDetail(parent) {
    setObjectName(QStringLiteral("FrmCombGoods"));
    ConditionDialogClass = QStringLiteral("TFrmCombCondDlt");
    DocumentWindow = QStringLiteral("TFrmBillComb");
    BtLook->setText(QStringLiteral("查看单据(&L)"));
    // Only the button opens the document.
    disconnect(DBGridEh1->view(), &QTableView::doubleClicked, this, nullptr);
    Rb1 = new QRadioButton(QStringLiteral("查进仓"), Panel1);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb1->setChecked(true);
    Rb2 = new QRadioButton(QStringLiteral("查出仓"), Panel1);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Panel1->layout()->addWidget(Rb1);
    Panel1->layout()->addWidget(Rb2);
    // Reads Rb1, so it has to follow the creation and checking of the radios.
    takeRadioStatement();
    for (QRadioButton* rb : {Rb1, Rb2}) connect(rb, &QRadioButton::clicked, this, [this] { Rb1Click(); });
}

void TFrmCombGoods::takeRadioStatement() {
    OwnStatement = {Rb1->isChecked() ? QStringLiteral("select * from QueryCombIn")
                                     : QStringLiteral("select * from QueryCombOut"),
                    QStringLiteral(" order by dates")};
}

bool TFrmCombGoods::Rb1Click() {
    takeRadioStatement();
    SelectText = OwnStatement.select;
    OrderText = OwnStatement.order;
    return runStatement();
}

void TFrmCombGoods::checkReceipts() {
    const QSignalBlocker block(Rb1);
    Rb1->setChecked(true);
    // setChecked emits no clicked signal, so Rb1Click does not run; without this call OwnStatement
    // could still name QueryCombOut while Rb1 is checked.
    takeRadioStatement();
}

}  // namespace qv
