#pragma once
// The ordered list of routes, some grouped into shells (the signed-in areas whose pages share one
// frame). A location resolves to the first route that matches it.
#include "core/router/route_match.h"
#include "core/router/route_pattern.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class Location;

struct RouteDef {
    QString name;
    QString pattern;
    QStringList integerParams;
    QHash<QString, QString> queryDefaults; // used when the location's query lacks the key
};

class RouteTable {
public:
    void addRoute(const RouteDef &route) { add(route, QString()); }
    void addShell(const QString &shell, const QList<RouteDef> &routes);

    RouteMatch match(const Location &location) const;
    // The shells in the order they were added.
    const QStringList &shells() const { return m_shells; }

private:
    void add(const RouteDef &route, const QString &shell);

    struct Entry {
        RouteDef def;
        RoutePattern pattern;
        QString shell;
    };
    std::vector<Entry> m_entries;
    QStringList m_shells;
};
