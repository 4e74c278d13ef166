/*
 * Runs an assigned test from its start to its result page. LoadState tracks the loading and the
 * final sending, QuestionRun tracks the current question, selection, verdicts and counts, and
 * m_questions holds the content that the run's indexes point into. Changes in either object lead
 * to redraw, which builds a question or result page when needed and refreshes the question's
 * controls. User actions go through chooseOption and pressPrimary to the run, and after the last
 * question complete sends the counts and hands the wrong questions to the review. Coroutines that
 * may outlive the screen check a QPointer before touching it again.
 */
#include "features/planner/screens/assigned_test_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/router/app_router.h"
#include "core/services/api_exception.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/question/question_card.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "features/planner/providers/planner_provider.h"
#include "features/planner/widgets/planner_metrics.h"
#include "features/planner/widgets/weak_topics_review.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Holds the replaceable review step in one static, so a function set for testing applies to
// screens created before or after it.
AssignedTestScreen::Review &reviewFn()
{
    static AssignedTestScreen::Review fn = reviewWeakTopics;
    return fn;
}

StyledLabel *wrapped(StyledLabel::Role role, const QString &text)
{
    auto *l = new StyledLabel(role, text);
    // Question feedback and answers come from the server; plain text shows characters such as "<"
    // literally instead of reading them as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}
} // namespace

void AssignedTestScreen::setReviewForTesting(Review review)
{
    reviewFn() = review ? std::move(review) : Review(reviewWeakTopics);
}

AssignedTestScreen::AssignedTestScreen(qint64 planItemId, QWidget *parent)
    : PageBackground(parent),
      m_planItemId(planItemId),
      m_header(new AppBar),
      m_state(new LoadState(this)),
      m_view(new StateView),
      m_title(AppLocalizations::current().get(u"assigned_test"))
{
    QuestionRun::Flow flow;
    // The run knows only positions, so this looks up the question and option they stand for.
    // checkOne takes copies, which keeps the request independent of m_questions.
    flow.check = [this](int index, QuestionRun::Answer answer) {
        const plan_data::TestQuestion &question = m_questions.at(index);
        return checkOne(question, question.options.at(answer.option.value_or(0)));
    };
    // The counts are read when the run completes, not when the flow is set up, so a repeated
    // sending uses the run's current totals.
    flow.complete = [this] {
        return sendResult(QPointer<AssignedTestScreen>(this), m_planItemId, m_run->correctCount(),
                          m_run->questionCount());
    };
    m_run = new QuestionRun(std::move(flow), this);
    connect(m_run, &QuestionRun::changed, this, &AssignedTestScreen::redraw);
    // A failed check is shown in a passing message and the question page stays in place, unlike a
    // failed start or completion, which goes through the load state.
    connect(m_run, &QuestionRun::checkFailed, this, [this](const QString &error) {
        Snackbar::show(this,
                       AppLocalizations::current().get(u"answer_check_error") + QStringLiteral(": ")
                           + bidi::ownDirection(error));
    });

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    // Leaving sends nothing: the plan item simply stays not completed.
    connect(m_header, &AppBar::leadingClicked, this, &AssignedTestScreen::close);
    page->addWidget(m_header);
    page->addWidget(m_view, 1);

    // A failed start cannot be tried again from here: its one way on is back. A failed completion
    // keeps the answers and offers to send them again (see complete()).
    m_view->setRetryText(AppLocalizations::current().get(u"back_to_planner"));
    // Only the button acts: the view's reload keys have nothing to load again here.
    m_view->errorView()->retryButton()->setIconName(QString());
    // One button serves both kinds of failure; pressPrimary decides by m_completionFailed whether
    // it goes back or sends the result again.
    connect(m_view->errorView()->retryButton(), &QAbstractButton::clicked, this, &AssignedTestScreen::pressPrimary);
    auto *content = new QWidget;
    m_page = new QVBoxLayout(content);
    m_page->setContentsMargins(0, 0, 0, 0);
    m_view->setContent(content);
    m_view->bind(m_state);
    // The load state and the run both lead to redraw, because a page depends on the phase as well
    // as on the run's position.
    connect(m_state, &LoadState::changed, this, &AssignedTestScreen::redraw);
    // Comes last because a QCoro task starts running at once, up to its first suspension; the run,
    // the layouts and the connections must exist by then.
    startDetached(start(), this, QStringLiteral("Starting an assigned test"));
}

