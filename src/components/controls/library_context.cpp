/*
 * Holds the library's one context object, built on the first call and shared by reference, and
 * captions or steps a spelling-code kind.
 */
#include "components/controls/library_context.h"

namespace qv {

QString ImeTypeCaption(int imeType) {
    switch (imeType) {
        case imePinyin: return QStringLiteral("拼音");
        case imeWubi: return QStringLiteral("五笔");
        case imeWubiStroke: return QStringLiteral("五笔划");
        case imeStandard: return QStringLiteral("标准");
        default: return QString();
    }
}

LibraryContext& libraryContext() {
    static LibraryContext context;
    return context;
}

int NextImeType() {
    int& kind = libraryContext().SysControl.ImeType;
    // Outside kinds restart like the last one: 3, 7 and -1 give 0, while 1 gives 2.
    kind = kind >= imeStandard || kind < imePinyin ? imePinyin : kind + 1;
    return kind;
}

void AssignStr(const QString& source, QString& destination) { destination = source; }

}  // namespace qv
