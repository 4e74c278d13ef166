/*
 * Runs a practice test on one screen: loads the questions, shows them one at a time, sends each
 * answer for checking and ends in a results sheet. Three objects hold the state: m_load the
 * loading phase, m_questions the content, and m_run the position, choice and verdicts. Input
 * changes m_run, whose signals lead to render, which redraws the whole question from that state.
 * The button, Enter on the page and Enter in the answer field all pass through pressMain, which
 * decides between submitting and moving on. Code that continues after a wait checks that the
 * screen still exists before it uses members.
 */
#include "features/practice/screens/tests_screen.h"

#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/card.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/math_text.h"
#include "core/widgets/page_background.h"
#include "core/widgets/question/answer_field.h"
#include "core/widgets/question/answer_option.h"
#include "core/widgets/question/question_counter.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "features/practice/providers/practice_api.h"
#include "features/practice/widgets/practice_feedback_panel.h"
#include "features/practice/widgets/practice_metrics.h"
#include "features/practice/widgets/practice_results_sheet.h"
#include "features/practice/widgets/practice_style.h"
#include "features/practice/widgets/weak_nodes_review.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kMaxBodyWidth = 820;
// An upper limit sent with the request. The server may return fewer questions, so counts and
// progress use m_questions.size() and not this number.
constexpr int kQuestionLimit = 15;

// The text goes in as an argument of a fixed "%s", so a percent sign inside a server answer is
// printed and not taken as a format.
void logLine(const QString &line) { qCDebug(lcLearning, "%s", qUtf8Printable(line)); }

// A column at most `maxWidth` wide, centred in `outer`.
QWidget *centredColumn(QWidget *column, int maxWidth)
{
    auto *outer = new QWidget;
    auto *row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    column->setMaximumWidth(maxWidth);
    row->addStretch(1);
    // The 1:100:1 stretch gives the column nearly all the width until it reaches `maxWidth`; what
    // is left then goes to the sides. In a window 1000 wide, a column capped at 820 leaves about
    // 90 on each side.
    row->addWidget(column, 100);
    row->addStretch(1);
    return outer;
}

} // namespace

