#pragma once
// A route's path pattern: literal segments and ":name" parameters ("/exam/attempt/:uuid/results").
// Integer parameters match only decimal integers, so "/course/abc" does not match "/course/:courseId".
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RoutePattern {
public:
    RoutePattern(QStringView pattern, const QStringList &integerParams = {});

    // The parameters when the whole path matches; literal segments compare exactly.
    std::optional<QHash<QString, QString>> match(QStringView path) const;
    const QString &text() const { return m_text; }

private:
    struct Segment {
        QString text; // the literal, or the parameter's name
        bool isParam = false;
        bool isInteger = false;
    };
    QString m_text;
    QList<Segment> m_segments;
};
