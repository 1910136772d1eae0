/*
 * Holds the fixed facts of the four small code lists in one table, looked up by kind. Each entry
 * joins the list's query and captions, its dialog's captions, its second field and its checking
 * rules. CodeListEditor passes the rules and the second field on to RecordEditor, so a list is
 * changed here and not in the dialog code.
 */
#include "masterdata/codelist_kinds.h"

#include <utility>

namespace qv {

namespace {

// Table names are plain ASCII and go through QLatin1String; the messages hold Chinese text and
// must be read as UTF-8 or they would come out garbled. Members not set here keep the defaults of
// CodeRules.
CodeRules rules(const char* table, const char* required, bool secondRequired, const char* duplicate) {
    CodeRules r;
    r.table = QLatin1String(table);
    r.requiredText = QString::fromUtf8(required);
    r.secondRequired = secondRequired;
    r.duplicateText = QString::fromUtf8(duplicate);
    // Editing runs no duplicate test: the table's key decides.
    return r;
}

CodeListFacts make(CodeListKind kind, const char* table, const char* module, const char* listClass,
                  const char* listCaption, const char* sql, bool count, const char* dialogClass,
                  const char* dialogCaption, const char* codeCaption, const char* second, const char* secondCaption,
                  bool secondShown, CodeRules r) {
    // The values are matched by position, so their order must follow the members of CodeListFacts.
    return CodeListFacts{kind,
                        QLatin1String(table),
                        QLatin1String(module),
                        QLatin1String(listClass),
                        QString::fromUtf8(listCaption),
                        QLatin1String(sql),
                        count,
                        QLatin1String(dialogClass),
                        QString::fromUtf8(dialogCaption),
                        QString::fromUtf8(codeCaption),
                        QLatin1String(second),
                        QString::fromUtf8(secondCaption),
                        secondShown,
                        std::move(r)};
}

}  // namespace

// The kind's number is the index, so the entries must stand in the order of the enum: a kind with
// value 2 gets the OtherType entry. The table is built at the first call and lives until the
// program ends, so the returned reference stays valid.
const CodeListFacts& codeListFacts(CodeListKind kind) {
    static const CodeListFacts lists[] = {
        make(CodeListKind::Fare, "Fare", "FrmFareData", "TFrmFareData", "费用设置",
             "SELECT * FROM Fare ORDER BY Id", true, "TFrmFareDataEdit", "费用设置", "费用摘要:", "Type",
             "收支类型:", false, rules("Fare", "", false, "该费用已重复！请重新录入")),
        make(CodeListKind::BriefSet, "BriefSet", "FrmBriefSetData", "TFrmBriefSetData", "摘要设置",
             "SELECT * FROM BriefSet ORDER BY Id", true, "TFrmBriefSetDataEdit", "摘要名称", "摘要名称:", "", "",
             false, rules("BriefSet", "摘要名称必须填写！", false, "该摘要名称已重复！请重新录入")),
        make(CodeListKind::OtherType, "OtherType", "FrmOtherTypeData", "TFrmOtherTypeData", "其他收支设置",
             "SELECT * FROM OtherType ORDER BY Id", false, "TFrmOtherTypeDataEdit", "收支设置", "收支摘要:", "Type",
             "收支类型:", true, rules("OtherType", "支付方式和类型必须填写！", true, "该支付方式已重复！请重新录入")),
        make(CodeListKind::MoneySort, "MoneySort", "FrmPayModeData", "TFrmPayModeData", "币种汇率",
             "SELECT * FROM MoneySort ORDER BY Id", false, "TFrmMoneySortDataEdit", "币种汇率", "币种:", "ExRate",
             "汇率:", true, rules("MoneySort", "币种和汇率必须填写！", true, "该币种已重复！请重新录入")),
    };
    return lists[int(kind)];
}

// The base's arguments call codeListFacts directly because facts_ is not yet initialized while the
// base is being constructed.
CodeListEditor::CodeListEditor(Database& db, CodeListKind kind)
    : RecordEditor(db, codeListFacts(kind).rules, codeListFacts(kind).secondField), facts_(codeListFacts(kind)) {}

}  // namespace qv
