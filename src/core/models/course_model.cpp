/*
 * Reads courses and their topics from the server's JSON, and writes a course back out. listFrom
 * finds the array in an answer and hands each element to the record's fromJson; an error thrown
 * there is rethrown with the element's position in front. A creation time is split in two on
 * reading, a QDateTime down to the millisecond and the microseconds below it, and toJson joins the
 * parts again.
 */
#include "core/models/course_model.h"

#include "core/models/dashboard_model.h"

#include <QRegularExpression>

#include <string>

using namespace vjson;

namespace {

// The digits below the millisecond in an ISO-8601 fraction ("…:00.123456Z" gives 456).
int microsOf(const QString &text)
{
    static const QRegularExpression fraction(QStringLiteral("T\\d\\d:?\\d\\d:?\\d\\d[.,](\\d+)"));
    const QRegularExpressionMatch m = fraction.match(text);
    if (!m.hasMatch())
        return 0;
    const QString digits = m.captured(1);
    // The digits are decimal places, so they are padded on the right: ".1234" leaves "4", which
    // counts as 400. Digits after the sixth are dropped.
    return digits.size() > 3 ? digits.mid(3, 3).leftJustified(3, QLatin1Char('0')).toInt() : 0;
}

Value optText(const std::optional<QString> &s) { return s ? Value(fromQString(*s)) : Value(nullptr); }

} // namespace

QString Course::iconName() const
{
    QString name = iconClass;
    return name.remove(QStringLiteral("fa-"));
}

Course Course::fromJson(const Object &json)
{
    Course c;
    c.courseId = reqInt(json, {"course_id", "courseId"});
    c.courseName = optString(json, {"course_name", "courseName"}).value_or(QString());
    c.description = optString(json, {"description"});
    // When no colour or icon is given, the default from the class stays; a missing name becomes an
    // empty string.
    if (auto color = optString(json, {"color_code", "colorCode"}))
        c.colorCode = *color;
    if (auto icon = optString(json, {"icon_class", "iconClass"}))
        c.iconClass = *icon;
    c.nodeCount = optInt(json, {"node_count", "nodeCount"}).value_or(0);
    c.isActive = optBool(json, {"is_active", "isActive"}).value_or(true);
    c.createdAt = model_detail::optDateTime(json, {"created_at"});
    // The dereference holds because optDateTime gives a value only after reading text under this
    // same key.
    if (c.createdAt)
        c.createdAtMicros = microsOf(*optString(json, {"created_at"}));
    return c;
}

Object Course::toJson() const
{
    Object o;
    o["course_id"] = courseId;
    o["course_name"] = fromQString(courseName);
    o["description"] = optText(description);
    o["color_code"] = fromQString(colorCode);
    o["icon_class"] = fromQString(iconClass);
    o["node_count"] = nodeCount;
    o["is_active"] = isActive;
    o["created_at"]
        = createdAt ? Value(fromQString(model_detail::isoText(*createdAt, createdAtMicros))) : Value(nullptr);
    return o;
}

CourseNode CourseNode::fromJson(const Object &json)
{
    CourseNode n;
    n.nodeId = reqInt(json, {"node_id", "nodeId"});
    n.title = optString(json, {"title"}).value_or(QString());
    n.category = optString(json, {"category"});
    n.difficultyLevel = optInt(json, {"difficulty_level", "difficultyLevel"});
    return n;
}

namespace course_model {

template<typename Record>
QList<Record> listFrom(const Value &body, std::string_view secondKey)
{
    // Stays null for a body that is neither an array nor an object, which then gives an empty list
    // and no error.
    const Array *list = nullptr;
    if (body.is_array())
        list = &body.get_array();
    else if (body.is_object())
        list = optArray(body.get_object(), {"data", secondKey});
    QList<Record> out;
    if (!list)
        return out;
    out.reserve(qsizetype(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string where("list element ");
        where.append(std::to_string(i));
        const Value &e = (*list)[i];
        if (!e.is_object())
            throw JsonError(where + ": expected map, got " + typeName(e));
        try {
            out.append(Record::fromJson(e.get_object()));
        } catch (const JsonError &err) {
            throw JsonError(where + ": " + err.what());
        }
    }
    return out;
}

// The template's body is visible only here, so listFrom for another record type needs its own line
// to link.
template QList<Course> listFrom<Course>(const Value &, std::string_view);
template QList<CourseNode> listFrom<CourseNode>(const Value &, std::string_view);

} // namespace course_model
