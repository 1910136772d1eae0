/*
 * Fills, checks and completes one record of table Client around the steps of RecordEditor. A
 * record goes through recordAppended or recordEditing first, then validate, then beforePost, which
 * writes the derived fields. The category travels outside the record in SortKey and SortText: the
 * first two steps load them and beforePost writes them back, so a category set only in the record
 * is overwritten at save.
 */
#include "masterdata/client_record.h"

#include "foundation/code_cascade.h"
#include "foundation/common.h"
#include "foundation/session.h"
#include "foundation/spell_codes.h"
#include "foundation/supplier_register.h"

namespace qv {

// A duplicate code met while adding stays in the edit for correction (Focus), while one met while
// editing is cleared as well (EmptyAndFocus). The row id column AutoId is also what recordAppended
// uses to find the partner saved last.
CodeRules clientRules() {
    CodeRules r;
    r.table = QStringLiteral("Client");
    r.rowIdColumn = QStringLiteral("AutoId");
    r.requiredText = QStringLiteral("客户编码和名称必须填写！");
    r.secondRequired = true;
    r.lengthText = QStringLiteral("客户编码不能超过30位！");
    r.duplicateText = QStringLiteral("该客户已有重码！请重新录入");
    r.addDuplicateEdit = RecordRefusal::CodeEdit::Focus;
    r.editDuplicateEdit = RecordRefusal::CodeEdit::EmptyAndFocus;
    return r;
}

ClientEditor::ClientEditor(Database& db) : RecordEditor(db, clientRules(), QStringLiteral("Name")) {}

// Id, FirstDate and the price kinds and percentages are left out on purpose: the code must differ
// for each partner, and the others keep the values a new partner gets. The two role flags are in
// the list, so a copied supplier stays a supplier.
const QStringList& ClientEditor::copiedColumns() {
    static const QStringList columns{
        QStringLiteral("Name"),   QStringLiteral("Contact"),  QStringLiteral("SortName"), QStringLiteral("SortCode"),
        QStringLiteral("Tel"),    QStringLiteral("Addr"),     QStringLiteral("PostCode"), QStringLiteral("Fax"),
        QStringLiteral("Email"),  QStringLiteral("ItlAdd"),   QStringLiteral("TaxNo"),    QStringLiteral("BankNo"),
        QStringLiteral("Bank"),   QStringLiteral("BeliveSum"), QStringLiteral("Remarks"), QStringLiteral("IsStop"),
        QStringLiteral("IsClient"), QStringLiteral("IsSupplier")};
    return columns;
}

const QStringList& ClientEditor::salesPriceKinds() {
    static const QStringList kinds{QStringLiteral("无"),         QStringLiteral("上次销售价"),
                                   QStringLiteral("零售参考价"), QStringLiteral("批发参考价"),
                                   QStringLiteral("进货参考价"), QStringLiteral("销售参考价1"),
                                   QStringLiteral("销售参考价2")};
    return kinds;
}

// Differs from the sales list only in its second entry, the last purchase price instead of the
// last sales price.
const QStringList& ClientEditor::purchasePriceKinds() {
    static const QStringList kinds{QStringLiteral("无"),         QStringLiteral("上次进货价"),
                                   QStringLiteral("零售参考价"), QStringLiteral("批发参考价"),
                                   QStringLiteral("进货参考价"), QStringLiteral("销售参考价1"),
                                   QStringLiteral("销售参考价2")};
    return kinds;
}

// The text "无" must stay an entry of both price kind lists, as it is the start value of SelPrice
// and SelInPrice.
Row ClientEditor::newPartnerValues(bool asClient) {
    return {{QStringLiteral("BeliveSum"), 0},
            {QStringLiteral("IsClient"), asClient},
            {QStringLiteral("IsSupplier"), false},
            {QStringLiteral("IsStop"), false},
            {QStringLiteral("SelPrice"), QStringLiteral("无")},
            {QStringLiteral("SelInPrice"), QStringLiteral("无")},
            {QStringLiteral("OutPricexs"), 100},
            {QStringLiteral("InPricexs"), 100}};
}

QVariant ClientEditor::newPartnerFirstDate() {
    const QDateTime start = session().BooksStartDate;
    return start.isValid() ? QVariant(dateText(start.date())) : QVariant();
}

void ClientEditor::setNewPartnerDefaults(bool asClient) {
    setValues(newPartnerValues(asClient));
}

// The base runs first, so the values set here lie over whatever it leaves in the record.
void ClientEditor::recordAppended(bool afterSave) {
    RecordEditor::recordAppended(afterSave);
    const bool propose = session().AutoCodeClient;
    if (!afterSave) {
        // The partner the dialog was opened for starts with neither role.
        setNewPartnerDefaults(false);
        SortKey = DefaultSortCode;
        SortText = DefaultSortName;
        setValue(QStringLiteral("SortCode"), DefaultSortCode.isEmpty() ? QVariant() : QVariant(DefaultSortCode));
        setValue(QStringLiteral("SortName"), DefaultSortName.isEmpty() ? QVariant() : QVariant(DefaultSortName));
        if (propose) proposeCodeAfterGreatest();
        return;
    }
    // Save-and-add: the next partner starts as a client.
    if (!CopyPrevious) {
        // Without copying, the category goes back to the list's one; with copying, it stays as the
        // last record left it until the copy below replaces it.
        SortKey = DefaultSortCode;
        SortText = DefaultSortName;
    }
    // The defaults come before the copy, so copied columns win: if the last partner had IsClient
    // false, the new one ends with false although true was set here.
    setNewPartnerDefaults(true);
    if (propose) proposeCodeAfterLast();
    if (CopyPrevious && !LastAutoId.isEmpty()) {
        const Row last =
            db_.row(QStringLiteral("SELECT * FROM Client WHERE AutoId = :id"), {{QStringLiteral("id"), LastAutoId}});
        if (!last.isEmpty()) {
            for (const QString& c : copiedColumns()) setValue(c, last.value(c));
            // beforePost takes the category from SortKey, not from the copied SortCode, so both
            // must be brought into line here.
            if (!last.value(QStringLiteral("SortCode")).isNull()) {
                SortKey = last.value(QStringLiteral("SortCode")).toString();
                SortText = last.value(QStringLiteral("SortName")).toString();
            }
        }
    }
}

// The key decides: a record with a SortName but no SortCode shows no category, and beforePost then
// writes both as null.
void ClientEditor::recordEditing() {
    RecordEditor::recordEditing();
    // The category edit shows the record's category, or nothing.
    SortKey = text(QStringLiteral("SortCode"));
    SortText = SortKey.isEmpty() ? QString() : text(QStringLiteral("SortName"));
}

// The supplier register is asked only after the base's own checks have passed, so a single refusal
// is reported at a time.
RecordRefusal ClientEditor::validate() {
    const RecordRefusal refusal = RecordEditor::validate();
    if (refusal.refused()) return refusal;
    if (SupplierRegister::renameCollides(db_, OldCode, text(QStringLiteral("Id"))))
        return RecordRefusal::info(QStringLiteral("供应商资料中已有该编码！请重新录入"),
                                   RecordRefusal::CodeEdit::Focus);
    return {};
}

// The order matters: the old code is replaced in the other tables and in the supplier register
// first, then the derived fields are set, and the supplier row is built last from the finished
// record.
void ClientEditor::beforePost() {
    const QString code = text(QStringLiteral("Id"));
    // A new record has no old code to rewrite, and an unchanged code needs no rewrite.
    if (!OldCode.isEmpty() && OldCode != code) {
        renameCode(db_, CodeKind::Client, OldCode, code);
        SupplierRegister::renamePartner(db_, OldCode, code);
    }
    QString py, wbh, wb;
    GetSpellCodes(text(QStringLiteral("Name")), py, wbh, wb);
    setValue(QStringLiteral("PY"), py);
    setValue(QStringLiteral("WBH"), wbh);
    setValue(QStringLiteral("WB"), wb);
    setValue(QStringLiteral("SortCode"), SortKey.isEmpty() ? QVariant() : QVariant(SortKey));
    setValue(QStringLiteral("SortName"), SortText.isEmpty() ? QVariant() : QVariant(SortText));
    // Only a new partner is given a date here; an edited one keeps its own. It must be set before
    // the supplier row below reads FirstDate.
    if (adding()) setValue(QStringLiteral("FirstDate"), newPartnerFirstDate());
    // Payments and payables find a supplier in the supplier register.
    if (value(QStringLiteral("IsSupplier")).toBool()) {
        // Id and FirstDate are put in after the shared columns, so they hold even if that list
        // names them too.
        Row partner;
        for (const QString& c : SupplierRegister::sharedColumns()) partner.insert(c, value(c));
        partner.insert(QStringLiteral("Id"), code);
        partner.insert(QStringLiteral("FirstDate"), value(QStringLiteral("FirstDate")));
        SupplierRegister::savePartner(db_, partner);
    }
}

}  // namespace qv
