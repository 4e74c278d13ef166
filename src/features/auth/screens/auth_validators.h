#pragma once
// The rules of the sign-in and registration forms. Each returns the localization key of the first
// rule the raw text breaks (nothing is trimmed), or an empty string when the text passes.
#include <QString>

namespace auth_validators {
QString signInUsername(const QString &text);
QString signInPassword(const QString &text);
QString firstName(const QString &text);
QString registerUsername(const QString &text);
QString email(const QString &text);
QString registerPassword(const QString &text);
QString confirmation(const QString &text, const QString &password);
} // namespace auth_validators
