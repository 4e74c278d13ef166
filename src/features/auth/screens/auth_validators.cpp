/*
 * Checks form text with stateless functions that give back a key instead of a sentence, so the
 * screens translate at the moment a field is validated and a visible message can follow a language
 * change.
 */
#include "features/auth/screens/auth_validators.h"

namespace auth_validators {

QString signInUsername(const QString &t)
{
    return t.isEmpty() ? QStringLiteral("validator_username_required") : QString();
}

QString signInPassword(const QString &t)
{
    return t.isEmpty() ? QStringLiteral("validator_password_required") : QString();
}

QString firstName(const QString &t) { return t.isEmpty() ? QStringLiteral("field_required") : QString(); }

QString registerUsername(const QString &t)
{
    if (t.isEmpty())
        return QStringLiteral("validator_username_empty");
    // size() counts UTF-16 code units: "ab" gives the minimum-length key, "abc" passes.
    if (t.size() < 3)
        return QStringLiteral("validator_username_min");
    return {};
}

QString email(const QString &t)
{
    if (t.isEmpty())
        return QStringLiteral("validator_email_required");
    if (!t.contains(QLatin1Char('@')))
        return QStringLiteral("validator_email_invalid");
    return {};
}

QString registerPassword(const QString &t)
{
    if (t.isEmpty())
        return QStringLiteral("validator_password_empty");
    if (t.size() < 6)
        return QStringLiteral("validator_password_min");
    return {};
}

// Two empty texts count as equal here; the empty password is reported by registerPassword on its
// own field.
QString confirmation(const QString &t, const QString &password)
{
    return t != password ? QStringLiteral("validator_password_mismatch") : QString();
}

} // namespace auth_validators
