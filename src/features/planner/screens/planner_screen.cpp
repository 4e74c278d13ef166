/*
 * Shows one month of plan items as day headings, each followed by a grid of cards. A load or
 * applyItems fills m_items, rebuild groups them by day, and buildCards turns the groups into
 * widgets in batches driven by the m_idle timer. m_nextGroup, m_nextItem and m_grid remember where
 * the last batch stopped, so they are reset together whenever the items change. Moving the month
 * changes m_month first and then reloads, because the request is made from that field.
 */
#include "features/planner/screens/planner_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/load_state.h"
#include "core/state/session_scope.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/pill_chip.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "features/planner/providers/plan_data.h"
#include "features/planner/providers/planner_provider.h"
#include "features/planner/widgets/plan_item_card.h"
#include "features/planner/widgets/planner_metrics.h"
#include <QAbstractButton>

#include <QHBoxLayout>
#include <QTimer>

#include <QPointer>
#include <QVBoxLayout>
#include <limits>

namespace {
QDate g_today;
// Read afresh on each call, so a build after midnight marks the new day. An invalid g_today means
// the system date.
QDate today() { return g_today.isValid() ? g_today : QDate::currentDate(); }
constexpr int kTileWidth = 380;
constexpr int kNarrowBar = 600;
// Cards built at once by rebuild, then per tick of m_idle. With 30 items: 9 at once, then 6, 6, 6
// and 3 over four ticks.
constexpr int kFirstCards = 9;
constexpr int kIdleCards = 6;
} // namespace

// Shared by every planner screen; headings already built keep their mark until the next rebuild.
// An invalid date brings back the system clock.
void PlannerScreen::setTodayForTesting(QDate day) { g_today = day; }

PlannerScreen::PlannerScreen(QDate month, QWidget *parent, bool load)
    : PageBackground(parent),
      m_header(new AppBar),
      m_monthLabel(new StyledLabel(&TextStyles::titleMedium)),
      m_state(new LoadState(this)),
      m_view(new StateView),
      m_content(new QWidget),
      m_idle(new QTimer(this))
{
    // A zero interval fires once per pass of the event loop, so input and painting get their turn
    // between batches.
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, [this] {
        buildCards(kIdleCards);
        if (m_nextGroup >= m_groups.size())
            m_idle->stop();
    });
    const QDate start = month.isValid() ? month : today();
    // Kept on the first of the month, a day that every month has, whichever day the caller passed.
    m_month = QDate(start.year(), start.month(), 1);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_prev = m_header->addAction(QStringLiteral("chevron_left"), AppLocalizations::current().get(u"previous_month"));
    m_header->addActionWidget(m_monthLabel);
    m_next = m_header->addAction(QStringLiteral("chevron_right"), AppLocalizations::current().get(u"next_month"));
    auto *gap = new QWidget;
    gap->setFixedWidth(planner_metrics::barEndGap());
    m_header->addActionWidget(gap);
    // The month reads in the bar's own colour, in both themes.
    auto barColour = [this] {
        m_monthLabel->setStyleSheet(
            QStringLiteral("color: %1;").arg(AppTheme::current().appBar.title.color.name(QColor::HexArgb)));
    };
    // The style sheet holds a fixed colour value, so it has to be written again at each theme
    // change.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, barColour);
    barColour();
    connect(m_prev, &QAbstractButton::clicked, this, [this] { changeMonth(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { changeMonth(1); });
    page->addWidget(m_header);

    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(planner_metrics::listMargins());
    m_column->setSpacing(AppTheme::current().spacing.md);
    m_view->bind(m_state);
    m_view->setScrollableContent(m_content);
    page->addWidget(m_view, 1);
    connect(m_view, &StateView::reloadRequested, this, &PlannerScreen::reload);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &PlannerScreen::retranslate);
    // Comes after m_month, both buttons and the view are set, since it reads or fills them all.
    retranslate();
    if (load)
        reload();
}

// The cards are built before the state turns to loaded, so the list is filled by the time the view
// is told. An empty list is reported as having no content, as in loadMonth.
void PlannerScreen::applyItems(QList<plan_data::PlanItem> items)
{
    m_items = std::move(items);
    rebuild();
    m_state->setLoaded(!m_items.isEmpty());
}

QString PlannerScreen::monthTitle() const { return plan_data::monthTitle(m_month); }

void PlannerScreen::resizeEvent(QResizeEvent *event)
{
    PageBackground::resizeEvent(event);
    // A narrow bar keeps room for the caption buttons by shortening the month's name.
    m_monthLabel->setText(width() < kNarrowBar ? plan_data::shortMonthTitle(m_month) : monthTitle());
}

void PlannerScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"planner_title"));
    m_monthLabel->setText(width() < kNarrowBar ? plan_data::shortMonthTitle(m_month) : monthTitle());
    for (auto [button, key] : {std::pair{m_prev, u"previous_month"}, std::pair{m_next, u"next_month"}}) {
        button->setToolTip(texts.get(key));
        button->setAccessibleName(texts.get(key));
    }
    m_view->setEmpty(QStringLiteral("calendar_today"), texts.get(u"planner_no_items"));
    m_view->setRetryText(texts.get(u"retry"));
    // Headings and cards copy their texts when built, so a new language needs new widgets; they
    // are made from m_items without another request. In other phases a later load does the
    // rebuild.
    if (m_state->phase() == LoadState::Phase::ready)
        rebuild();
}

// The label changes at once, while the items of the new month are still being fetched.
void PlannerScreen::changeMonth(int delta)
{
    m_month = plan_data::shiftMonth(m_month, delta);
    m_monthLabel->setText(width() < kNarrowBar ? plan_data::shortMonthTitle(m_month) : monthTitle());
    reload();
}

