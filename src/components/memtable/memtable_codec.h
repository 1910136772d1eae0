#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv {

// Escapes the characters that would break a line of the text file: NUL as
// "%0", LF as "%n", CR as "%c" and "%" itself as "%%".
QString EncodeCSVString(const QString& value);
// Reverses EncodeCSVString. A "%" before any other character, or at the end,
// is kept as it stands (the writer never produces either).
QString DecodeCSVString(const QString& value);

// Packs bytes into printable text, six bits a character (characters 32..95):
// n bytes become (4n + 2) / 3 characters.
QString EncodeBinaryText(const QByteArray& bytes);
// Reverses EncodeBinaryText: m characters give (3m) / 4 bytes.
QByteArray DecodeBinaryText(const QString& text);

// The value between double quotes with every double quote inside doubled.
QString QuoteCSVValue(const QString& value);

// The tokens of one text-file line, left to right. A bare comma is a null
// token (nullopt); a quoted value runs to its closing quote, a doubled quote
// standing for one. Unquoted text between tokens is skipped.
std::vector<std::optional<QString>> SplitCSVLine(const QString& line);

// Splits text by comma-list rules: items separated by commas, an unquoted
// item also ends at a blank, a quoted item may hold commas, blanks and
// doubled quotes.
QStringList SplitCommaText(const QString& text);

// Splits a byte buffer into lines. A line ends at the first CR, LF or NUL and
// the whole run of such bytes after it belongs to the line end, so blank
// lines inside the text are skipped. An empty line ends the list, so a buffer
// that begins with a line break yields nothing.
std::vector<QByteArray> SplitTextLines(const QByteArray& data);

// The files are plain bytes in the program's 8-bit code page (GBK for
// Chinese text), without a byte-order mark.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

}  // namespace qv
