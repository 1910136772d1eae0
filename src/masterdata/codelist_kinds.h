#pragma once

#include <QString>

#include "masterdata/codelist_record_editor.h"

namespace qv {

// The four small code lists whose key is the text itself: income and
// expense items, summary texts, other income and expense kinds (payment
// types) and currencies. They share one list window and one dialog and
// differ only in what this table holds. None proposes codes, tests a code's
// length, refuses a delete or rewrites a changed text elsewhere.
enum class CodeListKind { Fare, BriefSet, OtherType, MoneySort };

struct CodeListFacts {
    CodeListKind kind;
    QString table;          // Fare, BriefSet, OtherType, MoneySort
    QString moduleId;       // the list window's module id (rights, log, layout)
    QString listClass;      // TFrmFareData ...
    QString listCaption;    // "费用设置" ...
    QString listSql;        // the list statement
    bool countLabel;        // the list shows "记录数:" after its set-up
    QString dialogClass;    // TFrmFareDataEdit ...
    QString dialogCaption;  // "费用设置" ...
    QString codeCaption;    // "费用摘要:" ...
    QString secondField;    // Type or ExRate; empty when none
    QString secondCaption;  // "收支类型:" or "汇率:"
    bool secondShown;       // the items' type combo is hidden
    CodeRules rules;
};

const CodeListFacts& codeListFacts(CodeListKind kind);

// The dialog's logic: the checks only; the record changes nothing else.
class CodeListEditor : public RecordEditor {
public:
    CodeListEditor(Database& db, CodeListKind kind);
    const CodeListFacts& facts() const { return facts_; }

private:
    const CodeListFacts& facts_;
};

}  // namespace qv
