#pragma once

#include <QString>

namespace qv {

// The code proposed for the next record after `code`: the longest tail of
// digits, plus one, zero-padded to the tail's width (a carry that needs one
// more digit widens it: 999 gives 1000), behind the unchanged head. Empty
// when the code is empty or does not end in a digit.
//
// The tail is counted in decimal text, so it may be as long as a barcode
// (twenty digits and more) without overflowing: codes made of barcodes still
// get a proposal.
//
//   SP0099 -> SP0100    A9 -> A10    999 -> 1000    0 -> 1    12X -> ""
QString NextCode(const QString& code);

// The length of a text in bytes of the double-byte code page (GBK) the code
// limits are counted in: an ASCII character takes one byte, a Chinese
// character two.
int codePageLength(const QString& text);

}  // namespace qv
