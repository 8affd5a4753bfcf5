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

// Iterations used for new records (the setting Security/PasswordIterations,
// default 100000); each record carries its own count.
int passwordIterations();

QString HashPassword(const QString &password);
PasswordCheck VerifyPassword(const QVariant &stored, const QString &typed);

// True when the text has the form of a password record.
bool isPasswordRecord(const QString &stored);

} // namespace tw::app
