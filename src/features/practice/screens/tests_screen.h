#pragma once
// A practice test of one topic: up to 15 questions from the server, one at a time; each answer is
// checked by the server at once, and its verdict, the correct answer and an explanation show before
// the next question. At the end a sheet shows the score and offers to try again, to close, or to
// review the topics behind the wrong answers.
//
// Keyboard: 1 to 9 choose an option, Enter submits and, once the verdict is in, moves on.
#include "core/models/practice_question.h"
#include "core/models/question_run.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class FilledButton;
class IconLabel;
class LinearProgress;
class MathText;
class AppBar;
class AnswerField;
class AnswerOption;
class PracticeFeedbackPanel;
class QLabel;
class QScrollArea;
class QuestionCounter;
class QVBoxLayout;
class StateView;
class StyledLabel;
class TextButton;

class TestsScreen : public QWidget {
    Q_OBJECT
public:
    explicit TestsScreen(qint64 nodeId, QWidget *parent = nullptr);
    ~TestsScreen() override;

    qint64 nodeId() const { return m_nodeId; }

    // The screen's state, as the student sees it: the questions are not there yet.
    bool isLoading() const;
    // The load failure's text, or "no_tests"; empty when there is none.
    QString error() const;
    LoadState &loadState() { return m_load; }
    const QList<practice::Question> &questions() const { return m_questions; }
    // The run through the questions: index, choice, verdicts.
    const QuestionRun &run() const { return *m_run; }
    int currentIndex() const { return m_run->currentIndex(); }
    std::optional<int> selectedAnswerIndex() const { return m_run->selected(); }
    const QList<QuestionRun::Outcome> &results() const { return m_run->outcomes(); }
    const std::optional<QString> &sessionUuid() const { return m_sessionUuid; }
    bool isSubmitting() const { return m_run->isChecking(); }
    bool isAnswered() const { return m_run->isAnswered(); }
    bool isCorrect() const { return m_run->isCorrect(); }
    QString explanation() const { return m_run->verdict().explanation; }
    QString correctAnswer() const { return m_run->verdict().correctAnswer; }
    QString answerText() const;
    void setAnswerText(const QString &text);
    bool isTextInputQuestion() const;

    QCoro::Task<void> loadQuestions();
    void selectAnswer(int index);
    QCoro::Task<void> submitAnswer();
    void nextQuestion();
    void showHint(const QString &text);
    // Opens the results sheet and acts on the choice made there.
    QCoro::Task<void> showResults();

    // The chip's text for a question type: the localized text of the type's key, which is the type
    // itself while the languages have no such keys.
    static QString questionTypeLabel(const QString &type);

    // Parts of the view, for tests and screenshots.
    FilledButton *mainButton() const { return m_mainButton; }
    AnswerOption *optionWidget(int index) const;
    AnswerField *answerField() const { return m_answerField; }
    PracticeFeedbackPanel *feedbackPanel() const { return m_feedback; }
    TextButton *hintButton() const { return m_hintButton; }
    QString statusText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void renderQuestion();
    void resetForQuestion();
    void retranslate();
    void pressMain();
    bool canSubmit() const;
    void focusForQuestion();
    // The run's check step: one answer sent to the server.
    static QCoro::Task<std::optional<QuestionRun::Verdict>> checkOne(practice::Question question,
                                                                     std::optional<practice::AnswerOption> chosen,
                                                                     QString typed, std::optional<QString> sessionUuid,
                                                                     qint64 seconds);
    qint64 m_nodeId;

    // State
    LoadState m_load; // empty: the server has no tests for the topic
    QList<practice::Question> m_questions;
    QuestionRun *m_run;
    std::optional<QString> m_sessionUuid;
    QElapsedTimer m_questionStart; // invalid: no start time
    bool m_resultsOpen = false;

    // View
    AppBar *m_header;
    StateView *m_view;
    QWidget *m_questionPage;
    LinearProgress *m_progress;
    QScrollArea *m_scroll;
    QuestionCounter *m_counter;
    QLabel *m_typeChip;
    MathText *m_questionText;
    QVBoxLayout *m_optionsColumn;
    QList<AnswerOption *> m_options;
    AnswerField *m_answerField;
    TextButton *m_hintButton;
    PracticeFeedbackPanel *m_feedback;
    FilledButton *m_mainButton;
    int m_renderedIndex = -1;
};
