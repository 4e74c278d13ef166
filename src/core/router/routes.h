#pragma once
// Every location of the program, built in one place. Screens navigate with these builders instead of
// spelling paths, so a moved route changes here only.
#include "core/models/role.h"

#include <QString>
#include <QStringView>

namespace routes {

// Patterns, as the route table matches them.
namespace pattern {
inline constexpr QStringView splash = u"/splash";
inline constexpr QStringView login = u"/login";
inline constexpr QStringView registration = u"/register";
inline constexpr QStringView dashboard = u"/dashboard";
inline constexpr QStringView courses = u"/courses";
inline constexpr QStringView planner = u"/planner";
inline constexpr QStringView messages = u"/messages";
inline constexpr QStringView more = u"/more";
inline constexpr QStringView profile = u"/more/profile";
inline constexpr QStringView settings = u"/more/settings";
inline constexpr QStringView exams = u"/more/exams";
inline constexpr QStringView reports = u"/more/reports";
inline constexpr QStringView requests = u"/more/requests";
inline constexpr QStringView bookmarks = u"/more/bookmarks";
inline constexpr QStringView conversation = u"/messages/:id";
inline constexpr QStringView assignedTest = u"/planner/test/:planItemId";
inline constexpr QStringView examTake = u"/exam/attempt/:uuid";
inline constexpr QStringView examResults = u"/exam/attempt/:uuid/results";
inline constexpr QStringView globalTest = u"/global-test";
inline constexpr QStringView virtualBoard = u"/virtual-board/:nodeId";
inline constexpr QStringView course = u"/course/:courseId";
inline constexpr QStringView topic = u"/topic/:nodeId";
inline constexpr QStringView browseTopics = u"/browse-topics";
// Pushed over a topic's lesson.
inline constexpr QStringView topicTests = u"/topic/:nodeId/tests";
inline constexpr QStringView aiTutor = u"/topic/:nodeId/tutor"; // query "title": the topic's title
// Below a role's base ("/parent", "/teacher", "/school"); the base itself is the role's home.
inline constexpr QStringView roleMessages = u"/messages";
inline constexpr QStringView roleReports = u"/reports";
inline constexpr QStringView roleProfile = u"/profile";
inline constexpr QStringView roleSettings = u"/settings";
} // namespace pattern

inline QString splash() { return pattern::splash.toString(); }
inline QString login() { return pattern::login.toString(); }
inline QString registration() { return pattern::registration.toString(); }
inline QString dashboard() { return pattern::dashboard.toString(); }
inline QString courses() { return pattern::courses.toString(); }
inline QString planner() { return pattern::planner.toString(); }
inline QString messages() { return pattern::messages.toString(); }
inline QString more() { return pattern::more.toString(); }
inline QString profile() { return pattern::profile.toString(); }
inline QString settings() { return pattern::settings.toString(); }
inline QString exams() { return pattern::exams.toString(); }
inline QString reports() { return pattern::reports.toString(); }
inline QString requests() { return pattern::requests.toString(); }
inline QString bookmarks() { return pattern::bookmarks.toString(); }
inline QString globalTest() { return pattern::globalTest.toString(); }
inline QString browseTopics() { return pattern::browseTopics.toString(); }

// "/messages?support=1": the conversation list with the support-ticket dialog open.
inline QString messagesWithSupportTicket() { return QStringLiteral("/messages?support=1"); }
inline QString conversation(qint64 id) { return QStringLiteral("/messages/%1").arg(id); }
inline QString assignedTest(qint64 planItemId) { return QStringLiteral("/planner/test/%1").arg(planItemId); }
// Attempt ids are server texts: percent-encoded so that any text stays one path segment.
QString examTake(QStringView attemptUuid);
QString examResults(QStringView attemptUuid);
QString virtualBoard(qint64 nodeId, QStringView languageCode);
inline QString course(qint64 id) { return QStringLiteral("/course/%1").arg(id); }
inline QString topic(qint64 nodeId) { return QStringLiteral("/topic/%1").arg(nodeId); }
inline QString topicTests(qint64 nodeId) { return QStringLiteral("/topic/%1/tests").arg(nodeId); }
QString aiTutor(qint64 nodeId, QStringView topicTitle);

// "/parent", "/teacher", "/school"; "/dashboard" for a student.
QString roleHome(Role role);
// A page below an educator role's base, e.g. roleBase(Role::teacher) + pattern::roleMessages.
QString roleBase(Role role);
QString rolePage(Role role, QStringView below);

// ---- Reports: one report's run page, pushed over the report list --------------------------------
// Below the role's area so that the route rules let each role reach it: "/parent/reports/run/7",
// and "/student/reports/run/7" for a student. Query "name": the report's name, its page title.
namespace pattern {
inline constexpr QStringView reportRun = u"/:portal/reports/run/:reportId";
}
QString reportRun(QStringView portal, qint64 reportId, QStringView reportName);

} // namespace routes
