// The learning home's state objects against a scripted server: what they ask for, what they keep
// on success and on failure, and that nothing happens while nobody is signed in.
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "features/courses/providers/courses_provider.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/catalogue/providers/topics_provider.h"
#include "support/async.h"
#include "support/fake_server.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A session signed in as user 5 (language "ky") against a fake server.
class Signed : public ::testing::Test {
protected:
    // The origin has to be known before the first request. Token and cookie are cleared so that a
    // sign-in from an earlier test does not carry over.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
        apiService().setToken(std::nullopt);
        apiService().setCookie(std::nullopt);
        // Secrets stay in memory and the rest goes to a file in a temporary folder, so a run does
        // not touch the stored session of whoever starts it.
        storage = std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(),
                                                   dir.filePath(QStringLiteral("p.json")));
        await(storage->init());
        auth = std::make_unique<AuthProvider>(*storage);
    }
    // Kept out of SetUp so that the tests for a signed-out user can leave it out. The user's id 5
    // and language "ky" show up later in the expected paths.
    void signIn()
    {
        server.enqueue(FakeServer::json(200, R"({"success": true, "token": "tok", "user_kind": "student",
            "user": {"user_id": 5, "first_name": "Ada", "grade_level": 8, "language_code": "ky", "role": "student"}})"));
        ASSERT_TRUE(await(auth->login(QStringLiteral("ada"), QStringLiteral("pw"))));
        QCoreApplication::processEvents();
        // Forgets the login request and its scripted answer, so that targets() and the request
        // counts start with the test's own calls.
        server.clear();
    }
    // Answers are handed out in the order they were queued, not by path. A test must therefore
    // queue them in the order in which the provider asks.
    void answer(int status, const QByteArray &body) { server.enqueue(FakeServer::json(status, body)); }
    // The paths with their query strings in the order the server received them, so comparing the
    // list checks the order and the number of requests too.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const RecordedRequest &r : server.requests())
            out.append(r.target);
        return out;
    }
    // Lets a load started without being awaited finish.
    void settle(int expectedRequests)
    {
        // Polls in steps of 5 ms, up to 200 times, so a request that never comes costs about a
        // second and then shows as a failed check instead of a hang.
        for (int i = 0; i < 200 && server.requests().size() < expectedRequests; ++i)
            QTest::qWait(5);
        // The server having seen a request does not mean the provider has read the answer. The
        // extra 30 ms allow for that, and give an unwanted further request time to appear.
        QTest::qWait(30);
    }

    FakeServer server;
    QTemporaryDir dir;
    std::unique_ptr<StorageService> storage;
    // Holds a reference to the storage, so it is declared after it: members are destroyed in
    // reverse order, and the storage must go last of the two.
    std::unique_ptr<AuthProvider> auth;
};

using DashboardProviderTest = Signed;

TEST_F(DashboardProviderTest, NobodySignedInChangesNothing)
{
    DashboardProvider p(*auth);
    QSignalSpy changed(&p, &Notifier::changed);
    await(p.loadDashboard());
    await(p.loadProgressAnalysis(true));
    // Not even a change to "loading" is announced, so a page does not flicker when nobody is
    // signed in.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(p.isLoading() || p.isLoadingAnalysis() || p.error() || p.summary());
}

// Loading the dashboard also sets off the analysis, in its plain form without force_refresh, which
// is why two answers are queued for one call.
TEST_F(DashboardProviderTest, SummaryThenThePlainAnalysis)
{
    signIn();
    DashboardProvider p(*auth);
    answer(200, R"({"success": true, "data": {"currentTopics": [{"node_id": 11}], "testSessions": []}})");
    answer(200, R"({"success": true, "data": {"analysis_text": "Steady", "is_cached": true}})");
    QSignalSpy changed(&p, &Notifier::changed);
    await(p.loadDashboard());
    ASSERT_TRUE(p.summary());
    // value(0) yields a default topic for an empty list, so a wrong result fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(p.currentTopics().value(0).nodeId, 11);
    EXPECT_FALSE(p.error());
    // loadDashboard completes with the summary and does not wait for the analysis it started, so
    // the second request has to be waited for here.
    settle(2);
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/dashboard-summary", "/api/users/5/ai-progress-analysis"}));
    ASSERT_TRUE(p.progressAnalysis());
    EXPECT_EQ(p.progressAnalysis()->analysisText, "Steady");
    EXPECT_FALSE(p.isLoadingAnalysis());
    EXPECT_GE(changed.count(), 4); // loading, loaded, analysis loading, analysis loaded
}

