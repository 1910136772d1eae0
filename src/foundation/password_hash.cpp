/*
 * Turns typed passwords into salted PBKDF2 texts and checks later entries against them. Hashing
 * and checking both normalise the typed text first, then derive bytes with the same function. The
 * check takes its iteration count, salt and hash length from the stored text, so changing the
 * constants here leaves existing hashes usable.
 */
#include "foundation/password_hash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace qv {

namespace {
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2");

// Constant-time comparison, so the time taken tells nothing about how much
// of a guess matched.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    // Differences are gathered over the whole length instead of returning at the first one.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
    return text.mid(begin, end - begin);
}

// Stored hashes depend on this exact form: a change here would stop existing passwords from
// matching.
QString normalisePassword(const QString& typed) { return trimBlanks(typed).toCaseFolded(); }

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        // The block number, counted from 1, follows the salt as four bytes, highest first; block 1
        // is 00 00 00 01.
        QByteArray counter(4, '\0');
        counter[0] = static_cast<char>((block >> 24) & 0xff);
        counter[1] = static_cast<char>((block >> 16) & 0xff);
        counter[2] = static_cast<char>((block >> 8) & 0xff);
        counter[3] = static_cast<char>(block & 0xff);
        // Clears the message but keeps the key, so one object serves every round.
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first result above is already round one; each later result is
        // XORed into t.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k) t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        out += t;
    }
    // Whole 32-byte blocks are produced and the surplus cut: a length of 40 takes two blocks and
    // drops 24 bytes.
    return out.left(length);
}

QString hashPassword(const QString& typed) {
    const QString plain = normalisePassword(typed);
    if (plain.isEmpty()) return {};
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator* rng = QRandomGenerator::system();
    for (auto& c : salt) c = static_cast<char>(rng->bounded(256));
    const QByteArray hash = pbkdf2Sha256(plain.toUtf8(), salt, kIterations, kHashBytes);
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(QLatin1Char('$'));
}

bool verifyPassword(const QString& stored, const QString& typed) {
    const QString plain = normalisePassword(typed);
    if (stored.isEmpty()) return plain.isEmpty();
    if (plain.isEmpty()) return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme) return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // The upper bound limits how much work a damaged stored text can demand.
    if (!ok || iterations < 1 || iterations > 10000000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.isEmpty()) return false;
    const QByteArray actual = pbkdf2Sha256(plain.toUtf8(), salt, iterations, static_cast<int>(expected.size()));
    return sameBytes(actual, expected);
}

}  // namespace qv
