#include "features/exams/providers/exams_provider.h"

#include "core/config/app_config.h"
#include "core/state/session_scope.h"
#include "features/exams/providers/exam_journal.h"

#include <QPointer>

using namespace exam_data;

namespace exam_requests {

ApiRequest myAttempts() { return ApiRequest::get(AppConfig::myExamAttemptsUrl()); }

ApiRequest examsOfCourse(qint64 courseId) { return ApiRequest::get(AppConfig::examsByCourseUrl(courseId)); }

ApiRequest startExam(qint64 examId)
{
    return ApiRequest::post(AppConfig::examStartUrl(examId), vjson::Value(vjson::Object()));
}

ApiRequest attempt(const QString &uuid) { return ApiRequest::get(AppConfig::examAttemptUrl(uuid)); }

ApiRequest submit(const QString &uuid, const ExamAnswers &answers, std::optional<qint64> timeSpentSeconds)
{
    vjson::Object body;
    body["answers"] = answers.toJson();
    if (timeSpentSeconds)
        body["time_spent_seconds"] = *timeSpentSeconds;
    else
        body["time_spent_seconds"] = nullptr;
    return ApiRequest::post(AppConfig::examSubmitUrl(uuid), vjson::Value(std::move(body)));
}

ApiRequest results(const QString &uuid) { return ApiRequest::get(AppConfig::examResultsUrl(uuid)); }

} // namespace exam_requests

namespace exam_answers {

vjson::Array dataList(const vjson::Value &answer)
{
    const vjson::Value *data = answer.is_object() ? vjson::find(answer.get_object(), "data") : nullptr;
    if (data && !data->is_array())
        throw vjson::JsonError(std::string("\"data\" must be a list, got ") + vjson::typeName(*data));
    return data ? data->get_array() : vjson::Array();
}

ExamStartInfo examStartInfo(const vjson::Object &exam)
{
    const QString dash = QStringLiteral("—");
    ExamStartInfo info;
    if (const vjson::Value *title = vjson::find(exam, "title"))
        info.title = vjson::textForm(*title);
    info.totalMinutes = inserted(vjson::find(exam, "total_minutes"), dash);
    info.totalQuestions = inserted(vjson::find(exam, "total_questions"), dash);
    info.passingScore = inserted(vjson::find(exam, "passing_score"), dash);
    info.myAttempts = inserted(vjson::find(exam, "my_attempts"), QStringLiteral("0"));
    info.examId = examId(exam);
    return info;
}

QString startedAttemptUuid(const vjson::Value &answer)
{
    const vjson::Value *id = vjson::find(dataOf(answer), "attempt_uuid");
    return id ? vjson::textForm(*id) : QString();
}

RunningAttempt parseRunningAttempt(const vjson::Object &data)
{
    RunningAttempt a;
    a.attempt = objectAt(data, "attempt");
    a.inProgress = text(a.attempt, "status") == u"in_progress";
    if (const vjson::Value *title = vjson::find(a.attempt, "exam_title"))
        a.title = vjson::textForm(*title);
    a.questions = arrayAt(data, "questions", true);
    a.storedAnswers = arrayAt(data, "answers", true);
    return a;
}

ExamResult parseResults(const vjson::Value &answer)
{
    const vjson::Object &data = dataOf(answer);
    const vjson::Value *attemptValue = vjson::find(data, "attempt");
    if (attemptValue && !attemptValue->is_object())
        throw vjson::JsonError(std::string("\"attempt\" must be a map, got ") + vjson::typeName(*attemptValue));
    const vjson::Array items = arrayAt(data, "items", true);
    static const vjson::Object empty;
    const vjson::Object &attempt = attemptValue ? attemptValue->get_object() : empty;

    ExamResult r;
    if (const vjson::Value *title = vjson::find(attempt, "exam_title"))
        r.title = vjson::textForm(*title);
    r.beingGraded = isBeingGraded(attempt);
    r.passed = isTrueOrOne(vjson::find(attempt, "passed"));
    r.scorePercent = roundedPercent(vjson::find(attempt, "score_percent"));
    r.correctCount = inserted(vjson::find(attempt, "correct_count"));
    r.totalQuestions = inserted(vjson::find(attempt, "total_questions"));
    for (const vjson::Value &v : items) {
        const vjson::Object &item = v.is_object() ? v.get_object() : empty;
        const vjson::Object &feedback = objectAt(item, "feedback");
        ResultItem i;
        i.correct = isTrueOrOne(vjson::find(feedback, "is_correct"));
        if (const vjson::Value *score = vjson::find(feedback, "score"))
            i.score = vjson::textForm(*score);
        i.questionText = text(objectAt(item, "question"), "question_text");
        i.studentAnswer = studentAnswerText(item);
        i.modelAnswer = text(feedback, "model_answer");
        i.aiFeedback = text(feedback, "ai_feedback");
        r.items.append(std::move(i));
    }
    return r;
}

} // namespace exam_answers

// ---- The exam list ------------------------------------------------------------------------------

