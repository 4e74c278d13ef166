#pragma once
// What the router resolved a location to. The user interface maps (shell, name) to a page; a
// location that matches no route comes back with notFound set and the error page shows it.
#include <QHash>
#include <QString>

struct RouteMatch {
    QString name; // e.g. "topic"; empty when notFound
    QString shell; // "" outside the shells, else "student", "parent", "teacher" or "school"
    QHash<QString, QString> params; // path parameters, percent-decoded
    QHash<QString, QString> query; // first value of each query key, plus the route's defaults for absent keys
    QString path; // the matched location: the path without the query
    QString location; // path and query, as navigated to after redirects
    bool notFound = false;

    QString param(const QString &key) const { return params.value(key); }
    // Integer parameters only match decimal integers that fit in 64 bits.
    qint64 intParam(const QString &key) const { return params.value(key).toLongLong(); }
    // Flags such as "support" count as set only when the value is exactly "1".
    bool queryFlag(const QString &key) const { return query.value(key) == QLatin1String("1"); }
};
