#pragma once

#include <QList>
#include <QString>

namespace qv {

// The stock-document kinds a bill number leads to: its two-letter prefix,
// the window that shows it (registered class name), the module id of that
// window's rights and the master table it lives in. Query windows open a
// document by the prefix of its number through this table, so a kind
// becomes reachable as soon as its window is registered.
struct BillKind {
    QString prefix;       // "JH"
    QString windowClass;  // "TFrmBillIn"
    QString moduleId;     // "frmBillIn"
    QString masterTable;  // "GoodsIn"
};

// Every stock-document and order kind, in the order of the document menu.
const QList<BillKind>& billKinds();
// The kind of a bill number's first two letters (without regard to case);
// null when none.
const BillKind* billKindOfNumber(const QString& billNo);
// The kind shown by a window class; null when none.
const BillKind* billKindOfWindow(const QString& windowClass);

}  // namespace qv
