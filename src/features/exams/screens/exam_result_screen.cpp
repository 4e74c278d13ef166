#include "features/exams/screens/exam_result_screen.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/math_text.h"
#include "core/widgets/styled_label.h"
#include "features/exams/providers/exam_data.h"
#include "features/exams/widgets/centered_column.h"
#include "features/settings/providers/settings_provider.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace exam_data;

namespace {
constexpr QRgb kAmber = 0xFFFFA000;
constexpr QRgb kGrey = 0xFF9E9E9E;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kDarkGreen = 0xFF388E3C;

// A plain-text label that wraps.
StyledLabel *label(StyledLabel::Role role, const QString &text)
{
    auto *l = new StyledLabel(role, text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The AI's feedback: a rounded box lightly tinted with the primary colour.
class TintBox : public QWidget {
public:
    explicit TintBox(QWidget *content)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(12, 10, 12, 10);
        l->addWidget(content);
        connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(AppTheme::current().palette.primary, 0.08));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};
} // namespace

ExamResultScreen::ExamResultScreen(QString uuid, QWidget *parent)
    : PageBackground(parent),
      m_uuid(std::move(uuid)),
      m_header(new AppBar),
      m_stack(new QStackedLayout),
      m_errorLabel(new StyledLabel(&TextStyles::bodyLarge)),
      m_scroll(new QScrollArea)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    connect(m_header, &AppBar::leadingClicked, this, [] {
        if (Router *router = provider<Router>())
            AppRouter::back(*router);
    });
    QAbstractButton *refresh
        = m_header->addAction(QStringLiteral("refresh"), AppLocalizations::current().get(u"refresh_text"));
    connect(refresh, &QAbstractButton::clicked, this, &ExamResultScreen::reload);
    page->addWidget(m_header);
    page->addLayout(m_stack, 1);
    m_stack->addWidget(new LoadingState);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setContentsMargins(24, 24, 24, 24);
    m_stack->addWidget(m_errorLabel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_scroll);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, [this, refresh] {
            refresh->setToolTip(AppLocalizations::current().get(u"refresh_text"));
            refresh->setAccessibleName(refresh->toolTip());
            rebuild();
        });
    rebuild();
    reload();
}

void ExamResultScreen::reload() { startDetached(load(), this, QStringLiteral("Loading exam results")); }

QCoro::Task<void> ExamResultScreen::load()
{
    const quint64 ticket = ++m_loadTicket;
    QPointer<ExamResultScreen> self(this);
    m_isLoading = true;
    m_error.clear();
    showState();
    try {
        const vjson::Value answer = co_await apiService().get(AppConfig::examResultsUrl(m_uuid));
        if (!self || ticket != m_loadTicket)
            co_return;
        const vjson::Object &data = dataOf(answer);
        const vjson::Value *attempt = vjson::find(data, "attempt");
        if (attempt && !attempt->is_object())
            throw vjson::JsonError(std::string("\"attempt\" must be a map, got ") + vjson::typeName(*attempt));
        vjson::Array items = arrayAt(data, "items", true);
        m_attempt = attempt ? attempt->get_object() : vjson::Object();
        m_items = std::move(items);
        m_isLoading = false;
        rebuild();
    } catch (const std::exception &e) {
        if (!self || ticket != m_loadTicket)
            co_return;
        m_error = errorText(e);
        m_isLoading = false;
    }
    showState();
    Q_EMIT loaded();
}

bool ExamResultScreen::isBeingGraded() const { return exam_data::isBeingGraded(m_attempt); }

QString ExamResultScreen::scoreText() const { return m_score ? m_score->text() : QString(); }
QString ExamResultScreen::verdictText() const { return m_verdict ? m_verdict->text() : QString(); }

void ExamResultScreen::showState()
{
    if (m_isLoading) {
        m_stack->setCurrentIndex(0);
    } else if (!m_error.isEmpty()) {
        m_errorLabel->setText(m_error);
        m_stack->setCurrentIndex(1);
    } else {
        m_stack->setCurrentIndex(2);
    }
}

