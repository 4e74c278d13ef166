#pragma once
// The signed-in session as the server's web pages need it: the session cookie split into its name
// and value, to be set for the server's origin in the web view's store. Never logged.
#include <QString>

#include <optional>

namespace web_session {

struct Cookie {
    QString name;
    QString value;
};

// "name=value" split at the first "="; nothing without one.
std::optional<Cookie> splitCookie(const std::optional<QString> &pair);
// The API client's current session cookie, split.
std::optional<Cookie> currentCookie();

// The script that adds `css` to a loaded page as a style element. The style sheet goes in as a JSON
// string literal, so that no quote, backslash, line break or "</script>" in it can end the string.
QString styleInjectionScript(const QString &css);

} // namespace web_session
