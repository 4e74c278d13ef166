// The records of the learning home, read from JSON: key chains, defaults, type rules, dates, and
// the texts of failures.
#include "core/models/course_model.h"
#include "core/models/dashboard_model.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Parses a literal whose top level must be an object. The result is returned by value, because the
// parsed document is a temporary that ends with this statement.
vjson::Object obj(const char *json) { return vjson::parse(json).as_object(); }

// Runs the callable and returns the message of the JsonError it throws. Another exception type
// passes through and fails the test. The marker for success contains none of the key names the
// tests search for, so a missing failure cannot look like a matching message.
std::string failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vjson::JsonError &e) {
        return e.what();
    }
    return "(no failure)";
}

// Allows five seconds in either direction, since the record takes its time slightly before this
// comparison.
bool nearNow(const QDateTime &d) { return std::llabs(d.msecsTo(QDateTime::currentDateTime())) < 5000; }

TEST(TopicRecord, ReadsKeysFallbacksAndDefaults)
{
    const Topic full = Topic::fromJson(obj(R"({"node_id": 7, "title": "Algebra basics", "category": "Algebra",
        "grade_level": 8, "difficulty_level": 3, "completion_percentage": 45.5, "status": "in_progress",
        "review_reason": "low_completion", "last_accessed_at": "2024-05-01T10:00:00Z"})"));
    EXPECT_EQ(full.nodeId, 7);
    EXPECT_EQ(full.category.value_or(""), "Algebra");
    EXPECT_EQ(full.gradeLevel, 8);
    EXPECT_EQ(full.difficultyLevel, 3);
    EXPECT_DOUBLE_EQ(full.completionPercentage, 45.5);
    EXPECT_EQ(full.reviewReason.value_or(""), "low_completion");
    // Converted to UTC before comparing, so the result does not depend on the time zone of the
    // machine.
    EXPECT_EQ(full.lastAccessedAt->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));

    // camelCase fall-backs; a null first key falls through to the second.
    const Topic camel = Topic::fromJson(obj(R"({"node_id": null, "nodeId": 9, "gradeLevel": 6,
        "difficultyLevel": 2, "completionPercentage": 10, "reviewReason": "assigned_task"})"));
    EXPECT_EQ(camel.nodeId, 9);
    EXPECT_EQ(camel.gradeLevel, 6);
    EXPECT_EQ(camel.difficultyLevel, 2);
    // A JSON integer is accepted where the field holds a double.
    EXPECT_DOUBLE_EQ(camel.completionPercentage, 10.0);
    EXPECT_EQ(camel.reviewReason.value_or(""), "assigned_task");

    // The node id alone is enough for a topic. The levels start at 1, the title is an empty
    // string, and the optional fields stay unset instead of holding empty values.
    const Topic bare = Topic::fromJson(obj(R"({"node_id": 1})"));
    EXPECT_EQ(bare.title, "");
    EXPECT_FALSE(bare.category);
    EXPECT_EQ(bare.gradeLevel, 1);
    EXPECT_EQ(bare.difficultyLevel, 1);
    EXPECT_DOUBLE_EQ(bare.completionPercentage, 0.0);
    EXPECT_FALSE(bare.status || bare.reviewReason || bare.lastAccessedAt);
}

TEST(TopicRecord, CompletionPercentageTakesNumbersAndDecimalTexts)
{
    struct Row {
        const char *value;
        double expected;
    };
    // Here a wrong type gives 0 and no failure, unlike the id and the levels. Texts are trimmed
    // and read as decimals, but "NaN" and "Infinity" must not get through as numbers. Values are
    // not limited to 100, as 150 and 1e308 show.
    for (const Row &r : {Row{"57", 57.0}, Row{"57.5", 57.5}, Row{"\"57.5\"", 57.5}, Row{"\" 12 \"", 12.0},
                         Row{"\"abc\"", 0.0}, Row{"\"NaN\"", 0.0}, Row{"\"Infinity\"", 0.0}, Row{"\"\"", 0.0},
                         Row{"1e308", 1e308}, Row{"150", 150.0}, Row{"true", 0.0}, Row{"[1]", 0.0}, Row{"null", 0.0}}) {
        // The value is pasted in as raw JSON, so a row that stands for a text carries its own
        // escaped quotes.
        const std::string json = std::string(R"({"node_id": 1, "completion_percentage": )") + r.value + "}";
        EXPECT_DOUBLE_EQ(Topic::fromJson(obj(json.c_str())).completionPercentage, r.expected) << r.value;
    }
}

