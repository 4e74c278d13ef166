#pragma once
// The frame of every signed-in area. A window at least 900 wide gets a side menu with the
// destinations, the "more" section and the sign-out item; a narrower one gets a bottom
// navigation bar. The selection always follows the router's location.
#include "core/router/destinations.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class BottomNavBar;
class QFrame;
class SideMenu;

class AdaptiveScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideMenuMinWidth = 900;

    AdaptiveScaffold(QList<AppDestination> destinations, QList<AppDestination> secondary,
                     std::optional<QString> moreRoute, QWidget *parent = nullptr);

    void setDestinations(QList<AppDestination> destinations, QList<AppDestination> secondary);
    // The shell's current page; the scaffold takes ownership and deletes the previous one.
    void setChild(QWidget *child);
    // A count shown on the destination of `route` in the side menu and the bottom bar (0: none).
    void setBadge(QStringView route, int count);
    int badge(QStringView route) const;
    QWidget *child() const { return m_child; }
    // The matched location (path without query) the selection follows.
    void setLocation(const QString &location);

    bool usesSideMenu() const { return width() >= kSideMenuMinWidth; }
    SideMenu *sideMenu() const { return m_sideMenu; }
    BottomNavBar *bottomBar() const { return m_bottomBar; }
    bool showsMore() const { return m_moreRoute.has_value() || !m_secondary.isEmpty(); }

    // Which destination a location selects: the most specific route that the selection rule
    // accepts, so a role's home ("/teacher") is not selected on its sibling pages.
    static int selectedIndex(QStringView location, const QList<AppDestination> &all);
    // The bottom bar item: a primary destination, else "More" under /more, else the first.
    static int bottomBarIndex(QStringView location, const QList<AppDestination> &primary, bool showMore);

    // Asks for confirmation, then emits signOutRequested(); the application signs out and the router
    // moves to sign-in by itself.
    void confirmLogout();

Q_SIGNALS:
    void signOutRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildItems();
    void applyLayout();
    void syncSelection();
    void activatePrimaryOrSecondary(int index);
    void activateBottom(int index);

    QList<AppDestination> m_primary;
    QList<AppDestination> m_secondary;
    std::optional<QString> m_moreRoute;
    QString m_location;
    SideMenu *m_sideMenu;
    QFrame *m_divider;
    BottomNavBar *m_bottomBar;
    QPointer<QWidget> m_child;
    bool m_dragPending = false;
};
