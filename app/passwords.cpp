/*
 * Makes password records and checks typed text against a stored value. HashPassword joins a fresh
 * random salt, the configured count and the derived key; VerifyPassword splits such a record,
 * derives the key again with the record's own salt and count, and compares. Text that parseRecord
 * does not recognise is compared as it stands.
 */
#include "app/passwords.h"
#include "platform/settings.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <openssl/evp.h>

namespace tw::app {
namespace {
// The pattern in parseRecord spells this tag out again. If only one of them changes, new records
// no longer parse.
const QString kTag = QStringLiteral("pbkdf2-sha256");

struct Record {
    qint64 iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<Record> parseRecord(const QString &stored)
{
    // At most 18 digits always fit a qint64. The base64 lengths follow from the sizes: 16 salt
    // bytes give 22 characters and "==", 32 key bytes give 43 and "=".
    static const QRegularExpression re(
        QStringLiteral("^pbkdf2-sha256\\$(\\d{1,18})\\$([A-Za-z0-9+/]{22}==)\\$([A-Za-z0-9+/]{43}=)$"));
    auto m = re.match(stored);
    if (!m.hasMatch())
        return std::nullopt;
    Record r;
    r.iterations = m.captured(1).toLongLong();
    auto salt = QByteArray::fromBase64Encoding(m.captured(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    auto key = QByteArray::fromBase64Encoding(m.captured(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.size() != 16 || key.decoded.size() != 32)
        return std::nullopt;
    r.salt = salt.decoded;
    r.key = key.decoded;
    return r;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray pw = password.toUtf8();
    QByteArray key(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        return {};
    return key;
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // The loop gathers the differences of all bytes instead of stopping at the first, so its
    // running time does not tell where the keys differ.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

int passwordIterations()
{
    bool ok = false;
    const qint64 n = settings::value(QStringLiteral("Security/PasswordIterations"), kDefaultIterations).toLongLong(&ok);
    if (!ok)
        return kDefaultIterations;
    // Clamping happens in 64 bits before the cast: 5000000000 becomes 1000000 instead of
    // overflowing an int, and 50 becomes 100000.
    return int(std::clamp<qint64>(n, kMinIterations, kMaxIterations));
}

bool isPasswordRecord(const QString &stored) { return parseRecord(stored).has_value(); }

QString HashPassword(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Four 32-bit values fill the 16 bytes of salt, the size parseRecord insists on.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
    const int iterations = passwordIterations();
    const QByteArray key = derive(password, salt, iterations);
    return kTag + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

PasswordCheck VerifyPassword(const QVariant &stored, const QString &typed)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    const QString text = stored.toString();
    if (auto rec = parseRecord(text)) {
        // This must come before the cast to int below, since a count of 18 digits would not fit.
        // kMinIterations is not applied here; it binds new records only.
        if (rec->iterations < 1 || rec->iterations > kMaxIterations)
            return {}; // refused, not computed
        const QByteArray key = derive(typed, rec->salt, int(rec->iterations));
        // An empty key means that the derivation failed, which counts as no match.
        return {!key.isEmpty() && constantTimeEqual(key, rec->key), false};
    }
    const bool same = text == typed;
    // A plain value is marked for replacement only when it matched.
    return {same, same};
}

} // namespace tw::app
