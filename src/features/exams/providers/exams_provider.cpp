/*
 * Builds the exam requests, reads the replies into plain structures and holds the state of the
 * exam list, a running attempt and its results. A load starts a fetch coroutine, hands it to a
 * LoadState and moves the parsed reply into the members in a callback, so new data arrives only
 * after the whole reply was read. Each load also holds a QPointer to its own object, which may be
 * deleted during the wait. For a running attempt loading comes first: it fixes the user and merges
 * the journal, each edit then rewrites the journal, and a successful submission removes it.
 */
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

// A reply that is not an object counts as one without data and gives an empty list. The list is
// returned by value because callers pass a temporary reply.
vjson::Array dataList(const vjson::Value &answer)
{
    const vjson::Value *data = answer.is_object() ? vjson::find(answer.get_object(), "data") : nullptr;
    if (data && !data->is_array())
        throw vjson::JsonError(std::string("\"data\" must be a list, got ") + vjson::typeName(*data));
    return data ? data->get_array() : vjson::Array();
}

QString startedAttemptUuid(const vjson::Value &answer)
{
    const vjson::Value *id = vjson::find(dataOf(answer), "attempt_uuid");
    return id ? vjson::textForm(*id) : QString();
}

RunningAttempt parseRunningAttempt(const vjson::Object &data)
{
    RunningAttempt a;
    const vjson::Object &attempt = objectAt(data, "attempt");
    // Any status but this exact text makes load() report the attempt as finished and remove its
    // journal.
    a.inProgress = text(attempt, "status") == u"in_progress";
    if (const vjson::Value *title = vjson::find(attempt, "exam_title"))
        a.title = vjson::textForm(*title);
    a.timeLimitSeconds = timeLimitSeconds(attempt);
    a.startedAt = startedAt(attempt);
    const vjson::Array questions = arrayAt(data, "questions", true);
    a.questions.reserve(qsizetype(questions.size()));
    for (std::size_t i = 0; i < questions.size(); ++i) {
        // One bad question fails the whole attempt instead of being skipped, so question indexes
        // keep matching the server's list. The message counts from 1: a bad element at index 0 is
        // "question 1".
        if (!questions[i].is_object())
            throw vjson::JsonError("question " + std::to_string(i + 1) + " must be a map, got "
                                   + vjson::typeName(questions[i]));
        a.questions.append(readExamQuestion(questions[i].get_object()));
    }
    // Left unparsed because the journal merge still needs the time fields inside each entry.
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
    // Static, so that references bound to it stay valid; it stands in for a missing attempt and
    // for an item that is not an object.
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
        // Unlike a malformed question of a running attempt, a malformed item is not rejected here
        // but read as an empty object.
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

QCoro::Task<QList<Attempt>> ExamListData::fetchAttempts()
{
    co_return readAttempts(exam_answers::dataList(co_await sendRequest(exam_requests::myAttempts())));
}

QCoro::Task<QList<ExamEntry>> ExamListData::fetchExams(qint64 courseId)
{
    co_return readExamEntries(exam_answers::dataList(co_await sendRequest(exam_requests::examsOfCourse(courseId))));
}

QCoro::Task<bool> ExamListData::loadAttempts()
{
    // Taken before the wait. It turns null if this object is deleted meanwhile, and the last line
    // tests it before reading any member.
    QPointer<ExamListData> self(this);
    QCoro::Task<QList<Attempt>> task = fetchAttempts();
    const bool applied = co_await m_attemptsState.run(std::move(task), [this](QList<Attempt> attempts) {
        // An attempt with no status or no uuid keeps its journal, since nothing shows that it
        // ended or which file is its own. Without a current session no journal is removed.
        m_attempts = std::move(attempts);
        // Answers kept on disk for an attempt that has ended are of no more use.
        if (const SessionScope *session = SessionScope::current())
            for (const Attempt &a : std::as_const(m_attempts))
                if (a.status && !a.inProgress() && a.uuid)
                    exam_journal::remove(session->userId(), *a.uuid);
        notifyListeners();
        return !m_attempts.isEmpty();
    });
    // A failure that is still the latest load is shown as well.
    co_return self && (applied || m_attemptsState.phase() == LoadState::Phase::failed);
}

QCoro::Task<std::optional<QString>> ExamListData::loadExams(qint64 courseId)
{
    QPointer<ExamListData> self(this);
    // The new course is recorded and the old list emptied before the fetch begins, so listeners do
    // not see the previous course's exams beside the new id while they wait.
    m_courseId = courseId;
    m_exams = {};
    notifyListeners();
    QCoro::Task<QList<ExamEntry>> task = fetchExams(courseId);
    const bool applied = co_await m_examsState.run(std::move(task), [this](QList<ExamEntry> exams) {
        m_exams = std::move(exams);
        notifyListeners();
        return !m_exams.isEmpty();
    });
    // `self` comes first because the later tests read members. If course 5 is loading and the user
    // picks 7, the call for 5 resumes to find m_courseId at 7 and returns nothing, leaving any
    // error report to the call for 7.
    if (!self || applied || m_examsState.phase() != LoadState::Phase::failed || m_courseId != courseId)
        co_return std::nullopt;
    co_return m_examsState.error();
}

// Built anew from m_attempts on each call, one card per attempt in the same order, so changed
// texts take effect without a reload.
QList<AttemptCardInfo> ExamListData::attemptCards(const QString &inProgressText, const QString &gradingText) const
{
    QList<AttemptCardInfo> cards;
    for (const Attempt &a : m_attempts)
        cards.append(attemptCard(a, inProgressText, gradingText));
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
    bool finished = false;
    // The uuid is a parameter and not a capture: parameters are copied into the coroutine's frame,
    // while captures live in the lambda object. It thus stays valid across the wait, even if
    // setUuid() changes the member.
    auto fetch = [](QString uuid) -> QCoro::Task<exam_answers::RunningAttempt> {
        co_return exam_answers::parseRunningAttempt(dataOf(co_await sendRequest(exam_requests::attempt(uuid))));
    };
    QCoro::Task<exam_answers::RunningAttempt> task = fetch(m_uuid);
    const bool applied = co_await m_loadState.run(std::move(task), [this, &finished](exam_answers::RunningAttempt a) {
        if (!a.inProgress) {
            // Nothing to show: the screen hands over to the results.
            finished = true;
            return false;
        }
        applyData(std::move(a));
        return true;
    });
    if (!self)
        co_return Outcome::gone;
    // An ended attempt is told from a failed load by this flag, so it is tested before `applied`.
    // The reply was not applied, so on a first load m_userId is still empty and dropJournal()
    // turns to the current session.
    if (finished) {
        dropJournal();
        co_return Outcome::finished;
    }
    co_return applied ? Outcome::running : Outcome::failed;
}

// Does not look at inProgress, so an ended attempt is shown like a running one. The journal is
// read and merged here too, and later edits are written to disk.
void ExamAttemptData::apply(exam_answers::RunningAttempt attempt)
{
    applyData(std::move(attempt));
    m_loadState.setLoaded(true);
}

void ExamAttemptData::applyData(exam_answers::RunningAttempt loaded)
{
    // Answers given in an earlier visit that ended without a submission (a crash, a closed window)
    // join the server's copy; the clock still follows the server's start time.
    const SessionScope *session = SessionScope::current();
    // Fixed here for the life of this load, so that edits and removal reach the same user's folder
    // even if the session changes. An empty uuid gives no user, which turns the journal off.
    m_userId = session && !m_uuid.isEmpty() ? std::optional<qint64>(session->userId()) : std::nullopt;
    // Times left from an earlier load would make journalChange() store the server's answers as if
    // they had been changed here.
    m_changedAtMs.clear();
    std::optional<QList<exam_journal::Entry>> journal;
    if (m_userId)
        journal = exam_journal::read(*m_userId, m_uuid);
    if (journal) {
        // Without a valid start time this is 0, so a journal entry with any positive change time
        // beats a server entry that carries no time of its own.
        const qint64 serverCopyMs = loaded.startedAt.isValid() ? loaded.startedAt.toMSecsSinceEpoch() : 0;
        m_answers = exam_journal::merge(loaded.storedAnswers, serverCopyMs, *journal, &m_changedAtMs);
    } else {
        m_answers = {};
        m_answers.restore(loaded.storedAnswers);
    }
    m_title = std::move(loaded.title);
    m_timeLimitSeconds = loaded.timeLimitSeconds;
    m_startedAt = loaded.startedAt;
    m_questions = std::move(loaded.questions);
    // answeredCount() hands this set to the answers; questions without an id are not in it.
    m_questionIds.clear();
    for (const ExamQuestion &q : std::as_const(m_questions))
        if (q.hasQuestionId)
            m_questionIds.insert(vjson::textForm(q.questionId));
    // Comes last, when title, clock, questions and answers all belong to the same attempt, as a
    // listener may read any of them.
    notifyListeners();
}

// Neither this nor setText() notifies listeners, so a caller that displays the answer has to
// refresh itself. A false return leaves both the answers and the journal as they were.
bool ExamAttemptData::choose(int questionIndex, int optionIndex)
{
    if (questionIndex < 0 || questionIndex >= m_questions.size())
        return false;
    const ExamQuestion &q = m_questions[questionIndex];
    if (optionIndex < 0 || optionIndex >= q.options.size())
        return false;
    const ExamQuestion::Option &option = q.options[optionIndex];
    const QString key = answerKey(q.questionId, nullptr);
    m_answers.put(key, {q.questionId, nullptr, option.rawText, option.rawId});
    journalChange(key);
    return true;
}

void ExamAttemptData::setText(int questionIndex, const QString &fieldId, const QString &typed)
{
    if (questionIndex < 0 || questionIndex >= m_questions.size())
        return;
    const ExamQuestion &q = m_questions[questionIndex];
    // An empty fieldId stands for a question without fields and is stored as JSON null. Cleared
    // text, by contrast, is stored as an empty string.
    const vjson::Value field = fieldId.isEmpty() ? vjson::Value(nullptr) : vjson::Value(vjson::fromQString(fieldId));
    const QString key = answerKey(q.questionId, &field);
    m_answers.put(key, {q.questionId, field, vjson::Value(vjson::fromQString(typed)), nullptr});
    journalChange(key);
}

void ExamAttemptData::journalChange(const QString &key)
{
    if (!m_userId || m_uuid.isEmpty())
        return;
    // The time comes from this computer's clock, and a later merge compares it with the server's
    // times.
    m_changedAtMs.insert(key, QDateTime::currentMSecsSinceEpoch());
    QList<exam_journal::Entry> entries;
    // Follows the order of the answers because a QHash has none of its own, and merge appends
    // journal-only keys in file order. Keys without a change time came from the server and are
    // left out: of a, b and c with b and c changed here, the file holds b and c.
    for (const QString &k : m_answers.keys())
        if (const auto at = m_changedAtMs.constFind(k); at != m_changedAtMs.constEnd())
            entries.append({k, *m_answers.find(k), *at});
    // A failed write does not stop the user: the answer stays in memory, and the next edit writes
    // the full set again.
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
    // The answers themselves stay in memory. An edit after this point would start a new journal
    // holding that key alone.
    m_changedAtMs.clear();
}

QCoro::Task<void> ExamAttemptData::submit(std::optional<qint64> timeSpentSeconds)
{
    QPointer<ExamAttemptData> self(this);
    // The body is built before the wait, from the answers as they stand now. A failure throws past
    // the lines below, so the journal survives for another try.
    co_await sendRequest(exam_requests::submit(m_uuid, m_answers, timeSpentSeconds));
    if (self)
        dropJournal();
}

// ---- Results ------------------------------------------------------------------------------------

ExamResultData::ExamResultData(QString uuid, QObject *parent) : Notifier(parent), m_uuid(std::move(uuid)) {}

QCoro::Task<bool> ExamResultData::load()
{
    QPointer<ExamResultData> self(this);
    auto fetch = [](QString uuid) -> QCoro::Task<exam_answers::ExamResult> {
        co_return exam_answers::parseResults(co_await sendRequest(exam_requests::results(uuid)));
    };
    QCoro::Task<exam_answers::ExamResult> task = fetch(m_uuid);
    const bool applied = co_await m_loadState.run(std::move(task), [this](exam_answers::ExamResult result) {
        // The only place where the result is replaced, so a failed load leaves the earlier one in
        // m_result.
        m_result = std::move(result);
        notifyListeners();
        return true;
    });
    co_return self && (applied || m_loadState.phase() == LoadState::Phase::failed);
}
