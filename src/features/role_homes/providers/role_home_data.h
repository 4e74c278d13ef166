#pragma once
// What the parent, teacher and school homes read from the server. Lists stay JSON objects, read
// key by key; every value is shown as the text form of whatever JSON the server sent. A list or
// object of the wrong shape throws vjson::JsonError (the home then shows its error view).
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>

#include <QList>
#include <QString>

namespace role_home {

// Parent: the body's `students`, else `data`, else empty. Entries that are not objects read as {}.
QList<vjson::Object> parseStudents(const vjson::Value &body);
// Teacher: the body's `classes`, else empty.
QList<vjson::Object> parseClasses(const vjson::Value &body);
// School: `statistics` of the first body (an empty object when missing) ...
vjson::Object parseStatistics(const vjson::Value &body);
// ... and `teachers` of the second (empty when missing).
QList<vjson::Object> parseTeachers(const vjson::Value &body);

// The text of a value: strings as they are, anything else in its text form; "" when missing or null.
QString text(const vjson::Object &o, std::string_view key);
bool present(const vjson::Object &o, std::string_view key);

struct Card {
    QString letter;
    QString title;
    QString subtitle;
};
Card studentCard(const vjson::Object &student);
Card teacherCard(const vjson::Object &teacher);

struct ClassTile {
    QString title; // `class_name`, or "Class"
    QString line; // subject · Grade g · n students, the parts that are present
};
ClassTile classTile(const vjson::Object &schoolClass);

struct Figure {
    QString icon;
    QString labelKey; // localization key
    QString value;
};
// Teachers, classes, students, average score; missing values fall back as the home shows them.
QList<Figure> schoolFigures(const vjson::Object &statistics, qsizetype teacherCount);

// The homes' requests: the parent's students, the teacher's classes, the school's statistics and
// teachers.
ApiRequest studentsRequest();
ApiRequest classesRequest();
ApiRequest statisticsRequest();
ApiRequest teachersRequest();

QCoro::Task<QList<vjson::Object>> fetchStudents();
QCoro::Task<QList<vjson::Object>> fetchClasses();
struct SchoolData {
    vjson::Object statistics;
    QList<vjson::Object> teachers;
};
// Both requests are under way at once; either failing fails the load.
QCoro::Task<SchoolData> fetchSchool();

} // namespace role_home
