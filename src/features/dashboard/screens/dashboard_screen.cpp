/*
 * Builds the home page once and then fills it from DashboardProvider. The header's first frame
 * starts the load, each change of the provider runs sync, and sync rebuilds the tiles only when
 * the summary's revision or the number of topics that fit has changed. Language and user changes
 * go through retranslate, which rewrites texts in place and keeps the tiles. Taps on topics and
 * header buttons leave through the router. The provider may be absent or go away, so m_provider is
 * checked before the loads and before sync reads it.
 */
#include "features/dashboard/screens/dashboard_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/page_background.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "core/widgets/section_card.h"
#include "core/widgets/state_view.h"
#include "core/widgets/status_colors.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/widgets/dashboard_header.h"
#include "features/dashboard/widgets/progress_analysis_card.h"
#include "features/dashboard/widgets/test_session_card.h"
#include "features/dashboard/widgets/topic_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kMaxContentWidth = 1200;
constexpr int kNarrowWindow = 700;

// Looks the router up at the moment of the tap; without one the tap does nothing.
void go(const QString &location)
{
    if (Router *router = provider<Router>())
        router->go(location);
}

} // namespace

DashboardScreen::DashboardScreen(QWidget *parent) : QWidget(parent), m_provider(provider<DashboardProvider>())
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new PullToRefreshArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, so the cards reflow with the window; the horizontal bar
    // can then stay off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto *page = new PageBackground;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    m_header = new DashboardHeader;
    pageColumn->addWidget(m_header);

    // The whole page scrolls and reloads: the state view sits in it and leaves the keys to it.
    m_body = new StateView;
    m_body->setKeyboardReloadEnabled(false);

    // The cards, centred and at most kMaxContentWidth wide.
    m_cards = new QWidget;
    auto *centre = new QHBoxLayout(m_cards);
    centre->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.lg,
                               AppTheme::current().spacing.lg, AppTheme::current().spacing.xl);
    auto *column = new QVBoxLayout;
    column->setSpacing(AppTheme::current().spacing.lg);
    auto *columnHost = new QWidget;
    columnHost->setMaximumWidth(kMaxContentWidth);
    columnHost->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    // The host has the only stretch factor, so it grows first, up to its maximum; what remains
    // goes to the two empty sides. With 1400 pixels between the margins it gets 1200 and each side
    // 100.
    centre->addStretch(0);
    centre->addWidget(columnHost, 1);
    centre->addStretch(0);
    m_continue = new SectionCard(QStringLiteral("play_arrow"), status_colors::brand, QStringLiteral("play_arrow"));
    m_ready = new SectionCard(QStringLiteral("rocket_launch"), status_colors::green, QStringLiteral("rocket_launch"));
    m_review = new SectionCard(QStringLiteral("refresh"), status_colors::amber, QStringLiteral("refresh"));
    m_analysis = new ProgressAnalysisCard;
    m_analysis->setOuterMargins(QMargins(0, 0, 0, 0));
    m_tests = new SectionCard(QStringLiteral("bar_chart"), status_colors::blue, QStringLiteral("quiz"));
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // order here is the order on the page.
    for (QWidget *w :
         {static_cast<QWidget *>(m_continue), static_cast<QWidget *>(m_ready), static_cast<QWidget *>(m_review),
          static_cast<QWidget *>(m_analysis), static_cast<QWidget *>(m_tests)})
        column->addWidget(w);
    // Takes up spare height, so that the cards stay together at the top of a tall window.
    column->addStretch(1);
    m_body->setContent(m_cards);
    pageColumn->addWidget(m_body, 1);
    m_scroll->setWidget(page);

    connect(m_header, &DashboardHeader::browseRequested, this, [] { go(routes::browseTopics()); });
    connect(m_header, &DashboardHeader::coursesRequested, this, [] { go(routes::courses()); });
    // The home loads once, right after its first frame.
    connect(m_header, &DashboardHeader::firstPainted, this, [this] {
        // The flag is set before the load starts, so a repeated signal cannot start a second one.
        // Without a provider it stays unset.
        if (m_loadStarted || !m_provider)
            return;
        m_loadStarted = true;
        startDetached(m_provider->loadDashboard(), m_provider, QStringLiteral("Dashboard"));
    });
    connect(m_body, &StateView::reloadRequested, this, [this] {
        if (m_provider)
            startDetached(m_provider->loadDashboard(), m_provider, QStringLiteral("Dashboard"));
    });
    connect(m_scroll, &PullToRefreshArea::refreshRequested, this, [this] {
        // No task will run to end the refresh, so the indicator is stopped here.
        if (!m_provider) {
            m_scroll->setRefreshing(false);
            return;
        }
        QPointer<PullToRefreshArea> area(m_scroll);
        // The lambda captures nothing and takes both pointers by value: parameters are copied into
        // the coroutine's frame, while captures would die with the closure when this handler
        // returns. Both are guarded pointers because the provider or the screen may be gone when
        // the coroutine resumes. refresh waits for the summary only, so the indicator stops
        // without waiting for the analysis.
        auto task = [](QPointer<DashboardProvider> provider, QPointer<PullToRefreshArea> area) -> QCoro::Task<void> {
            if (provider)
                co_await provider->refresh();
            if (area)
                area->setRefreshing(false);
        };
        startDetached(task(m_provider, area), this, QStringLiteral("Dashboard refresh"));
    });
    connect(m_analysis, &ProgressAnalysisCard::refreshRequested, this, [this] {
        // A press during a running analysis is ignored. The argument true asks the server for a
        // new analysis rather than its cached one.
        if (m_provider && !m_provider->isLoadingAnalysis())
            startDetached(m_provider->loadProgressAnalysis(true), m_provider, QStringLiteral("Progress analysis"));
    });

    if (m_provider) {
        // The body follows the summary load by itself; sync only has to care for the cards'
        // contents.
        m_body->bind(&m_provider->loadState());
        connect(m_provider, &Notifier::changed, this, &DashboardScreen::sync);
    }
    if (auto *auth = provider<AuthProvider>())
        connect(auth, &Notifier::changed, this, &DashboardScreen::retranslate);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &DashboardScreen::retranslate);
    // Both run once by hand, since no signal may come: the provider can already hold a summary
    // from an earlier visit, and sync shows it at once.
    retranslate();
    sync();
}

