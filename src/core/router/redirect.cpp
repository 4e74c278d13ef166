/*
 * Decides whether a session may stay on a path, where no value means stay, by checking sign-in
 * first and the role's own area after it.
 */
#include "core/router/redirect.h"

#include "core/router/routes.h"

std::optional<QString> redirectFor(QStringView path, const SessionView &session)
{
    if (path == routes::pattern::splash)
        return std::nullopt;

    const bool authPage = path == routes::pattern::login || path == routes::pattern::registration;
    if (!session.signedIn) {
        if (authPage)
            return std::nullopt;
        return routes::login();
    }
    if (authPage)
        return routes::roleHome(session.role);

    // Plain prefixes on purpose: "/parents" counts as the parent area, as for every other check here.
    bool eduPath = false;
    for (Role edu : kEducatorRoles)
        eduPath = eduPath || path.startsWith(routes::roleBase(edu));
    const bool conversation = path.startsWith(routes::messages() + u'/');

    // An unknown role is left wherever it is, as it has no area to be held to.
    if (session.role == Role::unknown)
        return std::nullopt;
    if (session.role == Role::student)
        return eduPath ? std::optional(routes::dashboard()) : std::nullopt;
    const QString home = routes::roleHome(session.role);
    // Conversations lie outside the role's area but stay open to it: "/messages/7" passes, while
    // "/messages" alone leads home.
    if (!path.startsWith(home) && !conversation)
        return home;
    return std::nullopt;
}
