/*
 * Shows one page beside a side menu or above a bottom bar, depending on the width, and turns
 * activated entries into router navigation. The primary and secondary lists are the source for
 * both navigation widgets: rebuildItems() converts them to items, then reapplies the selection and
 * the geometry. An activated entry only calls the router; the highlight is worked out again when
 * setLocation() delivers the new location. Item order is a contract, because the widgets report
 * bare indexes: the side menu counts through primary then secondary, and the bottom bar through
 * primary with an optional "More" last.
 */
#include "core/widgets/adaptive_scaffold.h"
#include "core/router/routes.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_title_bar.h"
#include "core/widgets/bottom_nav_bar.h"
#include "core/widgets/dialog.h"
#include "core/widgets/side_menu.h"

#include <QCoroTask>
#include <QFrame>
#include <QMouseEvent>
#include <QStyle>

namespace {

// The style is encoded as a suffix: "home" becomes "home_outlined" or "home_rounded", and the
// filled style keeps the bare name.
QString iconName(const NavIcon &icon)
{
    switch (icon.style) {
    case IconStyle::outlined:
        return icon.name + QStringLiteral("_outlined");
    case IconStyle::round:
        return icon.name + QStringLiteral("_rounded");
    case IconStyle::filled:
        break;
    }
    return icon.name;
}

NavItem navItem(const AppDestination &d)
{
    return NavItem{iconName(d.icon), iconName(d.selectedIcon), d.label, d.badge};
}

// Does nothing when no router is provided.
void goTo(const QString &route)
{
    if (auto *router = provider<Router>())
        router->go(route);
}

} // namespace

AdaptiveScaffold::AdaptiveScaffold(QList<AppDestination> destinations, QList<AppDestination> secondary,
                                   std::optional<QString> moreRoute, QWidget *parent)
    : QWidget(parent),
      m_moreRoute(std::move(moreRoute)),
      m_sideMenu(new SideMenu(this)),
      m_divider(new QFrame(this)),
      m_bottomBar(new BottomNavBar(this))
{
    m_divider->setFrameShape(QFrame::NoFrame);
    // With no frame drawn, the line is visible only through its filled Window colour, which
    // paintDivider sets.
    m_divider->setAutoFillBackground(true);
    connect(m_sideMenu, &SideMenu::itemActivated, this, &AdaptiveScaffold::activatePrimaryOrSecondary);
    connect(m_sideMenu, &SideMenu::bottomItemActivated, this, &AdaptiveScaffold::confirmLogout);
    connect(m_bottomBar, &BottomNavBar::itemActivated, this, &AdaptiveScaffold::activateBottom);
    m_sideMenu->logoArea()->installEventFilter(this);
    // The palette stores a finished colour rather than a link to the theme, so it has to be set
    // again on each theme change.
    auto paintDivider = [this] {
        QPalette pal = m_divider->palette();
        pal.setColor(QPalette::Window, AppColors::withAlpha(AppTheme::current().divider, 0.4));
        m_divider->setPalette(pal);
    };
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, paintDivider);
    paintDivider();
    // Comes last because it fills and lays out the child widgets created above.
    setDestinations(std::move(destinations), std::move(secondary));
}

void AdaptiveScaffold::setDestinations(QList<AppDestination> destinations, QList<AppDestination> secondary)
{
    // New labels (a language switch) keep the counts the followers set on the same routes: they
    // only send a count when it changes.
    for (QList<AppDestination> *list : {&destinations, &secondary})
        for (AppDestination &d : *list)
            for (const QList<AppDestination> *old : {&m_primary, &m_secondary})
                for (const AppDestination &o : *old)
                    if (o.route == d.route && d.badge == 0)
                        d.badge = o.badge;
    // The old lists may be replaced only after the loop above has read their counts. An old 3
    // survives an incoming 0, while an incoming 5 wins, so clearing a count takes setBadge().
    m_primary = std::move(destinations);
    m_secondary = std::move(secondary);
    rebuildItems();
}

void AdaptiveScaffold::rebuildItems()
{
    const AppLocalizations &texts = AppLocalizations::current();
    QList<NavItem> primary, section;
    for (const AppDestination &d : m_primary)
        primary << navItem(d);
    for (const AppDestination &d : m_secondary)
        section << navItem(d);
    m_sideMenu->setItems(primary, m_secondary.isEmpty() ? QString() : texts.get(u"more_title").toUpper(), section);
    m_sideMenu->setBottomItem(NavItem{QStringLiteral("logout"), QStringLiteral("logout"), texts.get(u"logout")});
    QList<NavItem> bar = primary;
    // "More" goes after the primary items, so its index equals m_primary.size(); bottomBarIndex()
    // and activateBottom() both rely on that.
    if (showsMore())
        bar << NavItem{QStringLiteral("more_horiz"), QStringLiteral("more_horiz"), texts.get(u"nav_more")};
    m_bottomBar->setItems(bar);
    // Indexes refer to the new items, so the selection is set after both widgets have received
    // them.
    syncSelection();
    applyLayout();
}

// Updates every destination with this route and rebuilds once at most; an unknown route or an
// unchanged count costs no rebuild.
void AdaptiveScaffold::setBadge(QStringView route, int count)
{
    bool changed = false;
    for (QList<AppDestination> *list : {&m_primary, &m_secondary})
        for (AppDestination &d : *list)
            if (d.route == route && d.badge != count) {
                d.badge = count;
                changed = true;
            }
    if (changed)
        rebuildItems();
}

