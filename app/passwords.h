#pragma once
#include <QString>
#include <QVariant>

// Password records: "pbkdf2-sha256$<iterations>$<salt b64>$<key b64>", a
// salted PBKDF2-HMAC-SHA256 of the UTF-8 password. Older account sets hold
// plain passwords, accepted once and then replaced by a record.
namespace tw::app {

struct PasswordCheck {
    bool matches = false;
    bool replace = false; // the stored value was plain: store HashPassword(typed)
};

// Iterations used for new records: the setting Security/PasswordIterations,
// default 600000, kept between 100000 and kMaxIterations; each record
// carries its own count. A stored record asking for more than
// kMaxIterations is refused without being computed, so one check stays
// well under a second.
inline constexpr int kDefaultIterations = 600'000;
inline constexpr int kMinIterations = 100'000;
inline constexpr int kMaxIterations = 1'000'000;
int passwordIterations();

QString HashPassword(const QString &password);
PasswordCheck VerifyPassword(const QVariant &stored, const QString &typed);

// True when the text has the form of a password record.
bool isPasswordRecord(const QString &stored);

} // namespace tw::app
