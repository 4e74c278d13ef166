#include "features/planner/screens/assigned_test_screen.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/services/api_exception.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_colors.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/math_text.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"
#include "features/exams/providers/exam_data.h"
#include "features/exams/widgets/centered_column.h"
#include "features/planner/providers/plan_data.h"
#include "features/planner/widgets/weak_topics_review.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace exam_data;

namespace {
constexpr int kPerTopic = 5;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kDarkGreen = 0xFF388E3C;
constexpr QRgb kAmber = 0xFFFFA000;
constexpr QRgb kGrey = 0xFF9E9E9E;

// Fisher–Yates with the system's generator: every order equally likely.
void uniformShuffle(vjson::Array &list)
{
    for (std::size_t i = list.size(); i > 1; --i) {
        const std::size_t j = QRandomGenerator::global()->bounded(quint64(i));
        std::swap(list[i - 1], list[j]);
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

const vjson::Object &asObject(const vjson::Value &v)
{
    static const vjson::Object empty;
    return v.is_object() ? v.get_object() : empty;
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
      m_stack(new QStackedLayout),
      m_title(QStringLiteral("Assigned test"))
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    // Leaving sends nothing: the plan item simply stays not completed.
    connect(m_header, &AppBar::leadingClicked, this, &AssignedTestScreen::close);
    page->addWidget(m_header);
    page->addLayout(m_stack, 1);
    redraw();
    startDetached(start(), this, QStringLiteral("Starting an assigned test"));
}

void AssignedTestScreen::close()
{
    if (Router *router = provider<Router>())
        AppRouter::back(*router);
}

QCoro::Task<void> AssignedTestScreen::start()
{
    QPointer<AssignedTestScreen> self(this);
    const AppLocalizations &texts = AppLocalizations::current();
    try {
        const vjson::Value answer = co_await apiService().post(AppConfig::planningStudentTestStartUrl(m_planItemId),
                                                               vjson::Value(vjson::Object()));
        if (!self)
            co_return;
        const vjson::Object &top = asObject(answer);
        const QString title = text(top, "title");
        m_title = title.isEmpty() ? texts.get(u"assigned_test") : title;
        const QList<qint64> topics = plan_data::topicIds(top);
        if (topics.isEmpty())
            throw ApiException(texts.get(u"assignment_no_topics"));
        vjson::Array gathered;
        for (qint64 topic : topics) {
            try {
                const vjson::Value pool = co_await apiService().get(AppConfig::nodeQuestionsUrl(topic, kPerTopic));
                if (!self)
                    co_return;
                const vjson::Object &data = objectAt(asObject(pool), "data");
                const vjson::Value *questions = vjson::find(data, "questions");
                if (!questions || !questions->is_array())
                    continue;
                const vjson::Value *session = vjson::find(data, "test_session_id");
                for (const vjson::Value &q : questions->get_array()) {
                    vjson::Value copy = q;
                    if (copy.is_object())
                        copy.get_object()["_session_id"] = session ? *session : vjson::Value(nullptr);
                    gathered.push_back(std::move(copy));
                }
            } catch (const std::exception &) {
                if (!self)
                    co_return;
                // A topic whose pool cannot be read adds nothing; the others still make a test.
            }
        }
        if (gathered.empty())
            throw ApiException(texts.get(u"no_questions_available"));
        shuffleFn()(gathered);
        m_questions = std::move(gathered);
        m_isLoading = false;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = errorText(e);
        m_isLoading = false;
    }
    redraw();
}

void AssignedTestScreen::chooseOption(int index)
{
    if (m_isAnswered || m_isChecking || m_currentIndex >= int(m_questions.size()))
        return;
    const vjson::Array options = arrayAt(asObject(m_questions[std::size_t(m_currentIndex)]), "answers", false);
    if (index < 0 || std::size_t(index) >= options.size())
        return;
    m_selected = index;
    redraw();
}

void AssignedTestScreen::pressPrimary()
{
    if (m_isChecking || m_isLoading || m_isFinished || !m_error.isEmpty())
        return;
    if (m_isAnswered)
        next();
    else
        startDetached(submitAnswer(), this, QStringLiteral("Checking an answer"));
}

QCoro::Task<void> AssignedTestScreen::submitAnswer()
{
    if (!m_selected || m_isAnswered || m_isChecking || m_currentIndex >= int(m_questions.size()))
        co_return;
    const vjson::Object question = asObject(m_questions[std::size_t(m_currentIndex)]);
    const vjson::Array options = arrayAt(question, "answers", false);
    if (std::size_t(*m_selected) >= options.size())
        co_return;
    const vjson::Object &option = asObject(options[std::size_t(*m_selected)]);
    QPointer<AssignedTestScreen> self(this);
    m_isChecking = true;
    redraw();
    const std::optional<qint64> questionId = integer(question, "question_id");
    vjson::Object body;
    const vjson::Value *answerId = option.if_contains("answer_id");
    const vjson::Value *answerText = option.if_contains("answer_text");
    const vjson::Value *session = question.if_contains("_session_id");
    body["selected_answer_id"] = answerId ? *answerId : vjson::Value(nullptr);
    body["answer_text"] = answerText ? *answerText : vjson::Value(nullptr);
    body["test_session_id"] = session ? *session : vjson::Value(nullptr);
    body["response_time_seconds"] = 0;
    try {
        const vjson::Value answer = co_await apiService().post(AppConfig::questionAnswerUrl(questionId.value_or(0)),
                                                               vjson::Value(std::move(body)));
        if (!self)
            co_return;
        const vjson::Object &data = objectAt(asObject(answer), "data");
        m_isAnswered = true;
        m_isCorrect = vjson::isTrue(data, "is_correct");
        m_correctAnswer = text(data, "correct_answer");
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
                       AppLocalizations::current().get(u"answer_check_error") + QStringLiteral(": ") + errorText(e));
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
    m_isLoading = true;
    redraw();
    vjson::Object body;
    body["correct"] = m_correctCount;
    body["total"] = qint64(m_questions.size());
    try {
        const vjson::Value answer = co_await apiService().post(AppConfig::planningStudentTestCompleteUrl(m_planItemId),
                                                               vjson::Value(std::move(body)));
        if (!self)
            co_return;
        const vjson::Value *score = answer.is_object() ? vjson::find(answer.get_object(), "score_percent") : nullptr;
        bool ok = false;
        const double d = score ? vjson::textForm(*score).toDouble(&ok) : 0;
        m_scorePercent = ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
        m_isFinished = true;
        m_isLoading = false;
        redraw();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = errorText(e);
        m_isLoading = false;
        redraw();
        co_return;
    }
    const QList<qint64> wrong = m_wrong;
    co_await reviewFn()(this, wrong);
}

QString AssignedTestScreen::verdictText() const { return m_verdict ? m_verdict->text() : QString(); }
QString AssignedTestScreen::resultScoreText() const { return m_resultScore ? m_resultScore->text() : QString(); }

void AssignedTestScreen::redraw()
{
    m_header->setTitle(m_title);
    m_primary = nullptr;
    m_verdict = nullptr;
    m_resultScore = nullptr;
    if (m_body) {
        m_stack->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    if (m_isLoading) {
        m_body = new LoadingState;
    } else if (!m_error.isEmpty()) {
        buildError();
    } else if (m_isFinished) {
        buildResult();
    } else {
        buildQuestion();
    }
    m_stack->addWidget(m_body);
    m_stack->setCurrentWidget(m_body);
    Q_EMIT stateChanged();
}

void AssignedTestScreen::buildError()
{
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    auto *icon = new IconLabel(QStringLiteral("error_outline"), 56);
    icon->setColor(QColor::fromRgba(kRed));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *message = wrapped(&TextStyles::bodyLarge, m_error);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    auto *back = new FilledButton(AppLocalizations::current().get(u"back_to_planner"));
    connect(back, &QAbstractButton::clicked, this, &AssignedTestScreen::close);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(2);
    m_primary = back;
}

void AssignedTestScreen::buildResult()
{
    const int total = int(m_questions.size());
    const double score = m_scorePercent ? *m_scorePercent : total ? double(m_correctCount) / total * 100.0 : 0.0;
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    const bool good = score >= 60;
    auto *icon = new IconLabel(good ? QStringLiteral("emoji_events") : QStringLiteral("sentiment_neutral"), 72);
    icon->setColor(QColor::fromRgba(good ? kAmber : kGrey));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_resultScore = wrapped(&TextStyles::displayMedium, QString::number(qint64(std::round(score))) + u'%');
    m_resultScore->setAlignment(Qt::AlignCenter);
    column->addWidget(m_resultScore);
    auto *count = wrapped(&TextStyles::titleMedium,
                          QString::number(m_correctCount) + QStringLiteral(" of ") + QString::number(total)
                              + QStringLiteral(" correct"));
    count->setAlignment(Qt::AlignCenter);
    column->addWidget(count);
    auto *note = wrapped(&TextStyles::bodyMedium, QStringLiteral("Your teacher can now see this result."));
    note->setAlignment(Qt::AlignCenter);
    note->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(note);
    auto *back = new FilledButton(AppLocalizations::current().get(u"back_to_planner"));
    connect(back, &QAbstractButton::clicked, this, &AssignedTestScreen::close);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(2);
    m_primary = back;
}

void AssignedTestScreen::buildQuestion()
{
    auto *scroll = new QScrollArea;
    QVBoxLayout *column = installCenteredColumn(scroll, 720);
    column->setSpacing(12);
    m_body = scroll;
    const int total = int(m_questions.size());
    const vjson::Object &question = asObject(m_questions[std::size_t(m_currentIndex)]);
    auto *progress = new LinearProgress;
    progress->setValue(total ? double(m_currentIndex + 1) / total : 0);
    column->addWidget(progress);
    auto *counter = wrapped(&TextStyles::labelMedium,
                            QStringLiteral("Question ") + QString::number(m_currentIndex + 1) + QStringLiteral(" of ")
                                + QString::number(total));
    counter->setPaletteColor(&ThemePalette::mutedText);
    column->addWidget(counter);
    auto *questionText = new MathText(text(question, "question_text"));
    questionText->setTextStyle(AppTheme::current().text.titleMedium.font(), AppTheme::current().text.titleMedium.color);
    column->addWidget(questionText);

    const vjson::Array options = arrayAt(question, "answers", false);
    int index = 0;
    for (const vjson::Value &v : options) {
        const vjson::Object &option = asObject(v);
        const bool chosen = m_selected == index;
        auto *card = new Card;
        card->setOuterMargins(QMargins(0, 0, 0, 0));
        card->setClickable(!m_isAnswered && !m_isChecking);
        if (m_isAnswered && chosen)
            card->setBackground(m_isCorrect ? AppColors::withAlpha(QColor::fromRgba(kGreen), 0.15)
                                            : AppColors::withAlpha(QColor::fromRgba(kRed), 0.12));
        auto *row = new QHBoxLayout(card);
        row->setSpacing(12);
        auto *mark = new IconLabel(
            chosen ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"), 22);
        if (chosen)
            mark->setPaletteColor(&ThemePalette::primary);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        const QString optionText = text(option, "answer_text");
        auto *label = new MathText(optionText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        row->addWidget(label, 1);
        card->setAccessibleName(label->text());
        connect(card, &Card::clicked, this, [this, index] { chooseOption(index); });
        column->addWidget(card);
        ++index;
    }

    if (m_isAnswered) {
        auto *verdictRow = new QHBoxLayout;
        auto *icon = new IconLabel(m_isCorrect ? QStringLiteral("check_circle") : QStringLiteral("cancel"), 24);
        icon->setColor(QColor::fromRgba(m_isCorrect ? kGreen : kRed));
        verdictRow->addWidget(icon);
        m_verdict = wrapped(&TextStyles::titleMedium,
                            m_isCorrect ? QStringLiteral("Correct!") : QStringLiteral("Not quite."));
        verdictRow->addWidget(m_verdict, 1);
        column->addLayout(verdictRow);
        if (!m_isCorrect && !m_correctAnswer.isEmpty()) {
            auto *answer = wrapped(&TextStyles::bodyMedium, QStringLiteral("Correct answer: ") + m_correctAnswer);
            answer->setColorOverride(QColor::fromRgba(kDarkGreen));
            column->addWidget(answer);
        }
    }

    auto *button = new FilledButton;
    if (m_isChecking) {
        button->setText(QStringLiteral("Checking…"));
        button->setEnabled(false);
    } else if (m_isAnswered) {
        button->setText(m_currentIndex + 1 < total ? QStringLiteral("Next question") : QStringLiteral("Finish test"));
    } else {
        button->setText(QStringLiteral("Check answer"));
        button->setEnabled(m_selected.has_value());
    }
    button->setAccessibleName(button->text());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, &AssignedTestScreen::pressPrimary);
    column->addSpacing(8);
    column->addWidget(button);
    column->addStretch(1);
    m_primary = button;
}
