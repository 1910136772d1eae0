#pragma once

#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// Spelling-code kinds offered by the pick-by-spelling search.
enum TImeType { imePinyin = 0, imeWubi = 1, imeWubiStroke = 2, imeStandard = 3 };

// "拼音", "五笔", "五笔划", "标准"; empty for a kind outside 0..3.
QString ImeTypeCaption(int imeType);

// Settings the controls library reads while the program runs. They live for
// the whole run and are never stored.
struct TWZSysControl {
    int ImeType = imePinyin;
    // Line colour of in-house edits and grids and the library's label colour;
    // 0xAARRGGBB; while unset, colour rules leave colours alone.
    std::optional<quint32> LineColor;
    std::optional<quint32> FontColor;
    // Structure codes whose searches are limited to RowLimit rows.
    QStringList LimitedStructures;
    int RowLimit = 0;
};

class Database;

// The library's context: its settings and the database its lookup windows
// search (none while no account set is open).
struct LibraryContext {
    TWZSysControl SysControl;
    Database* BusinessConnection = nullptr;
};

LibraryContext& libraryContext();

// Moves the spelling-code kind one step on (0 -> 1 -> 2 -> 3 -> 0) and returns
// the new kind. The controls library's ToggleImeMode also shows it.
int NextImeType();

// Copies the source text into the destination.
void AssignStr(const QString& source, QString& destination);

}  // namespace qv
