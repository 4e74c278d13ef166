/*
 * Builds server addresses by joining the current origin, a path and any ids. Most go through
 * api(), which puts "/api" after the origin; a few near the end use the origin directly. Nothing
 * is cached, so an address follows the origin in force when it is requested. Numeric ids are
 * inserted as digits, while text arguments pass through pathSegment() or queryValue() where they
 * could change the address's structure. Longer addresses are often made by extending the function
 * for their parent resource, so changing a parent path moves its children too.
 */
#include "core/config/app_config.h"

#include <QUrl>

namespace {
// `path` must start with "/", because nothing is added between it and the base.
QString api(const QString &path) { return AppConfig::apiBaseUrl() + path; }
QString num(qint64 n) { return QString::number(n); }
} // namespace

namespace {
// Holds the origin in a function-local static, set from the build value on first use, so it is
// ready even if another static initializer asks for an address. The reference lets the test setter
// write to the same string.
QString &originSlot()
{
    static QString origin = QStringLiteral(VELMORA_SERVER_ORIGIN);
    return origin;
}
} // namespace

QString AppConfig::serverOrigin() { return originSlot(); }
// Affects only addresses built afterwards; strings already handed out keep the old origin.
void AppConfig::setServerOriginForTesting(const QString &origin) { originSlot() = origin; }
// "/api" is appended directly, so the origin must not end in a slash.
QString AppConfig::apiBaseUrl() { return serverOrigin() + QStringLiteral("/api"); }

