#pragma once

#include <QString>
#include <QStringList>

#include "foundation/database.h"
#include "foundation/goods_kinds.h"

namespace qv {

// Codes are limited in bytes of the double-byte code page: 15 Chinese
// characters fit, 16 do not.
inline constexpr int kGoodsCodeMaxBytes = 30;

inline const QString kGoodsCodeNameMissingText = QStringLiteral("商品编码和名称必须填写！");
inline const QString kGoodsCodeTooLongText = QStringLiteral("商品编码不能超过30位！");
inline const QString kGoodsDuplicateCodeText = QStringLiteral("该商品已有重码！请重新录入");

// The outcome of checking a goods before it is saved.
enum class GoodsCheck { Ok, CodeOrNameMissing, CodeTooLong, DuplicateCode };

// The text of a refusal (empty for Ok).
QString goodsCheckText(GoodsCheck check);
// Shows a refusal as the user sees it: the missing and too-long refusals in
// the plain message box, a duplicate in the information box. Nothing for Ok.
void showGoodsRefusal(GoodsCheck check);

// The search letters stored with a goods, from its name.
struct GoodsSearchLetters {
    QString PY;   // pinyin initials
    QString WBH;  // first strokes
    QString WB;   // wubi keys
};

// The columns "copy the previous goods" carries into a new one, in the order
// they are copied. The code, the second unit and its rate, the last prices
// and the search letters are not among them; Barcode is copied only when the
// previous goods has one.
const QStringList& goodsCopiedColumns();

// The rules of the goods edit dialog, apart from its widgets. Values reach
// the database only as bound parameters.
class GoodsEditRules {
public:
    explicit GoodsEditRules(Database& db) : db_(db) {}

    // The code proposed for a new goods: NextCode of the greatest code in
    // text order; empty when there are no goods (or the greatest code does
    // not end in a digit).
    QString proposedCode() const;

    // Whether a goods other than the one with `ownAutoId` holds `code`,
    // without regard to letter case and in either form: stored as given or
    // stored so that it folds (FoldCode) to the folded `code`. `ownAutoId`
    // < 0: adding, every goods counts. `exact`: only a code stored as given
    // counts (a goods that keeps the code it had).
    bool codeTaken(const QString& code, qint64 ownAutoId = -1, bool exact = false) const;

    // The checks before a save, in order: code and name given, the code's
    // length in bytes, the code not held by another goods. `oldCode` is the
    // code the edited goods had: kept unchanged, it is compared as stored.
    GoodsCheck check(const QString& code, const QString& name, qint64 ownAutoId = -1,
                     const QString& oldCode = {}) const;

    // Rewrites a changed code in every table that refers to goods. Must run
    // inside the save transaction, so the rewrite and the goods row commit
    // or roll back together. Nothing when the codes are equal or `oldCode`
    // is empty. Returns the rows rewritten.
    int renameCode(const QString& oldCode, const QString& newCode);

    // The search letters of a name, from the spelling dictionary.
    static GoodsSearchLetters searchLetters(const QString& name);

    // The values of goodsCopiedColumns() of the goods with `autoId`
    // (Barcode left out when it is null); empty when there is no such goods.
    Row copySource(qint64 autoId) const;

    // The name of a partner code (the usual supplier shown beside a goods);
    // empty when none.
    QString partnerName(const QString& code) const;

private:
    Database& db_;
};

}  // namespace qv
