/*
 * Looks up the topics behind wrongly answered questions and offers them as cards in a bottom
 * sheet. showWeakNodesReview() drives the flow: it fetches the entries, opens a WeakNodesSheet
 * filled by buildContent(), waits for the result and pushes the chosen topic's route. The cards
 * and the coroutine share a numbering: 0 stands for Close and i + 1 for the card at index i, so a
 * result of 3 means entries.at(2). With no questions, no entries or a failed fetch the coroutine
 * ends without opening a sheet.
 */
#include "features/practice/widgets/weak_nodes_review.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kSheetMaxWidth = 560;

// Caps the sheet at kSheetMaxWidth and centres it. Only the geometry is changed, and it is derived
// from the base class's rectangle for the same progress.
class WeakNodesSheet : public BottomSheet {
public:
    using BottomSheet::BottomSheet;

protected:
    // Example in a 1000 by 800 area: the base gives 640 by 400 at y 400 and the narrower text
    // costs 40 more, so the panel becomes 560 by 440 at x 220, y 360. If the base has it half way
    // up, at y 600, then 200 of 400 shows, which scales to 220 of 440 and puts the panel at y 580.
    QRect panelGeometry(qreal progress) const override
    {
        QRect r = BottomSheet::panelGeometry(progress);
        if (r.width() <= kSheetMaxWidth)
            return r;
        // Narrower than the kit's sheet: the text wraps more, so the sheet grows by what that costs.
        int extra = 0;
        // Content whose height does not depend on its width adds nothing, and the lower bound of 0
        // keeps the sheet from becoming shorter than the base made it.
        if (QWidget *c = content(); c && c->hasHeightForWidth())
            extra = std::max(0, c->heightForWidth(kSheetMaxWidth) - c->heightForWidth(r.width()));
        // The growth stops at nine tenths of the available height, for example 720 of 800.
        const int grown = std::min(r.height() + extra, int(height() * 0.9));
        // The part of the base's panel above the bottom edge. Scaling it by the growth keeps the
        // same share visible, so the taller panel moves in step with the base; the tests for a
        // zero height avoid a division by zero.
        const int shown = r.height() == 0 ? 0 : height() - r.y();
        const int visible = r.height() > 0 ? int(qreal(shown) * grown / r.height()) : 0;
        return {(width() - kSheetMaxWidth) / 2, height() - visible, kSheetMaxWidth, grown};
    }
};

// One entry: an amber card with the title, the subtitle and a forward arrow.
class WeakNodeCard : public Card {
public:
    WeakNodeCard(const weak_nodes::Entry &entry, QWidget *parent = nullptr) : Card(parent)
    {
        setOuterMargins(QMargins(0, 4, 0, 4));
        setPadding(14);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppTheme::current().spacing.md);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(AppTheme::current().spacing.xxs);
        m_title = new StyledLabel(&TextStyles::titleSmall, entry.title);
        m_title->setWordWrap(true);
        texts->addWidget(m_title);
        // Without a subtitle no label is created and m_subtitle stays null, which restyle() has to
        // allow for.
        if (!entry.subtitle.isEmpty()) {
            m_subtitle = new StyledLabel(&TextStyles::bodySmall, entry.subtitle);
            m_subtitle->setWordWrap(true);
            texts->addWidget(m_subtitle);
        }
        row->addLayout(texts, 1);
        auto *arrow = new IconLabel(QStringLiteral("arrow_forward_ios"), 16);
        row->addWidget(arrow);
        // An entry without a nodeId has no lesson to open, so its card is not clickable and its
        // arrow is hidden below.
        setClickable(entry.nodeId.has_value());
        setAccessibleName(entry.subtitle.isEmpty() ? entry.title : entry.title + QStringLiteral(", ") + entry.subtitle);
        arrow->setVisible(entry.nodeId.has_value());
        // Must come after the title label is created, because restyle() uses m_title without a
        // check.
        restyle();
        connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { restyle(); });
    }

