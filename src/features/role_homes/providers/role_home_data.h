#pragma once
// What the parent, teacher and school homes read from the server, as typed records read once when
// the answer arrives. The server's values are shown as the text form of whatever JSON it sent, so
// each field keeps that text; a field that may be missing is optional (absent or null: nullopt).
// A body, list or record of the wrong shape throws vjson::JsonError, and the home shows its error
// view instead of a half-read list.
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace role_home {

// A student linked to the parent.
struct Student {
    QString firstName;
    QString lastName;
    QString username;
    QString email;
    std::optional<QString> gradeLevel;
};

// One of the teacher's classes.
struct SchoolClass {
    std::optional<QString> className;
    QString subject; // only a text counts as a subject; any other value reads as none
    std::optional<QString> gradeLevel;
    std::optional<QString> studentCount;
};

// The school's key figures.
struct SchoolStatistics {
    std::optional<QString> totalTeachers;
    std::optional<QString> totalClasses;
    std::optional<QString> totalStudents;
    std::optional<QString> averageScore;
};

// A teacher of the school.
struct Teacher {
    QString firstName;
    QString lastName;
    QString email;
};

// One record each; throws when `record` is not an object.
Student readStudent(const vjson::Value &record);
SchoolClass readClass(const vjson::Value &record);
Teacher readTeacher(const vjson::Value &record);

// Parent: the body's `students`, else `data`, else empty.
QList<Student> parseStudents(const vjson::Value &body);
// Teacher: the body's `classes`, else empty.
QList<SchoolClass> parseClasses(const vjson::Value &body);
// School: `statistics` of the first body (all figures missing when it is) ...
SchoolStatistics parseStatistics(const vjson::Value &body);
// ... and `teachers` of the second (empty when missing).
QList<Teacher> parseTeachers(const vjson::Value &body);

struct Card {
    QString letter;
    QString title;
    QString subtitle;
};
Card studentCard(const Student &student);
Card teacherCard(const Teacher &teacher);

struct ClassTile {
    QString title; // `class_name`, or "Class"
    QString line; // subject · Grade g · n students, the parts that are present
};
ClassTile classTile(const SchoolClass &schoolClass);

struct Figure {
    QString icon;
    QString labelKey; // localization key
    QString value;
};
// Teachers, classes, students, average score; missing values fall back as the home shows them.
QList<Figure> schoolFigures(const SchoolStatistics &statistics, qsizetype teacherCount);

// The homes' requests: the parent's students, the teacher's classes, the school's statistics and
// teachers.
ApiRequest studentsRequest();
ApiRequest classesRequest();
ApiRequest statisticsRequest();
ApiRequest teachersRequest();

QCoro::Task<QList<Student>> fetchStudents();
QCoro::Task<QList<SchoolClass>> fetchClasses();
struct SchoolData {
    SchoolStatistics statistics;
    QList<Teacher> teachers;
};
// Both requests are under way at once; either failing fails the load.
QCoro::Task<SchoolData> fetchSchool();

} // namespace role_home
