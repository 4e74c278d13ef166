/*
 * Reads the student's home from the server's JSON: the topic lists, finished tests and the AI's
 * progress analysis. The two top-level readers first unwrap the answer with payload, and the
 * summary then walks its lists with eachObject, which passes each element to its record's reader.
 * Percentages and test dates are read leniently and fall back to 0 or the current time, while a
 * bad value elsewhere throws and ends the whole read. The helpers in model_detail also serve the
 * course records.
 */
#include "core/models/dashboard_model.h"

#include "core/models/user_model.h"

#include <QLocale>

#include <cmath>
#include <string>

using namespace vjson;

namespace model_detail {

double parseDouble(const Value *value)
{
    if (!value)
        return 0;
    if (value->is_number())
        return value->to_number<double>();
    if (value->is_string()) {
        // Decimal text only: "57.5", " 57 ", "1e2". "NaN", "Infinity" and numbers too large for a
        // double are not values a percentage can take, so they read as 0 like any other bad text.
        bool ok = false;
        // The C locale keeps the decimal point a dot whatever language the user has set.
        const double d = QLocale::c().toDouble(toQString(value->get_string()).trimmed(), &ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

QDateTime parseDate(const Value *value)
{
    if (value && value->is_string() && !value->get_string().empty()) {
        const QDateTime d = parseIsoDateTime(toQString(value->get_string()));
        if (d.isValid())
            return d;
    }
    // A record without a readable date is dated to the moment of parsing, so reading the same
    // answer twice can give different times.
    return QDateTime::currentDateTime();
}

std::optional<QDateTime> optDateTime(const Object &o, std::initializer_list<std::string_view> keys)
{
    const std::optional<QString> text = optString(o, keys);
    if (!text)
        return std::nullopt;
    const QDateTime d = parseIsoDateTime(*text);
    // The message names the first key of the list, even when the text was found under a later one.
    // The quoted text is cut to 80 characters, so a huge value cannot flood it.
    if (!d.isValid())
        throw JsonError("key '" + std::string(*keys.begin()) + "': expected an ISO-8601 date-time, got '"
                        + text->left(80).toStdString() + "'");
    return d;
}

QString isoText(const QDateTime &dateTime, int extraMicroseconds)
{
    // Only Qt::LocalTime counts as local. A time with an offset or a named zone is converted to
    // UTC and keeps its instant but not its offset: 10:00+02:00 is written as 08:00Z.
    const bool local = dateTime.timeSpec() == Qt::LocalTime;
    const QDateTime d = local ? dateTime : dateTime.toUTC();
    QString text = d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padding to three digits keeps the place value: ".123" with 45 becomes ".123045", where a
    // bare "45" would read as 450 microseconds. The value must stay below 1000.
    if (extraMicroseconds > 0)
        text += QStringLiteral("%1").arg(extraMicroseconds, 3, 10, QLatin1Char('0'));
    if (!local)
        text += QLatin1Char('Z');
    return text;
}

// The result is a reference, not a copy, so the response must outlive every use of it.
const Object &payload(const Object &response)
{
    if (const Object *data = optObject(response, {"data"}))
        return *data;
    return response;
}

} // namespace model_detail

using namespace model_detail;

namespace {

Value optText(const std::optional<QString> &s) { return s ? Value(fromQString(*s)) : Value(nullptr); }

// Reads each element of the list under `key` (absent or null: none) with `read`; a failure inside
// an element names the list and the position.
template<typename Read>
void eachObject(const Object &o, const char *key, Read read)
{
    const Array *list = optArray(o, {key});
    if (!list)
        return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        const Value &e = (*list)[i];
        if (!e.is_object())
            throw JsonError("key '" + where + "': expected map, got " + typeName(e));
        try {
            read(e.get_object());
        } catch (const JsonError &err) {
            // Adds the position to the inner error, so a bad third element reads as
            // "readyTopics[2]: ..." followed by the key's own message.
            throw JsonError(where + ": " + err.what());
        }
    }
}

} // namespace

Topic Topic::fromJson(const Object &json)
{
    Topic t;
    t.nodeId = reqInt(json, {"node_id", "nodeId"});
    t.title = optString(json, {"title"}).value_or(QString());
    t.category = optString(json, {"category"});
    t.gradeLevel = optInt(json, {"grade_level", "gradeLevel"}).value_or(1);
    t.difficultyLevel = optInt(json, {"difficulty_level", "difficultyLevel"}).value_or(1);
    // Unreadable text gives 0 here and the topic is kept, whereas an unreadable last access time
    // below fails it.
    t.completionPercentage = parseDouble(find(json, {"completion_percentage", "completionPercentage"}));
    t.status = optString(json, {"status"});
    t.reviewReason = optString(json, {"review_reason", "reviewReason"});
    t.lastAccessedAt = optDateTime(json, {"last_accessed_at"});
    return t;
}

Object Topic::toJson() const
{
    Object o;
    o["node_id"] = nodeId;
    o["title"] = fromQString(title);
    o["category"] = optText(category);
    o["grade_level"] = gradeLevel;
    o["difficulty_level"] = difficultyLevel;
    o["completion_percentage"] = completionPercentage;
    o["status"] = optText(status);
    o["review_reason"] = optText(reviewReason);
    o["last_accessed_at"] = lastAccessedAt ? Value(fromQString(isoText(*lastAccessedAt))) : Value(nullptr);
    return o;
}

TestSession TestSession::fromJson(const Object &json)
{
    // Identifiers and points are checked for their type and not kept.
    optInt(json, {"session_id", "sessionId"});
    optInt(json, {"node_id", "nodeId"});
    optInt(json, {"total_points", "totalPoints"});
    optInt(json, {"earned_points", "earnedPoints"});

    TestSession s;
    s.title = optString(json, {"node_title", "test_title", "topic_title", "topicTitle"}).value_or(QString());
    s.totalQuestions = optInt(json, {"total_questions", "totalQuestions"}).value_or(0);
    s.correctAnswers = optInt(json, {"correct_answers", "correctAnswers"}).value_or(0);
    s.scorePercentage = parseDouble(find(json, {"percentage_score", "score_percentage", "scorePercentage"}));
    // parseDate sees only the one value that find returns. If that value is unreadable, the result
    // is the current time, not the value of the next key.
    s.completedAt = parseDate(find(json, {"end_time", "completed_at", "completedAt", "start_time"}));
    return s;
}

// The results are dropped on purpose; each call is here for the error it throws. One malformed
// session therefore fails the whole summary, although nothing of it would be kept.
void AiSession::validate(const Object &json)
{
    optString(json, {"session_id", "sessionId"});
    optInt(json, {"node_id", "nodeId"});
    optString(json, {"topic_title", "topicTitle"});
    optInt(json, {"message_count", "messageCount"});
    optString(json, {"summary"});
    optString(json, {"assessment"});
    optDateTime(json, {"created_at", "createdAt"});
    optDateTime(json, {"ended_at"});
    optString(json, {"status"});
}

ProgressAnalysis ProgressAnalysis::fromJson(const Object &response)
{
    const Object &o = payload(response);
    ProgressAnalysis a;
    a.analysisText = optString(o, {"analysis_text", "analysis"}).value_or(QString());
    a.isCached = optBool(o, {"is_cached", "cached", "isCached"}).value_or(false);
    return a;
}

DashboardSummary DashboardSummary::fromJson(const Object &response)
{
    const Object &o = payload(response);
    DashboardSummary s;
    // An absent list leaves its member empty. The summary is built in a local, so when any element
    // throws, the caller gets no half-filled record.
    eachObject(o, "currentTopics", [&](const Object &e) { s.currentTopics.append(Topic::fromJson(e)); });
    eachObject(o, "readyTopics", [&](const Object &e) { s.readyTopics.append(Topic::fromJson(e)); });
    eachObject(o, "reviewTopics", [&](const Object &e) { s.reviewTopics.append(Topic::fromJson(e)); });
    eachObject(o, "testSessions", [&](const Object &e) { s.testSessions.append(TestSession::fromJson(e)); });
    eachObject(o, "aiSessions", [](const Object &e) { AiSession::validate(e); });
    return s;
}