private:
    void restyle()
    {
        const ThemeTokens &t = AppTheme::current();
        setBackground(t.colors.reviewCard);
        m_title->setColorOverride(t.colors.reviewTitle);
        if (m_subtitle)
            m_subtitle->setColorOverride(t.colors.reviewSubtitle);
    }

    StyledLabel *m_title = nullptr;
    StyledLabel *m_subtitle = nullptr;
};

// Returns the content without a parent, for the caller to hand to the sheet. The sheet is passed
// in only so that the cards and the Close button can end it.
QWidget *buildContent(const QList<weak_nodes::Entry> &entries, BottomSheet *sheet)
{
    const AppLocalizations &texts = AppLocalizations::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(AppTheme::current().spacing.lgPlus, AppTheme::current().spacing.xs,
                               AppTheme::current().spacing.lgPlus, AppTheme::current().spacing.md);
    column->setSpacing(AppTheme::current().spacing.sm);

    auto *bulb = new IconLabel(QStringLiteral("lightbulb"), 40);
    bulb->setIconName(QStringLiteral("lightbulb"), MaterialIcon::Style::Outlined);
    bulb->setColor(AppTheme::current().colors.award);
    column->addWidget(bulb, 0, Qt::AlignHCenter);
    auto *title = new StyledLabel(&TextStyles::titleLarge, texts.get(u"weak_nodes_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto *description = new StyledLabel(&TextStyles::bodyMedium, texts.get(u"weak_nodes_description"));
    description->setPaletteColor(&ThemePalette::mutedText);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    column->addWidget(description);
    column->addSpacing(AppTheme::current().spacing.sm);

    const int shown = std::min<int>(int(entries.size()), weak_nodes::kMaxEntries);
    for (int i = 0; i < shown; ++i) {
        auto *card = new WeakNodeCard(entries.at(i));
        card->setObjectName(QStringLiteral("weakNode%1").arg(i));
        // The lambda copies i, since it runs long after the loop has moved on.
        if (entries.at(i).nodeId)
            QObject::connect(card, &Card::clicked, sheet, [sheet, i] { sheet->done(i + 1); });
        column->addWidget(card);
    }

    auto *close = new TextButton(texts.get(u"close"));
    close->setObjectName(QStringLiteral("weakNodesClose"));
    QObject::connect(close, &QAbstractButton::clicked, sheet, [sheet] { sheet->done(0); });
    column->addWidget(close, 0, Qt::AlignHCenter);
    return content;
}

} // namespace

// The ids are taken by value, so the coroutine keeps its own list while it is suspended.
QCoro::Task<void> showWeakNodesReview(QWidget *context, QList<qint64> wrongQuestionIds)
{
    if (wrongQuestionIds.isEmpty())
        co_return;
    // Becomes null if the widget is destroyed while the fetch is running.
    QPointer<QWidget> caller(context);
    QList<weak_nodes::Entry> entries;
    try {
        entries = co_await weak_nodes::fetch(wrongQuestionIds);
    } catch (...) {
        co_return; // the review is an extra: a failure leaves the caller's screen as it is
    }
    // The student may have left the screen during the fetch; a sheet opened then would cover a
    // page it does not belong to.
    if (entries.isEmpty() || !caller || !caller->isVisible())
        co_return;

    auto *sheet = new WeakNodesSheet(caller);
    sheet->setObjectName(QStringLiteral("weakNodesSheet"));
    sheet->setContent(buildContent(entries, sheet));
    sheet->open();
    const int chosen = co_await sheet->result();
    // The range is tested first because at() needs a valid index; Close, with its 0, ends here
    // too.
    if (chosen < 1 || chosen > entries.size() || !entries.at(chosen - 1).nodeId)
        co_return;
    // Pushed over the caller, so that going back returns to it; the review is over once the
    // sheet has closed, not when that lesson is left.
    if (Router *router = provider<Router>())
        startDetached(router->push(routes::topic(*entries.at(chosen - 1).nodeId)), router,
                      QStringLiteral("Opening a weak topic"));
}
