#pragma once
// The navigation stack. Every navigation and every refresh passes through the redirect; the page on
// top of the stack is the current location. go() replaces the whole stack, push() adds a page on
// top and completes when that page is popped (with the value given to pop()), or when a later go()
// or redirect removes it (with an empty value).
#include "core/router/redirect.h"
#include "core/router/route_match.h"
#include "core/router/route_table.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace router_detail {
struct PopSlot;
}

class Router : public QObject {
    Q_OBJECT
public:
    using SessionSource = std::function<SessionView()>;

    Router(RouteTable routes, SessionSource session, QStringView initialLocation, QObject *parent = nullptr);
    ~Router() override;

    void go(QStringView location);
    // Awaiting is optional: a push nobody awaits still completes and frees itself.
    QCoro::Task<QVariant> push(QString location);
    // Puts another page in place of the top one. A push() waiting for the old page now waits for
    // the new one, so whoever opened it learns when the replacement closes.
    void replace(QStringView location);
    // Removes the top page; false when it is the only one.
    bool pop(QVariant result = {});
    bool back() { return pop(); }
    bool canPop() const { return m_stack.size() > 1; }

    // Re-evaluates the redirect for the current location; called whenever the session changes.
    void refresh();

    const RouteMatch &current() const { return m_stack.back().match; }
    // Path and query of the current page.
    QString location() const { return current().location; }
    // The current path without the query: what the shells compare destinations against.
    QString matchedLocation() const { return current().path; }
    // Bottom first.
    QList<RouteMatch> stack() const;
    SessionView session() const { return m_session ? m_session() : SessionView{}; }
    const RouteTable &routes() const { return m_routes; }

Q_SIGNALS:
    // The current page, or the stack below it, changed.
    void locationChanged();

private:
    struct Entry {
        RouteMatch match;
        std::shared_ptr<router_detail::PopSlot> popped; // set for pushed pages
    };

    RouteMatch resolve(QStringView location) const;

    RouteTable m_routes;
    SessionSource m_session;
    std::vector<Entry> m_stack;
};
