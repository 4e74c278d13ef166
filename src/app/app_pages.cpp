#include "app/app_pages.h"

#include "app/simple_pages.h"
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/destinations.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/register_screen.h"
#include "features/main/screens/main_screen.h"
#include "features/more/screens/more_screen.h"
#include "features/splash/screens/splash_screen.h"

namespace app_pages {

namespace {

struct Title {
    QStringView route;
    const char16_t *key;     // localization key, or
    const char16_t *english; // a fixed English title
};

const Title kTitles[] = {
    {RouteName::dashboard, u"nav_dashboard", nullptr},
    {RouteName::courses, u"courses_text", nullptr},
    {RouteName::planner, u"planner_title", nullptr},
    {RouteName::messages, u"messages_title", nullptr},
    {RouteName::profile, u"profile_title", nullptr},
    {RouteName::settings, u"settings", nullptr},
    {RouteName::exams, u"my_exams", nullptr},
    {RouteName::reports, u"reports_title", nullptr},
    {RouteName::requests, u"connection_requests_title", nullptr},
    {RouteName::bookmarks, u"bookmarks_title", nullptr},
    {RouteName::conversation, u"messages_title", nullptr},
    {RouteName::assignedTest, u"assigned_test", nullptr},
    {RouteName::examTake, u"exam", nullptr},
    {RouteName::examResults, u"exam_results_title", nullptr},
    {RouteName::course, u"course", nullptr},
    {RouteName::topic, u"topic", nullptr},
    {RouteName::browseTopics, u"browse_all_topics", nullptr},
    {RouteName::globalTest, nullptr, u"Global Test"},
    {RouteName::virtualBoard, nullptr, u"Virtual Board"},
    {RouteName::eduProfile, nullptr, u"Profile"},
};

} // namespace

QString titleOf(const RouteMatch &match)
{
    if (match.name == RouteName::roleHome) {
        const QList<AppDestination> d = Destinations::roleShell(match.shell);
        return d.isEmpty() ? QString() : d.first().label;
    }
    if (!match.shell.isEmpty() && match.shell != ShellName::student) {
        // Role shells carry fixed English labels for their destinations.
        for (const AppDestination &d : Destinations::roleShell(match.shell))
            if (d.route == match.path)
                return d.label;
    }
    for (const Title &t : kTitles) {
        if (match.name == t.route)
            return t.key ? AppLocalizations::current().get(t.key) : QString::fromUtf16(t.english);
    }
    return match.name;
}

QWidget *build(const RouteMatch &match)
{
    if (match.notFound)
        return new NotFoundPage(match.location);
    if (match.name == RouteName::splash)
        return new SplashScreen;
    if (match.name == RouteName::login)
        return new LoginScreen;
    if (match.name == RouteName::registration)
        return new RegisterScreen;
    if (match.name == RouteName::more)
        return new MoreScreen;
    // Pages outside the shells open on top of others and offer a way back.
    return new PlaceholderPage(titleOf(match), match.shell.isEmpty());
}

AdaptiveScaffold *buildShell(const QString &shell)
{
    if (shell == ShellName::student)
        return new MainScreen;
    return new RoleShell(shell);
}

} // namespace app_pages
