/*
 * Runs the questions as a state machine around two coroutines, check() and complete(), which
 * suspend while the flow's task is pending. A stored verdict closes the current question: select()
 * and check() refuse until next() or restart() clears it. Each coroutine copies m_turn before its
 * await and compares it afterwards, so an answer that arrives after restart() has no effect.
 */
#include "core/models/question_run.h"

#include "core/state/detached.h"

#include <QPointer>

QuestionRun::QuestionRun(Flow flow, QObject *parent) : QObject(parent), m_flow(std::move(flow)) {}

void QuestionRun::restart(int count)
{
    m_count = std::max(0, count);
    m_index = 0;
    m_selected.reset();
    m_checking = false;
    m_verdict.reset();
    m_outcomes.clear();
    m_completing = false;
    m_finished = false;
    m_completionError.clear();
    // Disowns a check or completion still awaiting: its saved turn no longer matches, so it leaves
    // the flags reset above alone.
    ++m_turn;
    Q_EMIT changed();
}

bool QuestionRun::select(int option, int optionCount)
{
    if (m_checking || m_verdict || m_finished || option < 0 || option >= optionCount)
        return false;
    m_selected = option;
    Q_EMIT changed();
    return true;
}

int QuestionRun::correctCount() const
{
    int n = 0;
    for (const Outcome &o : m_outcomes)
        n += o.correct ? 1 : 0;
    return n;
}

QList<int> QuestionRun::wrongIndexes() const
{
    QList<int> wrong;
    for (const Outcome &o : m_outcomes)
        if (!o.correct)
            wrong.append(o.index);
    return wrong;
}

QCoro::Task<void> QuestionRun::check(Answer answer)
{
    if (!m_flow.check || m_checking || m_verdict || m_finished || m_index >= m_count)
        co_return;
    // Typed text wins over an earlier selection, which is used only when the answer has neither
    // option nor text.
    if (!answer.option && answer.text.isEmpty())
        answer.option = m_selected;
    if (!answer.option && answer.text.isEmpty())
        co_return;
    // Turns null if the run is deleted during the await; it is tested before m_turn below because
    // reading any member would then be invalid.
    QPointer<QuestionRun> self(this);
    const quint64 turn = m_turn;
    const int index = m_index;
    const std::optional<int> option = answer.option;
    m_checking = true;
    Q_EMIT changed();
    std::optional<Verdict> verdict;
    QString failure;
    try {
        // A named task: g++ 12 destroys temporaries of an awaited expression twice.
        QCoro::Task<std::optional<Verdict>> sent = m_flow.check(index, std::move(answer));
        verdict = co_await std::move(sent);
    } catch (const std::exception &e) {
        failure = errorText(e);
        // Listeners read an empty text as a refusal, so a throw without a message gets a word of
        // its own.
        if (failure.isEmpty())
            failure = QStringLiteral("Exception");
    }
    if (!self || turn != m_turn)
        co_return; // gone, or the run moved on meanwhile
    m_checking = false;
    if (!verdict) {
        Q_EMIT changed();
        Q_EMIT checkFailed(failure);
        co_return;
    }
    // Stored before the signals, so a slot that asks for correctCount() or calls next() already
    // finds this verdict.
    m_verdict = verdict;
    m_outcomes.append({index, option, verdict->correct});
    // Before changed(): a screen that moves the keyboard on at the verdict looks before it redraws.
    Q_EMIT answered(verdict->correct);
    Q_EMIT changed();
}

bool QuestionRun::keep(int index, const Answer &answer)
{
    if (!m_flow.keep || m_finished || index < 0 || index >= m_count)
        return false;
    if (!m_flow.keep(index, answer))
        return false;
    Q_EMIT changed();
    return true;
}

bool QuestionRun::next()
{
    // With 3 questions, a move from index 2 is refused (2 + 1 >= 3) and its verdict stays.
    if (!m_verdict || m_index + 1 >= m_count)
        return false;
    ++m_index;
    ++m_turn;
    m_selected.reset();
    m_verdict.reset();
    Q_EMIT changed();
    return true;
}

QCoro::Task<bool> QuestionRun::complete()
{
    if (m_completing || m_finished)
        co_return false;
    QPointer<QuestionRun> self(this);
    const quint64 turn = m_turn;
    m_completing = true;
    m_completionError.clear();
    Q_EMIT changed();
    QString failure;
    bool failed = false;
    if (m_flow.complete) {
        try {
            QCoro::Task<void> sent = m_flow.complete();
            co_await std::move(sent);
        } catch (const std::exception &e) {
            failed = true;
            failure = errorText(e);
        }
    }
    if (!self || turn != m_turn)
        co_return false;
    m_completing = false;
    // m_completing is already clear and m_finished still false, so a failed completion can be
    // tried again.
    if (failed) {
        m_completionError = failure;
        Q_EMIT changed();
        Q_EMIT completionFailed(failure);
        co_return false;
    }
    m_finished = true;
    Q_EMIT changed();
    Q_EMIT finished();
    co_return true;
}