// An unknown route also gives 0.
int AdaptiveScaffold::badge(QStringView route) const
{
    for (const QList<AppDestination> *list : {&m_primary, &m_secondary})
        for (const AppDestination &d : *list)
            if (d.route == route)
                return d.badge;
    return 0;
}

void AdaptiveScaffold::setChild(QWidget *child)
{
    // Without this return, setting the current page again would hide it and schedule its deletion.
    if (m_child == child)
        return;
    if (m_child) {
        m_child->hide(); // gone from view now, deleted once the current event is done
        m_child->deleteLater();
    }
    m_child = child;
    if (child) {
        child->setParent(this);
        // Reparenting hides a widget in Qt, so the page must be shown explicitly.
        child->show();
    }
    applyLayout();
}

void AdaptiveScaffold::setLocation(const QString &location)
{
    m_location = location;
    syncSelection();
}

int AdaptiveScaffold::selectedIndex(QStringView location, const QList<AppDestination> &all)
{
    int best = -1;
    for (int i = 0; i < all.size(); ++i) {
        // The longest accepted route wins, and a tie keeps the earlier entry. If "/teacher" (8
        // characters) and "/teacher/classes" (16) are both accepted, the second is chosen. With no
        // match the result stays -1.
        if (Destinations::isSelected(location, all[i].route)
            && (best < 0 || all[i].route.size() > all[best].route.size()))
            best = i;
    }
    return best;
}

int AdaptiveScaffold::bottomBarIndex(QStringView location, const QList<AppDestination> &primary, bool showMore)
{
    const int i = selectedIndex(location, primary);
    if (i >= 0)
        return i;
    // The added slash keeps out routes that merely begin with the same letters. With four primary
    // items, "More" is index 4.
    if (showMore && (location == routes::pattern::more || location.startsWith(routes::more() + u'/')))
        return int(primary.size());
    return 0;
}

void AdaptiveScaffold::syncSelection()
{
    // The lists are joined in the order the side menu shows them, matching
    // activatePrimaryOrSecondary(). Unlike the bottom bar, this selection can be -1.
    m_sideMenu->setCurrentIndex(selectedIndex(m_location, m_primary + m_secondary));
    m_bottomBar->setCurrentIndex(bottomBarIndex(m_location, m_primary, showsMore()));
}

void AdaptiveScaffold::activatePrimaryOrSecondary(int index)
{
    const QList<AppDestination> all = m_primary + m_secondary;
    if (index >= 0 && index < all.size())
        goTo(all[index].route);
}

void AdaptiveScaffold::activateBottom(int index)
{
    // An index past the primary items can only mean "More", which falls back to "/more" when just
    // secondary destinations caused it to appear.
    if (index >= 0 && index < m_primary.size())
        goTo(m_primary[index].route);
    else if (showsMore())
        goTo(m_moreRoute.value_or(QStringLiteral("/more")));
}

void AdaptiveScaffold::confirmLogout()
{
    const AppLocalizations &texts = AppLocalizations::current();
    // The lambda captures nothing and takes its values as parameters: a coroutine copies those
    // into its frame, whereas captures would vanish with the lambda when this function returns
    // during the wait.
    auto run = [](QPointer<AdaptiveScaffold> self, QString title, QString text, QString cancel) -> QCoro::Task<void> {
        const bool yes = co_await Dialog::confirm(self, title, text, cancel, title, true);
        // The scaffold may be destroyed while the dialog is open, so the guarded pointer is tested
        // after the wait.
        if (yes && self)
            Q_EMIT self->signOutRequested();
    };
    startDetached(run(QPointer<AdaptiveScaffold>(this), texts.get(u"logout"), texts.get(u"logout") + QLatin1Char('?'),
                      texts.get(u"cancel")),
                  this, QStringLiteral("Sign-out confirmation"));
}

void AdaptiveScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void AdaptiveScaffold::applyLayout()
{
    // A width of 899 gives the bottom bar, 900 the side menu.
    const bool side = usesSideMenu();
    m_sideMenu->setVisible(side);
    m_divider->setVisible(side);
    m_bottomBar->setVisible(!side);
    QRect page = rect();
    if (side) {
        const int menuWidth = AppTheme::current().sideMenu.width;
        const QRect menu(0, 0, menuWidth, height());
        const QRect divider(menuWidth, 0, 1, height());
        // Rectangles are worked out left to right and then mirrored. For a 1000 wide window and a
        // 280 wide menu, the page starts at 281 and is 719 wide; right to left, it starts at 0 and
        // the menu at 720.
        m_sideMenu->setGeometry(QStyle::visualRect(layoutDirection(), rect(), menu));
        m_divider->setGeometry(QStyle::visualRect(layoutDirection(), rect(), divider));
        page
            = QStyle::visualRect(layoutDirection(), rect(), QRect(menuWidth + 1, 0, width() - menuWidth - 1, height()));
    } else {
        const int barHeight = AppTheme::current().navBar.height;
        m_bottomBar->setGeometry(0, height() - barHeight, width(), barHeight);
        page = QRect(0, 0, width(), height() - barHeight);
    }
    if (m_child)
        m_child->setGeometry(page);
}

bool AdaptiveScaffold::eventFilter(QObject *watched, QEvent *event)
{
    // The logo area of the side menu moves the window like the caption does.
    if (watched == m_sideMenu->logoArea()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_dragPending = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseMove:
            if (m_dragPending) {
                // Cleared before the move starts, so one press starts at most one window move.
                m_dragPending = false;
                window_ops::startMove(this);
            }
            break;
        case QEvent::MouseButtonDblClick:
            window_ops::toggleMaximize(this);
            // The double click is consumed here; presses and moves still reach the logo area.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
