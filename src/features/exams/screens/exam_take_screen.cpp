#include "features/exams/screens/exam_take_screen.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/dialog.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"
#include "features/exams/providers/exam_countdown.h"
#include "features/exams/widgets/centered_column.h"
#include "features/exams/widgets/exam_question_card.h"
#include "features/exams/widgets/pill_chip.h"
#include "features/settings/providers/settings_provider.h"

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace exam_data;

namespace {
// Cards are built this far below the visible part of the list, then the rest a few per turn of
// the event loop once the first frame is up.
constexpr int kBuildAheadPx = 800;
constexpr int kIdleChunk = 6;
constexpr QRgb kUrgentText = 0xFFD32F2F;
constexpr QRgb kUrgentTint = 0xFFF44336;
} // namespace

ExamTakeScreen::ExamTakeScreen(QString uuid, QWidget *parent)
    : PageBackground(parent),
      m_uuid(std::move(uuid)),
      m_header(new AppBar),
      m_clock(new PillChip),
      m_stack(new QStackedLayout),
      m_errorLabel(new StyledLabel(&TextStyles::bodyLarge)),
      m_scroll(new QScrollArea),
      m_submit(new FilledButton),
      m_countdown(new ExamCountdown(this))
{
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
    page->addLayout(m_stack, 1);

    m_stack->addWidget(new LoadingState);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setContentsMargins(24, 24, 24, 24);
    m_stack->addWidget(m_errorLabel);
    m_column = installCenteredColumn(m_scroll, 760);
    m_submit->setIconName(QStringLiteral("send"));
    m_column->addSpacing(8);
    m_column->addWidget(m_submit);
    m_column->addStretch(1);
    m_stack->addWidget(m_scroll);
    connect(m_submit, &QAbstractButton::clicked, this, &ExamTakeScreen::requestSubmit);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ExamTakeScreen::buildMore);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ExamTakeScreen::requestLeave);

    connect(m_countdown, &ExamCountdown::remainingChanged, this, &ExamTakeScreen::onTick);
    connect(m_countdown, &ExamCountdown::expired, this,
            [this] { startDetached(submit(true), this, QStringLiteral("Automatic exam submission")); });
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &ExamTakeScreen::refreshClock);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &ExamTakeScreen::retranslate);

    retranslate();
    showState();
    startDetached(load(), this, QStringLiteral("Loading the exam"));
}

ExamTakeScreen::ExamTakeScreen(QString uuid, vjson::Object decodedData, QWidget *parent)
    : ExamTakeScreen(QString(), parent)
{
    m_uuid = std::move(uuid);
    applyLoaded(std::move(decodedData));
}

ExamTakeScreen::~ExamTakeScreen() = default;

QCoro::Task<void> ExamTakeScreen::load()
{
    if (m_uuid.isEmpty())
        co_return; // shown from decoded data
    QPointer<ExamTakeScreen> self(this);
    try {
        const vjson::Value answer = co_await apiService().get(AppConfig::examAttemptUrl(m_uuid));
        if (!self)
            co_return;
        const vjson::Object &data = dataOf(answer);
        if (text(objectAt(data, "attempt"), "status") != u"in_progress") {
            openResults();
            co_return;
        }
        applyLoaded(data);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = errorText(e);
        m_isLoading = false;
        showState();
    }
}

void ExamTakeScreen::applyLoaded(vjson::Object data)
{
    // Reads that can fail come first, so a bad answer changes nothing.
    vjson::Array questions = arrayAt(data, "questions", true);
    const vjson::Array stored = arrayAt(data, "answers", true);
    m_answers.restore(stored);
    m_attempt = objectAt(data, "attempt");
    m_questions = std::move(questions);
    for (const vjson::Value &q : m_questions) {
        if (!q.is_object())
            continue;
        if (const vjson::Value *id = vjson::find(q.get_object(), "question_id"))
            m_questionIds.insert(vjson::textForm(*id));
    }
    const qint64 remaining = remainingSeconds(m_attempt, QDateTime::currentDateTime());
    m_loadedAtMs = m_countdown->now();
    m_isLoading = false;
    retranslate();
    showState();
    buildMore();
    m_countdown->start(remaining);
    refreshClock();
    refreshSubmitButton();
    // The rest of the cards, a few at a time, so that keyboard users can reach every question.
    auto *idle = new QTimer(this);
    idle->setInterval(0);
    connect(idle, &QTimer::timeout, this, [this, idle] {
        const int target = std::min(int(m_questions.size()), builtCount() + kIdleChunk);
        while (builtCount() < target)
            buildCard(builtCount());
        if (builtCount() >= int(m_questions.size()))
            idle->deleteLater();
    });
    idle->start();
}

