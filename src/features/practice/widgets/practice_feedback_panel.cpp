/*
 * Shows the outcome of an answered question as an icon, a title, an optional correct answer and an
 * optional explanation inside a tinted rounded box. The constructor builds the child widgets once,
 * and setVerdict() then fills them and may be called again with another verdict. The verdict is
 * also kept in m_correct, which paintEvent() reads to pick the box colour. The two getters hold no
 * copies of the texts: they read them back from the labels and give an empty string for a hidden
 * one.
 */
#include "features/practice/widgets/practice_feedback_panel.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/math_text.h"
#include "core/widgets/styled_label.h"
#include "features/practice/widgets/practice_metrics.h"
#include "features/practice/widgets/practice_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

PracticeFeedbackPanel::PracticeFeedbackPanel(QWidget *parent)
    : QWidget(parent),
      m_icon(new IconLabel(QStringLiteral("check_circle"), 24)),
      m_title(new StyledLabel(&TextStyles::titleMedium)),
      m_answer(new MathText),
      m_explanation(new MathText)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.mdPlus,
                               AppTheme::current().spacing.lg, AppTheme::current().spacing.mdPlus);
    column->setSpacing(AppTheme::current().spacing.sm);
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::current().spacing.sm);
    row->addWidget(m_icon);
    row->addWidget(m_title, 1);
    column->addLayout(row);
    column->addWidget(m_answer);
    column->addWidget(m_explanation);
    m_answer->setObjectName(QStringLiteral("feedbackCorrectAnswer"));
    m_explanation->setObjectName(QStringLiteral("feedbackExplanation"));
    m_title->setObjectName(QStringLiteral("feedbackTitle"));
    KitPaint::followTheme(this);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { restyle(); });
    // Called once by hand, because the connection above only covers later theme changes.
    restyle();
}

void PracticeFeedbackPanel::setVerdict(bool correct, const QString &correctAnswer, const QString &explanation)
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_correct = correct;
    const QColor color = correct ? PracticeColors::correct() : PracticeColors::wrong();
    m_icon->setIconName(correct ? QStringLiteral("check_circle") : QStringLiteral("cancel"));
    m_icon->setColor(color);
    m_title->setText(texts.get(correct ? u"correct_answer_title" : u"incorrect_answer_title"));
    m_title->setColorOverride(color);
    // A wrong verdict with an empty correctAnswer hides the line as well, so the label never
    // stands there with nothing after its colon.
    const bool showAnswer = !correct && !correctAnswer.isEmpty();
    m_answer->setVisible(showAnswer);
    if (showAnswer)
        m_answer->setText(texts.get(u"correct_answer_label") + QStringLiteral(": ") + correctAnswer);
    m_explanation->setVisible(!explanation.isEmpty());
    m_explanation->setText(explanation);
    setAccessibleName(m_title->text());
    // The box takes its colour from m_correct at paint time, so a new verdict needs a repaint of
    // the panel itself.
    update();
}

QString PracticeFeedbackPanel::correctAnswerLine() const
{
    // isVisibleTo(this) ignores whether the panel is on screen, so the text can be read before the
    // panel is shown. A hidden label may still hold the text of an earlier verdict, hence the
    // check.
    return m_answer->isVisibleTo(this) ? m_answer->text() : QString();
}

QString PracticeFeedbackPanel::explanationText() const
{
    return m_explanation->isVisibleTo(this) ? m_explanation->text() : QString();
}

void PracticeFeedbackPanel::restyle()
{
    const ThemeTokens &t = AppTheme::current();
    m_answer->setTextStyle(t.text.bodyMedium.font(), t.palette.onSurface);
    m_explanation->setTextStyle(t.text.bodyMedium.font(), t.palette.mutedText);
}

void PracticeFeedbackPanel::paintEvent(QPaintEvent *)
{
    const QColor color = m_correct ? PracticeColors::correct() : PracticeColors::wrong();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so the half pixel inset keeps the whole border inside the
    // widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke from 0 to 100.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(color, practice_metrics::kFeedbackBorder));
    p.setBrush(AppColors::withAlpha(color, practice_metrics::kFeedbackTint));
    p.drawRoundedRect(box, practice_metrics::feedbackRadius(), practice_metrics::feedbackRadius());
}