// The widgets start without a parent and get one when the layouts and containers below take them
// in. m_run stays null until the body has filled its Flow, so nothing that draws or reads the run
// may be called before that.
TestsScreen::TestsScreen(qint64 nodeId, QWidget *parent)
    : QWidget(parent),
      m_nodeId(nodeId),
      m_run(nullptr),
      m_header(new AppBar),
      m_view(new StateView),
      m_questionPage(new QWidget),
      m_progress(new LinearProgress),
      m_scroll(new QScrollArea),
      m_counter(new QuestionCounter),
      m_typeChip(new QLabel),
      m_questionText(new MathText),
      m_optionsColumn(new QVBoxLayout),
      m_answerField(new AnswerField),
      m_hintButton(new TextButton),
      m_feedback(new PracticeFeedbackPanel),
      m_mainButton(new FilledButton)
{
    // Each answer is checked by the server at once; the end is the results sheet, nothing is sent.
    QuestionRun::Flow flow;
    // The run knows only indexes and answers; this step looks up the question and option behind
    // them. `answer.option` is empty for a typed answer, and `chosen` then stays empty too.
    flow.check = [this](int index, QuestionRun::Answer answer) {
        const practice::Question &question = m_questions.at(index);
        std::optional<practice::AnswerOption> chosen;
        if (answer.option)
            chosen = question.answers.at(*answer.option);
        // Whole seconds, rounded down: 7900 ms are sent as 7. The clock is not restarted after a
        // failed check, so an answer sent again after 65 seconds counts all 65, not just the time
        // since the first attempt.
        const qint64 seconds = m_questionStart.isValid() ? m_questionStart.elapsed() / 1000 : qint64(0);
        return checkOne(question, chosen, answer.text, m_sessionUuid, seconds);
    };
    // The run is a child of the screen and is deleted with it, so the `this` captured in its check
    // step is not kept by a longer-lived owner.
    m_run = new QuestionRun(std::move(flow), this);
    connect(m_run, &QuestionRun::answered, this, [this] {
        // Enter goes on from the verdict: the main button now moves to the next question.
        const bool hadFocus = isAncestorOf(focusWidget()) && focusWidget()->hasFocus();
        render();
        if (hadFocus || hasFocus())
            m_mainButton->setFocus(Qt::OtherFocusReason);
    });
    connect(m_run, &QuestionRun::changed, this, &TestsScreen::render);
    connect(m_run, &QuestionRun::checkFailed, this, [](const QString &error) {
        // The answer and the choice stay as they were, ready to be sent again.
        if (!error.isEmpty())
            logLine(QStringLiteral("Error submitting answer: ") + error);
    });

    // A click can give the screen itself the keyboard, while Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Close);
    outer->addWidget(m_header);
    auto *body = new PageBackground;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_view);
    outer->addWidget(body, 1);

    // Loading failures: "No tests available" (the empty state), or "Error loading tests" with Retry.
    m_view->errorView()->retryButton()->setObjectName(QStringLiteral("testsRetry"));
    // Bound before the first load starts at the end of the constructor, so the view follows m_load
    // from its first phase.
    m_view->bind(&m_load);
    connect(m_view, &StateView::reloadRequested, this,
            [this] { startDetached(loadQuestions(), this, QStringLiteral("Loading questions")); });

    // The question view: progress, the scrolling question, the main button.
    {
        auto *page = new QVBoxLayout(m_questionPage);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        m_progress->setBarHeight(practice_metrics::kProgressHeight);
        m_progress->setColors(PracticeColors::brand(), PracticeColors::progressTrack());
        m_progress->setValue(0);
        page->addWidget(m_progress);

        auto *column = new QWidget;
        auto *c = new QVBoxLayout(column);
        c->setContentsMargins(practice_metrics::questionMargins());
        c->setSpacing(AppTheme::current().spacing.md);
        auto *top = new QHBoxLayout;
        top->addWidget(m_counter, 1);
        m_typeChip->setObjectName(QStringLiteral("questionTypeChip"));
        m_typeChip->setFont(AppTheme::current().text.labelMedium.font());
        m_typeChip->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 3px 10px; }")
                .arg(ThemeColors::css(AppTheme::current().colors.onBrand), ThemeColors::css(PracticeColors::chip())));
        top->addWidget(m_typeChip, 0, Qt::AlignVCenter);
        c->addLayout(top);

        auto *card = new Card;
        card->setOuterMargins(QMargins(0, 0, 0, 0));
        card->setPadding(18);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        m_questionText->setObjectName(QStringLiteral("questionText"));
        cardColumn->addWidget(m_questionText);
        c->addWidget(card);

        m_optionsColumn->setSpacing(AppTheme::current().spacing.xs);
        m_optionsColumn->setContentsMargins(0, 0, 0, 0);
        c->addLayout(m_optionsColumn);
        c->addWidget(m_answerField);
        m_hintButton->setIconName(QStringLiteral("lightbulb"));
        m_hintButton->setAccentColor(PracticeColors::orange());
        m_hintButton->setObjectName(QStringLiteral("showHint"));
        c->addWidget(m_hintButton, 0, Qt::AlignLeading);
        c->addWidget(m_feedback);
        // Takes up the spare height, so that a short question stays at the top and its parts are
        // not spread over the page.
        c->addStretch(1);

        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *scrolled = centredColumn(column, kMaxBodyWidth);
        scrolled->setAutoFillBackground(false);
        m_scroll->setWidget(scrolled);
        m_scroll->viewport()->setAutoFillBackground(false);
        page->addWidget(m_scroll, 1);

        auto *buttonColumn = new QWidget;
        auto *b = new QVBoxLayout(buttonColumn);
        b->setContentsMargins(practice_metrics::buttonRowMargins());
        m_mainButton->setObjectName(QStringLiteral("testsMainButton"));
        m_mainButton->setAccentColor(PracticeColors::brand());
        m_mainButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_mainButton->setMinimumHeight(practice_metrics::kMainButtonHeight);
        b->addWidget(m_mainButton);
        // The button row lies outside the scroll area and stays in view under a long question; the
        // same width limit lines it up with the column above.
        page->addWidget(centredColumn(buttonColumn, kMaxBodyWidth));
    }

    m_view->setContent(m_questionPage);

    connect(m_mainButton, &QAbstractButton::clicked, this, &TestsScreen::pressMain);
    connect(m_hintButton, &QAbstractButton::clicked, this, [this] {
        // The index is checked because the list is empty until a load has succeeded.
        if (m_run->currentIndex() < m_questions.size())
            showHint(m_questions.at(m_run->currentIndex()).hints);
    });
    // Whether a typed answer may be submitted depends on its text, so each change redraws and with
    // that enables or disables the main button.
    connect(m_answerField, &AnswerField::textChanged, this, [this] {
        if (isTextInputQuestion())
            render();
    });
    connect(m_answerField, &AnswerField::submitted, this, &TestsScreen::pressMain);
    // Without a settings provider the screen still works, but keeps the language it was built in.
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &TestsScreen::retranslate);

    // Also sets the texts for the first time. The render inside it draws nothing yet, since m_load
    // is not ready before the load below has finished.
    retranslate();
    startDetached(loadQuestions(), this, QStringLiteral("Loading questions"));
}