// The idle phase counts as loading too, so there is no moment before the start when the screen
// looks ready.
bool AssignedTestScreen::isLoading() const
{
    const LoadState::Phase phase = m_state->phase();
    return phase == LoadState::Phase::idle || phase == LoadState::Phase::loading;
}

QString AssignedTestScreen::error() const { return m_state->error(); }

// The button that matters depends on the phase: the error view's on failure, the page's own when
// ready, and null while loading. In the ready phase it is also null until redraw has built a page.
QAbstractButton *AssignedTestScreen::primaryButton() const
{
    switch (m_state->phase()) {
    case LoadState::Phase::failed:
        return m_view->errorView()->retryButton();
    case LoadState::Phase::ready:
        return m_primary;
    default:
        return nullptr;
    }
}

void AssignedTestScreen::close()
{
    // Without a router in scope this does nothing.
    if (Router *router = provider<Router>())
        AppRouter::back(*router);
}

// These accessors read straight from the run, so the screen keeps no second copy of the progress
// that could drift from it.
int AssignedTestScreen::currentIndex() const { return m_run->currentIndex(); }
std::optional<int> AssignedTestScreen::selectedAnswerIndex() const { return m_run->selected(); }
bool AssignedTestScreen::isChecking() const { return m_run->isChecking(); }
bool AssignedTestScreen::isAnswered() const { return m_run->isAnswered(); }
bool AssignedTestScreen::isCorrect() const { return m_run->isCorrect(); }
QString AssignedTestScreen::correctAnswer() const { return m_run->verdict().correctAnswer; }
int AssignedTestScreen::correctCount() const { return m_run->correctCount(); }
bool AssignedTestScreen::isFinished() const { return m_run->isFinished(); }

QList<qint64> AssignedTestScreen::wrongQuestionIds() const
{
    QList<qint64> ids;
    // The run reports positions, which are translated into server ids here. A question without an
    // id is left out, so the list can be shorter than the number of wrong answers.
    for (int index : m_run->wrongIndexes())
        if (const std::optional<qint64> id = m_questions.at(index).questionId)
            ids.append(*id);
    return ids;
}

QCoro::Task<void> AssignedTestScreen::start()
{
    const AppLocalizations &texts = AppLocalizations::current();
    // The title shows from the start's answer on, also above an error that comes after it.
    QPointer<AssignedTestScreen> self(this);
    // Captures a QPointer because the answer may arrive after the screen is gone. An empty title
    // leaves the localized default in place, and the header takes the new title at the next
    // redraw.
    auto started = [self](const QString &title) {
        if (self && !title.isEmpty())
            self->m_title = title;
    };
    QCoro::Task<plan_api::GatheredTest> gather = plan_api::gatherTest(m_planItemId, texts.get(u"assignment_no_topics"),
                                                                      texts.get(u"no_questions_available"), started);
    co_await m_state->run(std::move(gather), [this](plan_api::GatheredTest test) {
        // The questions are stored before the run restarts, since the run's indexes are used to
        // look into m_questions as soon as a redraw follows.
        m_questions = std::move(test.questions);
        m_run->restart(int(m_questions.size()));
        return true;
    });
}

QCoro::Task<std::optional<QuestionRun::Verdict>> AssignedTestScreen::checkOne(plan_data::TestQuestion question,
                                                                              plan_data::TestQuestion::Option option)
{
    // A refused check throws with the server's message: it is no verdict.
    const plan_answers::AnswerCheck check = co_await plan_api::checkAnswer(std::move(question), std::move(option));
    co_return QuestionRun::Verdict{check.correct, check.correctAnswer, QString()};
}

// Works from its parameters alone, so the result can still be sent after the screen is closed; the
// score is stored only if the screen still exists.
QCoro::Task<void> AssignedTestScreen::sendResult(QPointer<AssignedTestScreen> screen, qint64 planItemId, int correct,
                                                 int total)
{
    const std::optional<double> score = co_await plan_api::completeTest(planItemId, correct, total);
    if (screen)
        screen->m_scorePercent = score;
}

void AssignedTestScreen::chooseOption(int index)
{
    // Before the questions are loaded the list is empty, and at(0) would be out of range.
    if (m_run->currentIndex() >= int(m_questions.size()))
        return;
    m_run->select(index, int(m_questions.at(m_run->currentIndex()).options.size()));
}

