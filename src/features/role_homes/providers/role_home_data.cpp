#include "features/role_homes/providers/role_home_data.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"

#include "core/config/app_config.h"

using namespace vjson;

namespace role_home {

namespace {

const Object &asObject(const Value &body)
{
    if (!body.is_object())
        throw JsonError(std::string("answer: expected an object, got ") + typeName(body));
    return body.get_object();
}

QList<Object> objects(const Value *list, const char *what)
{
    QList<Object> out;
    if (!list)
        return out;
    if (!list->is_array())
        throw JsonError(std::string(what) + ": expected a list, got " + typeName(*list));
    out.reserve(qsizetype(list->get_array().size()));
    for (const Value &entry : list->get_array())
        out.append(entry.is_object() ? entry.get_object() : Object());
    return out;
}

const QString kDash = QStringLiteral("\u2014");

QString firstLetter(const QString &s, QChar fallback) { return s.isEmpty() ? QString(fallback) : s.left(1).toUpper(); }

} // namespace

QString text(const Object &o, std::string_view key)
{
    const Value *v = find(o, key);
    if (!v)
        return {};
    return v->is_string() ? toQString(v->get_string()) : textForm(*v);
}

bool present(const Object &o, std::string_view key) { return find(o, key) != nullptr; }

// "27 students" in the interface language. The count is shown as the server wrote it; a whole number
// picks the plural form, anything else ("3.0") takes the form for several.
static QString studentsText(const QString &count)
{
    bool whole = false;
    const qint64 n = count.toLongLong(&whole);
    return AppLocalizations::current().plural(u"students_count", whole ? n : 2, {{u"count", count}});
}

QList<Object> parseStudents(const Value &body)
{
    const Object &o = asObject(body);
    return objects(find(o, {"students", "data"}), "students");
}

QList<Object> parseClasses(const Value &body) { return objects(find(asObject(body), "classes"), "classes"); }

Object parseStatistics(const Value &body)
{
    const Value *s = find(asObject(body), "statistics");
    if (!s)
        return {};
    if (!s->is_object())
        throw JsonError(std::string("statistics: expected an object, got ") + typeName(*s));
    return s->get_object();
}

QList<Object> parseTeachers(const Value &body) { return objects(find(asObject(body), "teachers"), "teachers"); }

Card studentCard(const Object &s)
{
    Card c;
    const QString joined = (text(s, "first_name") + u' ' + text(s, "last_name")).trimmed();
    c.letter = firstLetter(joined, u'S');
    c.title = joined;
    if (c.title.isEmpty())
        c.title = text(s, "username");
    if (c.title.isEmpty())
        c.title = AppLocalizations::current().get(u"student_text");
    const QString grade = present(s, "grade_level") ? text(s, "grade_level") : kDash;
    c.subtitle = AppLocalizations::current().get(u"grade_text") + u' ' + grade + QStringLiteral(" \u00B7 ")
        + bidi::ownDirection(text(s, "email"));
    return c;
}

Card teacherCard(const Object &t)
{
    return {firstLetter(text(t, "first_name"), u'T'), (text(t, "first_name") + u' ' + text(t, "last_name")).trimmed(),
            text(t, "email")};
}

ClassTile classTile(const Object &c)
{
    ClassTile tile;
    tile.title = present(c, "class_name") ? text(c, "class_name") : AppLocalizations::current().get(u"class_fallback");
    QStringList parts;
    if (const Value *subject = find(c, "subject"); subject && subject->is_string() && !subject->get_string().empty())
        parts << bidi::ownDirection(toQString(subject->get_string()));
    if (present(c, "grade_level"))
        parts << AppLocalizations::current().get(u"grade_text") + u' ' + text(c, "grade_level");
    if (present(c, "student_count"))
        parts << studentsText(text(c, "student_count"));
    tile.line = parts.join(QStringLiteral(" \u00B7 "));
    return tile;
}

QList<Figure> schoolFigures(const Object &s, qsizetype teacherCount)
{
    auto orDash = [&](std::string_view key) { return present(s, key) ? text(s, key) : kDash; };
    return {
        {QStringLiteral("groups"), QStringLiteral("teachers"),
         present(s, "total_teachers") ? text(s, "total_teachers") : QString::number(teacherCount)},
        {QStringLiteral("class"), QStringLiteral("classes"), orDash("total_classes")},
        {QStringLiteral("school"), QStringLiteral("students"), orDash("total_students")},
        {QStringLiteral("percent"), QStringLiteral("avg_score"),
         present(s, "average_score") ? text(s, "average_score") + u'%' : kDash},
    };
}

ApiRequest studentsRequest() { return ApiRequest::get(AppConfig::parentStudentsUrl()); }
ApiRequest classesRequest() { return ApiRequest::get(AppConfig::teacherClassesUrl()); }
ApiRequest statisticsRequest() { return ApiRequest::get(AppConfig::schoolStatisticsUrl()); }
ApiRequest teachersRequest() { return ApiRequest::get(AppConfig::schoolTeachersUrl()); }

QCoro::Task<QList<Object>> fetchStudents() { co_return parseStudents(co_await sendRequest(studentsRequest())); }

QCoro::Task<QList<Object>> fetchClasses() { co_return parseClasses(co_await sendRequest(classesRequest())); }

QCoro::Task<SchoolData> fetchSchool()
{
    QCoro::Task<Value> statistics = sendRequest(statisticsRequest());
    QCoro::Task<Value> teachers = sendRequest(teachersRequest());
    const Value first = co_await std::move(statistics);
    const Value second = co_await std::move(teachers);
    co_return SchoolData{parseStatistics(first), parseTeachers(second)};
}

} // namespace role_home
