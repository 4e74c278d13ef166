#pragma once
// Reading exams, attempts and results as the server sends them: plain JSON objects read key by key,
// with the display rules of the exam list, the exam screen and the results screen. Nothing here
// touches widgets, so the rules are tested (and fuzzed) on their own.
#include "core/json/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

#include <QString>

#include <optional>

namespace exam_data {

// The object under `key`, or an empty object when the key is absent or holds something else.
const vjson::Object &objectAt(const vjson::Object &o, std::string_view key);
// The list under `key`; empty when absent or null. `strict`: any other kind throws a clear error.
vjson::Array arrayAt(const vjson::Object &o, std::string_view key, bool strict);
// The response's `data` object (an empty one when absent or of another kind).
const vjson::Object &dataOf(const vjson::Value &response);

// The text form of a value, "" for an absent value.
QString text(const vjson::Object &o, std::string_view key);
// The text form read as a decimal integer; nullopt when absent or not an integer ("12" -> 12).
std::optional<qint64> integer(const vjson::Value *value);
inline std::optional<qint64> integer(const vjson::Object &o, std::string_view key)
{
    return integer(vjson::find(o, key));
}
// The text form read as a number; nullopt when absent or not a number.
std::optional<double> number(const vjson::Value *value);
// Rounded to the nearest integer, halves away from zero; 0 when absent or not a number.
qint64 roundedPercent(const vjson::Value *value);
// true or the number 1.
bool isTrueOrOne(const vjson::Value *value);

// A value inserted into a text: a string unchanged, anything else by its text form.
QString inserted(const vjson::Value *value, const QString &whenAbsent = QStringLiteral("0"));

// ---- Attempt list ------------------------------------------------------------------------------

enum class AttemptKind { inProgress, passed, failed, pending };

struct AttemptCardInfo {
    AttemptKind kind;
    QString iconName;
    quint32 color;
    QString title; // exam_title, else "Exam"
    QString subtitle; // course · state
    QString uuid; // empty: the card does nothing
    bool opensExam; // in progress: back into the exam, else its results
};

// `inProgressText` and `gradingText` are the localized words of the subtitle.
AttemptCardInfo attemptCard(const vjson::Object &attempt, const QString &inProgressText, const QString &gradingText);

// The exam id to start: the text form of exam_id read as an integer, 0 when it is not one.
qint64 examId(const vjson::Object &exam);

// ---- Taking an exam ----------------------------------------------------------------------------

// "42" or "42:x1": the question id alone, or with the field id when one is given and not empty.
QString answerKey(const vjson::Value &questionId, const vjson::Value *fieldId);
// "mm:ss" with at least two digits of minutes and no hour field: 3725 -> "62:05".
QString clockText(qint64 remainingSeconds);
// Below two minutes the clock turns red.
inline bool clockIsUrgent(qint64 remainingSeconds) { return remainingSeconds < 120; }

// The time limit in seconds: its text form read as an integer; 0 when absent, not an integer or
// negative.
qint64 timeLimitSeconds(const vjson::Object &attempt);
// Seconds left at `now`: the limit minus the whole seconds since started_at (0 when started_at is
// missing, malformed or in the future), clamped to 0..limit.
qint64 remainingSeconds(const vjson::Object &attempt, const QDateTime &now);

// One stored answer, with the four keys the server takes back.
struct StoredAnswer {
    vjson::Value questionId;
    vjson::Value fieldId; // string or null
    vjson::Value answerText; // string or null
    vjson::Value selectedAnswerId; // as received, or null
};

// The answers of one attempt, by key, in the order in which each key was first stored.
class ExamAnswers {
public:
    // Stores under the key of the entry's question and field; an existing key keeps its place.
    void put(const QString &key, StoredAnswer answer);
    const StoredAnswer *find(const QString &key) const;
    qsizetype size() const { return m_order.size(); }
    const QStringList &keys() const { return m_order; }

    // The server's stored answers of an attempt, in its order.
    void restore(const vjson::Array &entries);
    // Distinct questions with a chosen option or a text that is not blank. Only questions among
    // `questionIds` (text forms) count when that set is given, so answers stored for questions the
    // exam no longer has never push the count past the number of questions.
    int answeredCount(const QSet<QString> *questionIds = nullptr) const;
    // The submission's answers list.
    vjson::Array toJson() const;

private:
    QStringList m_order;
    QHash<QString, StoredAnswer> m_answers;
};

// Question types.
enum class AnswerArea { choice, fields, freeText };
AnswerArea answerArea(const vjson::Object &question);

// ---- Results -----------------------------------------------------------------------------------

// submitted or grading.
bool isBeingGraded(const vjson::Object &attempt);
// The student's answers joined with ", ", empty ones left out.
QString studentAnswerText(const vjson::Object &item);

} // namespace exam_data
