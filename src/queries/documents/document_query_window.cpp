/*
 * Query window over the document kinds, where the selected kind decides the tables, statements,
 * condition dialog and title. The base class asks for these through the overrides, which look them
 * up by kindIndex() in the kind list. The buttons audit, unaudit, reverse or open the document of
 * the current row, and the first three reread the list after success.
 */
#include "queries/documents/document_query_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "documents/bill_audit.h"
#include "documents/bill_reversal.h"
#include "documents/document_query_kinds.h"
#include "foundation/sql_dataset.h"
#include "queries/conditions/bill_cond_dialog.h"
#include "queries/document_drill_ui.h"
#include "queries/documents/document_query.h"

namespace qv {

namespace {
// Keeps the order of documentQueryKinds(), because the index chosen from these names is used to
// look the kind up again.
QStringList kindNames() {
    QStringList names;
    for (const DocumentQueryKind& k : documentQueryKinds()) names << k.name;
    return names;
}
}  // namespace

TFrmQryBill::TFrmQryBill(Database& database, QWidget* parent)
    : TFrmBaseKindQuery(database, kindNames(), parent) {
    setObjectName(QStringLiteral("frmQryBill"));
    logModule_ = QStringLiteral("业务单据");
    // Masters sort descending by the clicked title, lines ascending.
    masterSortOrder_ = QStringLiteral(" DESC");
    printNeedsRight_ = true;
    SbtCheck = addPanelButton("SbtCheck", QStringLiteral("审核"));
    SbtCheckt = addPanelButton("SbtCheckt", QStringLiteral("反审核"));
    BtChong = addPanelButton("BtChong", QStringLiteral("红冲"));
    SBtLook = addPanelButton("SBtLook", QStringLiteral("查看单据"));
    LbCaption->hide();
    resize(900, 600);

    connect(SbtCheck, &QPushButton::clicked, this, &TFrmQryBill::SbtCheckClick);
    connect(SbtCheckt, &QPushButton::clicked, this, &TFrmQryBill::SbtChecktClick);
    connect(BtChong, &QPushButton::clicked, this, &TFrmQryBill::BtChongClick);
    connect(SBtLook, &QPushButton::clicked, this, &TFrmQryBill::DBGridEh1DblClick);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &TFrmQryBill::DBGridEh1DblClick);
}

// Table codes and title have to change together with the kind.
void TFrmQryBill::applyKind(int kind) {
    const DocumentQueryKind& k = documentQueryKind(kind);
    MastTableCode = k.masterTable;
    DltTableCode = k.lineTable;
    setWindowTitle(k.caption());
}

KindMasterStatement TFrmQryBill::masterStatement(const Condition& c) const {
    return DocumentQuery::masterParts(documentQueryKind(kindIndex()), c);
}

QString TFrmQryBill::lineStatement() const { return documentQueryKind(kindIndex()).lineSelect; }

QString TFrmQryBill::conditionDialogClass() const { return documentQueryKind(kindIndex()).condDialog; }

void TFrmQryBill::prepareDialog(QWidget* dialog) {
    // Dialogs not derived from TFrmBillCondBase take no line table and are left as they are.
    if (auto* bill = qobject_cast<TFrmBillCondBase*>(dialog)) bill->setLineTable(documentQueryKind(kindIndex()).lineTable);
}

// Serves both the look button and a double click. Without a current key nothing happens; the
// window opens without the looking-only lock.
void TFrmQryBill::DBGridEh1DblClick() {
    const QString no = currentKey();
    if (!no.isEmpty()) openStockDocument(no);
}

// Each action acts on the document as listed: one changed elsewhere since
// the list was read is refused until the list shows it as stored now.
void TFrmQryBill::SbtCheckClick() {
    BillAudit audit(database(), kindIndex());
    // The version comes from the listed row, not from a fresh read, so that a change made since
    // then can be noticed.
    if (audit.audit(currentKey(), audit.listedVersion(currentMasterRow()))) refreshList();
}

void TFrmQryBill::SbtChecktClick() {
    BillAudit audit(database(), kindIndex());
    if (audit.unaudit(currentKey(), audit.listedVersion(currentMasterRow()))) refreshList();
}

void TFrmQryBill::BtChongClick() {
    const LoadedVersion listed = BillAudit(database(), kindIndex()).listedVersion(currentMasterRow());
    // reverse() returns a string, and an empty one means there is nothing new to show, so the list
    // stays as it is.
    if (!BillReversal(database(), kindIndex()).reverse(currentKey(), listed).isEmpty()) refreshList();
}

}  // namespace qv
