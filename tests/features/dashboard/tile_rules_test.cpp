// The display rules of the home's tiles, as tables: rounding, colours, status lines, dates, and how
// many tiles a section shows.
#include "core/localization/app_localizations.h"
#include "core/models/display_rules.h"
#include "core/widgets/status_colors.h"
#include "core/widgets/topic_tile.h"
#include "features/dashboard/screens/dashboard_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace display_rules;
using namespace status_colors;

// The status colours of the light theme, the one the tests run in.
constexpr QRgb kGreen = 0xFF047857;
constexpr QRgb kAmber = 0xFFA15C00;
constexpr QRgb kRed = 0xFFC62828;
constexpr QRgb kOrange = 0xFFC2410C;
constexpr QRgb kGrey = 0xFF5B6B80;

// safeRound rounds halves away from zero, so 45.5 gives 46 and -0.5 gives -1, and it stops at the
// largest qint64 for 1e308. safePercentage divides by 100 and keeps the result within 0 to 1, so
// 150 gives 1. Both turn NaN and the infinities into 0.
TEST(TileRules, SafeRoundAndSafePercentage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Row {
        double p;
        qint64 rounded;
        double share;
    };
    for (const Row &r :
         {Row{45.5, 46, 0.455}, Row{-0.5, -1, 0}, Row{79.4, 79, 0.794}, Row{150, 150, 1}, Row{0, 0, 0}, Row{nan, 0, 0},
          Row{inf, 0, 0}, Row{-inf, 0, 0}, Row{1e308, std::numeric_limits<qint64>::max(), 1}}) {
        EXPECT_EQ(safeRound(r.p), r.rounded) << r.p;
        EXPECT_DOUBLE_EQ(safePercentage(r.p), r.share) << r.p;
    }
}

// Progress is green from 80, amber from 50 and orange below; a score is green from 80, amber from
// 60 and red below. The value is compared unrounded: 59.6 is still a red score, although it would
// be displayed as 60.
TEST(TileRules, StatusColours)
{
    struct Row {
        double value;
        QRgb progress, score;
    };
    for (const Row &r :
         {Row{80, kGreen, kGreen}, Row{79.9, kAmber, kAmber}, Row{60, kAmber, kAmber}, Row{59.6, kAmber, kRed},
          Row{50, kAmber, kRed}, Row{49.9, kOrange, kRed}, Row{150, kGreen, kGreen}}) {
        EXPECT_EQ(progressColor(r.value).rgba(), r.progress) << r.value;
        EXPECT_EQ(scoreColor(r.value).rgba(), r.score) << r.value;
    }
    // Only levels 1 to 3 have a colour of their own; the values on either side fall back to grey.
    for (auto [level, colour] : {std::pair{1, kGreen}, {2, kAmber}, {3, kRed}, {0, kGrey}, {4, kGrey}, {-1, kGrey}})
        EXPECT_EQ(difficultyColor(level).rgba(), colour) << level;
}

TEST(TileRules, StatusLineOfATopicTile)
{
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    using topic_tile::Flags;
    auto topic = [](double completion, std::optional<QString> reason) {
        Topic t;
        t.completionPercentage = completion;
        t.reviewReason = std::move(reason);
        return t;
    };
    struct Row {
        Topic topic;
        Flags flags;
        const char *text;
        bool bar;
    };
    // The first flag marks a topic under way, the second one a topic to review. Under way, the
    // text and the bar appear only above 0 %, and the text is not capped at 100. For a review
    // topic the reason picks the text, and a reason without a text of its own reads "Needs
    // review".
    const Row rows[] = {
        {topic(45, {}), {true, false}, "45% complete", true},
        {topic(150, {}), {true, false}, "150% complete", true},
        {topic(0, {}), {true, false}, "", false}, // under way at 0 %: no text, no bar, no star
        {topic(0, QStringLiteral("stale_completed")), {false, true}, "Needs refresher", false},
        {topic(0, QStringLiteral("low_completion")), {false, true}, "Needs completion", false},
        {topic(0, QStringLiteral("assigned_task")), {false, true}, "Assignment due", false},
        {topic(0, QStringLiteral("teacher_flagged")), {false, true}, "Needs review", false},
        {topic(0, {}), {false, true}, "Ready to start", false}, // a review topic without a reason
        {topic(30, {}), {false, false}, "Ready to start", false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(topic_tile::statusText(r.topic, r.flags), QString::fromLatin1(r.text)) << r.text;
        EXPECT_EQ(topic_tile::showsBar(r.topic, r.flags), r.bar) << r.text;
    }
}

TEST(TileRules, DatesReadAsDaysAgo)
{
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    const QDateTime now(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime);
    struct Row {
        qint64 hoursAgo;
        const char *text;
    };
    // Days are full spans of 24 hours, not calendar days: 23 hours before noon is the previous
    // date but still reads "Today", and 47 hours is one full day, so "Yesterday". From seven days
    // on the date is shown. A time ahead of now reads "Today" within a day and as its date beyond
    // that: 30 hours after noon on 20 March is 21 March.
    for (const Row &r :
         {Row{0, "Today"}, Row{23, "Today"}, Row{25, "Yesterday"}, Row{47, "Yesterday"}, Row{48, "2 days ago"},
          Row{6 * 24 + 23, "6 days ago"}, Row{7 * 24, "Mar 13"}, Row{-5, "Today"}, Row{-30, "Mar 21"}}) {
        EXPECT_EQ(formatDate(now.addSecs(-r.hoursAgo * 3600), now), QString::fromLatin1(r.text)) << r.hoursAgo;
    }
}

TEST(TileRules, SectionsShowSixTilesFromSevenHundredPixels)
{
    EXPECT_EQ(DashboardScreen::topicLimit(699), 3);
    EXPECT_EQ(DashboardScreen::topicLimit(700), 6);
    EXPECT_EQ(DashboardScreen::topicLimit(1920), 6);
}

} // namespace