void ExamTakeScreen::showState()
{
    m_clock->setVisible(!m_isLoading && m_error.isEmpty());
    if (m_isLoading) {
        m_stack->setCurrentIndex(0);
    } else if (!m_error.isEmpty()) {
        m_errorLabel->setText(m_error);
        m_stack->setCurrentIndex(1);
    } else {
        m_stack->setCurrentIndex(2);
    }
}

ExamQuestionCard *ExamTakeScreen::card(int index) const
{
    return index >= 0 && index < m_cards.size() ? m_cards[index] : nullptr;
}

ExamQuestionCard *ExamTakeScreen::buildCard(int index)
{
    const vjson::Value &q = m_questions[std::size_t(index)];
    static const vjson::Object empty;
    auto *c = new ExamQuestionCard(q.is_object() ? q.get_object() : empty, index + 1, m_answers);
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
    if (m_isLoading || !m_error.isEmpty())
        return;
    const int width = std::max(200, std::min(760, m_scroll->viewport()->width() - 32));
    int builtHeight = 0;
    for (ExamQuestionCard *c : std::as_const(m_cards))
        builtHeight
            += (c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height()) + m_column->spacing();
    const int needed = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() + kBuildAheadPx;
    while (builtCount() < int(m_questions.size()) && builtHeight < needed) {
        ExamQuestionCard *c = buildCard(builtCount());
        builtHeight
            += (c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height()) + m_column->spacing();
    }
}

void ExamTakeScreen::buildAll()
{
    while (builtCount() < int(m_questions.size()))
        buildCard(builtCount());
}

void ExamTakeScreen::resizeEvent(QResizeEvent *event)
{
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
    if (questionIndex < 0 || questionIndex >= int(m_questions.size())
        || !m_questions[std::size_t(questionIndex)].is_object())
        return;
    const vjson::Object &q = m_questions[std::size_t(questionIndex)].get_object();
    const vjson::Array options = arrayAt(q, "answers", false);
    if (optionIndex < 0 || std::size_t(optionIndex) >= options.size() || !options[std::size_t(optionIndex)].is_object())
        return;
    const vjson::Object &option = options[std::size_t(optionIndex)].get_object();
    const vjson::Value *qid = q.if_contains("question_id");
    const vjson::Value questionId = qid ? *qid : vjson::Value(nullptr);
    const vjson::Value *text = option.if_contains("answer_text");
    const vjson::Value *id = option.if_contains("answer_id");
    m_answers.put(answerKey(questionId, nullptr),
                  {questionId, nullptr, text ? *text : vjson::Value(nullptr), id ? *id : vjson::Value(nullptr)});
    refreshSubmitButton();
}

void ExamTakeScreen::setText(int questionIndex, const QString &fieldId, const QString &text)
{
    if (questionIndex < 0 || questionIndex >= int(m_questions.size())
        || !m_questions[std::size_t(questionIndex)].is_object())
        return;
    const vjson::Object &q = m_questions[std::size_t(questionIndex)].get_object();
    const vjson::Value *qid = q.if_contains("question_id");
    const vjson::Value questionId = qid ? *qid : vjson::Value(nullptr);
    const vjson::Value field = fieldId.isEmpty() ? vjson::Value(nullptr) : vjson::Value(vjson::fromQString(fieldId));
    // No redraw here: the count in the submit button catches up on the next tick.
    m_answers.put(answerKey(questionId, &field), {questionId, field, vjson::Value(vjson::fromQString(text)), nullptr});
}

int ExamTakeScreen::answeredCount() const { return m_answers.answeredCount(&m_questionIds); }

QString ExamTakeScreen::clockText() const { return exam_data::clockText(m_countdown->remainingSeconds()); }

void ExamTakeScreen::onTick()
{
    refreshClock();
    refreshSubmitButton();
}

