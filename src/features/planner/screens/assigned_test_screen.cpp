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
#include "features/planner/widgets/weak_topics_review.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Fisher–Yates with the system's generator: every order equally likely.
void uniformShuffle(QList<plan_data::TestQuestion> &list)
{
    for (qsizetype i = list.size(); i > 1; --i) {
        const qsizetype j = qsizetype(QRandomGenerator::global()->bounded(quint64(i)));
        list.swapItemsAt(i - 1, j);
    }
}

AssignedTestScreen::Shuffle &shuffleFn()
{
    static AssignedTestScreen::Shuffle fn = uniformShuffle;
    return fn;
}

AssignedTestScreen::Review &reviewFn()
{
    static AssignedTestScreen::Review fn = reviewWeakTopics;
    return fn;
}

StyledLabel *wrapped(StyledLabel::Role role, const QString &text)
{
    auto *l = new StyledLabel(role, text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}
} // namespace

void AssignedTestScreen::setShuffleForTesting(Shuffle shuffle)
{
    shuffleFn() = shuffle ? std::move(shuffle) : Shuffle(uniformShuffle);
}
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
    connect(m_view->errorView()->retryButton(), &QAbstractButton::clicked, this, &AssignedTestScreen::pressPrimary);
    auto *content = new QWidget;
    m_page = new QVBoxLayout(content);
    m_page->setContentsMargins(0, 0, 0, 0);
    m_view->setContent(content);
    m_view->bind(m_state);
    connect(m_state, &LoadState::changed, this, &AssignedTestScreen::redraw);
    startDetached(start(), this, QStringLiteral("Starting an assigned test"));
}

bool AssignedTestScreen::isLoading() const
{
    const LoadState::Phase phase = m_state->phase();
    return phase == LoadState::Phase::idle || phase == LoadState::Phase::loading;
}

QString AssignedTestScreen::error() const { return m_state->error(); }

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
    if (Router *router = provider<Router>())
        AppRouter::back(*router);
}

QCoro::Task<void> AssignedTestScreen::start()
{
    QPointer<AssignedTestScreen> self(this);
    const LatestGuard::Ticket ticket = m_state->begin();
    const AppLocalizations &texts = AppLocalizations::current();
    try {
        const plan_answers::StartedTest started = co_await plan_api::startTest(m_planItemId);
        if (!self)
            co_return;
        m_title = started.title.isEmpty() ? texts.get(u"assigned_test") : started.title;
        const QList<qint64> topics = started.topicIds;
        if (topics.isEmpty())
            throw ApiException(texts.get(u"assignment_no_topics"));
        QList<plan_data::TestQuestion> gathered;
        for (qint64 topic : topics) {
            try {
                QList<plan_data::TestQuestion> pool = co_await plan_api::fetchPool(topic);
                if (!self)
                    co_return;
                gathered.append(std::move(pool));
            } catch (const std::exception &) {
                if (!self)
                    co_return;
                // A topic whose pool cannot be read adds nothing; the others still make a test.
            }
        }
        if (gathered.isEmpty())
            throw ApiException(texts.get(u"no_questions_available"));
        shuffleFn()(gathered);
        m_questions = std::move(gathered);
        m_state->finish(ticket, true);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_state->fail(ticket, errorText(e));
    }
}

void AssignedTestScreen::chooseOption(int index)
{
    if (m_isAnswered || m_isChecking || m_currentIndex >= int(m_questions.size()))
        return;
    if (index < 0 || index >= m_questions.at(m_currentIndex).options.size())
        return;
    m_selected = index;
    redraw();
}

void AssignedTestScreen::pressPrimary()
{
    if (m_state->phase() == LoadState::Phase::failed) {
        if (m_completionFailed)
            startDetached(complete(), this, QStringLiteral("Completing an assigned test"));
        else
            close();
        return;
    }
    if (m_isChecking || isLoading() || m_isFinished)
        return;
    if (m_isAnswered)
        next();
    else
        startDetached(submitAnswer(), this, QStringLiteral("Checking an answer"));
}

void AssignedTestScreen::keyPressEvent(QKeyEvent *event)
{
    // Space chooses the focused option; Enter checks the answer or goes on, as the button does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && m_state->phase() == LoadState::Phase::ready
        && !m_isFinished && m_primary && m_primary->isEnabled()) {
        pressPrimary();
        return;
    }
    PageBackground::keyPressEvent(event);
}

QCoro::Task<void> AssignedTestScreen::submitAnswer()
{
    if (!m_selected || m_isAnswered || m_isChecking || m_currentIndex >= int(m_questions.size()))
        co_return;
    const plan_data::TestQuestion question = m_questions.at(m_currentIndex);
    if (*m_selected >= question.options.size())
        co_return;
    const plan_data::TestQuestion::Option option = question.options[*m_selected];
    QPointer<AssignedTestScreen> self(this);
    m_isChecking = true;
    redraw();
    const std::optional<qint64> questionId = question.questionId;
    try {
        const plan_answers::AnswerCheck check = co_await plan_api::checkAnswer(question, option);
        if (!self)
            co_return;
        m_isAnswered = true;
        m_isCorrect = check.correct;
        m_correctAnswer = check.correctAnswer;
        if (m_isCorrect)
            ++m_correctCount;
        else if (questionId)
            m_wrong.append(*questionId);
        m_isChecking = false;
        redraw();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_isChecking = false;
        redraw();
        Snackbar::show(this,
                       AppLocalizations::current().get(u"answer_check_error") + QStringLiteral(": ")
                           + bidi::ownDirection(errorText(e)));
    }
}

