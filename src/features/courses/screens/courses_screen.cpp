/*
 * Shows the provider's course list as a centred grid of cards below an app bar. The first show
 * queues load(), and the StateView reflects the provider's courses state while it runs. When the
 * provider signals a change, rebuild() compares the list's revision with the one last shown and
 * replaces all cards if they differ. A language change only updates texts on the existing widgets,
 * and taps leave through the router.
 */
#include "features/courses/screens/courses_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/page_background.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/state_view.h"
#include "features/courses/providers/courses_provider.h"
#include "features/courses/widgets/course_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kMaxGridWidth = 1100;
constexpr int kMaxTileWidth = 240;
constexpr int kSpacing = 16;
// Width over height: a tile at the full 240 pixels is 240 / 0.85 = 282 high, the same as
// CourseCard's size hint.
constexpr double kAspect = 0.85;
} // namespace

// The header and the state view are created without a parent; adding them to the outer layout
// gives them to this screen. The grid and the bookmarks button must exist before retranslate()
// runs at the end.
CoursesScreen::CoursesScreen(QWidget *parent)
    : QWidget(parent), m_provider(provider<CoursesProvider>()), m_header(new AppBar), m_state(new StateView)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    // The way to the saved topics from where a student looks for something to study.
    m_bookmarks = m_header->addAction(QStringLiteral("bookmarks_outlined"), {});
    connect(m_bookmarks, &QAbstractButton::clicked, this, [] {
        if (auto *router = provider<Router>())
            router->go(routes::bookmarks());
    });
    outer->addWidget(m_state, 1);

    auto *page = new PageBackground;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.lg,
                               AppTheme::current().spacing.lg, AppTheme::current().spacing.xl);
    m_grid = new QWidget;
    m_grid->setMaximumWidth(kMaxGridWidth);
    // A narrower grid breaks into more rows, so its height has to be worked out from its width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_grid->setSizePolicy(policy);
    auto *grid = ResponsiveTileLayout::capped(kMaxTileWidth, kSpacing, m_grid);
    grid->setAspect(kAspect);
    // Asks for room for two full tiles, 480 pixels, as the preferred width.
    grid->setHintWidth(2 * kMaxTileWidth);
    m_gridLayout = grid;
    centre->addStretch(0);
    centre->addWidget(m_grid, 1, Qt::AlignTop);
    centre->addStretch(0);
    m_state->setScrollableContent(page);
    if (m_provider)
        m_state->bind(&m_provider->coursesState());

    connect(m_state, &StateView::reloadRequested, this, &CoursesScreen::load);
    if (m_provider)
        connect(m_provider, &Notifier::changed, this, &CoursesScreen::rebuild);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &CoursesScreen::retranslate);
    retranslate();
    // Shows a list the provider already holds at once, without waiting for the load.
    rebuild();
}

// Only the first show loads. Coming back to the screen keeps the cards, and a fresh list then
// takes a reload request.
void CoursesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // After the first frame.
    QTimer::singleShot(0, this, &CoursesScreen::load);
}

void CoursesScreen::load()
{
    // The provider may be gone by the time this runs, so the guarded pointer is tested on each
    // call. The list itself arrives through the changed signal.
    if (m_provider)
        startDetached(m_provider->loadCourses(), m_provider, QStringLiteral("Courses"));
}

void CoursesScreen::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_header->setTitle(t.get(u"all_courses"));
    m_bookmarks->setToolTip(t.get(u"bookmarks_title"));
    m_bookmarks->setAccessibleName(t.get(u"bookmarks_title"));
    m_state->setEmpty(QStringLiteral("library_books"), t.get(u"no_courses"));
    m_state->setRetryText(t.get(u"retry"));
    // Cards are direct children of the grid, so the search need not descend into them.
    for (CourseCard *card : m_grid->findChildren<CourseCard *>(Qt::FindDirectChildrenOnly))
        card->retranslate();
}

// Replaces all cards or none. The shown revision starts at 0, so a provider still at revision 0
// adds no cards.
void CoursesScreen::rebuild()
{
    if (!m_provider)
        return;
    // The cards change only when the list itself was replaced.
    if (m_provider->coursesRevision() == m_shownRevision)
        return;
    m_shownRevision = m_provider->coursesRevision();
    // The layout item belongs to the caller once taken and is deleted here; the card is deleted
    // later, from the event loop, so a card that is still handling a tap outlives its own signal.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const Course &course : m_provider->courses()) {
        auto *card = new CourseCard(course, m_grid);
        connect(card, &CourseCard::tapped, this, [](qint64 id) {
            // Looked up at the tap rather than captured, so a card never keeps an old router
            // pointer.
            if (Router *router = provider<Router>())
                router->go(routes::course(id));
        });
        m_gridLayout->addWidget(card);
    }
}