TestsScreen::~TestsScreen() = default;

QString TestsScreen::questionTypeLabel(const QString &type)
{
    static const QStringList known
        = {QStringLiteral("multiple_choice"), QStringLiteral("true_false"), QStringLiteral("numeric"),
           QStringLiteral("fill_blank"), QStringLiteral("open_ended")};
    // A type outside the list is not looked up but shown as the server sent it.
    return known.contains(type) ? AppLocalizations::current().get(type) : type;
}

QString TestsScreen::answerText() const { return m_answerField->text(); }

void TestsScreen::setAnswerText(const QString &text) { m_answerField->setText(text); }

bool TestsScreen::isTextInputQuestion() const
{
    // The upper bound matters during a load: resetForQuestion changes the field after m_questions
    // is replaced but before the run restarts, so the index may still belong to the former list.
    return !m_questions.isEmpty() && m_run->currentIndex() < m_questions.size()
        && m_questions.at(m_run->currentIndex()).isTextInput();
}

AnswerOption *TestsScreen::optionWidget(int index) const
{
    // Widgets left over from a question with more options are hidden but stay in m_options; they
    // count as absent here. Visibility is asked relative to the question page, so the result does
    // not depend on the screen itself being shown.
    return index >= 0 && index < m_options.size() && m_options.at(index)->isVisibleTo(m_questionPage)
        ? m_options.at(index)
        : nullptr;
}

QString TestsScreen::statusText() const
{
    switch (m_view->shown()) {
    case StateView::Shown::error:
        return m_view->errorView()->title();
    case StateView::Shown::empty:
        return AppLocalizations::current().get(u"no_tests_available");
    case StateView::Shown::loading:
    case StateView::Shown::content:
        break;
    }
    return QString();
}

bool TestsScreen::isLoading() const
{
    // Idle counts as loading: before the first load has begun there are no questions either.
    return m_load.phase() == LoadState::Phase::idle || m_load.phase() == LoadState::Phase::loading;
}

QString TestsScreen::error() const
{
    if (m_load.phase() == LoadState::Phase::empty)
        return QStringLiteral("no_tests");
    if (m_load.phase() != LoadState::Phase::failed)
        return QString();
    // A failure without a text still gives a non-empty result, because an empty string means that
    // there is no error.
    return m_load.error().isEmpty() ? QStringLiteral("Exception") : m_load.error();
}

QCoro::Task<void> TestsScreen::loadQuestions()
{
    QPointer<TestsScreen> self(this);
    // The lambda captures nothing and takes the id as a parameter, so its coroutine frame holds
    // all it needs. It logs the failure and throws it on, which lets m_load.run see it as well.
    auto loading = [](qint64 nodeId) -> QCoro::Task<practice::LoadedTest> {
        try {
            co_return co_await practice_api::load(nodeId, kQuestionLimit);
        } catch (const std::exception &e) {
            logLine(QStringLiteral("Error loading tests: ") + errorText(e));
            throw;
        }
    };
    QCoro::Task<practice::LoadedTest> task = loading(m_nodeId);
    render();
    // The result tells m_load whether there is anything to show; false stands for the empty state.
    // The questions are stored before restart, because the run's signals can lead to a redraw that
    // reads them. Without tests, m_questions and the session stay as they were.
    co_await m_load.run(std::move(task), [this](practice::LoadedTest test) {
        const bool hasTests = !test.noTests && !test.questions.isEmpty();
        if (hasTests) {
            m_questions = std::move(test.questions);
            m_sessionUuid = std::move(test.sessionUuid);
            resetForQuestion();
            m_run->restart(int(m_questions.size()));
        }
        return hasTests;
    });
    // The screen may have been closed during the wait; from here on members may be used only if it
    // still exists.
    if (!self)
        co_return;
    render();
    focusForQuestion();
}

