#pragma once
// A location as the router navigates by it: a path with an optional query, like a web address
// without its origin ("/messages?support=1").
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

class Location {
public:
    Location() = default;

    // Never fails. The path gets a leading "/", loses repeated and trailing slashes and any
    // "#fragment"; it is not percent-decoded, so "/p%61rent" stays a different path from "/parent".
    // Query keys and values are percent-decoded, "+" read as a space.
    static Location parse(QStringView text);

    // "%41" becomes "A"; a "%" not followed by two hex digits stays as it is.
    static QString percentDecoded(QStringView text);

    const QString &path() const { return m_path; }
    const QList<std::pair<QString, QString>> &queryItems() const { return m_query; }
    // The first value of each key.
    QString queryValue(QStringView key) const;
    bool hasQuery(QStringView key) const;
    // The path, then "?" and the query as it was given, when there was one.
    QString toString() const;

private:
    QString m_path = QStringLiteral("/");
    QString m_rawQuery;
    QList<std::pair<QString, QString>> m_query;
};
