/*
 * Builds the sheet that ends a practice test and turns the button pressed into a
 * PracticeResultsChoice. lookFor() picks an icon, a colour and a text key from the score, and that
 * one colour serves both the icon and the gradient behind the score. Each button closes the sheet
 * with its choice cast to int, while showPracticeResults() waits on the sheet's result and maps
 * the number back to the enum. The counts and the score are shown as the caller passes them;
 * nothing here checks that they agree.
 */
#include "features/practice/widgets/practice_results_sheet.h"

#include "core/localization/app_localizations.h"
#include "core/models/practice_question.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "features/practice/widgets/practice_metrics.h"
#include "features/practice/widgets/practice_style.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The look of one score band. Both pointers refer to string literals, which live for the whole
// run, so a Look can be returned and copied without owning anything.
struct Look {
    const char *icon;
    QRgb color;
    const char16_t *key;
};

Look lookFor(int score)
{
    // The limits between the bands belong to practice::wordingFor(); this switch only dresses its
    // answer. The lowest band leaves the switch for the return below it, which also gives the
    // function a result for a value that matches no case.
    switch (practice::wordingFor(score)) {
    case practice::Wording::excellent:
        return {"emoji_events", PracticeColors::correct().rgba(), u"excellent_result"};
    case practice::Wording::good:
        return {"thumb_up", PracticeColors::orange().rgba(), u"good_result"};
    case practice::Wording::keepPracticing:
        break;
    }
    return {"school", PracticeColors::wrong().rgba(), u"keep_practicing"};
}

// The score on a diagonal gradient of its colour, from 80 % to full.
class ScorePanel : public QWidget {
public:
    ScorePanel(const QColor &color, QWidget *parent = nullptr) : QWidget(parent), m_color(color) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from corner to corner of the present rect and is rebuilt on each
        // paint, so it fits the panel after a resize.
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, AppColors::withAlpha(m_color, practice_metrics::kScoreGradientStartAlpha));
        g.setColorAt(1, m_color);
        // Without this the painter's default pen would draw an outline around the panel.
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), practice_metrics::kScorePanelRadius, practice_metrics::kScorePanelRadius);
    }

private:
    QColor m_color;
};

} // namespace