TEST_F(DashboardProviderTest, FailuresKeepTheOldSummaryAndAskForNoAnalysis)
{
    signIn();
    DashboardProvider p(*auth);
    answer(200, R"({"currentTopics": [{"node_id": 1}]})");
    answer(200, R"({"analysis_text": "First"})");
    // This first round succeeds and supplies the summary and analysis that the failing rows below
    // must leave alone.
    await(p.loadDashboard());
    settle(2);
    server.clear();

    struct Row {
        int status;
        const char *body;
        const char *error;
    };
    // The three kinds of failure: an error status, whose own message is passed on; a list element
    // with an unusable id, named by its position; and a body that is not an object. The last two
    // arrive with status 200 and still count as failures.
    for (const Row &r : {Row{500, R"({"success": false, "message": "Database down"})", "Database down"},
                         Row{200, R"({"currentTopics": [{"node_id": "x"}]})", "currentTopics[0]"},
                         Row{200, R"([1, 2])", "dashboard summary"}}) {
        answer(r.status, r.body);
        await(p.loadDashboard());
        // The one expected request is already in, so this mostly spends its final 30 ms, in which
        // a wrongly started analysis would show up.
        settle(1);
        EXPECT_EQ(server.requests().size(), 1) << r.body; // no analysis after a failure
        ASSERT_TRUE(p.error());
        EXPECT_TRUE(p.error()->contains(QString::fromLatin1(r.error))) << p.error()->toStdString();
        EXPECT_FALSE(p.isLoading());
        EXPECT_EQ(p.currentTopics().value(0).nodeId, 1);
        EXPECT_EQ(p.progressAnalysis()->analysisText, "First");
        server.clear();
    }
}

// True adds force_refresh=true to the path; without it the query is left out. The first answer
// uses the key "analysis" where other tests use "analysis_text", and the text is read from either.
TEST_F(DashboardProviderTest, ForcedAnalysisAsksOnceAndAFailureKeepsThePrevious)
{
    signIn();
    DashboardProvider p(*auth);
    answer(200, R"({"data": {"analysis": "Old", "cached": true}})");
    await(p.loadProgressAnalysis(true));
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/ai-progress-analysis?force_refresh=true"}));
    server.clear();
    answer(503, R"({"message": "busy"})");
    await(p.loadProgressAnalysis());
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/ai-progress-analysis"}));
    EXPECT_EQ(p.progressAnalysis()->analysisText, "Old");
    EXPECT_FALSE(p.isLoadingAnalysis());
    // A failed analysis is not reported as the dashboard's error, so it does not take the place of
    // a summary that loaded well.
    EXPECT_FALSE(p.error());
}

using CoursesProviderTest = Signed;