void AssignedTestScreen::pressPrimary()
{
    // Failure is handled first because the same button then belongs to the error view. After a
    // failed completion the answers are still held, so pressing sends them again; after a failed
    // start there is nothing to resend and the screen closes.
    if (m_state->phase() == LoadState::Phase::failed) {
        if (m_completionFailed)
            startDetached(complete(), this, QStringLiteral("Completing an assigned test"));
        else
            close();
        return;
    }
    // Stops a second press from starting another check while one is under way, and ignores presses
    // while the test is loading or already finished.
    if (m_run->isChecking() || isLoading() || m_run->isFinished())
        return;
    if (m_run->isAnswered())
        next();
    else
        startDetached(m_run->check({}), this, QStringLiteral("Checking an answer"));
}

void AssignedTestScreen::keyPressEvent(QKeyEvent *event)
{
    // Space chooses the focused option; Enter checks the answer or goes on, as the button does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that one is allowed while Ctrl+Enter
    // and the like go to the base class. The enabled test matters too: with no option chosen the
    // button is disabled, and Enter must not start a check.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && m_state->phase() == LoadState::Phase::ready
        && !m_run->isFinished() && m_primary && m_primary->isEnabled()) {
        pressPrimary();
        return;
    }
    PageBackground::keyPressEvent(event);
}

void AssignedTestScreen::next()
{
    // A false return means there was no further question, so the result is sent.
    if (!m_run->next())
        startDetached(complete(), this, QStringLiteral("Completing an assigned test"));
}

QCoro::Task<void> AssignedTestScreen::complete()
{
    // Keeps a repeated call from sending the result twice while one sending is under way or after
    // it has succeeded.
    if (m_run->isCompleting() || m_run->isFinished())
        co_return;
    QPointer<AssignedTestScreen> self(this);
    // The completion shows in the page's load state: progress, then the result, or the error with a
    // button that sends the same result again.
    auto sending = [](QPointer<QuestionRun> run) -> QCoro::Task<void> {
        const bool done = co_await run->complete();
        // Turns the run's false result into an exception, so that the load state fails and shows
        // the message.
        if (!done && run)
            throw ApiException(run->completionError());
    };
    QCoro::Task<void> task = sending(m_run);
    const bool done = co_await m_state->run(std::move(task), [this] {
        m_completionFailed = false;
        m_view->setRetryText(AppLocalizations::current().get(u"back_to_planner"));
        return true;
    });
    // The screen may have been destroyed during the wait, so members may be used only after this
    // check.
    if (!self)
        co_return;
    if (!done) {
        // The answers stay: the error view's button sends the same result again.
        m_completionFailed = true;
        m_view->setRetryText(AppLocalizations::current().get(u"retry"));
        co_return;
    }
    // The review starts only after a successful completion. The ids are kept in a local variable
    // that lives in this coroutine for as long as the review is awaited.
    const QList<qint64> wrong = wrongQuestionIds();
    co_await reviewFn()(this, wrong);
}

QString AssignedTestScreen::verdictText() const
{
    // Tests isHidden rather than isVisible, so the text can be read even when the window itself is
    // not on the screen.
    return m_verdict && m_verdictRow && !m_verdictRow->isHidden() ? m_verdict->text() : QString();
}
QString AssignedTestScreen::resultScoreText() const { return m_resultScore ? m_resultScore->text() : QString(); }

void AssignedTestScreen::redraw()
{
    m_header->setTitle(m_title);
    if (m_state->phase() == LoadState::Phase::ready) {
        if (m_run->isFinished()) {
            // m_builtIndex records what the page shows: a question's index, or -2 for the result.
            // Building only when it differs keeps the widgets, and with them focus and scroll
            // position, through ordinary changes such as choosing an option.
            if (m_builtIndex != -2)
                buildResult();
        } else {
            if (m_builtIndex != m_run->currentIndex())
                buildQuestion();
            refreshQuestion();
        }
    }
    // Emitted after the drawing, so listeners that read the screen's buttons or texts get the
    // updated page.
    Q_EMIT stateChanged();
}

