#pragma once

namespace qv {

// Makes the money-document windows available to their menu commands (the
// payment and the receipt). Called once at start-up.
void registerFundWindows();

}  // namespace qv
