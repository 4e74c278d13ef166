#include "core/router/redirect.h"

std::optional<QString> redirectFor(QStringView path, const SessionView &session)
{
    if (path == u"/splash")
        return std::nullopt;

    const bool authPage = path == u"/login" || path == u"/register";
    if (!session.signedIn) {
        if (authPage)
            return std::nullopt;
        return QStringLiteral("/login");
    }
    if (authPage)
        return session.roleHome;

    const QString role = session.role.isEmpty() ? QStringLiteral("student") : session.role;
    // Plain prefixes on purpose: "/parents" counts as the parent area, as for every other check here.
    const bool eduPath = path.startsWith(u"/parent") || path.startsWith(u"/teacher") || path.startsWith(u"/school");
    const bool conversation = path.startsWith(u"/messages/");

    if (role == u"student" && eduPath)
        return QStringLiteral("/dashboard");
    for (const QStringView edu : {QStringView(u"parent"), QStringView(u"teacher"), QStringView(u"school")}) {
        if (role != edu)
            continue;
        const QString home = u'/' + edu.toString();
        if (!path.startsWith(home) && !conversation)
            return home;
    }
    return std::nullopt;
}
