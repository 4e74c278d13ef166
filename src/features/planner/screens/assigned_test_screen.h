#pragma once
// The test part of a plan item: the questions are gathered from the pools of the assigned topics
// (five per topic, a failing topic skipped), shuffled, asked one at a time and checked by the
// server at once; the number right is reported when the student finishes, then the topics behind
// the wrong answers are offered for review.
#include "core/models/question_run.h"
#include "core/widgets/page_background.h"
#include "features/planner/providers/plan_data.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class AppBar;
class QuestionRun;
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

    // The review of weak topics (a sheet of its own, which asks the server); tests replace it to see
    // what it is given. The order of the questions is the provider's (plan_api::setShuffleForTesting).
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
    // The run through the questions: index, choice, verdicts, completion.
    const QuestionRun &run() const { return *m_run; }
    int currentIndex() const;
    std::optional<int> selectedAnswerIndex() const;
    bool isChecking() const;
    bool isAnswered() const;
    bool isCorrect() const;
    QString correctAnswer() const;
    int correctCount() const;
    // The ids of the questions answered wrongly (those with an id), in answer order.
    QList<qint64> wrongQuestionIds() const;
    bool isFinished() const;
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
    QCoro::Task<void> complete();
    void next();
    // The steps of the run: each answer checked by the server, the count sent at the end.
    static QCoro::Task<std::optional<QuestionRun::Verdict>> checkOne(plan_data::TestQuestion question,
                                                                     plan_data::TestQuestion::Option option);
    static QCoro::Task<void> sendResult(QPointer<AssignedTestScreen> screen, qint64 planItemId, int correct, int total);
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
    QuestionRun *m_run;
    bool m_completionFailed = false; // the error view offers to send the result again
    std::optional<double> m_scorePercent;
};
