/*
 * Shows the progress analysis through two stacked layouts that one call, setAnalysis, switches:
 * one swaps the refresh button for a ring while loading, the other swaps the empty hint for the
 * text box. The constructor builds both pages of each stack once, then retranslate fills in the
 * fixed texts and setAnalysis puts the stacks in their starting state. A press on the button just
 * leaves as refreshRequested; the ring appears when the owner answers with setAnalysis.
 */
#include "features/dashboard/widgets/progress_analysis_card.h"
#include "core/localization/bidi.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/section_card.h"
#include "core/widgets/status_colors.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A plain text with a line height of 1.5: escaped, so whatever the server writes stays text.
QString bodyHtml(const QString &text)
{
    // Escaping has to come before the line breaks are put in, or the <br> tags would be escaped
    // too. "a<b", a newline and "c" become "a&lt;b<br>c".
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The server's text reads in the direction of its own first letter, not the interface's: an
    // English analysis keeps "Good luck!" in order under a Persian interface.
    const bool rtl = bidi::contentDirection(text, AppLocalizations::current().layoutDirection()) == Qt::RightToLeft;
    // The direction is filled into the opening tag before the text is joined on, so a "%1" in the
    // server's text is left as it is.
    return QStringLiteral("<div dir=\"%1\" style=\"line-height:150%\">").arg(rtl ? u"rtl" : u"ltr") + html
        + QStringLiteral("</div>");
}

} // namespace

ProgressAnalysisCard::ProgressAnalysisCard(QWidget *parent) : Card(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(AppTheme::current().spacing.mdPlus);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(AppTheme::current().spacing.md);
    heading->addWidget(new SectionIcon(QStringLiteral("psychology"), status_colors::purple), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(AppTheme::current().spacing.xxs);
    m_title = new StyledLabel(&TextStyles::titleMedium);
    m_subtitle = new StyledLabel(&TextStyles::bodySmall);
    m_subtitle->setPaletteColor(&ThemePalette::mutedText);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    heading->addLayout(titles, 1);
    // A host of fixed size keeps the heading from shifting when the button and the ring change
    // places.
    auto *actionHost = new QWidget;
    actionHost->setFixedSize(40, 40);
    m_action = new QStackedLayout(actionHost);
    m_refresh = new IconButton(QStringLiteral("refresh"), QString());
    // The order of adding sets the page numbers setAnalysis relies on: the button is 0, the ring
    // is 1.
    m_action->addWidget(m_refresh);
    // A stacked layout stretches its page to the full 40 pixels, so the ring sits centred in a
    // host of its own and keeps its diameter of 20.
    auto *spinnerHost = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinnerHost);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new CircularProgress;
    m_spinner->setDiameter(20);
    m_spinner->setStrokeWidth(2);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_action->addWidget(spinnerHost);
    heading->addWidget(actionHost, 0, Qt::AlignTop);
    column->addLayout(heading);
    connect(m_refresh, &QAbstractButton::clicked, this, &ProgressAnalysisCard::refreshRequested);

    auto *contentHost = new QWidget;
    // Same rule as above: the empty hint is added first as page 0, the analysis box second as page
    // 1.
    m_content = new QStackedLayout(contentHost);

    m_emptyBox = new EmptyBox(QStringLiteral("insights"));
    m_emptyText = static_cast<EmptyBox *>(m_emptyBox)->label();
    m_content->addWidget(m_emptyBox);

    m_analysisBox = new OutlinedBox;
    auto *analysisColumn = new QVBoxLayout(m_analysisBox);
    analysisColumn->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.mdPlus,
                                       AppTheme::current().spacing.lg, AppTheme::current().spacing.lg);
    analysisColumn->setSpacing(AppTheme::current().spacing.smPlus);
    m_badge = new TintedBox;
    auto *badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(AppTheme::current().spacing.sm, AppTheme::current().spacing.xs,
                                 AppTheme::current().spacing.smPlus, AppTheme::current().spacing.xs);
    badgeRow->setSpacing(AppTheme::current().spacing.xs);
    m_badgeIcon = new IconLabel(QStringLiteral("cached"), 16);
    m_badgeText = new StyledLabel(&TextStyles::labelMedium);
    badgeRow->addWidget(m_badgeIcon);
    badgeRow->addWidget(m_badgeText);
    analysisColumn->addWidget(m_badge, 0, Qt::AlignLeading);
    m_body = new StyledLabel(&TextStyles::bodyMedium);
    m_body->setWordWrap(true);
    // The format is fixed to rich text because bodyHtml wraps every text in markup. The text can
    // be selected with the mouse.
    m_body->setTextFormat(Qt::RichText);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->setOpenExternalLinks(false);
    analysisColumn->addWidget(m_body);
    m_content->addWidget(m_analysisBox);
    column->addWidget(contentHost);

    retranslate();
    setAnalysis(std::nullopt, false);
}

// The two arguments are independent. Loading while an analysis is given shows the ring beside the
// text, so a refresh need not empty the card.
void ProgressAnalysisCard::setAnalysis(const std::optional<ProgressAnalysis> &analysis, bool isLoadingAnalysis)
{
    const bool hadFocus = m_refresh->hasFocus();
    m_refresh->setEnabled(!isLoadingAnalysis);
    m_action->setCurrentIndex(isLoadingAnalysis ? 1 : 0);
    if (!isLoadingAnalysis && hadFocus)
        m_refresh->setFocus();
    m_hasAnalysis = analysis.has_value();
    // Without an analysis the text, the cached flag and the badge keep their last values on the
    // hidden page, and shownText() still returns the last text.
    if (analysis) {
        m_text = analysis->analysisText;
        m_cached = analysis->isCached;
        m_body->setText(bodyHtml(m_text));
        // The accessible name gets the plain text, so the markup made by bodyHtml stays out of it.
        m_body->setAccessibleName(m_text);
        applyBadge();
    }
    m_content->setCurrentIndex(m_hasAnalysis ? 1 : 0);
}

QString ProgressAnalysisCard::badgeText() const
{
    return AppLocalizations::current().get(m_cached ? u"analysis_cached" : u"analysis_live");
}

// Reads m_cached, so it must run after that is set. One colour goes to the icon, the text and the
// tint, which keeps the three in step. The cast holds because the constructor makes m_badge a
// TintedBox.
void ProgressAnalysisCard::applyBadge()
{
    const QColor color = m_cached ? status_colors::amber() : status_colors::green();
    m_badgeIcon->setIconName(m_cached ? QStringLiteral("cached") : QStringLiteral("auto_awesome"));
    m_badgeIcon->setColor(color);
    m_badgeText->setText(badgeText());
    m_badgeText->setColorOverride(color);
    static_cast<TintedBox *>(m_badge)->setTint(color);
}

void ProgressAnalysisCard::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_title->setText(t.get(u"current_progress"));
    m_subtitle->setText(t.get(u"ai_analysis_subtitle"));
    m_refresh->setToolTipText(t.get(u"refresh_text"));
    m_emptyText->setText(AppLocalizations::current().get(u"progress_analysis_empty"));
}