void TestsScreen::selectAnswer(int index)
{
    if (m_questions.isEmpty())
        return;
    m_run->select(index, int(m_questions.at(m_run->currentIndex()).answers.size()));
}

bool TestsScreen::canSubmit() const
{
    // Nothing can be sent while a check is under way or after a verdict, which keeps one question
    // from being answered twice.
    if (m_run->isChecking() || m_run->isAnswered() || m_questions.isEmpty())
        return false;
    const practice::Question &q = m_questions.at(m_run->currentIndex());
    // Text of blanks only does not count as an answer. For options, the chosen index must also lie
    // within this question's list: with four options, 0 to 3 pass.
    if (q.isTextInput())
        return !m_answerField->text().trimmed().isEmpty();
    const std::optional<int> selected = m_run->selected();
    return selected && !q.answers.isEmpty() && *selected < q.answers.size();
}

QCoro::Task<std::optional<QuestionRun::Verdict>> TestsScreen::checkOne(practice::Question question,
                                                                       std::optional<practice::AnswerOption> chosen,
                                                                       QString typed,
                                                                       std::optional<QString> sessionUuid,
                                                                       qint64 seconds)
{
    // The parameters are taken by value and the function is static, so the wait does not depend on
    // the screen or its question list. An exception from the request passes on to the run that
    // called this step.
    QCoro::Task<std::optional<practice::Verdict>> sent = practice_api::submit(
        std::move(question), std::move(chosen), std::move(typed), std::move(sessionUuid), seconds);
    const std::optional<practice::Verdict> verdict = co_await std::move(sent);
    if (!verdict)
        co_return std::nullopt; // refused: no verdict, the answer may be sent again
    co_return QuestionRun::Verdict{verdict->isCorrect, verdict->correctAnswer, verdict->explanation};
}

QCoro::Task<void> TestsScreen::submitAnswer()
{
    // Checked again here because the method is public and can be called without pressMain.
    if (!canSubmit())
        co_return;
    QuestionRun::Answer answer;
    // Only one of the two fields is filled, by the kind of question. Typed text is trimmed as in
    // canSubmit, so " 42 " is sent as "42".
    if (m_questions.at(m_run->currentIndex()).isTextInput())
        answer.text = m_answerField->text().trimmed();
    else
        answer.option = m_run->selected();
    QCoro::Task<void> check = m_run->check(std::move(answer));
    co_await std::move(check);
}

void TestsScreen::nextQuestion()
{
    if (m_questions.isEmpty())
        return;
    // False means that there was no further question, and the results follow. Otherwise the order
    // counts: the old text is cleared before render, which derives the button's state from it, and
    // render comes before the focus, since Qt ignores setFocus on a field still disabled by the
    // last verdict.
    if (m_run->next()) {
        resetForQuestion();
        render();
        focusForQuestion();
        m_scroll->ensureVisible(0, 0);
    } else {
        startDetached(showResults(), this, QStringLiteral("Showing the test results"));
    }
}

void TestsScreen::resetForQuestion()
{
    // Called at each start of a question: after a load, on moving on and on trying again. It
    // leaves the choice and the verdict to the run.
    m_answerField->setText(QString());
    m_questionStart.start();
}