bool AssignedTestScreen::setBody(QWidget *body)
{
    // Read before the old body is hidden, because hiding a widget takes the focus away from it.
    const bool hadFocus = m_body && m_body->isAncestorOf(focusWidget());
    if (m_body) {
        m_page->removeWidget(m_body);
        m_body->hide();
        // Deleted later, not at once, because the change may have been started by a click on a
        // button inside this very body, whose signal is still being delivered.
        m_body->deleteLater();
    }
    // All of these point into the old body. They are cleared before the new one is filled, so the
    // accessors and refreshQuestion meet null instead of a widget about to be deleted; the
    // builders set only those their page has.
    m_card = nullptr;
    m_progress = nullptr;
    m_verdictRow = nullptr;
    m_verdictIcon = nullptr;
    m_correctAnswerLine = nullptr;
    m_button = nullptr;
    m_primary = nullptr;
    m_verdict = nullptr;
    m_resultScore = nullptr;
    m_body = body;
    m_page->addWidget(body);
    // The keyboard stays on the page; the caller places it in the new view.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    return hadFocus;
}

void AssignedTestScreen::buildResult()
{
    const int total = int(m_questions.size());
    const int correct = m_run->correctCount();
    // The server's score is used first. Without one the share is worked out here, so 7 of 9 gives
    // 77.8 and shows as 78%; a total of zero gives 0 and avoids a division by zero.
    const double score = m_scorePercent ? *m_scorePercent : total ? double(correct) / total * 100.0 : 0.0;
    auto *body = new QWidget;
    const bool hadFocus = setBody(body);
    m_builtIndex = -2;
    auto *column = new QVBoxLayout(body);
    const int margin = planner_metrics::resultMargin();
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(AppTheme::current().spacing.md);
    // One part of the spare height goes above and two parts below, which places the result a
    // little above the middle.
    column->addStretch(1);
    const bool good = score >= 60;
    auto *icon = new IconLabel(good ? QStringLiteral("emoji_events") : QStringLiteral("sentiment_neutral"), 72);
    icon->setColor(good ? AppTheme::current().colors.award : AppTheme::current().colors.pending);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_resultScore = wrapped(&TextStyles::displayMedium, QString::number(qint64(std::round(score))) + u'%');
    m_resultScore->setAlignment(Qt::AlignCenter);
    column->addWidget(m_resultScore);
    auto *count = wrapped(
        &TextStyles::titleMedium,
        AppLocalizations::current().format(
            u"correct_of_total", {{u"correct", QString::number(correct)}, {u"total", QString::number(total)}}));
    count->setAlignment(Qt::AlignCenter);
    column->addWidget(count);
    auto *note = wrapped(&TextStyles::bodyMedium, AppLocalizations::current().get(u"teacher_sees_result"));
    note->setAlignment(Qt::AlignCenter);
    note->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(note);
    auto *back = new FilledButton(AppLocalizations::current().get(u"back_to_planner"));
    connect(back, &QAbstractButton::clicked, this, &AssignedTestScreen::close);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(2);
    m_primary = back;
    if (hadFocus)
        back->setFocus(Qt::OtherFocusReason);
}

void AssignedTestScreen::buildQuestion()
{
    auto *scroll = new QScrollArea;
    QVBoxLayout *column = installCenteredColumn(scroll, 720);
    column->setSpacing(AppTheme::current().spacing.md);
    // setBody clears the widget pointers, so it must run before the members below are assigned.
    const bool hadFocus = setBody(scroll);
    const int index = m_run->currentIndex();
    m_builtIndex = index;
    const plan_data::TestQuestion &question = m_questions.at(index);
    m_progress = new LinearProgress;
    column->addWidget(m_progress);

    m_card = new QuestionCard;
    m_card->setOuterMargins(QMargins(0, 0, 0, 0));
    m_card->setNumber(index + 1);
    m_card->setQuestionText(question.text);
    QStringList options;
    // Options are added in the question's own order, because the index the card reports on a click
    // is used directly to look up the option for checking.
    for (const plan_data::TestQuestion::Option &option : question.options)
        options << option.text;
    m_card->setOptions(options);
    connect(m_card, &QuestionCard::optionClicked, this, &AssignedTestScreen::chooseOption);
    column->addWidget(m_card);

    // The verdict row and the answer line are created empty; refreshQuestion, which redraw calls
    // right after building, fills or hides them.
    m_verdictRow = new QWidget;
    auto *verdictRow = new QHBoxLayout(m_verdictRow);
    verdictRow->setContentsMargins(0, 0, 0, 0);
    m_verdictIcon = new IconLabel(QStringLiteral("check_circle"), 24);
    verdictRow->addWidget(m_verdictIcon);
    m_verdict = wrapped(&TextStyles::titleMedium, QString());
    verdictRow->addWidget(m_verdict, 1);
    column->addWidget(m_verdictRow);
    m_correctAnswerLine = wrapped(&TextStyles::bodyMedium, QString());
    m_correctAnswerLine->setColorOverride(AppTheme::current().colors.correctText);
    column->addWidget(m_correctAnswerLine);

    m_button = new FilledButton;
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_button, &QAbstractButton::clicked, this, &AssignedTestScreen::pressPrimary);
    column->addSpacing(AppTheme::current().spacing.sm);
    column->addWidget(m_button);
    column->addStretch(1);
    m_primary = m_button;
    // Keyboard users go on from the first option of the next question.
    if (hadFocus && m_card->option(0))
        m_card->option(0)->setFocus(Qt::OtherFocusReason);
}

