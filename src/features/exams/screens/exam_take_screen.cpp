/*
 * Ties one attempt's data, its question run, the countdown and the cards together. Answers from a
 * card pass through selectChoice or setText to m_run->keep, whose callback stores them in m_data;
 * sending goes through m_run->complete in the same way. applyLoaded makes a loaded attempt live,
 * and from then on scrolling, resizing, showing and an idle timer build cards strictly in question
 * order, so builtCount() is also the index of the next one. The submit button and the expired
 * clock both lead to submit, which does nothing once a submission is running or finished.
 * Coroutines check a guarded pointer after waiting.
 */
#include "features/exams/screens/exam_take_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/models/question_run.h"
#include "core/router/app_router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/dialog.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/pill_chip.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/state_view.h"
#include "features/exams/providers/exam_countdown.h"
#include "features/exams/providers/exams_provider.h"
#include "features/exams/widgets/exam_metrics.h"
#include "features/exams/widgets/exam_question_card.h"

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace exam_data;

namespace {
// Cards are built this far below the visible part of the list, then the rest a few per turn of
// the event loop once the first frame is up.
constexpr int kBuildAheadPx = 800;
constexpr int kIdleChunk = 6;
} // namespace

ExamTakeScreen::ExamTakeScreen(QString uuid, QWidget *parent)
    : PageBackground(parent),
      m_data(new ExamAttemptData(std::move(uuid), this)),
      m_run(nullptr),
      m_header(new AppBar),
      m_clock(new PillChip),
      m_view(new StateView),
      m_scroll(new QScrollArea),
      m_submit(new FilledButton),
      m_countdown(new ExamCountdown(this))
{
    // Answers are kept as given (with the journal) and all sent at the end, by the student's choice
    // or when the time is up.
    QuestionRun::Flow flow;
    // An answer with an option is a choice and one without is text for a field. keep passes on
    // whether m_data accepted the choice, while text is always reported as kept.
    flow.keep = [this](int index, const QuestionRun::Answer &answer) {
        if (answer.option)
            return m_data->choose(index, *answer.option);
        m_data->setText(index, answer.fieldId, answer.text);
        return true;
    };
    flow.complete = [this] {
        // Stays empty if no attempt has been applied yet, as m_loadedAtMs is then -1. Otherwise it
        // is in whole seconds, rounded down: loaded at 5000 ms and sent at 95999 ms gives 90. The
        // lower bound of 0 covers a time source that has moved backwards.
        std::optional<qint64> timeSpent;
        if (m_loadedAtMs >= 0)
            timeSpent = std::max<qint64>(0, (m_countdown->now() - m_loadedAtMs) / 1000);
        return m_data->submit(timeSpent);
    };
    // Must exist before retranslate() runs below, because the submit button's text depends on the
    // state of the run.
    m_run = new QuestionRun(std::move(flow), this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    connect(m_header, &AppBar::leadingClicked, this, &ExamTakeScreen::requestLeave);
    m_clock->setIconName(QStringLiteral("timer"));
    m_clock->setTabularDigits(true);
    m_clock->hide();
    m_header->addActionWidget(m_clock);
    page->addWidget(m_header);
    page->addWidget(m_view, 1);

    m_column = installCenteredColumn(m_scroll, exam_metrics::kColumnWidth);
    m_submit->setIconName(QStringLiteral("send"));
    // These three items, the spacing, the button and the stretch, form the tail of the column.
    // buildCard counts back over exactly three, so adding or removing one here means changing the
    // number there.
    m_column->addSpacing(AppTheme::current().spacing.sm);
    m_column->addWidget(m_submit);
    m_column->addStretch(1);
    m_view->setContent(m_scroll);
    m_view->bind(&m_data->loadState());
    // Only a failed load is tried again: a running attempt is never reloaded under the student.
    connect(m_view, &StateView::reloadRequested, this, [this] {
        // The uuid is empty when the screen was built from an attempt already read and has not
        // been given its own uuid yet; there is nothing to ask the server for then.
        if (m_data->loadState().phase() == LoadState::Phase::failed && !m_data->uuid().isEmpty())
            startDetached(load(), this, QStringLiteral("Loading the exam"));
    });
    connect(m_submit, &QAbstractButton::clicked, this, &ExamTakeScreen::requestSubmit);
    // Scrolling down raises the height that buildMore has to fill, so cards appear ahead of the
    // reader even before the idle timer has got to them.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ExamTakeScreen::buildMore);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape also works while the focus is in a child of the screen, such as a text field on a
    // card.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ExamTakeScreen::requestLeave);

    connect(m_countdown, &ExamCountdown::remainingChanged, this, &ExamTakeScreen::onTick);
    // Passing true skips the confirmation, since nobody may be there to answer it when the time
    // runs out.
    connect(m_countdown, &ExamCountdown::expired, this,
            [this] { startDetached(submit(true), this, QStringLiteral("Automatic exam submission")); });
    // The chip's colours are set explicitly from the theme, so they have to be computed again when
    // it changes.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &ExamTakeScreen::refreshClock);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &ExamTakeScreen::retranslate);

    retranslate();
    showState();
    startDetached(load(), this, QStringLiteral("Loading the exam"));
}

ExamTakeScreen::ExamTakeScreen(QString uuid, exam_answers::RunningAttempt attempt, QWidget *parent)
    : ExamTakeScreen(QString(), parent)
{
    // The delegated constructor has already called load() with an empty uuid, and a QCoro task
    // runs at once up to its first wait, so it has ended by now. Handing the real uuid to that
    // constructor would start a request to the server.
    m_data->setUuid(std::move(uuid));
    m_data->apply(std::move(attempt));
    applyLoaded();
}

ExamTakeScreen::~ExamTakeScreen() = default;

bool ExamTakeScreen::isLoading() const
{
    const LoadState::Phase phase = m_data->loadState().phase();
    return phase == LoadState::Phase::idle || phase == LoadState::Phase::loading;
}

QString ExamTakeScreen::error() const { return m_data->loadState().error(); }
bool ExamTakeScreen::isSubmitting() const { return m_run->isCompleting(); }
int ExamTakeScreen::questionCount() const { return m_data->questionCount(); }
const exam_data::ExamAnswers &ExamTakeScreen::answers() const { return m_data->answers(); }

QCoro::Task<void> ExamTakeScreen::load()
{
    if (m_data->uuid().isEmpty())
        co_return; // shown from decoded data
    // Guards against the screen being destroyed during the request; no member may be used before
    // this pointer has been tested.
    QPointer<ExamTakeScreen> self(this);
    const ExamAttemptData::Outcome outcome = co_await m_data->load();
    if (!self)
        co_return;
    // An attempt that is over goes straight to its results without building a card. After a
    // failure only the clock needs updating, as the state view shows the error by itself. For
    // gone, nothing is done.
    switch (outcome) {
    case ExamAttemptData::Outcome::finished:
        openResults();
        break;
    case ExamAttemptData::Outcome::running:
        applyLoaded();
        break;
    case ExamAttemptData::Outcome::failed:
        showState();
        break;
    case ExamAttemptData::Outcome::gone:
        break;
    }
}

void ExamTakeScreen::applyLoaded()
{
    // The time left is worked out from the wall clock once, here; afterwards the countdown keeps
    // it.
    const qint64 remaining = m_data->remainingSeconds(QDateTime::currentDateTime());
    // Taken from the countdown's time source, the same one the submission reads, so the difference
    // between the two is meaningful with a fake clock too.
    m_loadedAtMs = m_countdown->now();
    // The run has to know the number of questions before the first answer is kept, so it restarts
    // before any card is built.
    m_run->restart(questionCount());
    retranslate();
    showState();
    buildMore();
    // Started before refreshClock, which reads the remaining seconds from the countdown.
    m_countdown->start(remaining);
    refreshClock();
    refreshSubmitButton();
    // The rest of the cards, a few at a time, so that keyboard users can reach every question.
    auto *idle = new QTimer(this);
    // An interval of 0 fires once per turn of the event loop, so input and painting get their turn
    // between the chunks.
    idle->setInterval(0);
    connect(idle, &QTimer::timeout, this, [this, idle] {
        // Worked out anew each turn, because scrolling may have built cards in between. With 20
        // questions and 4 cards built, the turns end at 10, 16 and 20.
        const int target = std::min(questionCount(), builtCount() + kIdleChunk);
        while (builtCount() < target)
            buildCard(builtCount());
        // The timer is removed from inside its own handler, so the deletion is deferred. If
        // everything was built already, the first turn just ends here.
        if (builtCount() >= questionCount())
            idle->deleteLater();
    });
    idle->start();
}

void ExamTakeScreen::showState()
{
    // The state view follows the load by itself; the clock shows only beside a running attempt.
    m_clock->setVisible(!isLoading() && error().isEmpty());
}

// Null for an index out of range and also for a question whose card has not been built yet, so
// callers must check.
ExamQuestionCard *ExamTakeScreen::card(int index) const
{
    return index >= 0 && index < m_cards.size() ? m_cards[index] : nullptr;
}

// Appends the card for the next question. index must equal builtCount(), because m_cards is
// addressed by question index and the handlers below keep that index for the life of the card.
ExamQuestionCard *ExamTakeScreen::buildCard(int index)
{
    auto *c = new ExamQuestionCard(m_data->questions()[index], index + 1, m_data->answers());
    c->setOuterMargins(QMargins(0, 0, 0, 0));
    connect(c, &ExamQuestionCard::optionChosen, this, [this, index](int option) { selectChoice(index, option); });
    connect(c, &ExamQuestionCard::textEdited, this,
            [this, index](const QString &fieldId, const QString &t) { setText(index, fieldId, t); });
    // Before the spacing, the submit button and the stretch that end the column.
    m_column->insertWidget(m_column->count() - 3, c);
    m_cards.append(c);
    return c;
}

void ExamTakeScreen::buildMore()
{
    // Scroll and resize events arrive before the attempt is there; no cards are built until it has
    // loaded without error.
    if (isLoading() || !error().isEmpty())
        return;
    // The width a card will get: the viewport less the inset, at most the column width, and never
    // under the minimum, which matters while the viewport is still very small before the first
    // layout.
    const int width
        = std::max(exam_metrics::kMinCardWidth,
                   std::min(exam_metrics::kColumnWidth, m_scroll->viewport()->width() - exam_metrics::cardInset()));
    // Heights are asked of the cards rather than read from their geometry, because cards just
    // inserted have not been laid out yet.
    int builtHeight = 0;
    for (ExamQuestionCard *c : std::as_const(m_cards))
        builtHeight
            += (c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height()) + m_column->spacing();
    // With the bar at 400 and a viewport of 600, the target is 400 + 600 + 800 = 1800. If each
    // card takes 350 with its spacing, five reach 1750, so a sixth is built and the loop stops at
    // 2100.
    const int needed = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() + kBuildAheadPx;
    while (builtCount() < questionCount() && builtHeight < needed) {
        ExamQuestionCard *c = buildCard(builtCount());
        builtHeight
            += (c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height()) + m_column->spacing();
    }
}

void ExamTakeScreen::buildAll()
{
    // Continues from the cards that exist. An idle timer still running finds nothing left on its
    // next turn and removes itself.
    while (builtCount() < questionCount())
        buildCard(builtCount());
}

void ExamTakeScreen::resizeEvent(QResizeEvent *event)
{
    // A taller viewport shows more of the list, and a new width changes the card heights, so the
    // target is checked again.
    PageBackground::resizeEvent(event);
    buildMore();
}

void ExamTakeScreen::showEvent(QShowEvent *event)
{
    PageBackground::showEvent(event);
    buildMore();
}

void ExamTakeScreen::selectChoice(int questionIndex, int optionIndex)
{
    // The button's count is redrawn only if the run kept the choice; a refused one changes nothing
    // on screen.
    if (m_run->keep(questionIndex, {optionIndex, {}, {}}))
        refreshSubmitButton();
}

void ExamTakeScreen::setText(int questionIndex, const QString &fieldId, const QString &text)
{
    // No redraw here: the count in the submit button catches up on the next tick.
    m_run->keep(questionIndex, {std::nullopt, text, fieldId});
}

int ExamTakeScreen::answeredCount() const { return m_data->answeredCount(); }

QString ExamTakeScreen::clockText() const { return exam_data::clockText(m_countdown->remainingSeconds()); }

void ExamTakeScreen::onTick()
{
    // Each tick also renews the submit button, which is how typed text gets into its count of
    // answered questions.
    refreshClock();
    refreshSubmitButton();
}

void ExamTakeScreen::refreshClock()
{
    // Read once, so the digits and the choice of colours below describe the same moment.
    const qint64 remaining = m_countdown->remainingSeconds();
    m_clock->setText(exam_data::clockText(remaining));
    // Opaque light tints, so the chip reads the same on the bar in both themes.
    auto tint = [](QColor c, qreal share) {
        // Each channel is moved towards white, and the share says how much of the colour remains.
        // With a share of 0.12, a channel at 0.5 becomes 1 - 0.5 * 0.12 = 0.94, and one at 1 stays
        // at 1.
        return QColor::fromRgbF(1 - (1 - c.redF()) * share, 1 - (1 - c.greenF()) * share, 1 - (1 - c.blueF()) * share);
    };
    const NamedColors &colors = AppTheme::current().colors;
    const QColor primary = colors.timer;
    if (clockIsUrgent(remaining))
        m_clock->setColors(colors.timerUrgent, tint(colors.timerUrgentTint, 0.16));
    else
        m_clock->setColors(primary, tint(primary, 0.12));
}

void ExamTakeScreen::refreshSubmitButton()
{
    const AppLocalizations &texts = AppLocalizations::current();
    const bool submitting = m_run->isCompleting();
    const QString label = submitting
        ? texts.get(u"submitting")
        : texts.format(u"submit_exam_count",
                       {{u"answered", QString::number(answeredCount())}, {u"total", QString::number(questionCount())}});
    // This runs on every tick, so an unchanged label is left alone to avoid needless layout work
    // and accessibility updates.
    if (label != m_submit->text()) {
        m_submit->setText(label);
        m_submit->setAccessibleName(label);
    }
    // Off while a submission is being sent and after it has succeeded. After a failed one the run
    // is neither, so the button can be used again.
    m_submit->setEnabled(!submitting && !m_run->isFinished());
}

void ExamTakeScreen::retranslate()
{
    // Before the load, or for an attempt without a title, the bar shows the general word for an
    // exam.
    const std::optional<QString> &title = m_data->title();
    m_header->setTitle(title ? *title : AppLocalizations::current().get(u"exam"));
    for (ExamQuestionCard *c : std::as_const(m_cards))
        c->retranslate();
    refreshSubmitButton();
}

void ExamTakeScreen::requestSubmit() { startDetached(submit(false), this, QStringLiteral("Exam submission")); }

QCoro::Task<void> ExamTakeScreen::submit(bool automatic)
{
    // Both ways in pass this check, so a click and the clock running out cannot send the answers
    // twice.
    if (m_run->isCompleting() || m_run->isFinished())
        co_return;
    QPointer<ExamTakeScreen> self(this);
    const AppLocalizations &texts = AppLocalizations::current();
    if (!automatic) {
        // A second click while the question is open leaves the first dialog in place. This
        // coroutine ends, and the earlier one still waits for the answer.
        if (m_submitDialog && !m_submitDialog->isFinished())
            co_return;
        // With 10 questions and 7 answered the dialog warns of 3; at 0 it uses the wording for a
        // complete exam.
        const int unanswered = questionCount() - answeredCount();
        const QString body = unanswered < 1
            ? texts.get(u"confirm_submit_all")
            : texts.format(u"confirm_submit_unanswered", {{u"n", QString::number(unanswered)}});
        auto *dialog = new Dialog(this, texts.get(u"submit_exam_title"), body);
        const int keep = dialog->addAction(texts.get(u"keep_working"));
        const int ok = dialog->addAction(texts.get(u"submit"), Dialog::ActionKind::Filled);
        dialog->setCancelAction(keep);
        dialog->setDefaultAction(ok);
        m_submitDialog = dialog;
        dialog->open();
        const int answer = co_await dialog->result();
        // self comes first, because the screen may have gone while the dialog was open. Any result
        // other than the submit action counts as staying.
        if (!self || answer != ok)
            co_return;
        // The clock may have run out while the question was open: that submission is the one.
        if (m_run->isCompleting() || m_run->isFinished())
            co_return;
    } else if (m_submitDialog) {
        // Nothing left to confirm: the time is up and the answers are on their way.
        m_submitDialog->done(-1);
    }

    // Stopped before sending, so the time cannot run out during a submission started by hand.
    m_countdown->stop();
    // The task is started here but awaited only further down, so that the button can show the
    // submitting text and be disabled while the answers are on their way.
    QCoro::Task<bool> sending = m_run->complete();
    refreshSubmitButton();
    const bool sent = co_await std::move(sending);
    if (!self)
        co_return;
    if (sent) {
        openResults();
        co_return;
    }
    // The clock stays stopped where it was; the student can submit again by hand.
    refreshSubmitButton();
    Snackbar::show(this,
                   texts.get(u"submit_failed") + QStringLiteral(": ") + bidi::ownDirection(m_run->completionError()));
}

void ExamTakeScreen::openResults()
{
    // Reached after a successful submission and also from load, when the server says the attempt
    // is over. Open dialogs are closed with -1, so the coroutines waiting on them can end.
    m_countdown->stop();
    if (m_submitDialog)
        m_submitDialog->done(-1);
    if (m_leaveDialog)
        m_leaveDialog->done(-1);
    Router *router = provider<Router>();
    // The route is changed only if the exam is still the current one. If the student is elsewhere
    // by now, or there is no router, the results do not take over.
    if (router && router->current().name == RouteName::examTake)
        router->replace(routes::examResults(m_data->uuid()));
}

QCoro::Task<bool> ExamTakeScreen::confirmLeave()
{
    // A second request while the question is open is refused at once; the first dialog alone
    // decides.
    if (m_leaveDialog && !m_leaveDialog->isFinished())
        co_return false;
    QPointer<ExamTakeScreen> self(this);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *dialog = new Dialog(this, texts.get(u"leave_exam_title"), texts.get(u"leave_exam_desc"));
    const int stay = dialog->addAction(texts.get(u"stay"));
    const int leave = dialog->addAction(texts.get(u"leave"), Dialog::ActionKind::Filled);
    dialog->setCancelAction(stay);
    // Enter keeps the student in the exam; leaving takes a deliberate choice.
    dialog->setDefaultAction(stay);
    m_leaveDialog = dialog;
    dialog->open();
    const int answer = co_await dialog->result();
    // self is tested before m_run is read. Even a press on leave is refused once the run is
    // finished, because openResults then takes care of moving on.
    co_return self && !m_run->isFinished() && answer == leave;
}

void ExamTakeScreen::requestLeave() { startDetached(leave(), this, QStringLiteral("Leaving the exam")); }

QCoro::Task<void> ExamTakeScreen::leave()
{
    QPointer<ExamTakeScreen> self(this);
    const bool go = co_await confirmLeave();
    // go was worked out inside confirmLeave, so the screen is checked once more here before going
    // on.
    if (!go || !self)
        co_return;
    // The route may have changed while the dialog was open, and going back then would leave some
    // other screen.
    if (Router *router = provider<Router>(); router && router->current().name == RouteName::examTake)
        AppRouter::back(*router);
}
