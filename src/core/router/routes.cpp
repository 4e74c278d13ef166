/*
 * Builds the locations that carry free text or depend on a role. Free text goes through segment(),
 * so a "/", "&" or "?" in it cannot change the shape of the location.
 */
#include "core/router/routes.h"

#include <QUrl>

namespace {
// The encoded form is pure ASCII, so reading it as Latin-1 loses nothing: "a/b" becomes "a%2Fb".
QString segment(QStringView text) { return QString::fromLatin1(QUrl::toPercentEncoding(text.toString())); }
} // namespace

QString routes::examTake(QStringView attemptUuid) { return QStringLiteral("/exam/attempt/") + segment(attemptUuid); }

QString routes::examResults(QStringView attemptUuid) { return examTake(attemptUuid) + QStringLiteral("/results"); }

QString routes::virtualBoard(qint64 nodeId, QStringView languageCode)
{
    // The encoded text goes in last, because a later arg() would take an escape such as "%20" for
    // a place marker.
    return QStringLiteral("/virtual-board/%1?lang=%2").arg(nodeId).arg(segment(languageCode));
}

QString routes::roleBase(Role role) { return u'/' + roleText(role).toString(); }

QString routes::roleHome(Role role)
{
    return role == Role::student || role == Role::unknown ? dashboard() : roleBase(role);
}

QString routes::rolePage(Role role, QStringView below) { return roleBase(role) + below.toString(); }

QString routes::aiTutor(qint64 nodeId, QStringView topicTitle)
{
    return QStringLiteral("/topic/%1/tutor?title=%2").arg(nodeId).arg(segment(topicTitle));
}

QString routes::reportRun(QStringView portal, qint64 reportId, QStringView reportName)
{
    return QStringLiteral("/%1/reports/run/%2?name=%3").arg(segment(portal)).arg(reportId).arg(segment(reportName));
}