void ExamResultScreen::rebuild()
{
    const AppLocalizations &texts = AppLocalizations::current();
    const vjson::Value *title = vjson::find(m_attempt, "exam_title");
    m_header->setTitle(title ? vjson::textForm(*title) : texts.get(u"exam_results_title"));

    const int scrollValue = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    QVBoxLayout *column = installCenteredColumn(m_scroll, 760);
    m_contentHost = m_scroll->widget();
    m_score = nullptr;
    m_verdict = nullptr;
    m_shownItems = 0;

    // Header card.
    auto *header = new Card;
    header->setOuterMargins(QMargins(0, 0, 0, 0));
    auto *h = new QVBoxLayout(header);
    h->setSpacing(8);
    h->setAlignment(Qt::AlignHCenter);
    if (isBeingGraded()) {
        auto *icon = new IconLabel(QStringLiteral("hourglass_top"), 48);
        icon->setColor(QColor::fromRgba(kOrange));
        h->addWidget(icon, 0, Qt::AlignHCenter);
        auto *t = label(&TextStyles::titleLarge, texts.get(u"grading_in_progress"));
        t->setAlignment(Qt::AlignCenter);
        h->addWidget(t);
        auto *d = label(&TextStyles::bodyMedium, texts.get(u"grading_in_progress_desc"));
        d->setAlignment(Qt::AlignCenter);
        d->setPaletteColor(&ThemePalette::mutedText);
        h->addWidget(d);
        m_verdict = t;
        column->insertWidget(0, header);
        column->addStretch(1);
        m_scroll->verticalScrollBar()->setValue(scrollValue);
        return;
    }
    const bool passed = isTrueOrOne(vjson::find(m_attempt, "passed"));
    auto *icon = new IconLabel(passed ? QStringLiteral("emoji_events") : QStringLiteral("sentiment_neutral"), 56);
    icon->setColor(QColor::fromRgba(passed ? kAmber : kGrey));
    h->addWidget(icon, 0, Qt::AlignHCenter);
    m_score = label(&TextStyles::displaySmall,
                    QString::number(roundedPercent(vjson::find(m_attempt, "score_percent"))) + u'%');
    m_score->setAlignment(Qt::AlignCenter);
    h->addWidget(m_score);
    m_verdict = label(&TextStyles::titleMedium,
                      inserted(vjson::find(m_attempt, "correct_count")) + QStringLiteral(" of ")
                          + inserted(vjson::find(m_attempt, "total_questions")) + QStringLiteral(" correct · ")
                          + (passed ? QStringLiteral("PASSED") : QStringLiteral("NOT PASSED")));
    m_verdict->setAlignment(Qt::AlignCenter);
    m_verdict->setColorOverride(QColor::fromRgba(passed ? kGreen : kRed));
    h->addWidget(m_verdict);
    column->insertWidget(0, header);

    int number = 0;
    for (const vjson::Value &v : m_items) {
        ++number;
        static const vjson::Object empty;
        const vjson::Object &item = v.is_object() ? v.get_object() : empty;
        const vjson::Object &feedback = objectAt(item, "feedback");
        const bool correct = isTrueOrOne(vjson::find(feedback, "is_correct"));
        auto *card = new Card;
        card->setOuterMargins(QMargins(0, 0, 0, 0));
        auto *c = new QVBoxLayout(card);
        c->setSpacing(8);
        auto *row = new QHBoxLayout;
        auto *mark = new IconLabel(correct ? QStringLiteral("check_circle") : QStringLiteral("close"), 22);
        mark->setColor(QColor::fromRgba(correct ? kGreen : kRed));
        mark->setAccessibleName(correct ? QStringLiteral("Correct") : QStringLiteral("Incorrect"));
        row->addWidget(mark);
        row->addWidget(
            label(&TextStyles::titleSmall, texts.format(u"question_number", {{u"n", QString::number(number)}})), 1);
        if (const vjson::Value *score = vjson::find(feedback, "score")) {
            auto *s = label(&TextStyles::labelSmall, vjson::textForm(*score));
            s->setPaletteColor(&ThemePalette::mutedText);
            row->addWidget(s);
        }
        c->addLayout(row);
        const vjson::Object &question = objectAt(item, "question");
        auto *qt = new MathText(text(question, "question_text"));
        qt->setTextStyle(AppTheme::current().text.bodyLarge.font(), AppTheme::current().text.bodyLarge.color);
        c->addWidget(qt);
        if (const QString mine = studentAnswerText(item); !mine.isEmpty()) {
            auto *l = label(&TextStyles::bodyMedium, texts.get(u"your_answer") + QStringLiteral(": ") + mine);
            QFont f = l->font();
            f.setWeight(QFont::DemiBold);
            l->setFont(f);
            c->addWidget(l);
        }
        if (const QString model = text(feedback, "model_answer"); !model.isEmpty()) {
            auto *l = label(&TextStyles::bodyMedium, texts.get(u"model_answer") + QStringLiteral(": ") + model);
            l->setColorOverride(QColor::fromRgba(kDarkGreen));
            c->addWidget(l);
        }
        if (const QString ai = text(feedback, "ai_feedback"); !ai.isEmpty())
            c->addWidget(new TintBox(label(&TextStyles::bodyMedium, ai)));
        column->insertWidget(column->count(), card);
        ++m_shownItems;
    }
    column->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrollValue);
}
