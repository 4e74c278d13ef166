// What the role homes (parent, teacher, school) read from the server's answers.
#include "features/role_homes/providers/role_home_data.h"

#include <gtest/gtest.h>

namespace {

vjson::Value json(const char *text) { return vjson::parse(text); }

TEST(RoleHomes, StudentAndTeacherCards)
{
    struct Row {
        const char *json;
        const char *letter, *title, *subtitle;
    };
    // The title falls back from the name to the username to the word Student. The letter follows
    // the first name alone, upper-cased: anna gives A, but alina.s without a first name gives S. A
    // missing grade becomes a dash, and grade_level may be a number or a text such as 10-11.
    const Row students[] = {
        {R"({"first_name":"anna","last_name":"Lee","email":"a@x","grade_level":7})", "A", "anna Lee", "Grade 7 · a@x"},
        {R"({"username":"alina.s","email":"a@x"})", "S", "alina.s", "Grade — · a@x"},
        {R"({})", "S", "Student", "Grade — · "},
        {R"({"first_name":"Bo","grade_level":"10-11"})", "B", "Bo", "Grade 10-11 · "},
    };
    for (const Row &r : students) {
        const role_home::Card c = role_home::studentCard(role_home::readStudent(json(r.json)));
        // The expected texts hold characters outside ASCII, such as the middle dot and the dash,
        // so they have to be decoded as UTF-8 before the comparison.
        EXPECT_EQ(c.letter, QString::fromUtf8(r.letter)) << r.json;
        EXPECT_EQ(c.title, QString::fromUtf8(r.title)) << r.json;
        EXPECT_EQ(c.subtitle, QString::fromUtf8(r.subtitle)) << r.json;
    }
    // With only a last name the title uses it, yet the letter stays T rather than O.
    const role_home::Card t
        = role_home::teacherCard(role_home::readTeacher(json(R"({"last_name":"Osmonova","email":"o@x"})")));
    EXPECT_EQ(t.letter, QStringLiteral("T"));
    EXPECT_EQ(t.title, QStringLiteral("Osmonova"));
}

TEST(RoleHomes, ClassTileLines)
{
    struct Row {
        const char *json, *title, *line;
    };
    // Unlike the student's card, a tile drops a missing part together with its separator, so a
    // subject alone gives just "Logic". A subject that is a number is left out too, while a
    // student count of 3.0 keeps its decimal as sent.
    const Row rows[] = {
        {R"({"class_name":"8-A","subject":"Algebra","grade_level":8,"student_count":27})", "8-A",
         "Algebra · Grade 8 · 27 students"},
        {R"({"class_name":"Circle","subject":"Logic"})", "Circle", "Logic"},
        {R"({"subject":""})", "Class", ""},
        {R"({"subject":5,"student_count":3.0})", "Class", "3.0 students"},
    };
    for (const Row &r : rows) {
        const role_home::ClassTile c = role_home::classTile(role_home::readClass(json(r.json)));
        EXPECT_EQ(c.title, QString::fromUtf8(r.title)) << r.json;
        EXPECT_EQ(c.line, QString::fromUtf8(r.line)) << r.json;
    }
}

TEST(RoleHomes, SchoolFiguresFallBack)
{
    // Returns just the values, in the order teachers, classes, students, average score. The second
    // argument stands for the length of the teachers list.
    auto values = [](const char *stats, qsizetype teachers) {
        QStringList out;
        for (const role_home::Figure &f : role_home::schoolFigures(role_home::parseStatistics(json(stats)), teachers))
            out << f.value;
        return out;
    };
    // The 2 passed in is ignored because total_teachers says 4. A count sent as text shows like a
    // number, and the average gains a percent sign.
    EXPECT_EQ(
        values(R"({"statistics":{"total_teachers":4,"total_classes":"12","total_students":800,"average_score":85.5}})",
               2),
        (QStringList{"4", "12", "800", "85.5%"}));
    // Without total_teachers the passed count of 3 takes over; the other figures have no second
    // source and show a dash.
    EXPECT_EQ(values(R"({"statistics":{}})", 3), (QStringList{"3", "—", "—", "—"}));
    // An unexpected type is shown as text instead of failing the load. A null counts as missing,
    // so the average is a bare dash with no percent sign.
    EXPECT_EQ(values(R"({"statistics":{"total_classes":[1,2],"total_students":true,"average_score":null}})", 0),
              (QStringList{"0", "[1, 2]", "true", "—"}));
    EXPECT_EQ(values(R"({"success":true})", 1), (QStringList{"1", "—", "—", "—"})); // no statistics at all
    // A missing statistics key is accepted, but one that holds something other than an object
    // throws.
    EXPECT_THROW(role_home::parseStatistics(json(R"({"statistics":[1]})")), vjson::JsonError);
    EXPECT_THROW(role_home::parseStudents(json(R"({"students":{"a":1}})")), vjson::JsonError);
    // Students are also read from a data key, and an empty object still counts as a record.
    EXPECT_EQ(role_home::parseStudents(json(R"({"data":[{"username":"x"},{}]})")).size(), 2);
}

// A record that is not an object fails the whole answer, whichever list it is in: the home shows the
// error view instead of a list with a blank entry.
TEST(RoleHomes, AMalformedRecordFailsTheLoad)
{
    EXPECT_THROW(role_home::parseStudents(json(R"({"students":[{"username":"x"},5]})")), vjson::JsonError);
    EXPECT_THROW(role_home::parseStudents(json(R"({"data":[null]})")), vjson::JsonError);
    EXPECT_THROW(role_home::parseClasses(json(R"({"classes":[{"class_name":"8-A"},"9-B"]})")), vjson::JsonError);
    EXPECT_THROW(role_home::parseTeachers(json(R"({"teachers":[[]]})")), vjson::JsonError);
    EXPECT_THROW(role_home::parseClasses(json(R"([{"class_name":"8-A"}])")), vjson::JsonError); // not an object
    // A good record still reads, so the throws above do come from the malformed ones.
    EXPECT_EQ(role_home::parseTeachers(json(R"({"teachers":[{"first_name":"Aida"}]})")).value(0).firstName,
              QStringLiteral("Aida"));
}

} // namespace
