/*
 * Ties the router to the session, so that a change of session can move the user, and finds a way
 * out when going back has no page to pop.
 */
#include "core/router/app_router.h"

#include "core/router/routes.h"
#include "core/state/notifier.h"

QStringList AppRouter::shellOrder()
{
    QStringList order;
    for (Role r : {Role::student, Role::parent, Role::teacher, Role::school})
        order.append(ShellName::of(r).toString());
    return order;
}

std::unique_ptr<Router> AppRouter::create(RouteTable routes, Notifier &session, Router::SessionSource view)
{
    auto router = std::make_unique<Router>(std::move(routes), std::move(view), kInitialLocation);
    // With the router as context object, the connection ends when the router is destroyed.
    QObject::connect(&session, &Notifier::changed, router.get(), &Router::refresh);
    return router;
}

void AppRouter::back(Router &router)
{
    if (router.pop())
        return;
    const RouteMatch &here = router.current();
    const SessionView session = router.session();
    // Signed-out, splash and not-found pages stay put, as do pages inside a shell.
    if (session.signedIn && here.shell.isEmpty() && !here.notFound && here.name != RouteName::splash)
        router.go(routes::roleHome(session.role));
}
