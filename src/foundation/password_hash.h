#pragma once

#include <QString>

namespace qv {

// Removes leading and trailing blanks and control characters (every
// character up to U+0020), the way typed codes and passwords are cleaned
// before they are compared or stored.
QString trimBlanks(const QString& text);

// Passwords are compared trimmed and without regard to letter case, so the
// stored hash is taken over that normalised form.
QString normalisePassword(const QString& typed);

// Stored form of a password: "pbkdf2$<iterations>$<salt>$<hash>" with
// PBKDF2-HMAC-SHA256 over the normalised text and a random salt (both
// base64). A password that is empty once normalised is stored as the empty
// text: "no password".
QString hashPassword(const QString& typed);

// True when `typed` matches the stored value. An empty (or null) stored
// value matches only an empty typed password; a stored value that is not a
// hash of ours matches nothing, so clear-text passwords never log anyone in.
bool verifyPassword(const QString& stored, const QString& typed);

// PBKDF2 with HMAC-SHA256 (RFC 8018), exposed for its test vectors.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

}  // namespace qv
