#pragma once
// A course (a named, coloured collection of topics) and one topic ("node") of a course, as the
// server sends them. fromJson throws vjson::JsonError naming the key it could not read.
#include "core/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

class Course {
public:
    qint64 courseId = 0;
    QString courseName;
    std::optional<QString> description;
    QString colorCode = QStringLiteral("#0f4376");
    QString iconClass = QStringLiteral("fa-book");
    qint64 nodeCount = 0;
    bool isActive = true;
    std::optional<QDateTime> createdAt;
    // Microseconds below createdAt's milliseconds, kept so that toJson writes back what came in.
    int createdAtMicros = 0;

    // The icon class without its "fa-" parts: "fa-chart-line" gives "chart-line".
    QString iconName() const;

    static Course fromJson(const vjson::Object &json);
    vjson::Object toJson() const;
};

class CourseNode {
public:
    qint64 nodeId = 0;
    QString title;
    std::optional<QString> category;
    std::optional<qint64> difficultyLevel;

    static CourseNode fromJson(const vjson::Object &json);
};

namespace course_model {
// The list in an answer: a bare array; else the object's "data", else its `secondKey`; else empty.
// A value taken that is not an array fails, and so does an element that is not an object.
// Each element goes through `Record::fromJson` in order.
template<typename Record>
QList<Record> listFrom(const vjson::Value &body, std::string_view secondKey);

extern template QList<Course> listFrom<Course>(const vjson::Value &, std::string_view);
extern template QList<CourseNode> listFrom<CourseNode>(const vjson::Value &, std::string_view);
} // namespace course_model
