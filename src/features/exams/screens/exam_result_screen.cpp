/*
 * Fetches the result of one attempt and draws it as a column of cards. reload starts the coroutine
 * load, which waits for m_data and then has rebuild make the whole content afresh from
 * m_data->result(). Nothing is patched in place, so a language change goes through rebuild as
 * well. The state view follows m_data's load state on its own. rebuild also resets m_score,
 * m_verdict and m_shownItems, so the accessors that read them describe the content built last.
 */
#include "features/exams/screens/exam_result_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/math_text.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "features/exams/providers/exams_provider.h"
#include "features/exams/widgets/exam_metrics.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace exam_answers;

namespace {

// A plain-text label that wraps.
StyledLabel *label(StyledLabel::Role role, const QString &text)
{
    // Without the plain format a label guesses whether its text is rich text, and an answer that
    // contains something like <b> would lose those characters and turn bold.
    auto *l = new StyledLabel(role, text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The AI's feedback: a rounded box lightly tinted with the primary colour.
class TintBox : public QWidget {
public:
    // The layout puts the content inside the padding, and the box paints only its own background
    // behind it.
    explicit TintBox(QWidget *content)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(exam_metrics::feedbackPadding());
        l->addWidget(content);
        // The colour is read from the current theme inside paintEvent, so a repaint is enough to
        // follow a theme change; no colour is stored here.
        connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(AppTheme::current().palette.primary, exam_metrics::kFeedbackTint));
        p.drawRoundedRect(QRectF(rect()), exam_metrics::feedbackRadius(), exam_metrics::feedbackRadius());
    }
};
} // namespace

ExamResultScreen::ExamResultScreen(QString uuid, QWidget *parent)
    : PageBackground(parent),
      m_data(new ExamResultData(std::move(uuid), this)),
      m_header(new AppBar),
      m_view(new StateView),
      m_scroll(new QScrollArea)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    QAbstractButton *refresh
        = m_header->addAction(QStringLiteral("refresh"), AppLocalizations::current().get(u"refresh_text"));
    connect(refresh, &QAbstractButton::clicked, this, &ExamResultScreen::reload);
    page->addWidget(m_header);
    page->addWidget(m_view, 1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_view->setContent(m_scroll);
    // The view keeps following this load state, which lives in m_data. Both belong to the screen,
    // so later reloads need no new binding.
    m_view->bind(&m_data->loadState());
    connect(m_view, &StateView::reloadRequested, this, &ExamResultScreen::reload);
    // Without a settings provider the screen still works, but its texts stay in the language they
    // were built in.
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, [this, refresh] {
            // The button was given its text once in the constructor and is not part of what
            // rebuild makes, so its tooltip and accessible name are renewed here.
            refresh->setToolTip(AppLocalizations::current().get(u"refresh_text"));
            refresh->setAccessibleName(refresh->toolTip());
            rebuild();
        });
    // The first rebuild works on the result m_data holds before any load, so the title and content
    // host exist while the request is still running.
    rebuild();
    reload();
}

void ExamResultScreen::reload() { startDetached(load(), this, QStringLiteral("Loading exam results")); }

QCoro::Task<void> ExamResultScreen::load()
{
    // The screen can be destroyed while the coroutine waits. The guarded pointer turns null then,
    // and it is tested before any member is touched.
    QPointer<ExamResultScreen> self(this);
    auto load = m_data->load();
    const bool latest = co_await std::move(load);
    // A load that does not report itself as the latest ends here without rebuilding or signalling,
    // so after two quick refreshes an overtaken load cannot redraw the screen.
    if (!self || !latest)
        co_return;
    // After a failure the cards from an earlier load are left as they are, and the state view
    // reports the error.
    if (m_data->loadState().phase() != LoadState::Phase::failed)
        rebuild();
    // Emitted when the latest load has ended, failed or not. Receivers have to check error() to
    // tell the two apart.
    Q_EMIT loaded();
}

bool ExamResultScreen::isLoading() const
{
    // Idle counts as loading, so a screen whose request has not begun is not mistaken for one that
    // has its result.
    const LoadState::Phase phase = m_data->loadState().phase();
    return phase == LoadState::Phase::idle || phase == LoadState::Phase::loading;
}

QString ExamResultScreen::error() const { return m_data->loadState().error(); }

bool ExamResultScreen::isBeingGraded() const { return m_data->result().beingGraded; }

// Empty while grading is under way, because rebuild then leaves m_score null.
QString ExamResultScreen::scoreText() const { return m_score ? m_score->text() : QString(); }
QString ExamResultScreen::verdictText() const { return m_verdict ? m_verdict->text() : QString(); }