TEST(TopicRecord, FailuresNameTheKey)
{
    struct Row {
        const char *json;
        const char *key;
    };
    // Covers a missing required key, a text for an integer, a number for a text, a fraction for an
    // integer, and dates that cannot be read or are not texts.
    for (const Row &r :
         {Row{R"({"title": "x"})", "node_id"}, Row{R"({"node_id": "7"})", "node_id"},
          Row{R"({"node_id": 1, "title": 5})", "title"}, Row{R"({"node_id": 1, "grade_level": 7.5})", "grade_level"},
          Row{R"({"node_id": 1, "last_accessed_at": "yesterday"})", "last_accessed_at"},
          Row{R"({"node_id": 1, "last_accessed_at": 17})", "last_accessed_at"}}) {
        const std::string text = failure([&] { Topic::fromJson(obj(r.json)); });
        // Searches for the key alone, so the wording of the message can change freely.
        EXPECT_NE(text.find(r.key), std::string::npos) << r.json << " -> " << text;
    }
}

TEST(TopicRecord, WritesSnakeCaseKeysInOrder)
{
    // The input mixes key styles and has an offset, so the output shows what is normalised: 10:00
    // at +02:00 becomes 08:00 UTC, and half a second becomes ".500".
    const Topic t = Topic::fromJson(obj(R"({"nodeId": 3, "title": "T", "completionPercentage": 50,
        "last_accessed_at": "2024-05-01T10:00:00.5+02:00"})"));
    // Unset fields are written as null instead of being left out. "5E1" is how the serializer
    // writes the double 50, while integers stay plain.
    EXPECT_EQ(
        vjson::serialize(t.toJson()),
        R"({"node_id":3,"title":"T","category":null,"grade_level":1,"difficulty_level":1,)"
        R"("completion_percentage":5E1,"status":null,"review_reason":null,"last_accessed_at":"2024-05-01T08:00:00.500Z"})");
}

TEST(TestSessionRecord, ReadsTitleScoreAndDateChains)
{
    // Two titles and two dates compete: test_title wins over topic_title, and completed_at over
    // start_time. The score comes as a text and is still read as a number.
    const TestSession s = TestSession::fromJson(obj(R"({"test_title": "Quiz", "topic_title": "Other",
        "totalQuestions": 10, "correct_answers": 7, "scorePercentage": "70", "completed_at": "2024-03-04T08:00:00Z",
        "start_time": "2024-03-01T08:00:00Z", "session_id": 4, "total_points": 10})"));
    EXPECT_EQ(s.title, "Quiz");
    EXPECT_EQ(s.totalQuestions, 10);
    EXPECT_EQ(s.correctAnswers, 7);
    EXPECT_DOUBLE_EQ(s.scorePercentage, 70.0);
    EXPECT_EQ(s.completedAt.toUTC().date(), QDate(2024, 3, 4));

    // Without any date, or with one that does not read, the session counts as just finished.
    EXPECT_TRUE(nearNow(TestSession::fromJson(obj("{}")).completedAt));
    // An unreadable date is forgiven here, whereas a topic fails on one.
    EXPECT_TRUE(nearNow(TestSession::fromJson(obj(R"({"end_time": "soon"})")).completedAt));
    EXPECT_TRUE(nearNow(TestSession::fromJson(obj(R"({"end_time": ""})")).completedAt));
    // With no end date given, the start time serves as the date of completion.
    EXPECT_EQ(TestSession::fromJson(obj(R"({"start_time": "2024-01-02T00:00:00Z"})")).completedAt.toUTC().date(),
              QDate(2024, 1, 2));

    EXPECT_NE(failure([] { TestSession::fromJson(obj(R"({"session_id": "abc"})")); }).find("session_id"),
              std::string::npos);
    // The input uses the camelCase key, yet the message must name the snake_case one.
    EXPECT_NE(failure([] { TestSession::fromJson(obj(R"({"earnedPoints": 1.5})")); }).find("earned_points"),
              std::string::npos);
}

