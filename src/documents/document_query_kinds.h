#pragma once

#include <QList>
#include <QString>

namespace qv {

// The stock-document kinds the document query lists, in the order of its
// kind list; the index is the kind everywhere (query window, posting at
// audit, reversal).
struct DocumentQueryKind {
    enum Index {
        PurchaseReceipt = 0,
        PurchaseReturn,
        SalesIssue,
        SalesReturn,
        Transfer,
        OtherReceipt,
        OtherIssue,
        StockCount,
        MaterialIssue,
        MaterialReturn,
        ProductionReceipt,
        BorrowedIn,
        LentOut,
        Assembly,
    };
    int index;
    QString name;         // list text, "进货入仓单"
    QString prefix;       // "JH"
    QString masterTable;  // "GoodsIn"
    QString lineTable;    // "DetailGsIn"
    QString moduleId;     // rights of audit, un-audit and reversal: "FrmBillIn"
    QString condDialog;   // class of the condition dialog
    QString masterSelect; // the master statement up to its condition
    QString lineSelect;   // the lines of :BillNo, in ItemIndex order

    // "单据查询--进货入仓单": window caption and print title.
    QString caption() const { return QStringLiteral("单据查询--") + name; }
};

const QList<DocumentQueryKind>& documentQueryKinds();
const DocumentQueryKind& documentQueryKind(int index);
// The product lines of an assembly bill (its second line table).
QString assemblyProductLineSelect();

}  // namespace qv
