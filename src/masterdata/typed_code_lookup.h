#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// A goods or warehouse named in a condition by typing into its edit instead
// of choosing it in the picker. The text is looked up as the picker would
// take it: the record whose code it is (folded, FoldCode, and in either
// stored form), else the one row the picker lists for it as its search
// text (goods by code, name, letters, barcode, model or standard; a
// warehouse by the beginning of its code or by its name). A text the edit
// shows for the record a picker put into it (its code or its name) is that
// record.
enum class TypedRecord { Goods, Storage };

struct TypedLookup {
    enum Outcome {
        Blank,    // nothing typed
        Found,    // `code` and `name` are the record's
        Several,  // the picker would list more than one record
        Unknown,  // no record answers to the text
    };
    Outcome outcome = Blank;
    QString code;
    QString name;
};

// `held` is the code the edit holds from its last pick (empty when none).
TypedLookup lookUpTyped(Database& db, TypedRecord kind, const QString& text, const QString& held = {});

// The refusals of a typed text, naming it:
// "没有编码或名称为\"…\"的商品!" / "…仓库!", and for a text that the picker
// would answer with several records "有多个商品与\"…\"相符,请用按钮选择!".
QString unknownTypedText(TypedRecord kind, const QString& text);
QString severalTypedText(TypedRecord kind, const QString& text);

// What a condition takes from an edit holding a goods or warehouse: the
// record's code, or the refusal to show (the text is then not used). With
// `severalAllowed` a text the picker would answer with several records is
// taken as the condition's own search (no code, no refusal).
struct TypedChoice {
    QString code;
    QString refusal;
    bool refused() const { return !refusal.isEmpty(); }
};
TypedChoice settleTyped(Database& db, TypedRecord kind, const QString& text, const QString& held,
                        bool severalAllowed = false);

}  // namespace qv
