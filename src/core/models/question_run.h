#pragma once
// One run through a list of questions, without widgets: the question asked now, the option chosen,
// the check of an answer and its verdict, the verdicts so far, and the completion. The flows differ
// only in their steps, which each gives: practice checks every answer on the server and completes
// locally, the assigned test checks every answer and sends the count at the end, an exam keeps
// every answer (in its journal) and sends them all at the end, by the student's choice or when the
// time is up. The run keeps the state and its guards: one check and one completion at a time,
// nothing checked after the verdict, nothing sent once the run is finished.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QuestionRun : public QObject {
    Q_OBJECT
public:
    // A chosen option, or a typed text (for the field `fieldId` of a question with fields).
    struct Answer {
        std::optional<int> option;
        QString text;
        QString fieldId;
    };
    struct Verdict {
        bool correct = false;
        QString correctAnswer; // empty: none given
        QString explanation;
    };
    // One checked answer, in the order of the verdicts.
    struct Outcome {
        int index = 0;
        std::optional<int> option;
        bool correct = false;
    };

    struct Flow {
        // Checks the answer to question `index` at once. nullopt: the server would not judge it; a
        // throw: the check failed. Either way the question stays open and nothing counts. Absent:
        // answers are only kept.
        std::function<QCoro::Task<std::optional<Verdict>>(int index, Answer answer)> check;
        // Keeps an answer to question `index` as given, unchecked (an exam's answers and journal);
        // false when the answer names nothing there. Absent: keep() does nothing.
        std::function<bool(int index, const Answer &answer)> keep;
        // Sends the run's result; throws on failure, after which the run is as before and may be
        // completed again. Absent: completing is local and cannot fail.
        std::function<QCoro::Task<void>()> complete;
    };

    explicit QuestionRun(Flow flow, QObject *parent = nullptr);

    // Starts over with `count` questions: the first one, nothing chosen, answered or finished. A
    // check still on its way is dropped when it answers.
    void restart(int count);

    int questionCount() const { return m_count; }
    int currentIndex() const { return m_index; }
    bool isLast() const { return m_index + 1 >= m_count; }

    std::optional<int> selected() const { return m_selected; }
    // Chooses one of the current question's `optionCount` options; false (nothing changes) while
    // its answer is being checked or judged, or when `option` is out of range.
    bool select(int option, int optionCount);

    bool isChecking() const { return m_checking; }
    bool isAnswered() const { return m_verdict.has_value(); }
    bool isCorrect() const { return m_verdict && m_verdict->correct; }
    // The current question's verdict (empty values before it is in).
    Verdict verdict() const { return m_verdict.value_or(Verdict()); }
    const QList<Outcome> &outcomes() const { return m_outcomes; }
    int correctCount() const;
    // Questions answered wrongly, in answer order.
    QList<int> wrongIndexes() const;

    // Checks `answer` to the current question (the selected option when it names none and has no
    // text). Ignored while a check is on its way, after the verdict, or when there is nothing to send.
    QCoro::Task<void> check(Answer answer);
    // Keeps an answer to any question through the flow; false when it was not kept.
    bool keep(int index, const Answer &answer);
    // After the verdict, moves to the next question: true when there was one. At the last question
    // nothing changes and the caller completes the run.
    bool next();

    // Sends the result through the flow. Ignored (false) while a completion is on its way or once
    // the run is finished; true when this call finished it.
    QCoro::Task<bool> complete();
    bool isCompleting() const { return m_completing; }
    bool isFinished() const { return m_finished; }
    // The last completion failure's text, empty when there was none since.
    QString completionError() const { return m_completionError; }

Q_SIGNALS:
    // Any of the state above changed.
    void changed();
    void answered(bool correct);
    // The check failed with `error`, or was refused (empty text).
    void checkFailed(const QString &error);
    void finished();
    void completionFailed(const QString &error);

private:
    Flow m_flow;
    int m_count = 0;
    int m_index = 0;
    std::optional<int> m_selected;
    bool m_checking = false;
    std::optional<Verdict> m_verdict;
    QList<Outcome> m_outcomes;
    bool m_completing = false;
    bool m_finished = false;
    QString m_completionError;
    // Changes at each restart and each move, so a late verdict never lands on another question.
    quint64 m_turn = 0;
};