void ExamTakeScreen::refreshClock()
{
    const qint64 remaining = m_countdown->remainingSeconds();
    m_clock->setText(exam_data::clockText(remaining));
    // Opaque light tints, so the chip reads the same on the bar in both themes.
    auto tint = [](QColor c, qreal share) {
        return QColor::fromRgbF(1 - (1 - c.redF()) * share, 1 - (1 - c.greenF()) * share, 1 - (1 - c.blueF()) * share);
    };
    const QColor primary = AppColors::brand;
    if (clockIsUrgent(remaining))
        m_clock->setColors(QColor::fromRgba(kUrgentText), tint(QColor::fromRgba(kUrgentTint), 0.16));
    else
        m_clock->setColors(primary, tint(primary, 0.12));
}

void ExamTakeScreen::refreshSubmitButton()
{
    const AppLocalizations &texts = AppLocalizations::current();
    const QString label = m_isSubmitting ? texts.get(u"submitting")
                                         : texts.format(u"submit_exam_count",
                                                        {{u"answered", QString::number(answeredCount())},
                                                         {u"total", QString::number(m_questions.size())}});
    if (label != m_submit->text()) {
        m_submit->setText(label);
        m_submit->setAccessibleName(label);
    }
    m_submit->setEnabled(!m_isSubmitting && !m_submitted);
}

void ExamTakeScreen::retranslate()
{
    const vjson::Value *title = vjson::find(m_attempt, "exam_title");
    m_header->setTitle(title ? vjson::textForm(*title) : AppLocalizations::current().get(u"exam"));
    for (ExamQuestionCard *c : std::as_const(m_cards))
        c->retranslate();
    refreshSubmitButton();
}

void ExamTakeScreen::requestSubmit() { startDetached(submit(false), this, QStringLiteral("Exam submission")); }

QCoro::Task<void> ExamTakeScreen::submit(bool automatic)
{
    if (m_isSubmitting || m_submitted)
        co_return;
    QPointer<ExamTakeScreen> self(this);
    const AppLocalizations &texts = AppLocalizations::current();
    if (!automatic) {
        if (m_submitDialog && !m_submitDialog->isFinished())
            co_return;
        const int unanswered = int(m_questions.size()) - answeredCount();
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
        if (!self || answer != ok)
            co_return;
        // The clock may have run out while the question was open: that submission is the one.
        if (m_isSubmitting || m_submitted)
            co_return;
    } else if (m_submitDialog) {
        // Nothing left to confirm: the time is up and the answers are on their way.
        m_submitDialog->done(-1);
    }

    m_isSubmitting = true;
    m_countdown->stop();
    refreshSubmitButton();
    vjson::Object body;
    body["answers"] = m_answers.toJson();
    if (m_loadedAtMs >= 0)
        body["time_spent_seconds"] = std::max<qint64>(0, (m_countdown->now() - m_loadedAtMs) / 1000);
    else
        body["time_spent_seconds"] = nullptr;
    try {
        co_await apiService().post(AppConfig::examSubmitUrl(m_uuid), vjson::Value(std::move(body)));
        if (!self)
            co_return;
        m_submitted = true;
        m_isSubmitting = false;
        openResults();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The clock stays stopped where it was; the student can submit again by hand.
        m_isSubmitting = false;
        refreshSubmitButton();
        Snackbar::show(this, texts.get(u"submit_failed") + QStringLiteral(": ") + errorText(e));
    }
}

void ExamTakeScreen::openResults()
{
    m_countdown->stop();
    if (m_submitDialog)
        m_submitDialog->done(-1);
    if (m_leaveDialog)
        m_leaveDialog->done(-1);
    Router *router = provider<Router>();
    if (router && router->current().name == RouteName::examTake)
        router->replace(routes::examResults(m_uuid));
}

QCoro::Task<bool> ExamTakeScreen::confirmLeave()
{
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
    co_return self && !m_submitted && answer == leave;
}

void ExamTakeScreen::requestLeave() { startDetached(leave(), this, QStringLiteral("Leaving the exam")); }

QCoro::Task<void> ExamTakeScreen::leave()
{
    QPointer<ExamTakeScreen> self(this);
    const bool go = co_await confirmLeave();
    if (!go || !self)
        co_return;
    if (Router *router = provider<Router>(); router && router->current().name == RouteName::examTake)
        AppRouter::back(*router);
}
