/*
 * Resolves a location by trying the routes in the order they were added, so a literal route must
 * be added before a parameter route that also fits it. The query is collected before the search,
 * and a location without a route therefore still carries it.
 */
#include "core/router/route_table.h"

#include "core/router/location.h"

void RouteTable::addShell(const QString &shell, const QList<RouteDef> &routes)
{
    m_shells.append(shell);
    for (const RouteDef &r : routes)
        add(r, shell);
}

void RouteTable::add(const RouteDef &route, const QString &shell)
{
    m_entries.push_back(Entry{route, RoutePattern(route.pattern, route.integerParams), shell});
}

RouteMatch RouteTable::match(const Location &location) const
{
    RouteMatch m;
    m.path = location.path();
    m.location = location.toString();
    for (const auto &[key, value] : location.queryItems()) {
        if (!m.query.contains(key))
            m.query.insert(key, value);
    }
    for (const Entry &e : m_entries) {
        std::optional<QHash<QString, QString>> params = e.pattern.match(location.path());
        if (!params)
            continue;
        m.name = e.def.name;
        m.shell = e.shell;
        m.params = std::move(*params);
        for (auto it = e.def.queryDefaults.cbegin(); it != e.def.queryDefaults.cend(); ++it) {
            // Presence decides, not content: a key already stored with an empty value keeps it and
            // gets no default.
            if (!m.query.contains(it.key()))
                m.query.insert(it.key(), it.value());
        }
        return m;
    }
    m.notFound = true;
    return m;
}