TEST(DashboardSummaryRecord, EnvelopeOrBareObjectGiveTheSameSummary)
{
    // A null list must read as an empty one, which the loop below checks for readyTopics.
    const char *summary = R"({"currentTopics": [{"node_id": 1}, {"node_id": 2}], "readyTopics": null,
        "reviewTopics": [], "testSessions": [{"node_title": "A"}], "aiSessions": [{"session_id": "s1",
        "node_id": 1, "created_at": "2024-01-01T00:00:00Z", "ended_at": null}]})";
    const DashboardSummary bare = DashboardSummary::fromJson(obj(summary));
    // The joined string is a temporary that lives until the end of this full expression, so the
    // pointer from c_str() is valid while the text is parsed.
    const DashboardSummary wrapped
        = DashboardSummary::fromJson(obj((std::string(R"({"success": true, "data": )") + summary + "}").c_str()));
    for (const DashboardSummary *s : {&bare, &wrapped}) {
        // ASSERT, because the next line reads the second element.
        ASSERT_EQ(s->currentTopics.size(), 2);
        EXPECT_EQ(s->currentTopics[1].nodeId, 2);
        EXPECT_TRUE(s->readyTopics.isEmpty());
        EXPECT_EQ(s->testSessions.size(), 1);
    }
}

TEST(DashboardSummaryRecord, OneBadValueFailsTheWholeSummaryNamingIt)
{
    struct Row {
        const char *json;
        const char *mentions;
    };
    // Failures in a list name the position, counted from zero: the second review topic is
    // reviewTopics[1]. Others name the field inside the record. An object in place of a list fails
    // although null does not, and a "data" value that is a text fails instead of being passed over
    // for the outer object.
    for (const Row &r :
         {Row{R"({"currentTopics": {}})", "currentTopics"}, Row{R"({"readyTopics": [1]})", "readyTopics[0]"},
          Row{R"({"reviewTopics": [{"node_id": 1}, {"title": "no id"}]})", "reviewTopics[1]"},
          Row{R"({"testSessions": [{"correct_answers": "7"}]})", "correct_answers"},
          Row{R"({"aiSessions": [{"created_at": "last week"}]})", "created_at"},
          Row{R"({"aiSessions": [{"ended_at": "never"}]})", "ended_at"},
          Row{R"({"aiSessions": [{"message_count": "3"}]})", "message_count"}, Row{R"({"data": "summary"})", "data"}}) {
        const std::string text = failure([&] { DashboardSummary::fromJson(obj(r.json)); });
        EXPECT_NE(text.find(r.mentions), std::string::npos) << r.json << " -> " << text;
    }
}

TEST(ProgressAnalysisRecord, ReadsTextAndCachedFlagFromEitherPlace)
{
    struct Row {
        const char *json;
        const char *text;
        bool cached;
    };
    // The third row has a null "data", so the values are read from the outer object. The last has
    // an empty envelope and falls back to an empty text and false.
    for (const Row &r : {Row{R"({"data": {"analysis_text": "A", "is_cached": true}})", "A", true},
                         Row{R"({"analysis": "B", "cached": true})", "B", true},
                         Row{R"({"data": null, "analysis_text": "C", "isCached": false})", "C", false},
                         Row{R"({"data": {}})", "", false}}) {
        const ProgressAnalysis a = ProgressAnalysis::fromJson(obj(r.json));
        EXPECT_EQ(a.analysisText, QString::fromUtf8(r.text)) << r.json;
        EXPECT_EQ(a.isCached, r.cached) << r.json;
    }
    // The flag must be a JSON boolean; a text is not converted.
    EXPECT_NE(failure([] { ProgressAnalysis::fromJson(obj(R"({"is_cached": "yes"})")); }).find("is_cached"),
              std::string::npos);
}

