#pragma once
// One running exam attempt: loads it (or hands over to its results when it is no longer running),
// restores the answers the server holds, counts the time down, collects answers, and submits them
// all at once by the student's choice or when the time runs out. Leaving by any way back, or
// closing the window, asks first, because answers not yet submitted would be lost.
#include "core/router/leave_guard.h"
#include "core/widgets/page_background.h"
#include "features/exams/providers/exam_data.h"
#include "features/exams/providers/exams_provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>

class Dialog;
class ExamAttemptData;
class ExamCountdown;
class ExamQuestionCard;
class FilledButton;
class AppBar;
class PillChip;
class QuestionRun;
class QScrollArea;
class QVBoxLayout;
class StateView;

class ExamTakeScreen : public PageBackground, public LeaveGuard {
    Q_OBJECT
public:
    explicit ExamTakeScreen(QString uuid, QWidget *parent = nullptr);
    // An attempt already read, shown without asking the server; for benchmarks and screenshots.
    ExamTakeScreen(QString uuid, exam_answers::RunningAttempt attempt, QWidget *parent = nullptr);
    ~ExamTakeScreen() override;

    QCoro::Task<bool> confirmLeave() override;

    // The clock; tests give it a fake time source before the attempt has loaded.
    ExamCountdown *countdown() const { return m_countdown; }
    QString clockText() const;
    PillChip *clockChip() const { return m_clock; }
    FilledButton *submitButton() const { return m_submit; }
    bool isLoading() const;
    bool isSubmitting() const;
    // The run through the questions: answers kept, one submission.
    const QuestionRun &run() const { return *m_run; }
    QString error() const;
    int questionCount() const;
    int answeredCount() const;
    // Cards built so far (the list is built as it scrolls).
    int builtCount() const { return int(m_cards.size()); }
    ExamQuestionCard *card(int index) const;
    // Builds every card at once (keyboard users tabbing to the end, tests).
    void buildAll();
    const exam_data::ExamAnswers &answers() const;
    QPointer<Dialog> submitDialog() const { return m_submitDialog; }
    QPointer<Dialog> leaveDialog() const { return m_leaveDialog; }
    QScrollArea *scrollArea() const { return m_scroll; }
    StateView *stateView() const { return m_view; }

    // The submit button's action: asks, then submits.
    void requestSubmit();
    // The app bar's back arrow and Escape: asks, then goes back.
    void requestLeave();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> submit(bool automatic);
    QCoro::Task<void> leave();
    void applyLoaded();
    void showState();
    void buildMore();
    ExamQuestionCard *buildCard(int index);
    void selectChoice(int questionIndex, int optionIndex);
    void setText(int questionIndex, const QString &fieldId, const QString &text);
    void onTick();
    void refreshClock();
    void refreshSubmitButton();
    void retranslate();
    void openResults();

    ExamAttemptData *m_data;
    QuestionRun *m_run;
    AppBar *m_header;
    PillChip *m_clock;
    StateView *m_view;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    FilledButton *m_submit;
    ExamCountdown *m_countdown;

    qint64 m_loadedAtMs = -1;
    QList<ExamQuestionCard *> m_cards;
    QPointer<Dialog> m_submitDialog;
    QPointer<Dialog> m_leaveDialog;
    QString m_shownClock;
};
