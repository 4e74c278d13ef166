#pragma once
// The exams' requests and the state behind the three exam screens: the exam list with the
// student's attempts, one running attempt with its answers, and one attempt's results. Each screen
// owns its own data object (no other screen shares what it shows); the request builders and the
// readers of the answers are free functions, tested without a server.
#include "core/json/json.h"
#include "core/services/api_request.h"
#include "core/state/load_state.h"
#include "features/exams/providers/exam_data.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace exam_requests {
ApiRequest myAttempts();
ApiRequest examsOfCourse(qint64 courseId);
// POST with an empty object.
ApiRequest startExam(qint64 examId);
ApiRequest attempt(const QString &uuid);
// {"answers": [...], "time_spent_seconds": n or null}
ApiRequest submit(const QString &uuid, const exam_data::ExamAnswers &answers, std::optional<qint64> timeSpentSeconds);
ApiRequest results(const QString &uuid);
} // namespace exam_requests

namespace exam_answers {

// The answer's `data` list (empty when absent); anything else but a list is an error.
vjson::Array dataList(const vjson::Value &answer);
// An exam of the list as its card and the start dialog show it.
using ExamStartInfo = exam_data::ExamEntry;
inline ExamStartInfo examStartInfo(const vjson::Object &exam) { return exam_data::ExamEntry::fromJson(exam); }

// The started attempt's uuid (text form of data.attempt_uuid), empty when absent.
QString startedAttemptUuid(const vjson::Value &answer);

// One attempt as the exam screen shows it, read once from the attempt answer's `data`.
struct RunningAttempt {
    bool inProgress = false; // attempt.status is "in_progress"
    std::optional<QString> title; // attempt.exam_title in text form
    qint64 timeLimitSeconds = 0; // for the clock
    QDateTime startedAt; // invalid when missing or malformed
    QList<exam_data::ExamQuestion> questions;
    vjson::Array storedAnswers; // the server's copy, given back as received
};
// Reads the answer's `data`; `questions` and `answers` must be lists when present, and each question
// a map.
RunningAttempt parseRunningAttempt(const vjson::Object &data);

// One answered question of the results.
struct ResultItem {
    bool correct = false;
    std::optional<QString> score; // feedback.score in text form
    QString questionText;
    QString studentAnswer; // joined; empty: not shown
    QString modelAnswer;
    QString aiFeedback;
};

struct ExamResult {
    std::optional<QString> title; // attempt.exam_title in text form
    bool beingGraded = false;
    bool passed = false;
    qint64 scorePercent = 0;
    QString correctCount = QStringLiteral("0");
    QString totalQuestions = QStringLiteral("0");
    QList<ResultItem> items;
};
// Reads the answer's data.attempt (a map when present) and data.items (a list when present).
ExamResult parseResults(const vjson::Value &answer);

} // namespace exam_answers

// The exam list: the exams of the chosen course and the student's attempts.
class ExamListData : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    LoadState &attemptsState() { return m_attemptsState; }
    LoadState &examsState() { return m_examsState; }
    const QList<exam_data::Attempt> &attempts() const { return m_attempts; }
    const QList<exam_data::ExamEntry> &exams() const { return m_exams; }
    // The attempts as their cards show them; `inProgressText` and `gradingText` are the localized
    // words of an attempt's subtitle.
    QList<exam_data::AttemptCardInfo> attemptCards(const QString &inProgressText, const QString &gradingText) const;
    std::optional<qint64> selectedCourseId() const { return m_courseId; }

    // True when this load was the latest one (its answer or its failure is shown). A failure keeps
    // the attempts listed before.
    QCoro::Task<bool> loadAttempts();
    // The course chosen last wins. The failure's text when this load failed and was the latest.
    QCoro::Task<std::optional<QString>> loadExams(qint64 courseId);
    // The requests with their answers read; a malformed record fails the load.
    static QCoro::Task<QList<exam_data::Attempt>> fetchAttempts();
    static QCoro::Task<QList<exam_data::ExamEntry>> fetchExams(qint64 courseId);
    // Starts the exam; the new attempt's uuid (empty when the answer has none). Throws on failure.
    static QCoro::Task<QString> startExam(qint64 examId);

private:
    LoadState m_attemptsState;
    LoadState m_examsState;
    QList<exam_data::Attempt> m_attempts;
    QList<exam_data::ExamEntry> m_exams;
    std::optional<qint64> m_courseId;
};

// One running attempt: its questions, the answers given so far, and the submission.
class ExamAttemptData : public Notifier {
    Q_OBJECT
public:
    explicit ExamAttemptData(QString uuid, QObject *parent = nullptr);

    enum class Outcome { running, finished, failed, gone };

    LoadState &loadState() { return m_loadState; }
    const QString &uuid() const { return m_uuid; }
    void setUuid(QString uuid) { m_uuid = std::move(uuid); }

    // Loads the attempt; `finished` when it no longer runs (nothing applied), `gone` when the
    // owner died meanwhile.
    QCoro::Task<Outcome> load();
    // Applies an attempt already read (benchmarks, screenshots), as a load would.
    void apply(exam_answers::RunningAttempt attempt);

    const std::optional<QString> &title() const { return m_title; }
    const QList<exam_data::ExamQuestion> &questions() const { return m_questions; }
    int questionCount() const { return int(m_questions.size()); }
    const exam_data::ExamAnswers &answers() const { return m_answers; }
    int answeredCount() const { return m_answers.answeredCount(&m_questionIds); }
    qint64 remainingSeconds(const QDateTime &now) const
    {
        return exam_data::remainingSeconds(m_timeLimitSeconds, m_startedAt, now);
    }

    // Stores the chosen option of a choice question; false when the indexes name none.
    bool choose(int questionIndex, int optionIndex);
    // Stores a typed answer (a field of a template question when `fieldId` is not empty).
    void setText(int questionIndex, const QString &fieldId, const QString &text);

    // Sends every answer; throws on failure.
    QCoro::Task<void> submit(std::optional<qint64> timeSpentSeconds);

    // Forgets the answers kept on disk for this attempt (submitted, or found finished).
    void dropJournal();

private:
    void applyData(exam_answers::RunningAttempt loaded);
    // Writes the answers changed here to the attempt's journal, `key` just now.
    void journalChange(const QString &key);

    QString m_uuid;
    // The signed-in user when the attempt was loaded: whose journal this is. None: no journal.
    std::optional<qint64> m_userId;
    // When each answer changed here (or in an earlier visit, from the journal).
    QHash<QString, qint64> m_changedAtMs;
    LoadState m_loadState;
    std::optional<QString> m_title;
    qint64 m_timeLimitSeconds = 0;
    QDateTime m_startedAt;
    QList<exam_data::ExamQuestion> m_questions;
    QSet<QString> m_questionIds;
    exam_data::ExamAnswers m_answers;
};

// One attempt's results.
class ExamResultData : public Notifier {
    Q_OBJECT
public:
    explicit ExamResultData(QString uuid, QObject *parent = nullptr);

    LoadState &loadState() { return m_loadState; }
    const exam_answers::ExamResult &result() const { return m_result; }
    // True when this load was the latest one.
    QCoro::Task<bool> load();

private:
    QString m_uuid;
    LoadState m_loadState;
    exam_answers::ExamResult m_result;
};
