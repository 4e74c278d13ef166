#pragma once
// The records of the student's home: topics, finished practice tests, the AI's progress analysis
// and the dashboard summary that carries them. All are immutable once read; fromJson throws
// vjson::JsonError naming the key (and the list position) of the first value it cannot read.
#include "core/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace model_detail {
// A JSON float as itself, an integer as a float, a string by its decimal value (0 when it is not a
// finite number), anything else 0.
double parseDouble(const vjson::Value *value);
// A non-empty string as the date-time it names; the current local time for anything else,
// including a string that does not read as a date-time.
QDateTime parseDate(const vjson::Value *value);
// An optional ISO-8601 date-time under `key`: absent or null gives none, a string that does not
// read fails with the key's name, another type fails as a type error.
std::optional<QDateTime> optDateTime(const vjson::Object &o, std::initializer_list<std::string_view> keys);
// The ISO-8601 text written back: UTC times with milliseconds and "Z", local times without a zone.
QString isoText(const QDateTime &dateTime, int extraMicroseconds = 0);
// The object that carries a record: the answer's "data" when it is present and not null, else the
// answer itself. A "data" that is not a map fails.
const vjson::Object &payload(const vjson::Object &response);
} // namespace model_detail

class Topic {
public:
    qint64 nodeId = 0;
    QString title;
    std::optional<QString> category;
    qint64 gradeLevel = 1;
    qint64 difficultyLevel = 1;
    double completionPercentage = 0;
    std::optional<QString> status;
    std::optional<QString> reviewReason;
    std::optional<QDateTime> lastAccessedAt;

    static Topic fromJson(const vjson::Object &json);
    vjson::Object toJson() const;
};

class TestSession {
public:
    QString title;
    qint64 totalQuestions = 0;
    qint64 correctAnswers = 0;
    double scorePercentage = 0;
    QDateTime completedAt;

    static TestSession fromJson(const vjson::Object &json);
};

// A past AI tutor conversation. The summary lists them; they are checked and then dropped, so only
// the validation exists.
namespace AiSession {
void validate(const vjson::Object &json);
}

class ProgressAnalysis {
public:
    QString analysisText;
    bool isCached = false;

    // From the whole answer: its "data" object, or the answer itself.
    static ProgressAnalysis fromJson(const vjson::Object &response);
};

class DashboardSummary {
public:
    QList<Topic> currentTopics;
    QList<Topic> readyTopics;
    QList<Topic> reviewTopics;
    QList<TestSession> testSessions;

    // From the whole answer: its "data" object, or the answer itself.
    static DashboardSummary fromJson(const vjson::Object &response);
};