void TestsScreen::showHint(const QString &text)
{
    const AppLocalizations &texts = AppLocalizations::current();
    // The screen is the sheet's parent, so the sheet cannot outlive it.
    auto *sheet = new BottomSheet(this);
    sheet->setObjectName(QStringLiteral("hintSheet"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(practice_metrics::hintMargins());
    column->setSpacing(AppTheme::current().spacing.md);
    auto *row = new QHBoxLayout;
    auto *bulb = new IconLabel(QStringLiteral("lightbulb"), 28);
    bulb->setColor(PracticeColors::orange());
    row->addWidget(bulb);
    row->addWidget(new StyledLabel(&TextStyles::titleLarge, texts.get(u"hint")), 1);
    column->addLayout(row);
    auto *hint = new MathText;
    hint->setTextStyle(AppTheme::current().text.bodyLarge.font(), AppTheme::current().palette.onSurface);
    hint->setText(text);
    column->addWidget(hint);
    sheet->setContent(content);
    sheet->open();
}

QCoro::Task<void> TestsScreen::showResults()
{
    // Pressing the main button again on the finished last question leads back here; the flag keeps
    // a second sheet from opening over the first.
    if (m_resultsOpen)
        co_return;
    QPointer<TestsScreen> self(this);
    // All figures are taken before the wait and live in the coroutine frame, so the sheet shows
    // the run as it was when the test ended.
    const int correct = m_run->correctCount();
    const int total = int(m_questions.size());
    const int score = practice::scorePercent(correct, total);
    const QList<qint64> wrongIds = practice::wrongQuestionIds(m_questions, m_run->wrongIndexes());
    m_resultsOpen = true;
    // The last argument tells the sheet whether there are wrong answers to review at all.
    const PracticeResultsChoice choice = co_await showPracticeResults(this, correct, total, score, !wrongIds.isEmpty());
    if (!self)
        co_return;
    // Cleared before the choice is acted on, so that the sheet can open again after another try, a
    // review or a dismissal.
    m_resultsOpen = false;
    switch (choice) {
    case PracticeResultsChoice::tryAgain:
        // The same questions in the same practice session; nothing is loaded again.
        resetForQuestion();
        m_run->restart(int(m_questions.size()));
        render();
        focusForQuestion();
        break;
    case PracticeResultsChoice::close:
        if (Router *router = provider<Router>())
            AppRouter::back(*router);
        break;
    case PracticeResultsChoice::reviewWeakTopics: {
        // A named task: g++ 12 destroys temporaries of an awaited expression twice.
        QCoro::Task<void> review = showWeakNodesReview(this, wrongIds);
        // No member is used after this wait, so `self` is not checked a second time; code added
        // below it would need that check.
        co_await std::move(review);
        break;
    }
    case PracticeResultsChoice::dismissed:
        break;
    }
}

void TestsScreen::pressMain()
{
    // Presses during a check are dropped, so holding Enter does not send the answer repeatedly.
    if (isLoading() || m_questions.isEmpty() || m_run->isChecking())
        return;
    if (m_run->isAnswered())
        nextQuestion();
    else if (canSubmit())
        startDetached(submitAnswer(), this, QStringLiteral("Submitting an answer"));
}

void TestsScreen::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_load.phase() == LoadState::Phase::ready && !m_questions.isEmpty()) {
        // The keypad's Enter carries KeypadModifier, which is therefore ignored; with Ctrl, Shift
        // or Alt the key goes on to the base class. A plain Enter is used up here even when
        // pressMain finds nothing to do.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
            pressMain();
            return;
        }
        if (key >= Qt::Key_1 && key <= Qt::Key_9 && !isTextInputQuestion() && !m_run->isAnswered()) {
            // Key 3 gives index 2. A digit beyond the options, such as 7 with four of them, falls
            // through to the base class.
            const int index = key - Qt::Key_1;
            if (index < m_questions.at(m_run->currentIndex()).answers.size()) {
                selectAnswer(index);
                if (AnswerOption *option = optionWidget(index))
                    option->setFocus(Qt::ShortcutFocusReason);
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void TestsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A load may finish while the screen is hidden, when focusForQuestion does nothing; showing
    // the screen makes up for it.
    focusForQuestion();
}

void TestsScreen::focusForQuestion()
{
    if (!isVisible() || isLoading() || m_questions.isEmpty())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus) && focus->window() == window())
        return; // something else of the window (a sheet, a dialog) has the keyboard
    // With options, the screen takes the keyboard itself, so digits and Enter arrive in
    // keyPressEvent without an option being focused first.
    if (isTextInputQuestion())
        m_answerField->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TestsScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"tests"));
    m_view->setRetryText(texts.get(u"retry"));
    m_view->setErrorTitle(texts.get(u"error_loading_tests"));
    m_view->setEmpty(QStringLiteral("quiz"), texts.get(u"no_tests_available"));
    m_answerField->setLabel(texts.get(u"your_answer"));
    m_hintButton->setText(texts.get(u"show_hint"));
    m_renderedIndex = -1;
    render();
}

void TestsScreen::render()
{
    // The state view follows m_load; only the question needs drawing.
    if (m_load.phase() == LoadState::Phase::ready && !m_questions.isEmpty())
        renderQuestion();
}

