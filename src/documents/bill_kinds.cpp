/*
 * Maps the first two letters of a bill number, or a window class name, to one shared table of
 * document kinds. Both look-ups walk the list that billKinds() builds on its first call, and they
 * hand out pointers into it. The list is constant and lives until the program ends, so a caller
 * may keep such a pointer and must not free it. A look-up that finds nothing gives null, which the
 * caller has to test for.
 */
#include "documents/bill_kinds.h"

namespace qv {

const QList<BillKind>& billKinds() {
    // Each row follows the member order of BillKind: prefix, window class, module id, master
    // table. All four are strings, so a swapped pair would still compile. The look-ups return the
    // first match, so a prefix or window class entered twice would hide the later row.
    static const QList<BillKind> kinds{
        {QStringLiteral("JH"), QStringLiteral("TFrmBillIn"), QStringLiteral("frmBillIn"), QStringLiteral("GoodsIn")},
        {QStringLiteral("JT"), QStringLiteral("TFrmBillInT"), QStringLiteral("frmBillInT"), QStringLiteral("GoodsInT")},
        {QStringLiteral("XS"), QStringLiteral("TFrmBillOut"), QStringLiteral("frmBillOut"), QStringLiteral("GoodsOut")},
        {QStringLiteral("XT"), QStringLiteral("TFrmBillOutT"), QStringLiteral("frmBillOutT"), QStringLiteral("GoodsOutT")},
        {QStringLiteral("DB"), QStringLiteral("TFrmBillMove"), QStringLiteral("frmBillMove"), QStringLiteral("GoodsMove")},
        {QStringLiteral("LC"), QStringLiteral("TFrmBillMatOut"), QStringLiteral("frmBillMatOut"),
         QStringLiteral("GoodsMatOut")},
        {QStringLiteral("LR"), QStringLiteral("TFrmBillMatIn"), QStringLiteral("frmBillMatIn"), QStringLiteral("GoodsMatIn")},
        {QStringLiteral("CR"), QStringLiteral("TFrmBillProdIn"), QStringLiteral("frmBillProdIn"),
         QStringLiteral("GoodsProdIn")},
        {QStringLiteral("JR"), QStringLiteral("TFrmBillBorrIn"), QStringLiteral("frmBillBorrIn"),
         QStringLiteral("GoodsBorrIn")},
        {QStringLiteral("JC"), QStringLiteral("TFrmBillBorrOut"), QStringLiteral("frmBillBorrOut"),
         QStringLiteral("GoodsBorrOut")},
        {QStringLiteral("QJ"), QStringLiteral("TFrmBillOtherIn"), QStringLiteral("frmBillOtherIn"),
         QStringLiteral("GoodsOtherIn")},
        {QStringLiteral("QC"), QStringLiteral("TFrmBillOtherOut"), QStringLiteral("frmBillOtherOut"),
         QStringLiteral("GoodsOtherOut")},
        {QStringLiteral("TJ"), QStringLiteral("TFrmBillChgPrice"), QStringLiteral("frmBillChgPrice"),
         QStringLiteral("GoodsChgPrice")},
        {QStringLiteral("PD"), QStringLiteral("TFrmBillCheck"), QStringLiteral("frmBillCheck"), QStringLiteral("GoodsCheck")},
        {QStringLiteral("ZC"), QStringLiteral("TFrmBillComb"), QStringLiteral("frmBillComb"), QStringLiteral("GoodsComb")},
        {QStringLiteral("JD"), QStringLiteral("TFrmOrderIn"), QStringLiteral("frmOrderIn"), QStringLiteral("GoodsInOrder")},
        {QStringLiteral("XD"), QStringLiteral("TFrmOrderOut"), QStringLiteral("frmOrderOut"),
         QStringLiteral("GoodsOutOrder")},
    };
    return kinds;
}

const BillKind* billKindOfNumber(const QString& billNo) {
    // Surrounding blanks go first, so " xs0001" yields "xs" and finds the "XS" row.
    const QString prefix = billNo.trimmed().left(2);
    // left(2) returns a shorter text whole, so "X" or an empty number ends here with null.
    if (prefix.size() < 2) return nullptr;
    // The loop variable must stay a reference: &k has to point at the list's own element, not at a
    // copy that is gone on return.
    for (const BillKind& k : billKinds())
        if (k.prefix.compare(prefix, Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const BillKind* billKindOfWindow(const QString& windowClass) {
    // Unlike the prefix, the class name has to match exactly, case included.
    for (const BillKind& k : billKinds())
        if (k.windowClass == windowClass) return &k;
    return nullptr;
}

}  // namespace qv
