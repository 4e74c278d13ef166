#pragma once
// The one table of server addresses. Every address the client calls is built here from the origin
// fixed at build time, so no other file spells a host.
#include <QString>

class AppConfig {
public:
    AppConfig() = delete;

    static QString serverOrigin();
    // Lets a test point the client at its own loopback server. The program never calls it: the
    // shipped origin is the build setting.
    static void setServerOriginForTesting(const QString &origin);
    static QString apiBaseUrl();

    // Text from the server or the user placed in an address. pathSegment() keeps it inside its one
    // segment: everything but unreserved ASCII is percent-encoded ("/", "?", "#", "%", blanks,
    // non-ASCII), and a segment of only dots cannot climb the path ("." and ".." are sent as
    // "%252E..." because QUrl turns "%2E" back into "."). queryValue() encodes a query value.
    static QString pathSegment(const QString &text);
    static QString queryValue(const QString &text);

    // Session and account
    static QString appLoginUrl();
    static QString appLogoutUrl();
    static QString appMeUrl();
    static QString registerUrl();
    static QString updateProfileUrl();
    static QString languagesUrl();
    static QString userLanguageUrl(qint64 userId);
    static QString eduProfileLanguageUrl();

    // Student data
    static QString dashboardSummaryUrl(qint64 userId);
    static QString progressAnalysisUrl(qint64 userId);
    static QString topicsByGradeUrl(qint64 userId);
    static QString connectionRequestsUrl(qint64 userId);
    static QString respondConnectionRequestUrl(qint64 userId, qint64 requestId);

    // Courses, topics, questions and the AI tutor
    static QString coursesUrl();
    static QString courseDetailUrl(qint64 courseId);
    static QString courseNodesUrl(qint64 courseId);
    static QString topicContentUrl(qint64 nodeId);
    static QString nodeQuestionsUrl(qint64 nodeId, int limit); // query spelled into the address
    static QString questionAnswerUrl(qint64 questionId);
    static QString aiStartSessionUrl();
    static QString aiSendMessageUrl();
    static QString weakNodesTestUrl();
    static QString bookmarksUrl();
    static QString bookmarkUrl(qint64 bookmarkId);

    // Exams (attempt identifiers are inserted as one encoded path segment)
    static QString examsByCourseUrl(qint64 courseId);
    static QString myExamAttemptsUrl();
    static QString examStartUrl(qint64 examId);
    static QString examAttemptUrl(const QString &attemptUuid);
    static QString examSubmitUrl(const QString &attemptUuid);
    static QString examResultsUrl(const QString &attemptUuid);

    // Planner
    static QString planningStudentCalendarUrl();
    static QString planningStudentTestStartUrl(qint64 planItemId);
    static QString planningStudentTestCompleteUrl(qint64 planItemId);

    // Messaging
    static QString chatConversationsUrl();
    static QString chatConversationUrl(qint64 conversationId);
    static QString chatMessagesUrl(qint64 conversationId);
    static QString chatReadUrl(qint64 conversationId);
    static QString chatAttachmentsUrl(qint64 conversationId);
    static QString chatSupportConversationUrl();
    static QString chatDirectConversationUrl();
    static QString chatContactsUrl();

    // Parent, teacher and school homes, reports
    static QString parentStudentsUrl();
    static QString teacherClassesUrl();
    static QString schoolStatisticsUrl();
    static QString schoolTeachersUrl();
    static QString portalReportsListUrl();
    static QString portalReportRunUrl(qint64 reportId);
    static QString portalReportUrl(qint64 reportId); // the run address without "/run"

    // Outside "/api"
    static QString virtualBoardUrl(qint64 nodeId, const QString &languageCode = QStringLiteral("en"));
    static QString globalTestUrl();
    static QString attachmentUrl(const QString &serverRelativePath);
    static QString topicPageBaseUrl();
    static QString socketIoPath();
};