// Draws everything from the run and the question and can be called at any time once questions are
// ready; repeated calls give the same picture. The caller must make sure that m_questions is not
// empty and the run's index lies within it.
void TestsScreen::renderQuestion()
{
    const AppLocalizations &texts = AppLocalizations::current();
    const int index = m_run->currentIndex();
    const practice::Question &q = m_questions.at(index);
    const int count = int(m_questions.size());
    const bool textInput = q.isTextInput();
    const bool answered = m_run->isAnswered();
    const bool correct = m_run->isCorrect();
    const bool submitting = m_run->isChecking();
    const std::optional<int> selectedIndex = m_run->selected();
    const QuestionRun::Verdict verdictIn = m_run->verdict();

    // The current question counts as reached: the third of 15 gives 0.2, and the last fills the
    // bar before it is answered. The cast keeps the division from being done in integers.
    m_progress->setValue(qreal(index + 1) / count);
    m_counter->setNumber(index + 1);
    const QString typeLabel = questionTypeLabel(q.displayType());
    if (m_typeChip->text() != typeLabel) {
        m_typeChip->setText(typeLabel);
        m_typeChip->setAccessibleName(typeLabel);
    }
    m_questionText->setTextStyle(AppTheme::current().text.titleMedium.font(), AppTheme::current().palette.onSurface);
    m_questionText->setText(q.text);

    // Option widgets are kept and refilled, so moving on never builds widgets again.
    while (m_options.size() < q.answers.size()) {
        auto *option = new AnswerOption;
        // A widget keeps its place in the list for good, so the captured index stays right when
        // the widget is refilled for another question.
        const int i = int(m_options.size());
        option->setObjectName(QStringLiteral("answerOption%1").arg(i));
        connect(option, &QAbstractButton::clicked, this, [this, i] { selectAnswer(i); });
        m_optionsColumn->addWidget(option);
        m_options.append(option);
    }
    for (int i = 0; i < m_options.size(); ++i) {
        AnswerOption *option = m_options.at(i);
        // After a question with five options, one with three hides widgets 3 and 4 and leaves them
        // for later.
        if (i >= q.answers.size()) {
            option->hide();
            continue;
        }
        const practice::AnswerOption &a = q.answers.at(i);
        // With nothing chosen the optional is empty and equals no index, so no option is drawn as
        // selected.
        const bool selected = selectedIndex == i;
        // The correct option is found by its exact text; an empty correct answer marks none.
        const bool markCorrect = answered && !verdictIn.correctAnswer.isEmpty() && a.text == verdictIn.correctAnswer;
        const bool markWrong = answered && selected && !correct;
        // The correct mark goes first. If B was chosen and the correct text is that of A, A is
        // marked correct, B incorrect and the others stay plain.
        const AnswerOption::Verdict verdict = markCorrect ? AnswerOption::Verdict::correct
            : markWrong                                   ? AnswerOption::Verdict::incorrect
                                                          : AnswerOption::Verdict::none;
        option->setState(a.text, selected, verdict, answered);
        // The tooltip names the key that chooses the option; from the tenth on there is none.
        option->setToolTip(i < 9 ? QString::number(i + 1) : QString());
        option->show();
    }

    m_answerField->setVisible(textInput);
    if (textInput) {
        const bool open = q.type == u"open_ended";
        m_answerField->setMaxLines(open ? 8 : 2);
        m_answerField->setNumericHint(q.type == u"numeric");
        m_answerField->setEnabled(!answered);
    }
    m_hintButton->setVisible(!q.hints.isEmpty() && !answered);
    m_feedback->setVisible(answered);
    // Filled only with a verdict; before that the panel is hidden and may still hold the previous
    // question's text.
    if (answered)
        m_feedback->setVerdict(correct, verdictIn.correctAnswer, verdictIn.explanation);

    const bool last = index + 1 >= count;
    m_mainButton->setText(texts.get(!answered ? u"submit_answer" : (last ? u"finish_test" : u"next_question")));
    m_mainButton->setAccessibleName(m_mainButton->text());
    m_mainButton->setLoading(submitting);
    // canSubmit() is false during a check, so without this condition the line below would disable
    // the button while it shows its loading state.
    if (!submitting)
        m_mainButton->setEnabled(answered || canSubmit());
    m_renderedIndex = index;
}