TEST(CourseRecord, ReadsFallbacksDefaultsAndWritesItBack)
{
    const Course c = Course::fromJson(obj(R"({"courseId": 4, "courseName": "Geometry", "colorCode": "#10b981",
        "iconClass": "fas fa-shapes", "nodeCount": 12, "isActive": false,
        "created_at": "2025-08-15T09:00:00.123456Z"})"));
    EXPECT_EQ(c.courseId, 4);
    EXPECT_EQ(c.courseName, "Geometry");
    // iconName() removes "fa-" and keeps the other characters, so the leading "fas " remains.
    EXPECT_EQ(c.iconName(), "fas shapes");
    EXPECT_FALSE(c.isActive);
    // The six digits of the fraction must come back unchanged. QDateTime resolves milliseconds, so
    // a date passed through it alone would lose the last three.
    EXPECT_EQ(
        vjson::serialize(c.toJson()),
        R"({"course_id":4,"course_name":"Geometry","description":null,"color_code":"#10b981",)"
        R"("icon_class":"fas fa-shapes","node_count":12,"is_active":false,"created_at":"2025-08-15T09:00:00.123456Z"})");

    // A null colour counts as absent and gives the default, as a missing key does.
    const Course d
        = Course::fromJson(obj(R"({"course_id": 1, "color_code": null, "created_at": "2025-08-15T09:00:00Z"})"));
    EXPECT_EQ(d.courseName, "");
    EXPECT_EQ(d.colorCode, "#0f4376");
    EXPECT_EQ(d.iconClass, "fa-book");
    EXPECT_EQ(d.iconName(), "book");
    EXPECT_EQ(d.nodeCount, 0);
    EXPECT_TRUE(d.isActive);
    // A date given without a fraction is written with three digits, while a missing one is written
    // as null.
    EXPECT_EQ(vjson::serialize(d.toJson().at("created_at")), R"("2025-08-15T09:00:00.000Z")");
    EXPECT_TRUE(Course::fromJson(obj(R"({"course_id": 1})")).toJson().at("created_at").is_null());

    // A flag given as 1 and numbers given as texts are refused, and so is an unreadable date.
    // Which message appears is left open here.
    for (const char *bad : {R"({"course_name": "x"})", R"({"course_id": "1"})", R"({"course_id": 1, "is_active": 1})",
                            R"({"course_id": 1, "created_at": "soon"})", R"({"course_id": 1, "node_count": "3"})"})
        EXPECT_NE(failure([&] { Course::fromJson(obj(bad)); }), "(no failure)") << bad;
}

TEST(CourseRecord, ListsComeFromArraysDataOrTheirOwnKey)
{
    struct Row {
        const char *body;
        int count;
    };
    // A null "data" passes on to the named key. A body without a list, even a bare number or text,
    // gives an empty list and no failure.
    for (const Row &r : {Row{R"([{"course_id": 1}, {"course_id": 2}])", 2},
                         Row{R"({"data": [{"course_id": 1}, {"course_id": 2}]})", 2},
                         Row{R"({"courses": [{"course_id": 1}, {"course_id": 2}]})", 2},
                         Row{R"({"data": null, "courses": [{"course_id": 1}]})", 1}, Row{R"({"success": true})", 0},
                         Row{"42", 0}, Row{"\"text\"", 0}}) {
        EXPECT_EQ(course_model::listFrom<Course>(vjson::parse(r.body), "courses").size(), r.count) << r.body;
    }
    // A "data" value that is present but not a list fails, and one bad element fails the whole
    // list instead of being skipped.
    for (const char *bad : {R"({"data": {"course_id": 1}})", R"([{"course_id": 1}, 5])", R"([{"title": "no id"}])"})
        EXPECT_NE(failure([&] { course_model::listFrom<Course>(vjson::parse(bad), "courses"); }), "(no failure)")
            << bad;

    // The two elements use different spellings of the id key, and the list stands under its own
    // name, "nodes".
    const QList<CourseNode> nodes = course_model::listFrom<CourseNode>(
        vjson::parse(R"({"nodes": [{"nodeId": 5, "title": "A", "difficultyLevel": 0}, {"node_id": 6}]})"), "nodes");
    ASSERT_EQ(nodes.size(), 2);
    // Zero is a real level and must stay distinct from an absent one. The -1 would appear here if
    // the value had been dropped.
    EXPECT_EQ(nodes[0].difficultyLevel.value_or(-1), 0);
    EXPECT_FALSE(nodes[1].difficultyLevel);
    EXPECT_FALSE(nodes[1].category);
}

} // namespace
