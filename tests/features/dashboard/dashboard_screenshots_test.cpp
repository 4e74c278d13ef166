// Pictures of the home for docs/screenshots. Disabled (it is not a check, and it needs a few
// seconds); run it with VELMORA_HOME_SCREENSHOTS naming the folder to write to:
//   VELMORA_HOME_SCREENSHOTS=docs/screenshots build/tests/tst_features_dashboard --gtest_also_run_disabled_tests \
//     --gtest_filter='HomeScreenshots.*'
#include "core/state/session_scope.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "features/dashboard/providers/dashboard_provider.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "support/home_screenshots.h"

#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>

namespace {

bool dashboardReady()
{
    auto *d = provider<DashboardProvider>();
    return d && !d->isLoading() && d->summary() && !d->isLoadingAnalysis() && d->progressAnalysis();
}

TEST_F(HomeScreenshots, DISABLED_Dashboard)
{
    struct Shot {
        const char *language, *theme, *name;
        QSize size;
    };
    for (const Shot &s :
         {Shot{"en", "light", "dashboard_wide_light", {1280, 820}},
          Shot{"en", "dark", "dashboard_wide_dark", {1280, 820}},
          Shot{"en", "light", "dashboard_narrow_light", {420, 820}},
          Shot{"en", "dark", "dashboard_narrow_dark", {420, 820}}, Shot{"fa", "light", "dashboard_fa", {1280, 820}}}) {
        HomeApp h(server->origin(), QString::fromLatin1(s.language), QString::fromLatin1(s.theme), s.size);
        ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
        ASSERT_TRUE(waitUntil([&] { return dashboardReady(); }));
        save(h, s.name);
        if (auto *d = h.find<DashboardScreen>()) {
            d->scrollArea()->verticalScrollBar()->setValue(d->scrollArea()->verticalScrollBar()->maximum());
            save(h, (std::string(s.name) + "_end").c_str());
        }
    }
}

} // namespace
