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

} // namespace web_session