TEST_F(CoursesProviderTest, NobodySignedInChangesNothing)
{
    CoursesProvider p(*auth);
    QSignalSpy changed(&p, &Notifier::changed);
    await(p.loadCourses());
    await(p.loadCourseDetails(1));
    await(p.loadCourseNodes(1));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

// Three loads in a row: one that succeeds, one that cannot be read and one without a list.
// Together they separate a failure, which keeps the old courses, from an empty success, which
// replaces them.
TEST_F(CoursesProviderTest, LoadsInTheUsersLanguageAndKeepsDataOnFailure)
{
    signIn();
    CoursesProvider p(*auth);
    answer(200, R"({"success": true, "data": [{"course_id": 1, "course_name": "Алгебра"}, {"course_id": 2}]})");
    await(p.loadCourses());
    // The language is the signed-in user's language_code, not a setting of the provider.
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/courses?language=ky"}));
    ASSERT_EQ(p.courses().size(), 2);
    EXPECT_EQ(p.coursesState().phase(), LoadState::Phase::ready);

    server.clear(); // the last scripted answer would repeat
    // One course without an id makes the whole answer fail; it is not dropped quietly from the
    // list. The two courses from the first load stay.
    answer(200, R"({"data": [{"course_name": "no id"}]})");
    await(p.loadCourses());
    EXPECT_TRUE(p.error() && p.error()->contains(QStringLiteral("course_id")));
    EXPECT_EQ(p.courses().size(), 2);
    EXPECT_FALSE(p.isLoading());

    server.clear();
    // A success without "data" is an empty list, not an error, so the old courses go and the phase
    // becomes empty.
    answer(200, R"({"success": true})");
    await(p.loadCourses());
    EXPECT_TRUE(p.courses().isEmpty());
    EXPECT_EQ(p.coursesState().phase(), LoadState::Phase::empty);
}

// The course is read straight from the body, without a "data" wrapper, and the nodes are loaded
// within the same call. Both requests are done when the await returns, so no settle is needed.
TEST_F(CoursesProviderTest, DetailsTakeTheBareCourseThenItsNodes)
{
    signIn();
    CoursesProvider p(*auth);
    answer(200, R"({"course_id": 3, "course_name": "Geometry", "color_code": "#10b981"})");
    answer(200, R"({"nodes": [{"node_id": 31, "title": "Angles", "difficulty_level": 2}, {"node_id": 32}]})");
    await(p.loadCourseDetails(3));
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/courses/3?language=ky", "/api/courses/3/nodes?language=ky"}));
    ASSERT_TRUE(p.currentCourse());
    EXPECT_EQ(p.currentCourse()->courseName, "Geometry");
    EXPECT_EQ(p.courseNodes().size(), 2);
    EXPECT_FALSE(p.isLoading() || p.isLoadingNodes() || p.error());

    // A body that is not an object keeps the course; a failure of the nodes is the page's error.
    server.clear();
    answer(200, R"([1])");
    // Needed because the nodes are asked for even when the course's body is unusable; otherwise
    // the answer above would be repeated for them.
    answer(500, R"({"message": "Nodes unavailable"})");
    await(p.loadCourseDetails(4));
    // Course 4 was asked for, but the course on show is still 3, along with its two nodes.
    EXPECT_EQ(p.currentCourse()->courseId, 3);
    EXPECT_EQ(p.error().value_or(QString()), "Nodes unavailable");
    EXPECT_EQ(p.courseNodes().size(), 2);
    EXPECT_FALSE(p.isLoading() || p.isLoadingNodes());
}

// Of the entries loaded here the ids 1 to 5 remain, and the tests below rely on that. The repeated
// entry of id 1, the string and the entry under "x" drop out.
class TopicsProviderTest : public Signed {
protected:
    // A catalogue: one topic listed under two grades, one without a grade, an element that is not a
    // topic and a grade entry that is not a list.
    void loadCatalogue(TopicsProvider &p)
    {
        // The raw string needs its own delimiter j because the title "Algebra basics (again)"
        // contains a bracket followed by a quote, which would end a plain one. The grades stand in
        // the order 7, 5, x, 1 so that the answer's order can be told from a sorted one.
        answer(200, R"j({"success": true, "data": {
            "7": [{"node_id": 1, "title": "Algebra basics", "category": "Algebra", "grade_level": 7, "difficulty_level": 1},
                  {"node_id": 2, "title": "Linear equations", "category": "Equations", "grade_level": 7, "difficulty_level": 2},
                  "not a topic"],
            "5": [{"node_id": 3, "title": "Fractions", "category": "numbers", "grade_level": 5, "difficulty_level": 2},
                  {"node_id": 1, "title": "Algebra basics (again)", "grade_level": 5}],
            "x": {"node_id": 9},
            "1": [{"node_id": 4, "title": "Counting to ten"},
                  {"node_id": 5, "title": "Shapes around us", "category": "", "difficulty_level": 3}]}})j");
        await(p.loadAllTopics());
    }
    static QList<qint64> ids(const QList<Topic> &topics)
    {
        QList<qint64> out;
        for (const Topic &t : topics)
            out.append(t.nodeId);
        return out;
    }
};

