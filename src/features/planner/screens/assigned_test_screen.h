#pragma once
// The test part of a plan item: the questions are gathered from the pools of the assigned topics
// (five per topic, a failing topic skipped), shuffled, asked one at a time and checked by the
// server at once; the number right is reported when the student finishes, then the topics behind
// the wrong answers are offered for review.
#include "core/json/json.h"
#include "core/widgets/page_background.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

class AppBar;
class QStackedLayout;
class QVBoxLayout;
class QAbstractButton;
class StyledLabel;

class AssignedTestScreen : public PageBackground {
    Q_OBJECT
public:
    explicit AssignedTestScreen(qint64 planItemId, QWidget *parent = nullptr);

    // The shuffle; tests replace it with a fixed order.
    using Shuffle = std::function<void(vjson::Array &)>;
    static void setShuffleForTesting(Shuffle shuffle);
    // The review of weak topics; tests replace it to see what it is given.
    using Review = std::function<QCoro::Task<void>(QWidget *, QList<qint64>)>;
    static void setReviewForTesting(Review review);

    void chooseOption(int index);
    // The bottom button's action: check, next question or finish.
    void pressPrimary();

    bool isLoading() const { return m_isLoading; }
    QString error() const { return m_error; }
    QString title() const { return m_title; }
    const vjson::Array &questions() const { return m_questions; }
    int currentIndex() const { return m_currentIndex; }
    std::optional<int> selectedAnswerIndex() const { return m_selected; }
    bool isChecking() const { return m_isChecking; }
    bool isAnswered() const { return m_isAnswered; }
    bool isCorrect() const { return m_isCorrect; }
    QString correctAnswer() const { return m_correctAnswer; }
    int correctCount() const { return m_correctCount; }
    QList<qint64> wrongQuestionIds() const { return m_wrong; }
    bool isFinished() const { return m_isFinished; }
    std::optional<double> scorePercent() const { return m_scorePercent; }
    QAbstractButton *primaryButton() const { return m_primary; }
    // Texts of the visible view, for tests (verdict, result line).
    QString verdictText() const;
    QString resultScoreText() const;

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> start();
    QCoro::Task<void> submitAnswer();
    QCoro::Task<void> complete();
    void next();
    void redraw();
    void buildQuestion();
    void buildResult();
    void buildError();
    void close();

    qint64 m_planItemId;
    AppBar *m_header;
    QStackedLayout *m_stack;
    QWidget *m_body = nullptr;
    QAbstractButton *m_primary = nullptr;
    StyledLabel *m_verdict = nullptr;
    StyledLabel *m_resultScore = nullptr;

    bool m_isLoading = true;
    QString m_error;
    QString m_title;
    vjson::Array m_questions;
    int m_currentIndex = 0;
    std::optional<int> m_selected;
    bool m_isChecking = false;
    bool m_isAnswered = false;
    bool m_isCorrect = false;
    QString m_correctAnswer;
    int m_correctCount = 0;
    QList<qint64> m_wrong;
    bool m_isFinished = false;
    std::optional<double> m_scorePercent;
};