QCoro::Task<bool> ExamListData::loadAttempts()
{
    const LatestGuard::Ticket ticket = m_attemptsGuard.next();
    const LatestGuard::Ticket stateTicket = m_attemptsState.begin();
    QPointer<ExamListData> self(this);
    try {
        const vjson::Value answer = co_await sendRequest(exam_requests::myAttempts());
        if (!self || !m_attemptsGuard.isCurrent(ticket))
            co_return false;
        m_attempts = exam_answers::dataList(answer);
        // Answers kept on disk for an attempt that has ended are of no more use.
        if (const SessionScope *session = SessionScope::current())
            for (const vjson::Value &a : m_attempts)
                if (a.is_object() && vjson::find(a.get_object(), "status")
                    && text(a.get_object(), "status") != u"in_progress")
                    if (const vjson::Value *uuid = vjson::find(a.get_object(), "attempt_uuid"))
                        exam_journal::remove(session->userId(), vjson::textForm(*uuid));
        notifyListeners();
        m_attemptsState.finish(stateTicket, !m_attempts.empty());
    } catch (const std::exception &e) {
        if (!self || !m_attemptsGuard.isCurrent(ticket))
            co_return false;
        m_attemptsState.fail(stateTicket, errorText(e));
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> ExamListData::loadExams(qint64 courseId)
{
    const LatestGuard::Ticket ticket = m_examsGuard.next();
    QPointer<ExamListData> self(this);
    m_courseId = courseId;
    m_exams = {};
    const LatestGuard::Ticket stateTicket = m_examsState.begin();
    notifyListeners();
    try {
        const vjson::Value answer = co_await sendRequest(exam_requests::examsOfCourse(courseId));
        if (!self || !m_examsGuard.isCurrent(ticket))
            co_return std::nullopt;
        m_exams = exam_answers::dataList(answer);
        notifyListeners();
        m_examsState.finish(stateTicket, !m_exams.empty());
    } catch (const std::exception &e) {
        if (!self || !m_examsGuard.isCurrent(ticket))
            co_return std::nullopt;
        const QString error = errorText(e);
        m_examsState.fail(stateTicket, error);
        co_return error;
    }
    co_return std::nullopt;
}

QList<exam_answers::ExamStartInfo> ExamListData::examEntries() const
{
    QList<exam_answers::ExamStartInfo> entries;
    for (const vjson::Value &v : m_exams)
        if (v.is_object())
            entries.append(exam_answers::examStartInfo(v.get_object()));
    return entries;
}

QList<AttemptCardInfo> ExamListData::attemptCards(const QString &inProgressText, const QString &gradingText) const
{
    QList<AttemptCardInfo> cards;
    for (const vjson::Value &v : m_attempts)
        if (v.is_object())
            cards.append(attemptCard(v.get_object(), inProgressText, gradingText));
    return cards;
}

QCoro::Task<QString> ExamListData::startExam(qint64 examId)
{
    const vjson::Value answer = co_await sendRequest(exam_requests::startExam(examId));
    co_return exam_answers::startedAttemptUuid(answer);
}

// ---- A running attempt --------------------------------------------------------------------------

ExamAttemptData::ExamAttemptData(QString uuid, QObject *parent) : Notifier(parent), m_uuid(std::move(uuid)) {}

QCoro::Task<ExamAttemptData::Outcome> ExamAttemptData::load()
{
    QPointer<ExamAttemptData> self(this);
    const LatestGuard::Ticket ticket = m_loadState.begin();
    try {
        const vjson::Value answer = co_await sendRequest(exam_requests::attempt(m_uuid));
        if (!self)
            co_return Outcome::gone;
        const vjson::Object &data = dataOf(answer);
        if (text(objectAt(data, "attempt"), "status") != u"in_progress") {
            dropJournal();
            co_return Outcome::finished;
        }
        applyData(data);
        m_loadState.finish(ticket, true);
        co_return Outcome::running;
    } catch (const std::exception &e) {
        if (!self)
            co_return Outcome::gone;
        m_loadState.fail(ticket, errorText(e));
    }
    co_return Outcome::failed;
}

void ExamAttemptData::apply(const vjson::Object &data)
{
    const LatestGuard::Ticket ticket = m_loadState.begin();
    try {
        applyData(data);
    } catch (const std::exception &e) {
        m_loadState.fail(ticket, errorText(e));
        throw;
    }
    m_loadState.finish(ticket, true);
}

void ExamAttemptData::applyData(const vjson::Object &data)
{
    // Reads that can fail come first, so a bad answer changes nothing.
    exam_answers::RunningAttempt loaded = exam_answers::parseRunningAttempt(data);
    // Answers given in an earlier visit that ended without a submission (a crash, a closed window)
    // join the server's copy; the clock still follows the server's start time.
    const SessionScope *session = SessionScope::current();
    m_userId = session && !m_uuid.isEmpty() ? std::optional<qint64>(session->userId()) : std::nullopt;
    m_changedAtMs.clear();
    std::optional<QList<exam_journal::Entry>> journal;
    if (m_userId)
        journal = exam_journal::read(*m_userId, m_uuid);
    if (journal) {
        qint64 serverCopyMs = 0;
        if (const vjson::Value *started = vjson::find(loaded.attempt, "started_at"); started && started->is_string())
            if (const QDateTime at = QDateTime::fromString(vjson::toQString(started->get_string()), Qt::ISODateWithMs);
                at.isValid())
                serverCopyMs = at.toMSecsSinceEpoch();
        m_answers = exam_journal::merge(loaded.storedAnswers, serverCopyMs, *journal, &m_changedAtMs);
    } else {
        m_answers = {};
        m_answers.restore(loaded.storedAnswers);
    }
    m_attempt = std::move(loaded.attempt);
    m_title = std::move(loaded.title);
    m_questions = std::move(loaded.questions);
    for (const vjson::Value &q : m_questions) {
        if (!q.is_object())
            continue;
        if (const vjson::Value *id = vjson::find(q.get_object(), "question_id"))
            m_questionIds.insert(vjson::textForm(*id));
    }
    notifyListeners();
}

bool ExamAttemptData::choose(int questionIndex, int optionIndex)
{
    if (questionIndex < 0 || questionIndex >= int(m_questions.size())
        || !m_questions[std::size_t(questionIndex)].is_object())
        return false;
    const vjson::Object &q = m_questions[std::size_t(questionIndex)].get_object();
    const vjson::Array options = arrayAt(q, "answers", false);
    if (optionIndex < 0 || std::size_t(optionIndex) >= options.size() || !options[std::size_t(optionIndex)].is_object())
        return false;
    const vjson::Object &option = options[std::size_t(optionIndex)].get_object();
    const vjson::Value *qid = q.if_contains("question_id");
    const vjson::Value questionId = qid ? *qid : vjson::Value(nullptr);
    const vjson::Value *answerText = option.if_contains("answer_text");
    const vjson::Value *id = option.if_contains("answer_id");
    const QString key = answerKey(questionId, nullptr);
    m_answers.put(
        key, {questionId, nullptr, answerText ? *answerText : vjson::Value(nullptr), id ? *id : vjson::Value(nullptr)});
    journalChange(key);
    return true;
}

void ExamAttemptData::setText(int questionIndex, const QString &fieldId, const QString &typed)
{
    if (questionIndex < 0 || questionIndex >= int(m_questions.size())
        || !m_questions[std::size_t(questionIndex)].is_object())
        return;
    const vjson::Object &q = m_questions[std::size_t(questionIndex)].get_object();
    const vjson::Value *qid = q.if_contains("question_id");
    const vjson::Value questionId = qid ? *qid : vjson::Value(nullptr);
    const vjson::Value field = fieldId.isEmpty() ? vjson::Value(nullptr) : vjson::Value(vjson::fromQString(fieldId));
    const QString key = answerKey(questionId, &field);
    m_answers.put(key, {questionId, field, vjson::Value(vjson::fromQString(typed)), nullptr});
    journalChange(key);
}

void ExamAttemptData::journalChange(const QString &key)
{
    if (!m_userId || m_uuid.isEmpty())
        return;
    m_changedAtMs.insert(key, QDateTime::currentMSecsSinceEpoch());
    QList<exam_journal::Entry> entries;
    for (const QString &k : m_answers.keys())
        if (const auto at = m_changedAtMs.constFind(k); at != m_changedAtMs.constEnd())
            entries.append({k, *m_answers.find(k), *at});
    exam_journal::write(*m_userId, m_uuid, entries);
}

void ExamAttemptData::dropJournal()
{
    // The user who opened the attempt, or, before it was opened, whoever is signed in now.
    std::optional<qint64> user = m_userId;
    if (!user)
        if (const SessionScope *session = SessionScope::current())
            user = session->userId();
    if (user && !m_uuid.isEmpty())
        exam_journal::remove(*user, m_uuid);
    m_changedAtMs.clear();
}

QCoro::Task<void> ExamAttemptData::submit(std::optional<qint64> timeSpentSeconds)
{
    QPointer<ExamAttemptData> self(this);
    co_await sendRequest(exam_requests::submit(m_uuid, m_answers, timeSpentSeconds));
    if (self)
        dropJournal();
}

// ---- Results ------------------------------------------------------------------------------------

ExamResultData::ExamResultData(QString uuid, QObject *parent) : Notifier(parent), m_uuid(std::move(uuid)) {}

QCoro::Task<bool> ExamResultData::load()
{
    const LatestGuard::Ticket ticket = m_guard.next();
    const LatestGuard::Ticket stateTicket = m_loadState.begin();
    QPointer<ExamResultData> self(this);
    try {
        const vjson::Value answer = co_await sendRequest(exam_requests::results(m_uuid));
        if (!self || !m_guard.isCurrent(ticket))
            co_return false;
        m_result = exam_answers::parseResults(answer);
        notifyListeners();
        m_loadState.finish(stateTicket, true);
    } catch (const std::exception &e) {
        if (!self || !m_guard.isCurrent(ticket))
            co_return false;
        m_loadState.fail(stateTicket, errorText(e));
    }
    co_return true;
}