void AssignedTestScreen::next()
{
    if (m_currentIndex + 1 < int(m_questions.size())) {
        ++m_currentIndex;
        m_selected.reset();
        m_isAnswered = false;
        redraw();
    } else {
        startDetached(complete(), this, QStringLiteral("Completing an assigned test"));
    }
}

QCoro::Task<void> AssignedTestScreen::complete()
{
    QPointer<AssignedTestScreen> self(this);
    const LatestGuard::Ticket ticket = m_state->begin();
    try {
        const std::optional<double> score
            = co_await plan_api::completeTest(m_planItemId, m_correctCount, int(m_questions.size()));
        if (!self)
            co_return;
        m_completionFailed = false;
        m_view->setRetryText(AppLocalizations::current().get(u"back_to_planner"));
        m_scorePercent = score;
        m_isFinished = true;
        m_state->finish(ticket, true);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The answers stay: the error view's button sends the same result again.
        m_completionFailed = true;
        m_view->setRetryText(AppLocalizations::current().get(u"retry"));
        m_state->fail(ticket, errorText(e));
        co_return;
    }
    const QList<qint64> wrong = m_wrong;
    co_await reviewFn()(this, wrong);
}

QString AssignedTestScreen::verdictText() const
{
    return m_verdict && m_verdictRow && !m_verdictRow->isHidden() ? m_verdict->text() : QString();
}
QString AssignedTestScreen::resultScoreText() const { return m_resultScore ? m_resultScore->text() : QString(); }

void AssignedTestScreen::redraw()
{
    m_header->setTitle(m_title);
    if (m_state->phase() == LoadState::Phase::ready) {
        if (m_isFinished) {
            if (m_builtIndex != -2)
                buildResult();
        } else {
            if (m_builtIndex != m_currentIndex)
                buildQuestion();
            refreshQuestion();
        }
    }
    Q_EMIT stateChanged();
}

bool AssignedTestScreen::setBody(QWidget *body)
{
    const bool hadFocus = m_body && m_body->isAncestorOf(focusWidget());
    if (m_body) {
        m_page->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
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
    const double score = m_scorePercent ? *m_scorePercent : total ? double(m_correctCount) / total * 100.0 : 0.0;
    auto *body = new QWidget;
    const bool hadFocus = setBody(body);
    m_builtIndex = -2;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(AppTheme::current().spacing.md);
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
            u"correct_of_total", {{u"correct", QString::number(m_correctCount)}, {u"total", QString::number(total)}}));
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
    const bool hadFocus = setBody(scroll);
    m_builtIndex = m_currentIndex;
    const plan_data::TestQuestion &question = m_questions.at(m_currentIndex);
    m_progress = new LinearProgress;
    column->addWidget(m_progress);

    m_card = new QuestionCard;
    m_card->setOuterMargins(QMargins(0, 0, 0, 0));
    m_card->setNumber(m_currentIndex + 1);
    m_card->setQuestionText(question.text);
    QStringList options;
    for (const plan_data::TestQuestion::Option &option : question.options)
        options << option.text;
    m_card->setOptions(options);
    connect(m_card, &QuestionCard::optionClicked, this, &AssignedTestScreen::chooseOption);
    column->addWidget(m_card);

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
    if (!m_card)
        return;
    const int total = int(m_questions.size());
    m_progress->setValue(total ? double(m_currentIndex + 1) / total : 0);

    // The chosen option carries the verdict once it is in; while an answer is checked or after its
    // verdict the options only show their state.
    const bool locked = m_isAnswered || m_isChecking;
    m_card->setCheckedOption(m_selected.value_or(-1));
    const QList<AnswerOption *> options = m_card->options();
    for (int i = 0; i < options.size(); ++i) {
        AnswerOption::Verdict verdict = AnswerOption::Verdict::none;
        if (m_isAnswered && m_selected == i)
            verdict = m_isCorrect ? AnswerOption::Verdict::correct : AnswerOption::Verdict::incorrect;
        options.at(i)->setVerdict(verdict);
        options.at(i)->setLocked(locked);
    }

    m_verdictRow->setVisible(m_isAnswered);
    if (m_isAnswered) {
        m_verdictIcon->setIconName(m_isCorrect ? QStringLiteral("check_circle") : QStringLiteral("cancel"));
        m_verdictIcon->setColor(m_isCorrect ? AppTheme::current().colors.correct
                                            : AppTheme::current().colors.incorrect);
        m_verdict->setText(AppLocalizations::current().get(m_isCorrect ? u"correct_answer_title" : u"not_quite"));
    }
    const bool showAnswer = m_isAnswered && !m_isCorrect && !m_correctAnswer.isEmpty();
    m_correctAnswerLine->setVisible(showAnswer);
    if (showAnswer)
        m_correctAnswerLine->setText(
            AppLocalizations::current().format(u"correct_answer_line", {{u"answer", m_correctAnswer}}));

    if (m_isChecking) {
        m_button->setText(AppLocalizations::current().get(u"checking"));
        m_button->setEnabled(false);
    } else if (m_isAnswered) {
        m_button->setText(AppLocalizations::current().get(m_currentIndex + 1 < total ? u"assigned_next_question"
                                                                                     : u"assigned_finish_test"));
        m_button->setEnabled(true);
    } else {
        m_button->setText(AppLocalizations::current().get(u"check_answer"));
        m_button->setEnabled(m_selected.has_value());
    }
    m_button->setAccessibleName(m_button->text());
    // After the verdict Enter (or a click) on the button goes on; it takes the keyboard from the
    // options so that the next key press is not lost on a locked option.
    if (m_isAnswered && m_card->isAncestorOf(focusWidget()))
        m_button->setFocus(Qt::OtherFocusReason);
}
