#pragma once
// The destinations of the signed-in shells, as data the side menu and the bottom bar draw from, and
// which of them the current location selects.
#include <QList>
#include <QString>
#include <QStringView>

class AppLocalizations;

// Material Design icons are named by their icon name and drawn from one of three font styles.
enum class IconStyle { filled, outlined, round };

struct NavIcon {
    QString name;
    IconStyle style = IconStyle::filled;
    bool operator==(const NavIcon &) const = default;
};

struct AppDestination {
    QString route;
    NavIcon icon; // shown when not selected
    NavIcon selectedIcon; // shown when selected
    QString label;
    int badge = 0; // a count shown on the destination (unread messages); none when 0
};

namespace Destinations {

inline constexpr QStringView kStudentMoreRoute = u"/more";

// Dashboard, courses, planner, messages; labels in the given language.
QList<AppDestination> studentPrimary(const AppLocalizations &texts);
// My exams, global test, reports, connection requests, profile, settings.
QList<AppDestination> studentSecondary(const AppLocalizations &texts);
// The five destinations of the parent, teacher or school shell (home, messages, reports, profile,
// settings) with fixed English labels; empty for any other role.
QList<AppDestination> roleShell(QStringView role);

// A route with a query selects only the exact location; otherwise the route selects itself and every
// location below it ("/more/exams" selects "/more/exams" and "/more/exams/x", not "/more/examsx").
bool isSelected(QStringView location, QStringView route);

// The bottom bar's selected item: the first primary destination the location selects; else the
// "More" item (index primary.size()) when there is one and the location is under "/more"; else 0.
int bottomBarSelectedIndex(QStringView location, const QList<AppDestination> &primary, bool showMore);

} // namespace Destinations