int DashboardScreen::topicLimit(int windowWidth) { return windowWidth >= kNarrowWindow ? 6 : 3; }

// Measures the whole window, not this widget, so anything standing beside the page does not change
// the number of tiles.
int DashboardScreen::currentLimit() const { return topicLimit(window()->width()); }

// An empty result counts as cards, because each section shows its own text for an empty list.
DashboardScreen::Body DashboardScreen::shownBody() const
{
    switch (m_body->shown()) {
    case StateView::Shown::loading:
        return Body::loading;
    case StateView::Shown::error:
        return Body::error;
    case StateView::Shown::empty:
    case StateView::Shown::content:
        break;
    }
    return Body::cards;
}

ErrorState *DashboardScreen::errorView() const { return m_body->errorView(); }

// Runs on every step of both loads, hence the comparison before the costly rebuild. While the
// summary loads or after it failed, the old tiles stay; the shown revision does not move either,
// so the change at the end of a load still triggers the rebuild. The first call rebuilds even at
// revision 0, because m_shownLimit starts at 0 and a real limit is 3 or 6. The analysis card is
// updated each time, whatever the summary's state.
void DashboardScreen::sync()
{
    if (!m_provider)
        return;
    if (!m_provider->isLoading() && !m_provider->error()
        && (m_provider->summaryRevision() != m_shownRevision || currentLimit() != m_shownLimit))
        rebuildLists();
    m_analysis->setAnalysis(m_provider->progressAnalysis(), m_provider->isLoadingAnalysis());
}

// Needs a provider; both callers check for it. The limit must be stored before the tiles are made,
// because topicTiles reads m_shownLimit: ten topics in a window 800 wide give six tiles, four
// topics give four.
void DashboardScreen::rebuildLists()
{
    m_shownRevision = m_provider->summaryRevision();
    m_shownLimit = currentLimit();
    auto topicTiles = [this](const QList<Topic> &topics, bool showProgress, bool showReviewReason) {
        QList<QWidget *> tiles;
        for (qsizetype i = 0; i < topics.size() && i < m_shownLimit; ++i) {
            auto *card = new TopicCard(topics[i], showProgress, showReviewReason);
            connect(card, &TopicCard::tapped, this, &DashboardScreen::openTopic);
            tiles.append(card);
        }
        return tiles;
    };
    m_continue->setTiles(topicTiles(m_provider->currentTopics(), true, false));
    m_ready->setTiles(topicTiles(m_provider->readyTopics(), false, false));
    m_review->setTiles(topicTiles(m_provider->reviewTopics(), false, true));
    QList<QWidget *> sessions;
    const QList<TestSession> all = m_provider->testSessions();
    // The number of tests has a fixed limit that does not depend on the window's width.
    for (qsizetype i = 0; i < all.size() && i < kSessionLimit; ++i)
        sessions.append(new TestSessionCard(all[i]));
    m_tests->setTiles(sessions);
}

void DashboardScreen::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    auto *auth = provider<AuthProvider>();
    // Also runs when the session changes: after sign-out the name is cleared and the grade becomes
    // a dash.
    if (auth && auth->user())
        m_header->setUser(auth->user()->fullName(), QString::number(auth->user()->gradeLevel));
    else
        m_header->setUser(QString(), QStringLiteral("-"));
    m_header->retranslate();
    m_body->setRetryText(t.get(u"retry"));
    m_continue->setTexts(t.get(u"continue_learning"), t.get(u"current_topics_subtitle"), t.get(u"no_topics_progress"));
    m_ready->setTexts(t.get(u"ready_to_start"), t.get(u"ready_topics_subtitle"), t.get(u"no_ready_topics"));
    m_review->setTexts(t.get(u"review_practice"), t.get(u"review_topics_subtitle"), t.get(u"no_review_topics"));
    m_tests->setTexts(t.get(u"recent_test_sessions"), t.get(u"test_sessions_subtitle"), t.get(u"no_test_sessions"));
    m_analysis->retranslate();
    for (SectionCard *section : {m_continue, m_ready, m_review, m_tests})
        for (QWidget *tile : section->tiles()) {
            // Tiles are held as plain widgets, so the cast finds out which kind each one is.
            if (auto *topic = qobject_cast<TopicCard *>(tile))
                topic->retranslate();
            else if (auto *session = qobject_cast<TestSessionCard *>(tile))
                session->retranslate();
        }
}

void DashboardScreen::openTopic(qint64 nodeId) { go(routes::topic(nodeId)); }

// The loading view gets at least 200 pixels: a viewport of 900 with a header of 260 gives 640, one
// of 400 gives 200 instead of 140.
void DashboardScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The loading ring fills what the band leaves of the page.
    m_body->loadingView()->setMinimumHeight(qMax(200, m_scroll->viewport()->height() - m_header->sizeHint().height()));
    // Zero means that sync has not built any tiles yet, and the first build is left to it. Going
    // from 720 to 690 wide changes the limit from 6 to 3 and rebuilds; going from 900 to 800 does
    // not. This uses the last stored summary, even during a load.
    if (m_provider && m_shownLimit != 0 && currentLimit() != m_shownLimit)
        rebuildLists();
}
