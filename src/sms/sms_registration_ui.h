#pragma once

namespace qv {

// Makes the commands of the SMS menu work: the account, top-up, send and
// send-log windows and the balance action.
void registerSmsWindows();

// The balance item: the account's identifiers from NtAcct into the session,
// the balance request, and the remaining count or the failure shown.
void showSmsBalance();

}  // namespace qv