void PlannerScreen::reload() { startDetached(loadMonth(), this, QStringLiteral("Loading the planner")); }

QCoro::Task<void> PlannerScreen::loadMonth()
{
    // LoadState drops every answer but the latest, so the list shows the month in the app bar.
    QPointer<PlannerScreen> self(this);
    QCoro::Task<QList<plan_data::PlanItem>> task = plan_api::fetchCalendar(m_month);
    const bool applied = co_await m_state->run(std::move(task), [this](QList<plan_data::PlanItem> items) {
        m_items = std::move(items);
        rebuild();
        return !m_items.isEmpty();
    });
    // The screen may be destroyed during the await, so self is tested before any member is
    // touched. The signal also goes out after a failure, so a listener is not left waiting for
    // items.
    if (self && (applied || m_state->phase() == LoadState::Phase::failed))
        Q_EMIT loaded();
}

void PlannerScreen::rebuild()
{
    m_idle->stop();
    // takeAt hands over the layout item but not its widget, so each is disposed of separately; the
    // closing stretch has no widget. deleteLater keeps the old widgets until control returns to
    // the event loop, hence the hide.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // m_headings runs parallel to m_groups by index and is filled completely here, so
    // dayHeadings() is whole even while cards are still waiting.
    m_groups = plan_data::groupByDay(m_items);
    m_headings.clear();
    for (const plan_data::DayGroup &group : m_groups)
        m_headings.append(plan_data::formatDay(group.day));
    m_nextGroup = 0;
    m_nextItem = 0;
    m_grid = nullptr;
    // Stays the last item of the column: buildCards inserts at count() - 1, just above it.
    m_column->addStretch(1);
    // The first screenful now, the rest a few cards per turn of the event loop, so that a long
    // month shows at once.
    buildCards(kFirstCards);
    if (m_nextGroup < m_groups.size())
        m_idle->start();
}

// Continues from the saved position until the budget is spent or the groups run out; only cards
// count against the budget, not headings. With days of 5 and 7 items and a budget of 9, it builds
// the first day and 4 cards of the second, leaving m_nextGroup at 1 and m_nextItem at 4; the next
// tick adds the other 3.
void PlannerScreen::buildCards(int budget)
{
    const AppLocalizations &texts = AppLocalizations::current();
    const QString todayKey = today().toString(QStringLiteral("yyyy-MM-dd"));
    QPointer<PlannerScreen> self(this);
    while (budget > 0 && m_nextGroup < m_groups.size()) {
        const plan_data::DayGroup &group = m_groups[m_nextGroup];
        // Zero means the day has not been started. The budget is above zero here, so a day with
        // items gets at least one card now and no second heading when a later batch resumes it.
        if (m_nextItem == 0) {
            auto *heading = new QWidget;
            auto *row = new QHBoxLayout(heading);
            row->setContentsMargins(0, planner_metrics::dayHeadingGap(), 0, 0);
            row->setSpacing(AppTheme::current().spacing.sm);
            auto *label = new StyledLabel(&TextStyles::titleMedium, m_headings.value(qsizetype(m_nextGroup)));
            label->setTextFormat(Qt::PlainText);
            row->addWidget(label);
            if (group.day == todayKey) {
                label->setPaletteColor(&ThemePalette::primary);
                auto *chip = new PillChip;
                chip->setText(texts.get(u"today"));
                chip->setColors(AppTheme::current().colors.onBrand, AppTheme::current().palette.primary);
                row->addWidget(chip);
            }
            row->addStretch(1);
            m_column->insertWidget(m_column->count() - 1, heading);
            m_grid = new ResponsiveTileGrid(kTileWidth, 4);
            m_column->insertWidget(m_column->count() - 1, m_grid);
        }
        while (budget > 0 && m_nextItem < group.items.size()) {
            auto *card = new PlanItemCard(*group.items[m_nextItem++]);
            --budget;
            connect(card, &PlanItemCard::topicRequested, this, [](qint64 nodeId) {
                if (Router *router = provider<Router>())
                    startDetached(router->push(routes::topic(nodeId)), router, QStringLiteral("Opening a topic"));
            });
            connect(card, &PlanItemCard::testRequested, this, [self](qint64 planItemId) {
                // The lambda captures nothing and takes its values as parameters: those are copied
                // into the coroutine's frame, while captures would go with the lambda object at
                // the first suspension.
                auto open = [](PlannerScreen *screen, qint64 id) -> QCoro::Task<void> {
                    QPointer<PlannerScreen> self(screen);
                    Router *router = provider<Router>();
                    if (!router)
                        co_return;
                    const QString location = routes::assignedTest(id);
                    co_await router->push(location);
                    // Once the push completes the month is read again, so that a score just earned
                    // can show on the card. The screen may have gone by then.
                    if (self)
                        self->reload();
                };
                if (self)
                    startDetached(open(self.data(), planItemId), self, QStringLiteral("Opening an assigned test"));
            });
            m_grid->addTile(card);
        }
        // Checked even when the budget has just reached zero, so that after the last card
        // m_nextGroup equals the group count and the timer can stop.
        if (m_nextItem >= group.items.size()) {
            ++m_nextGroup;
            m_nextItem = 0;
        }
    }
}

// Unlimited budget, so one call finishes the list; the timer then has nothing left to do. Does
// nothing more when every card is already built.
void PlannerScreen::buildAll()
{
    m_idle->stop();
    buildCards(std::numeric_limits<int>::max());
}
