/*
 * Keeps the one shared callback table, built on first use.
 */
#include "components/controls/lookup_windows_ui.h"

namespace qv {

TLookupWindows& lookupWindows() {
    static TLookupWindows windows;
    return windows;
}

}  // namespace qv
