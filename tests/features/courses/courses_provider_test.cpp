// The courses' state object against a scripted server: what it asks for in the user's language,
// what it keeps on failure, and that nothing happens while nobody is signed in.
#include "features/courses/providers/courses_provider.h"
#include "support/async.h"
#include "support/signed_provider_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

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

TEST_F(CoursesProviderTest, LoadsInTheUsersLanguageAndKeepsDataOnFailure)
{
    signIn();
    CoursesProvider p(*auth);
    answer(200, R"({"success": true, "data": [{"course_id": 1, "course_name": "Алгебра"}, {"course_id": 2}]})");
    await(p.loadCourses());
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/courses?language=ky"}));
    ASSERT_EQ(p.courses().size(), 2);
    EXPECT_EQ(p.coursesState().phase(), LoadState::Phase::ready);

    server.clear(); // the last scripted answer would repeat
    answer(200, R"({"data": [{"course_name": "no id"}]})");
    await(p.loadCourses());
    EXPECT_TRUE(p.error() && p.error()->contains(QStringLiteral("course_id")));
    EXPECT_EQ(p.courses().size(), 2);
    EXPECT_FALSE(p.isLoading());

    server.clear();
    answer(200, R"({"success": true})");
    await(p.loadCourses());
    EXPECT_TRUE(p.courses().isEmpty());
    EXPECT_EQ(p.coursesState().phase(), LoadState::Phase::empty);
}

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

    // A body that is not an object keeps the course: the page for course 4 has nothing to show.
    server.clear();
    answer(200, R"([1])");
    answer(200, R"({"nodes": [{"node_id": 41}]})");
    await(p.loadCourseDetails(4));
    EXPECT_EQ(p.currentCourse()->courseId, 3);
    EXPECT_EQ(p.detailsState().phase(), LoadState::Phase::empty);
    EXPECT_FALSE(p.error());

    // A failure of the nodes is the page's error, and the course and nodes held go with it: nothing
    // of course 3 is left to be taken for course 4.
    server.clear();
    answer(200, R"([1])");
    answer(500, R"({"message": "Nodes unavailable"})");
    await(p.loadCourseDetails(4));
    EXPECT_FALSE(p.currentCourse());
    EXPECT_EQ(p.error().value_or(QString()), "Nodes unavailable");
    EXPECT_EQ(p.detailsState().phase(), LoadState::Phase::failed);
    EXPECT_TRUE(p.courseNodes().isEmpty());
    EXPECT_FALSE(p.isLoading() || p.isLoadingNodes());

    // Loaded again, the course is back.
    server.clear();
    answer(200, R"({"course_id": 4, "course_name": "Logic"})");
    answer(200, R"({"nodes": [{"node_id": 41}]})");
    await(p.loadCourseDetails(4));
    ASSERT_TRUE(p.currentCourse());
    EXPECT_EQ(p.currentCourse()->courseId, 4);
    EXPECT_EQ(p.detailsState().phase(), LoadState::Phase::ready);
}

// Two course pages asked for one after the other: the first answer to arrive is the older page's,
// and it neither shows nor fetches the nodes of its course.
TEST_F(CoursesProviderTest, OnlyTheCourseAskedForLastLoadsItsNodes)
{
    signIn();
    CoursesProvider p(*auth);
    ScriptedResponse slow = FakeServer::json(200, R"({"course_id": 3, "course_name": "Geometry"})");
    slow.delayMs = 150;
    server.on("GET", "/api/courses/3", slow);
    answerGet("/api/courses/4", 200, R"({"course_id": 4, "course_name": "Logic"})");
    answerGet("/api/courses/4/nodes", 200, R"({"nodes": [{"node_id": 41}]})");
    answerGet("/api/courses/3/nodes", 200, R"({"nodes": [{"node_id": 31}, {"node_id": 32}]})");
    QCoro::Task<void> first = p.loadCourseDetails(3);
    await(p.loadCourseDetails(4));
    await(std::move(first));
    ASSERT_TRUE(p.currentCourse());
    EXPECT_EQ(p.currentCourse()->courseId, 4);
    ASSERT_EQ(p.courseNodes().size(), 1);
    EXPECT_EQ(p.courseNodes()[0].nodeId, 41);
    EXPECT_TRUE(server.requestsTo("GET", "/api/courses/3/nodes").isEmpty());
    EXPECT_EQ(p.detailsState().phase(), LoadState::Phase::ready);
}

// An answer with a success status that says "success": false is the server refusing, not an empty
// list: its message is the failure (the screens show it with Retry) and what was shown stays.
TEST_F(CoursesProviderTest, ARefusalIsAFailureWithTheServersMessage)
{
    signIn();
    CoursesProvider p(*auth);
    answer(200, R"({"success": true, "data": [{"course_id": 1, "course_name": "Algebra"}]})");
    await(p.loadCourses());
    ASSERT_EQ(p.courses().size(), 1);

    struct Row {
        const char *what;
        std::function<QCoro::Task<void>()> load;
        const LoadState &state;
    };
    const Row rows[] = {
        {"list", [&] { return p.loadCourses(); }, p.coursesState()},
        {"course", [&] { return p.loadCourseDetails(3); }, p.detailsState()},
    };
    for (const Row &r : rows) {
        server.clear();
        answer(200, R"({"success": false, "message": "Courses are closed for maintenance"})");
        await(r.load());
        EXPECT_EQ(p.error().value_or(QString()), QStringLiteral("Courses are closed for maintenance")) << r.what;
        EXPECT_EQ(r.state.phase(), LoadState::Phase::failed) << r.what;
        EXPECT_EQ(r.state.error(), QStringLiteral("Courses are closed for maintenance")) << r.what;
        EXPECT_EQ(p.courses().size(), 1) << r.what;
    }
}

} // namespace