// Encodes text as a single path segment: "a/b c" becomes "a%2Fb%20c", and ".." becomes
// "%252E%252E". Only "." and ".." take the special branch; a name such as "v1.2" keeps its dot.
// Pass raw text, since text that is already encoded would have its "%" encoded again.
QString AppConfig::pathSegment(const QString &text)
{
    // QUrl keeps "%2F" but decodes "%2E", so a dot segment needs its "%" encoded as well to reach
    // the wire as a name instead of "." or "..", which any server or proxy would resolve.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return QString(text).replace(QLatin1Char('.'), QLatin1String("%252E"));
    // The text is encoded from its UTF-8 bytes, so "é" becomes "%C3%A9". The result is pure ASCII,
    // which makes the Latin-1 conversion lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Encodes "&", "=", "+" and "#" too, so "a&b=c" becomes "a%26b%3Dc" and stays one value. Use it
// for the value alone, not for a whole query, whose separators would be encoded as well.
QString AppConfig::queryValue(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString AppConfig::appLoginUrl() { return api(QStringLiteral("/app/login")); }
QString AppConfig::appLogoutUrl() { return api(QStringLiteral("/app/logout")); }
QString AppConfig::appMeUrl() { return api(QStringLiteral("/app/me")); }
QString AppConfig::registerUrl() { return api(QStringLiteral("/auth/register")); }
QString AppConfig::updateProfileUrl() { return api(QStringLiteral("/auth/update-profile")); }
QString AppConfig::languagesUrl() { return api(QStringLiteral("/languages")); }
QString AppConfig::userLanguageUrl(qint64 userId) { return api(QStringLiteral("/languages/user/") + num(userId)); }
QString AppConfig::eduProfileLanguageUrl() { return api(QStringLiteral("/educational/profile/language")); }

QString AppConfig::dashboardSummaryUrl(qint64 userId)
{
    return api(QStringLiteral("/users/%1/dashboard-summary").arg(userId));
}
QString AppConfig::progressAnalysisUrl(qint64 userId)
{
    return api(QStringLiteral("/users/%1/ai-progress-analysis").arg(userId));
}
QString AppConfig::topicsByGradeUrl(qint64 userId)
{
    return api(QStringLiteral("/users/%1/topics-by-grade").arg(userId));
}
QString AppConfig::connectionRequestsUrl(qint64 userId)
{
    return api(QStringLiteral("/users/%1/connection-requests").arg(userId));
}
QString AppConfig::respondConnectionRequestUrl(qint64 userId, qint64 requestId)
{
    // Each arg() call fills the lowest-numbered marker left, so the order matters: user 7 and
    // request 42 give "/users/7/connection-requests/42/respond".
    return api(QStringLiteral("/users/%1/connection-requests/%2/respond").arg(userId).arg(requestId));
}

QString AppConfig::coursesUrl() { return api(QStringLiteral("/courses")); }
QString AppConfig::courseDetailUrl(qint64 courseId) { return api(QStringLiteral("/courses/") + num(courseId)); }
QString AppConfig::courseNodesUrl(qint64 courseId) { return api(QStringLiteral("/courses/%1/nodes").arg(courseId)); }
QString AppConfig::topicContentUrl(qint64 nodeId) { return api(QStringLiteral("/nodes/%1/content").arg(nodeId)); }
QString AppConfig::nodeQuestionsUrl(qint64 nodeId, int limit)
{
    // The address already carries its query: node 5 with limit 10 ends in
    // "/nodes/5/questions?limit=10". A further parameter has to be joined with "&", not "?".
    return api(QStringLiteral("/nodes/%1/questions?limit=%2").arg(nodeId).arg(limit));
}
QString AppConfig::questionAnswerUrl(qint64 questionId)
{
    return api(QStringLiteral("/questions/%1/answer").arg(questionId));
}
QString AppConfig::aiStartSessionUrl() { return api(QStringLiteral("/ai/start-session")); }
QString AppConfig::aiSendMessageUrl() { return api(QStringLiteral("/ai/send-message")); }
QString AppConfig::weakNodesTestUrl() { return api(QStringLiteral("/assessment/test-weak-nodes")); }
QString AppConfig::bookmarksUrl() { return api(QStringLiteral("/bookmarks")); }
QString AppConfig::bookmarkUrl(qint64 bookmarkId) { return bookmarksUrl() + QLatin1Char('/') + num(bookmarkId); }

QString AppConfig::examsByCourseUrl(qint64 courseId)
{
    return api(QStringLiteral("/exams/by-course/") + num(courseId));
}
QString AppConfig::myExamAttemptsUrl() { return api(QStringLiteral("/exams/my-attempts")); }
QString AppConfig::examStartUrl(qint64 examId) { return api(QStringLiteral("/exams/%1/start").arg(examId)); }
QString AppConfig::examAttemptUrl(const QString &attemptUuid)
{
    // The attempt identifier is text rather than a number, so it is encoded here, once, for the
    // submit and results addresses as well.
    return api(QStringLiteral("/exams/attempt/") + pathSegment(attemptUuid));
}
QString AppConfig::examSubmitUrl(const QString &attemptUuid)
{
    // The suffix is added after the identifier was encoded, so its slash remains a real path
    // separator.
    return examAttemptUrl(attemptUuid) + QStringLiteral("/submit");
}
QString AppConfig::examResultsUrl(const QString &attemptUuid)
{
    return examAttemptUrl(attemptUuid) + QStringLiteral("/results");
}

QString AppConfig::planningStudentCalendarUrl() { return api(QStringLiteral("/planning/student/calendar")); }
QString AppConfig::planningStudentTestStartUrl(qint64 planItemId)
{
    return api(QStringLiteral("/planning/student/test/%1/start").arg(planItemId));
}
QString AppConfig::planningStudentTestCompleteUrl(qint64 planItemId)
{
    return api(QStringLiteral("/planning/student/test/%1/complete").arg(planItemId));
}

QString AppConfig::chatConversationsUrl() { return api(QStringLiteral("/chat/conversations")); }
QString AppConfig::chatConversationUrl(qint64 conversationId)
{
    // Root of the per-conversation addresses: conversation 12 gives "/chat/conversations/12", and
    // messages, read and attachments append their own last segment to it.
    return chatConversationsUrl() + QLatin1Char('/') + num(conversationId);
}
QString AppConfig::chatMessagesUrl(qint64 conversationId)
{
    return chatConversationUrl(conversationId) + QStringLiteral("/messages");
}
QString AppConfig::chatReadUrl(qint64 conversationId)
{
    return chatConversationUrl(conversationId) + QStringLiteral("/read");
}
QString AppConfig::chatAttachmentsUrl(qint64 conversationId)
{
    return chatConversationUrl(conversationId) + QStringLiteral("/attachments");
}
// "support" and "direct" stand where a conversation id would otherwise be, directly under the
// conversations path.
QString AppConfig::chatSupportConversationUrl() { return chatConversationsUrl() + QStringLiteral("/support"); }
QString AppConfig::chatDirectConversationUrl() { return chatConversationsUrl() + QStringLiteral("/direct"); }
QString AppConfig::chatContactsUrl() { return api(QStringLiteral("/chat/contacts")); }

QString AppConfig::parentStudentsUrl() { return api(QStringLiteral("/educational/parent/students")); }
QString AppConfig::teacherClassesUrl() { return api(QStringLiteral("/educational/teacher/classes")); }
QString AppConfig::schoolStatisticsUrl() { return api(QStringLiteral("/educational/school/statistics")); }
QString AppConfig::schoolTeachersUrl() { return api(QStringLiteral("/educational/school/teachers")); }
QString AppConfig::portalReportsListUrl() { return api(QStringLiteral("/portal-reports/list")); }
QString AppConfig::portalReportRunUrl(qint64 reportId) { return portalReportUrl(reportId) + QStringLiteral("/run"); }
QString AppConfig::portalReportUrl(qint64 reportId) { return api(QStringLiteral("/portal-reports/") + num(reportId)); }

QString AppConfig::virtualBoardUrl(qint64 nodeId, const QString &languageCode)
{
    // Uses the origin without "/api": node 9 in "en" gives "/virtual-board/9?lang=en" after it.
    // The language code is encoded as a query value because it is free text.
    return serverOrigin() + QStringLiteral("/virtual-board/") + num(nodeId) + QStringLiteral("?lang=")
        + queryValue(languageCode);
}
QString AppConfig::globalTestUrl() { return serverOrigin() + QStringLiteral("/global-test"); }
// The path is joined exactly as given: it needs its own leading slash and any encoding already
// applied.
QString AppConfig::attachmentUrl(const QString &serverRelativePath) { return serverOrigin() + serverRelativePath; }
QString AppConfig::topicPageBaseUrl() { return serverOrigin() + QStringLiteral("/"); }
// A bare path with no origin, unlike the addresses above.
QString AppConfig::socketIoPath() { return QStringLiteral("/socket.io"); }
