#pragma once
// A tour of every location of the program for one signed-in role, in one running program: the
// locations each role reaches (with the seeded data of the dev server), switching language, theme
// and window width in place, and waiting until a page has loaded. The screen checks and the
// screenshot matrix both walk it.
#include "core/router/router.h"
#include "core/settings/settings_provider.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/error_state.h"
#include "core/widgets/loading_state.h"
#include "support/home_app.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <vector>

struct TourStop {
    QString name; // file-name friendly
    QString location;
};

struct TourRole {
    const char *user;
    const char *password;
    std::vector<TourStop> stops;
};

inline std::vector<TourRole> tourRoles()
{
    const QString attempt = QStringLiteral("5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e01");
    const QString graded = QStringLiteral("5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e02");
    auto s = [](const char *name, const QString &location) { return TourStop{QString::fromLatin1(name), location}; };
    std::vector<TourRole> roles;
    roles.push_back(
        {"student",
         "student123",
         {s("dashboard", QStringLiteral("/dashboard")),
          s("courses", QStringLiteral("/courses")),
          s("course", QStringLiteral("/course/2")),
          s("catalogue", QStringLiteral("/browse-topics")),
          s("lesson", QStringLiteral("/topic/1")),
          s("topic_tests", QStringLiteral("/topic/1/tests")),
          s("tutor", QStringLiteral("/topic/1/tutor?title=Linear%20equations")),
          s("planner", QStringLiteral("/planner")),
          s("messages", QStringLiteral("/messages")),
          s("conversation", QStringLiteral("/messages/1")),
          s("more", QStringLiteral("/more")),
          s("exams", QStringLiteral("/more/exams")),
          s("exam_take", QStringLiteral("/exam/attempt/") + attempt),
          s("exam_results", QStringLiteral("/exam/attempt/") + graded + QStringLiteral("/results")),
          s("exam_results_failed", QStringLiteral("/exam/attempt/5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e03/results")),
          s("global_test", QStringLiteral("/global-test")),
          s("reports", QStringLiteral("/more/reports")),
          s("report_run", QStringLiteral("/student/reports/run/1?name=My%20progress%20by%20topic")),
          s("requests", QStringLiteral("/more/requests")),
          s("bookmarks", QStringLiteral("/more/bookmarks")),
          s("profile", QStringLiteral("/more/profile")),
          s("settings", QStringLiteral("/more/settings")),
          s("not_found", QStringLiteral("/nowhere"))}});
    for (const char *role : {"parent", "teacher", "school"}) {
        const QString base = QStringLiteral("/") + QString::fromLatin1(role);
        roles.push_back(
            {role,
             role == std::string_view("parent")        ? "parent123"
                 : role == std::string_view("teacher") ? "teacher123"
                                                       : "school123",
             {s("home", base), s("messages", base + QStringLiteral("/messages")),
              s("reports", base + QStringLiteral("/reports")), s("profile", base + QStringLiteral("/profile")),
              s("settings", base + QStringLiteral("/settings"))}});
    }
    return roles;
}

// Anything still loading in the window: a loading view or a spinning ring that shows.
inline bool showsSpinner(QWidget *window)
{
    for (auto *w : window->findChildren<LoadingState *>())
        if (w->isVisible())
            return true;
    for (auto *w : window->findChildren<CircularProgress *>())
        if (w->isVisible() && w->isIndeterminate())
            return true;
    return false;
}

inline QString shownError(QWidget *window)
{
    for (auto *w : window->findChildren<ErrorState *>())
        if (w->isVisible())
            return w->message().isEmpty() ? QStringLiteral("an error view") : w->message();
    return {};
}

// Goes to `location` and waits until nothing in the window is loading (up to 10 s), then lets
// entrance animations end.
inline bool visit(HomeApp &h, const QString &location)
{
    h.app->router()->go(location);
    pump(120);
    const bool loaded = waitUntil([&] { return !showsSpinner(h.app->window()); }, 10000);
    pump(250);
    return loaded;
}

inline void applyLook(HomeApp &h, const QString &language, bool dark, int width)
{
    if (h.app->settings()->themeMode() != (dark ? ThemeMode::dark : ThemeMode::light))
        await(h.app->settings()->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
    if (h.app->settings()->languageCode() != language)
        await(h.app->settings()->setLanguage(language));
    h.app->window()->resize(width, 820);
    pump(150);
}
