#pragma once
// The names of the program's routes and shells, and the router built on the session state. Each
// feature registers the pages of its routes (see page_registry.h); the application collects them.
#include "core/models/role.h"
#include "core/router/router.h"

#include <QStringView>

#include <memory>

class Notifier;

namespace RouteName {
// Outside any shell.
inline constexpr QStringView splash = u"splash";
inline constexpr QStringView login = u"login";
inline constexpr QStringView registration = u"register";
inline constexpr QStringView conversation = u"conversation"; // /messages/:id
inline constexpr QStringView assignedTest = u"assigned-test"; // /planner/test/:planItemId
inline constexpr QStringView examTake = u"exam-take"; // /exam/attempt/:uuid
inline constexpr QStringView examResults = u"exam-results"; // /exam/attempt/:uuid/results
inline constexpr QStringView globalTest = u"global-test"; // /global-test
inline constexpr QStringView virtualBoard = u"virtual-board"; // /virtual-board/:nodeId?lang=
inline constexpr QStringView course = u"course"; // /course/:courseId
inline constexpr QStringView topic = u"topic"; // /topic/:nodeId
inline constexpr QStringView browseTopics = u"browse-topics"; // /browse-topics
inline constexpr QStringView topicTests = u"topic-tests"; // /topic/:nodeId/tests
inline constexpr QStringView aiTutor = u"ai-tutor"; // /topic/:nodeId/tutor?title=
// Student shell.
inline constexpr QStringView dashboard = u"dashboard";
inline constexpr QStringView courses = u"courses";
inline constexpr QStringView planner = u"planner";
inline constexpr QStringView messages = u"messages"; // also in the three role shells
inline constexpr QStringView more = u"more";
inline constexpr QStringView profile = u"profile";
inline constexpr QStringView settings = u"settings"; // also in the three role shells
inline constexpr QStringView exams = u"exams";
inline constexpr QStringView reports = u"reports"; // also in the three role shells
inline constexpr QStringView requests = u"requests";
inline constexpr QStringView bookmarks = u"bookmarks";
// Parent, teacher and school shells (with messages, reports and settings above).
inline constexpr QStringView roleHome = u"home"; // /parent, /teacher, /school
inline constexpr QStringView eduProfile = u"edu-profile"; // /R/profile
// Outside the shells, pushed over a report list.
inline constexpr QStringView reportRun = u"report-run"; // /:portal/reports/run/:reportId?name=
} // namespace RouteName

namespace ShellName {
inline constexpr QStringView student = u"student";
inline constexpr QStringView parent = u"parent";
inline constexpr QStringView teacher = u"teacher";
inline constexpr QStringView school = u"school";
// Every signed-in area has a shell named after its role.
inline QStringView of(Role role) { return roleText(role); }
} // namespace ShellName

namespace AppRouter {

inline constexpr QStringView kInitialLocation = u"/splash";

// The shells in the order the route table lists them.
QStringList shellOrder();

// Back one page; a page outside the shells with nothing below it (opened with go(), such as the global
// test from the side menu) goes to the home of the user's role instead, so that no page is a dead end.
void back(Router &router);

// The router re-checks the current location every time the session notifies.
std::unique_ptr<Router> create(RouteTable routes, Notifier &session, Router::SessionSource view);

} // namespace AppRouter
