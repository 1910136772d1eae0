/*
 * Decides whether a goods may be saved and supplies the values that do not come from the user's
 * typing. The edit dialog calls check before a save, and shows its result through
 * showGoodsRefusal. For a new goods it asks for a proposed code or for the columns of an earlier
 * goods. The rules object holds just a database reference, so each answer comes from the tables as
 * they are at that moment.
 */
#include "masterdata/goods_edit.h"

#include "masterdata/goods_code.h"
#include "foundation/record_code.h"
#include "foundation/code_cascade.h"
#include "foundation/messages.h"
#include "foundation/spell_codes.h"
#include "shell/startup.h"

namespace qv {

QString goodsCheckText(GoodsCheck check) {
    switch (check) {
    case GoodsCheck::Ok: return {};
    case GoodsCheck::CodeOrNameMissing: return kGoodsCodeNameMissingText;
    case GoodsCheck::CodeTooLong: return kGoodsCodeTooLongText;
    case GoodsCheck::DuplicateCode: return kGoodsDuplicateCodeText;
    }
    return {};
}

void showGoodsRefusal(GoodsCheck check) {
    switch (check) {
    case GoodsCheck::Ok: return;
    case GoodsCheck::CodeOrNameMissing:
    case GoodsCheck::CodeTooLong: showPlainMessage(goodsCheckText(check)); return;
    case GoodsCheck::DuplicateCode: ShowInfoMsg(goodsCheckText(check)); return;
    }
}

const QStringList& goodsCopiedColumns() {
    static const QStringList columns{
        QStringLiteral("Name"),        QStringLiteral("Id1"),         QStringLiteral("Unit"),
        QStringLiteral("SortCode"),    QStringLiteral("SortName"),    QStringLiteral("InPrice"),
        QStringLiteral("Factory"),     QStringLiteral("Remarks"),     QStringLiteral("MaxQuantity"),
        QStringLiteral("MinQuantity"), QStringLiteral("BatchPrice"),  QStringLiteral("SinglePrice"),
        QStringLiteral("SalePrice1"),  QStringLiteral("SalePrice2"),  QStringLiteral("Package"),
        QStringLiteral("Positions"),   QStringLiteral("AvePrice"),    QStringLiteral("Supplier"),
        QStringLiteral("Model"),       QStringLiteral("Standard"),    QStringLiteral("GsProp"),
        QStringLiteral("Brand"),       QStringLiteral("Barcode")};
    return columns;
}

QString GoodsEditRules::proposedCode() const {
    // MAX compares codes as text: of SP0099 and SP0100 it finds SP0100, which gives SP0101. On an
    // empty table it yields null, and nothing is proposed.
    const QVariant greatest = db_.scalar(QStringLiteral("SELECT MAX(Id) FROM Goods"));
    if (greatest.isNull()) return {};
    return NextCode(greatest.toString());
}

bool GoodsEditRules::codeTaken(const QString& code, qint64 ownAutoId, bool exact) const {
    // Id is declared without regard to letter case, so "sp01" finds "SP01".
    QString sql = QStringLiteral("SELECT 1 FROM Goods WHERE ") +
                  (exact ? QStringLiteral("Id = :code") : codeMatches(QStringLiteral("Id"), QStringLiteral("code")));
    // The value must match the clause chosen above: as typed for the plain comparison, folded for
    // codeMatches.
    Params p{{QStringLiteral("code"), exact ? code : FoldCode(code)}};
    // Leaves the edited goods out of the search; otherwise its own row would count as a duplicate.
    if (ownAutoId >= 0) {
        sql += QStringLiteral(" AND AutoId <> :own");
        p.insert(QStringLiteral("own"), ownAutoId);
    }
    return db_.exists(sql, p);
}

GoodsCheck GoodsEditRules::check(const QString& code, const QString& name, qint64 ownAutoId,
                                 const QString& oldCode) const {
    if (code.isEmpty() || name.isEmpty()) return GoodsCheck::CodeOrNameMissing;
    // Counts bytes, not characters: "SP" with 14 Chinese characters is 2 + 28 = 30 and passes,
    // while one more makes 32 and is refused.
    if (codePageLength(code) > kGoodsCodeMaxBytes) return GoodsCheck::CodeTooLong;
    // The exact comparison applies just to an existing goods that keeps its code. An older code
    // that differs from another in letter case alone can thus still be saved.
    if (codeTaken(code, ownAutoId, ownAutoId >= 0 && !oldCode.isEmpty() && code == oldCode))
        return GoodsCheck::DuplicateCode;
    return GoodsCheck::Ok;
}

int GoodsEditRules::renameCode(const QString& oldCode, const QString& newCode) {
    // The qv:: is needed, since the member's name hides the free function here.
    return qv::renameCode(db_, CodeKind::Goods, oldCode, newCode);
}

GoodsSearchLetters GoodsEditRules::searchLetters(const QString& name) {
    GoodsSearchLetters out;
    GetSpellCodes(name, out.PY, out.WBH, out.WB);
    return out;
}

Row GoodsEditRules::copySource(qint64 autoId) const {
    const Row stored = db_.row(QStringLiteral("SELECT * FROM Goods WHERE AutoId = :id"), {{QStringLiteral("id"), autoId}});
    if (stored.isEmpty()) return {};
    Row out;
    for (const QString& column : goodsCopiedColumns()) {
        const QVariant v = stored.value(column);
        // Leaves the key out altogether, so a caller that loops over the row does not touch the
        // new goods' barcode. Other columns are passed on even when null.
        if (column == QLatin1String("Barcode") && v.isNull()) continue;
        out.insert(column, v);
    }
    return out;
}

QString GoodsEditRules::partnerName(const QString& code) const {
    if (code.isEmpty()) return {};
    return db_.scalar(QStringLiteral("SELECT Name FROM Client WHERE Id = :code"), {{QStringLiteral("code"), code}})
        .toString();
}

}  // namespace qv