TEST_F(TopicsProviderTest, NobodySignedInChangesNothing)
{
    TopicsProvider p(*auth);
    QSignalSpy changed(&p, &Notifier::changed);
    await(p.loadAllTopics());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TopicsProviderTest, CatalogueKeepsTheFirstPlaceOfEachTopic)
{
    signIn();
    TopicsProvider p(*auth);
    loadCatalogue(p);
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/topics-by-grade"}));
    // The topics keep the order of the answer: those of 7 first, then 5, then 1.
    EXPECT_EQ(ids(p.allTopics()), (QList<qint64>{1, 2, 3, 4, 5}));
    // Topic 1 stands under 7 and again under 5; the entry met first wins, with its title and
    // grade.
    EXPECT_EQ(p.allTopics()[0].gradeLevel, 7);
    // Grades are sorted as numbers. Topics 4 and 5 carry no grade_level and count as grade 1.
    EXPECT_EQ(p.availableGrades(), (QList<qint64>{1, 5, 7}));
    // Topic 5 has an empty category, which is listed like any other; topic 4 has none and adds
    // nothing.
    EXPECT_EQ(p.availableCategories(), (QStringList{"", "Algebra", "Equations", "numbers"}));
    QList<qint64> groupOrder;
    for (const auto &g : p.groupedByGrade())
        groupOrder.append(g.grade);
    EXPECT_EQ(groupOrder, (QList<qint64>{1, 5, 7}));

    // An answer that is not a map fails and keeps the catalogue; a "data" of another kind empties it.
    server.clear(); // the last scripted answer would repeat
    answer(200, R"([1, 2])");
    await(p.loadAllTopics());
    EXPECT_TRUE(p.error());
    EXPECT_EQ(p.allTopics().size(), 5);
    server.clear();
    // Differs from the answer before it in that the outer value is a map, so the load succeeds and
    // the old topics are replaced by none.
    answer(200, R"({"data": [1, 2]})");
    await(p.loadAllTopics());
    EXPECT_FALSE(p.error());
    EXPECT_TRUE(p.allTopics().isEmpty());
}

TEST_F(TopicsProviderTest, SearchAndFilters)
{
    signIn();
    TopicsProvider p(*auth);
    loadCatalogue(p);
    struct Row {
        const char *query;
        // An unset member does not filter, but a type set to an empty string does: it finds topic
        // 5, whose category is "", and not topic 4, which has no category.
        TopicFilters filters;
        QList<qint64> expected;
    };
    // Query and filters must all match. In the last row grade 7 leaves topics 1 and 2, difficulty
    // 2 leaves topic 2, and "Linear equations" contains the "a". The single blank is searched as
    // it stands, untrimmed, so the one-word title "Fractions" falls out.
    const Row rows[] = {
        {"", {}, {1, 2, 3, 4, 5}},
        {"ALG", {}, {1}}, // case-insensitive, in the title
        {"equations", {}, {2}}, // title and category both match once
        {"NUMB", {}, {3}}, // only the category holds it
        {"ten", {}, {4}}, // a topic without a category matches by title
        {" ", {}, {1, 2, 4, 5}}, // a blank matches titles with a blank
        {"", {.grade = 7}, {1, 2}},
        {"", {.grade = 1}, {4, 5}}, // no grade: grade 1
        {"", {.difficulty = 2}, {2, 3}},
        {"", {.type = QStringLiteral("algebra")}, {}}, // categories compare exactly
        {"", {.type = QString()}, {5}},
        {"a", {.difficulty = 2, .grade = 7}, {2}},
    };
    // Query and filters are both set anew for each row, so a row does not depend on the one before
    // it.
    for (const Row &r : rows) {
        p.setSearchQuery(QString::fromLatin1(r.query));
        p.setFilters(r.filters);
        EXPECT_EQ(ids(p.filteredTopics()), r.expected) << "query '" << r.query << "'";
    }

    // Each sheet passes only its own filter: choosing a difficulty drops the grade.
    p.setFilters({.grade = 7});
    // setFilters replaces the whole set, so the grade not named here becomes unset; it is not
    // merged with the earlier call.
    p.setFilters({.difficulty = 2});
    EXPECT_FALSE(p.grade());
    EXPECT_EQ(p.difficulty().value_or(0), 2);

    // Clear empties the query and every filter.
    p.setSearchQuery(QStringLiteral("alg"));
    p.clearFilters();
    EXPECT_TRUE(p.searchQuery().isEmpty());
    EXPECT_FALSE(p.hasFilter());
    EXPECT_EQ(p.filteredTopics().size(), 5);
}

} // namespace