void AssignedTestScreen::refreshQuestion()
{
    // On the result page there is no card and nothing to refresh.
    if (!m_card)
        return;
    const int total = int(m_questions.size());
    const int index = m_run->currentIndex();
    const bool answered = m_run->isAnswered();
    const bool correct = m_run->isCorrect();
    const std::optional<int> selected = m_run->selected();
    const QString correctAnswer = m_run->verdict().correctAnswer;
    // Counts the current question as reached: the second of five gives 2/5, or 0.4.
    m_progress->setValue(total ? double(index + 1) / total : 0);

    // The chosen option carries the verdict once it is in; while an answer is checked or after its
    // verdict the options only show their state.
    const bool locked = answered || m_run->isChecking();
    // Without a selection, -1 is passed as the checked option, since it matches no index.
    m_card->setCheckedOption(selected.value_or(-1));
    const QList<AnswerOption *> options = m_card->options();
    for (int i = 0; i < options.size(); ++i) {
        AnswerOption::Verdict verdict = AnswerOption::Verdict::none;
        // Only the chosen option is marked. An empty selection never equals an index, and after a
        // wrong answer the right one is given in the line below, not marked among the options.
        if (answered && selected == i)
            verdict = correct ? AnswerOption::Verdict::correct : AnswerOption::Verdict::incorrect;
        options.at(i)->setVerdict(verdict);
        options.at(i)->setLocked(locked);
    }

    m_verdictRow->setVisible(answered);
    if (answered) {
        m_verdictIcon->setIconName(correct ? QStringLiteral("check_circle") : QStringLiteral("cancel"));
        m_verdictIcon->setColor(correct ? AppTheme::current().colors.correct : AppTheme::current().colors.incorrect);
        m_verdict->setText(AppLocalizations::current().get(correct ? u"correct_answer_title" : u"not_quite"));
    }
    // The line needs a wrong verdict and a text from the server; without that text only the
    // verdict is shown.
    const bool showAnswer = answered && !correct && !correctAnswer.isEmpty();
    m_correctAnswerLine->setVisible(showAnswer);
    if (showAnswer)
        m_correctAnswerLine->setText(
            AppLocalizations::current().format(u"correct_answer_line", {{u"answer", correctAnswer}}));

    // Checking comes first, so the button is disabled while the request runs. After the verdict it
    // goes on: with five questions, index 3 offers the next one (4 < 5) and index 4 the finish.
    // Before a check it is enabled only once an option is chosen.
    if (m_run->isChecking()) {
        m_button->setText(AppLocalizations::current().get(u"checking"));
        m_button->setEnabled(false);
    } else if (answered) {
        m_button->setText(
            AppLocalizations::current().get(index + 1 < total ? u"assigned_next_question" : u"assigned_finish_test"));
        m_button->setEnabled(true);
    } else {
        m_button->setText(AppLocalizations::current().get(u"check_answer"));
        m_button->setEnabled(selected.has_value());
    }
    m_button->setAccessibleName(m_button->text());
    // After the verdict Enter (or a click) on the button goes on; it takes the keyboard from the
    // options so that the next key press is not lost on a locked option.
    if (answered && m_card->isAncestorOf(focusWidget()))
        m_button->setFocus(Qt::OtherFocusReason);
}
