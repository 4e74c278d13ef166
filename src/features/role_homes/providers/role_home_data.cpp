/*
 * Reads the answers behind the parent, teacher and school homes and turns them into texts ready
 * for display. A fetch function sends its request and gives the body to a parse function, which
 * checks the outer shape and reads each entry through records() and a read function; the first
 * wrong shape throws and ends the whole load. The values stay text from there on, and the card,
 * tile and figure functions add the fallbacks and localized words. Nothing is stored here between
 * calls.
 */
#include "features/role_homes/providers/role_home_data.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"

#include "core/config/app_config.h"

using namespace vjson;

namespace role_home {

namespace {

// The result refers into `value`, so it is valid only as long as that value lives; `what` names
// the failing part in the error.
const Object &asObject(const Value &value, const char *what)
{
    if (!value.is_object())
        throw JsonError(std::string(what) + ": expected an object, got " + typeName(value));
    return value.get_object();
}

// The entries of an optional list, each read by `read`; a list of another shape, or an entry that
// is not a record, fails the whole answer.
template<typename Read>
auto records(const Value *list, const char *what, Read read) -> QList<decltype(read(*list))>
{
    // The call inside decltype is never evaluated, so a null `list` is not dereferenced here; it
    // only gives the element type.
    QList<decltype(read(*list))> out;
    // A missing list counts as an empty one, while a list of the wrong type throws below.
    if (!list)
        return out;
    if (!list->is_array())
        throw JsonError(std::string(what) + ": expected a list, got " + typeName(*list));
    out.reserve(qsizetype(list->get_array().size()));
    for (const Value &entry : list->get_array())
        out.append(read(entry));
    return out;
}

// The text form of a value: strings as they are, anything else as JSON text; "" when absent or null.
QString text(const Object &o, std::string_view key)
{
    const Value *v = find(o, key);
    if (!v)
        return {};
    return v->is_string() ? toQString(v->get_string()) : textForm(*v);
}

// The same, but nullopt when the value is absent or null.
std::optional<QString> optionalText(const Object &o, std::string_view key)
{
    // An empty string in the answer still counts as present, so the fallbacks made with value_or()
    // do not replace it.
    return find(o, key) ? std::optional(text(o, key)) : std::nullopt;
}

// Stands in for a grade or figure that the server did not send.
const QString kDash = QStringLiteral("\u2014");

QString firstLetter(const QString &s, QChar fallback) { return s.isEmpty() ? QString(fallback) : s.left(1).toUpper(); }

// "27 students" in the interface language. The count is shown as the server wrote it; a whole number
// picks the plural form, anything else ("3.0") takes the form for several.
QString studentsText(const QString &count)
{
    bool whole = false;
    const qint64 n = count.toLongLong(&whole);
    // The number only selects the form, and the text shows `count` itself: "1" picks the form for
    // one, while an unreadable count is treated as 2.
    return AppLocalizations::current().plural(u"students_count", whole ? n : 2, {{u"count", count}});
}

} // namespace

Student readStudent(const Value &record)
{
    const Object &o = asObject(record, "student");
    return {.firstName = text(o, "first_name"),
            .lastName = text(o, "last_name"),
            .username = text(o, "username"),
            .email = text(o, "email"),
            .gradeLevel = optionalText(o, "grade_level")};
}

SchoolClass readClass(const Value &record)
{
    const Object &o = asObject(record, "class");
    const Value *subject = find(o, "subject");
    return {.className = optionalText(o, "class_name"),
            .subject = subject && subject->is_string() ? toQString(subject->get_string()) : QString(),
            .gradeLevel = optionalText(o, "grade_level"),
            .studentCount = optionalText(o, "student_count")};
}

Teacher readTeacher(const Value &record)
{
    const Object &o = asObject(record, "teacher");
    return {.firstName = text(o, "first_name"), .lastName = text(o, "last_name"), .email = text(o, "email")};
}

QList<Student> parseStudents(const Value &body)
{
    // Two keys are accepted for the list, `students` before `data`; an error names it "students"
    // in either case.
    return records(find(asObject(body, "answer"), {"students", "data"}), "students", readStudent);
}

QList<SchoolClass> parseClasses(const Value &body)
{
    return records(find(asObject(body, "answer"), "classes"), "classes", readClass);
}

SchoolStatistics parseStatistics(const Value &body)
{
    const Value *s = find(asObject(body, "answer"), "statistics");
    // Missing statistics are no error: each figure stays empty and schoolFigures() supplies what
    // is shown instead.
    if (!s)
        return {};
    const Object &o = asObject(*s, "statistics");
    return {.totalTeachers = optionalText(o, "total_teachers"),
            .totalClasses = optionalText(o, "total_classes"),
            .totalStudents = optionalText(o, "total_students"),
            .averageScore = optionalText(o, "average_score")};
}

QList<Teacher> parseTeachers(const Value &body)
{
    return records(find(asObject(body, "answer"), "teachers"), "teachers", readTeacher);
}

Card studentCard(const Student &s)
{
    Card c;
    const QString joined = (s.firstName + u' ' + s.lastName).trimmed();
    // Taken from the joined name before the title falls back, so a student with no name and the
    // username "ann7" gets the title "ann7" but the letter "S".
    c.letter = firstLetter(joined, u'S');
    c.title = joined;
    if (c.title.isEmpty())
        c.title = s.username;
    if (c.title.isEmpty())
        c.title = AppLocalizations::current().get(u"student_text");
    // The email gets its own text direction, so that it and the words around it do not reorder
    // each other in a right-to-left language.
    c.subtitle = AppLocalizations::current().get(u"grade_text") + u' ' + s.gradeLevel.value_or(kDash)
        + QStringLiteral(" \u00B7 ") + bidi::ownDirection(s.email);
    return c;
}

Card teacherCard(const Teacher &t)
{
    // The letter comes from the first name alone: a teacher with only a last name gets "T".
    return {firstLetter(t.firstName, u'T'), (t.firstName + u' ' + t.lastName).trimmed(), t.email};
}

ClassTile classTile(const SchoolClass &c)
{
    ClassTile tile;
    tile.title = c.className.value_or(AppLocalizations::current().get(u"class_fallback"));
    QStringList parts;
    if (!c.subject.isEmpty())
        parts << bidi::ownDirection(c.subject);
    if (c.gradeLevel)
        parts << AppLocalizations::current().get(u"grade_text") + u' ' + *c.gradeLevel;
    if (c.studentCount)
        parts << studentsText(*c.studentCount);
    // Joining the present parts leaves no stray separator: "Math", grade 5 and 27 students give
    // "Math · Grade 5 · 27 students" in English, and without the grade "Math · 27 students".
    tile.line = parts.join(QStringLiteral(" \u00B7 "));
    return tile;
}

QList<Figure> schoolFigures(const SchoolStatistics &s, qsizetype teacherCount)
{
    // The length of the teacher list is used only when the server sent no total. The percent sign
    // is added only to a real score, so "84" shows as "84%" and a missing one as a bare dash.
    return {
        {QStringLiteral("groups"), QStringLiteral("teachers"), s.totalTeachers.value_or(QString::number(teacherCount))},
        {QStringLiteral("class"), QStringLiteral("classes"), s.totalClasses.value_or(kDash)},
        {QStringLiteral("school"), QStringLiteral("students"), s.totalStudents.value_or(kDash)},
        {QStringLiteral("percent"), QStringLiteral("avg_score"), s.averageScore ? *s.averageScore + u'%' : kDash},
    };
}

ApiRequest studentsRequest() { return ApiRequest::get(AppConfig::parentStudentsUrl()); }
ApiRequest classesRequest() { return ApiRequest::get(AppConfig::teacherClassesUrl()); }
ApiRequest statisticsRequest() { return ApiRequest::get(AppConfig::schoolStatisticsUrl()); }
ApiRequest teachersRequest() { return ApiRequest::get(AppConfig::schoolTeachersUrl()); }

// Each answer is named before it is read, not read inside the co_await's expression: g++ 12 destroys
// the temporaries of such an expression twice when the reader throws (a malformed record).
QCoro::Task<QList<Student>> fetchStudents()
{
    const Value answer = co_await sendRequest(studentsRequest());
    QList<Student> students = parseStudents(answer);
    co_return students;
}

QCoro::Task<QList<SchoolClass>> fetchClasses()
{
    const Value answer = co_await sendRequest(classesRequest());
    QList<SchoolClass> classes = parseClasses(answer);
    co_return classes;
}

QCoro::Task<SchoolData> fetchSchool()
{
    // Both tasks are created before the first co_await, so the requests overlap: answers taking
    // 300 and 500 ms need about 500 ms together, not 800. Awaiting the first before creating the
    // second would run them in turn.
    QCoro::Task<Value> statistics = sendRequest(statisticsRequest());
    QCoro::Task<Value> teachers = sendRequest(teachersRequest());
    const Value first = co_await std::move(statistics);
    const Value second = co_await std::move(teachers);
    // Parsed once both answers are in; a wrong shape in either throws, so no half-filled
    // SchoolData is returned.
    SchoolData data{parseStatistics(first), parseTeachers(second)};
    co_return data;
}

} // namespace role_home
