#pragma once
// Reading exams, attempts and results as the server sends them: each record read once, key by key,
// into a typed value with the defaults the screens show, plus the display rules of the exam list, the
// exam screen and the results screen. Nothing here touches widgets, so the rules are tested (and
// fuzzed) on their own.
#include "core/json/json.h"
#include "core/json/json_fields.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

#include <QString>

#include <optional>

namespace exam_data {

// The general readers, under this namespace too so that the exam rules read as before.
using json_fields::arrayAt;
using json_fields::dataOf;
using json_fields::inserted;
using json_fields::integer;
using json_fields::isTrueOrOne;
using json_fields::number;
using json_fields::objectAt;
using json_fields::roundedPercent;
using json_fields::text;

// ---- Exam list ---------------------------------------------------------------------------------

// An exam of a course as its card and the start dialog show it; absent numbers read as a dash.
struct ExamEntry {
    std::optional<QString> title;
    QString totalMinutes;
    QString totalQuestions;
    QString passingScore;
    QString myAttempts; // "0" when absent
    qint64 examId = 0; // exam_id's text form read as an integer, 0 when it is not one

    static ExamEntry fromJson(const vjson::Object &exam);
};

// One of the student's attempts, read once from the list.
struct Attempt {
    std::optional<QString> uuid; // text form of attempt_uuid
    std::optional<QString> status; // text form of status
    std::optional<QString> examTitle; // text form of exam_title
    QString courseName;
    bool passed = false; // true or 1
    // Graded attempts should carry both counts; a missing one reads as "?" rather than a made-up 0.
    QString correctCount = QStringLiteral("?");
    QString totalQuestions = QStringLiteral("?");
    std::optional<qint64> scorePercent; // rounded; none when absent or not a number

    bool inProgress() const { return status == u"in_progress"; }
    bool graded() const { return status == u"graded"; }
    static Attempt fromJson(const vjson::Object &attempt);
};

// The records of a list answer (`data`, absent or null: none); an element that is not an object
// fails the whole list with the element's position.
QList<ExamEntry> readExamEntries(const vjson::Array &list);
QList<Attempt> readAttempts(const vjson::Array &list);

// ---- Attempt list ------------------------------------------------------------------------------

enum class AttemptKind { inProgress, passed, failed, pending };

struct AttemptCardInfo {
    AttemptKind kind;
    QString iconName;
    // colour: from the kind (attempt_card: in progress orange, passed green, failed red, pending grey)
    QString title; // exam_title, else "Exam"
    QString subtitle; // course · state
    QString uuid; // empty: the card does nothing
    bool opensExam; // in progress: back into the exam, else its results
};

// `inProgressText` and `gradingText` are the localized words of the subtitle.
AttemptCardInfo attemptCard(const Attempt &attempt, const QString &inProgressText, const QString &gradingText);
inline AttemptCardInfo attemptCard(const vjson::Object &attempt, const QString &inProgressText,
                                   const QString &gradingText)
{
    return attemptCard(Attempt::fromJson(attempt), inProgressText, gradingText);
}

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
// The same from values already read: `startedAt` invalid when it was missing or malformed.
qint64 remainingSeconds(qint64 timeLimitSeconds, const QDateTime &startedAt, const QDateTime &now);
// started_at as a time (a text without an offset is local time); invalid when missing or malformed.
QDateTime startedAt(const vjson::Object &attempt);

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
    // The option id stored under `key`, when the stored choice is an integer.
    std::optional<qint64> chosenAnswerId(const QString &key) const;
    // The text stored under `key`, when a text is stored there.
    std::optional<QString> typedText(const QString &key) const;
    // The submission's answers list.
    vjson::Array toJson() const;

private:
    QStringList m_order;
    QHash<QString, StoredAnswer> m_answers;
};

// Question types.
enum class AnswerArea { choice, fields, freeText };
AnswerArea answerArea(const vjson::Object &question);

// One question as the exam card draws it, read once from the server's object.
struct ExamQuestion {
    struct Option {
        qint64 answerId = -1; // -1 when the option has no integer id
        QString text;
        // As received (null when absent): a choice stores them and the submission sends them back.
        vjson::Value rawId;
        vjson::Value rawText;
    };
    struct Field {
        QString id; // text form of field_id; empty when absent
        QString answerKey; // where the field's text is stored
    };
    QString text;
    vjson::Value questionId; // as received, null when absent
    bool hasQuestionId = false;
    QString answerKey; // the question's own key: its choice or open answer
    AnswerArea area = AnswerArea::freeText;
    QList<Option> options; // choice questions
    QList<Field> fields; // template questions
};
ExamQuestion readExamQuestion(const vjson::Object &question);

// ---- Results -----------------------------------------------------------------------------------

// submitted or grading.
bool isBeingGraded(const vjson::Object &attempt);
// The student's answers joined with ", ", empty ones left out.
QString studentAnswerText(const vjson::Object &item);

} // namespace exam_data