QCoro::Task<PracticeResultsChoice> showPracticeResults(QWidget *anyWidgetInWindow, int correct, int total, int score,
                                                       bool canReview)
{
    const AppLocalizations &texts = AppLocalizations::current();
    const Look look = lookFor(score);
    // fromRgba() keeps the alpha stored in the QRgb, which the plain QColor(QRgb) constructor
    // would drop.
    const QColor color = QColor::fromRgba(look.color);

    auto *sheet = new BottomSheet(anyWidgetInWindow);
    sheet->setObjectName(QStringLiteral("practiceResultsSheet"));
    // Made without a parent and filled first; the sheet receives it through setContent() once it
    // is complete.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(AppTheme::current().spacing.xl, AppTheme::current().spacing.xs,
                               AppTheme::current().spacing.xl, AppTheme::current().spacing.lg);
    column->setSpacing(AppTheme::current().spacing.sm);

    auto *icon = new IconLabel(QString::fromLatin1(look.icon), 64);
    icon->setColor(color);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = new StyledLabel(&TextStyles::headlineSmall, texts.get(u"test_completed"));
    // Works on a copy of the label's font, so that only the size and the weight change.
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto *wording = new StyledLabel(&TextStyles::bodyLarge, texts.get(look.key));
    wording->setObjectName(QStringLiteral("resultWording"));
    wording->setPaletteColor(&ThemePalette::mutedText);
    wording->setAlignment(Qt::AlignCenter);
    column->addWidget(wording);
    column->addSpacing(AppTheme::current().spacing.sm);

    auto *panel = new ScorePanel(color);
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.lg,
                                    AppTheme::current().spacing.lg, AppTheme::current().spacing.lg);
    panelColumn->setSpacing(AppTheme::current().spacing.xs);
    auto *scoreLabel = new QLabel(QString::number(score) + u'%');
    scoreLabel->setObjectName(QStringLiteral("resultScore"));
    QFont big = AppTheme::current().text.displayMedium.font();
    big.setPixelSize(48);
    big.setWeight(QFont::Bold);
    scoreLabel->setFont(big);
    // The transparent background lets the gradient painted by the panel show through behind the
    // text.
    scoreLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                  .arg(ThemeColors::css(AppTheme::current().colors.onBrand)));
    scoreLabel->setAlignment(Qt::AlignCenter);
    panelColumn->addWidget(scoreLabel);
    // For 7 right answers out of 10 the line starts with "7 / 10". The translated text is filled
    // in last, so a percent sign followed by a digit in it cannot be taken for a placeholder.
    auto *countLabel
        = new QLabel(QStringLiteral("%1 / %2 %3").arg(correct).arg(total).arg(texts.get(u"correct_answers")));
    countLabel->setObjectName(QStringLiteral("resultCount"));
    countLabel->setFont(AppTheme::current().text.bodyLarge.font());
    countLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                  .arg(ThemeColors::css(AppTheme::current().colors.onBrand)));
    countLabel->setAlignment(Qt::AlignCenter);
    countLabel->setWordWrap(true);
    panelColumn->addWidget(countLabel);
    // Joins both labels into one description of the panel, for example "70%, 7 / 10" followed by
    // the translated words.
    panel->setAccessibleName(scoreLabel->text() + QStringLiteral(", ") + countLabel->text());
    column->addWidget(panel);
    column->addSpacing(AppTheme::current().spacing.sm);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(AppTheme::current().spacing.md);
    auto *tryAgain = new OutlinedButton(texts.get(u"try_again"));
    tryAgain->setObjectName(QStringLiteral("resultTryAgain"));
    auto *close = new FilledButton(texts.get(u"close"));
    close->setObjectName(QStringLiteral("resultClose"));
    close->setAccentColor(PracticeColors::brand());
    tryAgain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    close->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The equal stretch factors, together with the expanding size policies, let the two buttons
    // share the row's width.
    buttons->addWidget(tryAgain, 1);
    buttons->addWidget(close, 1);
    column->addLayout(buttons);
    // The sheet is also the context object of these connections, so they end with it and the
    // captured pointer is not used after the sheet is destroyed.
    QObject::connect(tryAgain, &QAbstractButton::clicked, sheet,
                     [sheet] { sheet->done(int(PracticeResultsChoice::tryAgain)); });
    QObject::connect(close, &QAbstractButton::clicked, sheet,
                     [sheet] { sheet->done(int(PracticeResultsChoice::close)); });
    // Without canReview the button is not created at all, so no click can produce
    // reviewWeakTopics.
    if (canReview) {
        auto *review = new TextButton(texts.get(u"review_weak_topics"));
        review->setObjectName(QStringLiteral("resultReview"));
        review->setIconName(QStringLiteral("lightbulb"));
        review->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(review);
        QObject::connect(review, &QAbstractButton::clicked, sheet,
                         [sheet] { sheet->done(int(PracticeResultsChoice::reviewWeakTopics)); });
    }

    // Set before open(), so that the value is in place as soon as the sheet can be dismissed.
    sheet->setDismissResult(int(PracticeResultsChoice::dismissed));
    sheet->setContent(content);
    sheet->open();
    // Puts the keyboard on Close, although Try again comes first in the row.
    close->setFocus(Qt::OtherFocusReason);
    // The coroutine is suspended here until the sheet has a result. Afterwards only the number is
    // used, so neither the sheet nor anyWidgetInWindow has to exist any longer.
    const int result = co_await sheet->result();
    // Naming each accepted number, instead of casting the int back, keeps the result within the
    // enum: a number without a case counts as dismissed. A new button needs its case here too.
    switch (result) {
    case int(PracticeResultsChoice::tryAgain):
        co_return PracticeResultsChoice::tryAgain;
    case int(PracticeResultsChoice::close):
        co_return PracticeResultsChoice::close;
    case int(PracticeResultsChoice::reviewWeakTopics):
        co_return PracticeResultsChoice::reviewWeakTopics;
    default:
        co_return PracticeResultsChoice::dismissed;
    }
}
