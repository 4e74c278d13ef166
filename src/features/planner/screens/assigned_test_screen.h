#pragma once
// The test part of a plan item: the questions are gathered from the pools of the assigned topics
// (five per topic, a failing topic skipped), shuffled, asked one at a time and checked by the
// server at once; the number right is reported when the student finishes, then the topics behind
// the wrong answers are offered for review.
#include "core/widgets/page_background.h"
#include "features/planner/providers/plan_data.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

class AppBar;
class FilledButton;
class LinearProgress;
class LoadState;
class QAbstractButton;
class QVBoxLayout;
class QuestionCard;
class StateView;
class StyledLabel;
class IconLabel;

class AssignedTestScreen : public PageBackground {
    Q_OBJECT
public:
    explicit AssignedTestScreen(qint64 planItemId, QWidget *parent = nullptr);

    // The shuffle; tests replace it with a fixed order.
    using Shuffle = std::function<void(QList<plan_data::TestQuestion> &)>;
    static void setShuffleForTesting(Shuffle shuffle);
    // The review of weak topics; tests replace it to see what it is given.
    using Review = std::function<QCoro::Task<void>(QWidget *, QList<qint64>)>;
    static void setReviewForTesting(Review review);

    void chooseOption(int index);
    // The bottom button's action: check, next question or finish.
    void pressPrimary();

    // Starting (gathering the questions) and completing are the screen's loads.
    bool isLoading() const;
    QString error() const;
    LoadState *loadState() const { return m_state; }
    StateView *stateView() const { return m_view; }
    QuestionCard *questionCard() const { return m_card; }
    QString title() const { return m_title; }
    const QList<plan_data::TestQuestion> &questions() const { return m_questions; }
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
    // The one button of the view shown: check, next or finish; back to the planner after an
    // error or at the result.
    QAbstractButton *primaryButton() const;
    // Texts of the visible view, for tests (verdict, result line).
    QString verdictText() const;
    QString resultScoreText() const;

Q_SIGNALS:
    void stateChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> start();
    QCoro::Task<void> submitAnswer();
    QCoro::Task<void> complete();
    void next();
    // Builds the view of the current question or of the result when either changed, then shows
    // the state of the question in place.
    void redraw();
    // Replaces the view; true when the keyboard was in the old one.
    bool setBody(QWidget *body);
    void buildQuestion();
    void refreshQuestion();
    void buildResult();
    void close();

    qint64 m_planItemId;
    AppBar *m_header;
    LoadState *m_state;
    StateView *m_view;
    QVBoxLayout *m_page;
    QWidget *m_body = nullptr;
    int m_builtIndex = -1; // the question the body shows; -1: none, -2: the result
    QuestionCard *m_card = nullptr;
    LinearProgress *m_progress = nullptr;
    QWidget *m_verdictRow = nullptr;
    IconLabel *m_verdictIcon = nullptr;
    StyledLabel *m_correctAnswerLine = nullptr;
    FilledButton *m_button = nullptr;
    QAbstractButton *m_primary = nullptr;
    StyledLabel *m_verdict = nullptr;
    StyledLabel *m_resultScore = nullptr;

    QString m_title;
    QList<plan_data::TestQuestion> m_questions;
    int m_currentIndex = 0;
    std::optional<int> m_selected;
    bool m_isChecking = false;
    bool m_isAnswered = false;
    bool m_isCorrect = false;
    QString m_correctAnswer;
    int m_correctCount = 0;
    QList<qint64> m_wrong;
    bool m_isFinished = false;
    bool m_completionFailed = false; // the error view offers to send the result again
    std::optional<double> m_scorePercent;
};
