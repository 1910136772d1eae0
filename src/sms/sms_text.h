#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// Characters of a message as the gateway's 70-character limit counts them,
// over the text's bytes in the program's double-byte code page: every
// visible ASCII byte (33..126) counts one, every byte from 127 up half
// (rounded down at the end), so a Chinese character counts one; blanks,
// line breaks and other control bytes count nothing.
int smsCharCount(const QString& text);

// The longest message the send-now checks let through.
inline constexpr int kSmsMaxChars = 70;
// The most recipient rows one send may have.
inline constexpr int kSmsMaxRecipients = 100;

// The entries of a joined mobile list: split at commas and at runs of
// blanks and control characters; a double-quoted part is one entry, without
// its quotes (a doubled quote inside stands for one). Empty entries are
// dropped.
QStringList splitMobiles(const QString& joined);
// Every non-empty number, its full-width digits and signs made ASCII
// (HalfWidthCode; an ideographic space parts two numbers like a blank),
// joined with ",", then split as above: the entries to send to.
QStringList mobileEntries(const QStringList& numbers);

// Whether an entry of the mobile list can be a phone number: 7 to 15 digits
// (the longest international number has 15), a '+' allowed before them and
// a single '-' between two of them. A group of a number typed in groups
// ("138" of "138 0001 2345", split at its blanks) is none.
bool plausiblePhoneNumber(const QString& entry);

// The refusal naming every recipient row whose number gives an entry that
// is not plausiblePhoneNumber, by its place in the list, its name and the
// number as listed; empty when every number can be sent to. Rows without a
// number are not sent to and pass. `numbers` and `names` are the rows' in
// list order.
QString implausibleRecipientsText(const QStringList& numbers, const QStringList& names);

}  // namespace qv