void ExamResultScreen::rebuild()
{
    const AppLocalizations &texts = AppLocalizations::current();
    const ExamResult &result = m_data->result();
    m_header->setTitle(result.title ? *result.title : texts.get(u"exam_results_title"));

    // Read before the column is installed anew, since the scroll position would otherwise be lost
    // with the old content. It is put back at both ends of this method.
    const int scrollValue = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    QVBoxLayout *column = installCenteredColumn(m_scroll, exam_metrics::kColumnWidth);
    m_contentHost = m_scroll->widget();
    // These pointers refer to labels in the previous content, so they are cleared before new ones
    // are made. The grading branch sets only m_verdict.
    m_score = nullptr;
    m_verdict = nullptr;
    m_shownItems = 0;

    // Header card.
    auto *header = new Card;
    header->setOuterMargins(QMargins(0, 0, 0, 0));
    auto *h = new QVBoxLayout(header);
    h->setSpacing(AppTheme::current().spacing.sm);
    // Only the icon is centred as an item: the wrapping labels take the card's whole width (a
    // centred label gets its guessed width and wraps a short verdict) and centre their own text.
    if (isBeingGraded()) {
        auto *icon = new IconLabel(QStringLiteral("hourglass_top"), 48);
        icon->setColor(AppTheme::current().colors.caution);
        h->addWidget(icon, 0, Qt::AlignHCenter);
        auto *t = label(&TextStyles::titleLarge, texts.get(u"grading_in_progress"));
        t->setAlignment(Qt::AlignCenter);
        h->addWidget(t);
        auto *d = label(&TextStyles::bodyMedium, texts.get(u"grading_in_progress_desc"));
        d->setAlignment(Qt::AlignCenter);
        d->setPaletteColor(&ThemePalette::mutedText);
        h->addWidget(d);
        // While grading, verdictText() gives this headline instead of a verdict.
        m_verdict = t;
        column->insertWidget(0, header);
        column->addStretch(1);
        m_scroll->verticalScrollBar()->setValue(scrollValue);
        // Returning here leaves m_shownItems at 0 and m_score null, even if the result already
        // carries items.
        return;
    }
    const bool passed = result.passed;
    auto *icon = new IconLabel(passed ? QStringLiteral("emoji_events") : QStringLiteral("sentiment_neutral"), 56);
    icon->setColor(passed ? AppTheme::current().colors.award : AppTheme::current().colors.pending);
    h->addWidget(icon, 0, Qt::AlignHCenter);
    // The percent sign is appended directly, so a score of 80 reads "80%" in every language.
    m_score = label(&TextStyles::displaySmall, QString::number(result.scorePercent) + u'%');
    m_score->setAlignment(Qt::AlignCenter);
    h->addWidget(m_score);
    m_verdict = label(&TextStyles::titleMedium,
                      texts.format(u"exam_result_line",
                                   {{u"correct", result.correctCount},
                                    {u"total", result.totalQuestions},
                                    {u"verdict", texts.get(passed ? u"passed" : u"not_passed")}}));
    m_verdict->setAlignment(Qt::AlignCenter);
    m_verdict->setColorOverride(passed ? AppTheme::current().colors.correct : AppTheme::current().colors.incorrect);
    h->addWidget(m_verdict);
    column->insertWidget(0, header);

    int number = 0;
    for (const ResultItem &item : result.items) {
        // Raised before use, so the first item is shown as question 1. The number is the position
        // in the result's list, not a stored one.
        ++number;
        const bool correct = item.correct;
        auto *card = new Card;
        card->setOuterMargins(QMargins(0, 0, 0, 0));
        auto *c = new QVBoxLayout(card);
        c->setSpacing(AppTheme::current().spacing.sm);
        auto *row = new QHBoxLayout;
        auto *mark = new IconLabel(correct ? QStringLiteral("check_circle") : QStringLiteral("close"), 22);
        mark->setColor(correct ? AppTheme::current().colors.correct : AppTheme::current().colors.incorrect);
        // The mark is only an icon, so its meaning is given in words for screen readers.
        mark->setAccessibleName(texts.get(correct ? u"correct_mark" : u"incorrect_answer_title"));
        row->addWidget(mark);
        row->addWidget(
            label(&TextStyles::titleSmall, texts.format(u"question_number", {{u"n", QString::number(number)}})), 1);
        // An item without a score gets no label, and the question number, which has the stretch,
        // takes the free width.
        if (item.score) {
            auto *s = label(&TextStyles::labelSmall, *item.score);
            s->setPaletteColor(&ThemePalette::mutedText);
            row->addWidget(s);
        }
        c->addLayout(row);
        auto *qt = new MathText(item.questionText);
        qt->setTextStyle(AppTheme::current().text.bodyLarge.font(), AppTheme::current().text.bodyLarge.color);
        c->addWidget(qt);
        // A question left unanswered has no answer line at all, rather than a caption with nothing
        // after it. The model answer and the feedback below follow the same rule.
        if (const QString &mine = item.studentAnswer; !mine.isEmpty()) {
            auto *l = label(&TextStyles::bodyMedium, texts.get(u"your_answer") + QStringLiteral(": ") + mine);
            QFont f = l->font();
            f.setWeight(QFont::DemiBold);
            l->setFont(f);
            c->addWidget(l);
        }
        if (const QString &model = item.modelAnswer; !model.isEmpty()) {
            auto *l = label(&TextStyles::bodyMedium, texts.get(u"model_answer") + QStringLiteral(": ") + model);
            l->setColorOverride(AppTheme::current().colors.correctText);
            c->addWidget(l);
        }
        if (const QString &ai = item.aiFeedback; !ai.isEmpty())
            c->addWidget(new TintBox(label(&TextStyles::bodyMedium, ai)));
        // Inserting at count() appends, so the cards follow the header in the order of the result.
        // The stretch must be added after this loop, or the cards would land below it.
        column->insertWidget(column->count(), card);
        ++m_shownItems;
    }
    // Takes up spare height, so a short list stays at the top instead of being spread over the
    // viewport.
    column->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrollValue);
}
