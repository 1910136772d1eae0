#pragma once

namespace qv {

// Makes the stock-document windows available to their menu commands (the
// purchase receipt and the production receipt). Called once at start-up.
void registerDocumentWindows();

}  // namespace qv
