/*
 * Checks the parts that shape the signed-in pages (the adaptive shell, its badges and selection,
 * the tile grid) and the rules of the sign-in and registration forms. Most tests run a table of
 * inputs through one loop and name the failing row in the output. The widget tests resize a shown
 * widget and run processEvents() before reading geometry, while the selection, column and
 * validator rules are called directly, without a widget.
 */
#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/destinations.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/bottom_nav_bar.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/side_menu.h"
#include "features/auth/screens/auth_validators.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(AdaptiveScaffold, SideMenuFromNineHundredBottomBarBelow)
{
    AdaptiveScaffold shell(Destinations::studentPrimary(AppLocalizations::current()),
                           Destinations::studentSecondary(AppLocalizations::current()), QStringLiteral("/more"));
    auto *page = new QLabel(QStringLiteral("page"));
    shell.setChild(page);
    shell.show();
    // 900 and 899 are the two sides of the switch. One shell goes through all four widths in turn,
    // so it has to change over in both directions and not just start out right.
    for (const auto &[width, side] :
         {std::pair{900, true}, std::pair{899, false}, std::pair{1280, true}, std::pair{380, false}}) {
        shell.resize(width, 700);
        QApplication::processEvents();
        EXPECT_EQ(shell.sideMenu()->isVisible(), side) << width;
        EXPECT_EQ(shell.bottomBar()->isVisible(), !side) << width;
        // The page keeps its place beside the menu or above the bar.
        EXPECT_EQ(page->geometry().right(), width - 1) << width;
        // At 900 the page covers x 265 to 899 and reaches down to y 699. At 899 it starts at 0 and
        // ends at y 635, leaving 64 pixels for the bar.
        EXPECT_EQ(page->geometry().left(), side ? 265 : 0) << width;
        EXPECT_EQ(page->geometry().bottom(), side ? 699 : 699 - 64) << width;
    }
}

TEST(AdaptiveScaffold, NewLabelsKeepTheUnreadCount)
{
    // A language switch hands the shell new destinations; the unread follower only sends a count
    // when it changes, so the shell keeps the one it has.
    AdaptiveScaffold shell(Destinations::studentPrimary(AppLocalizations::current()),
                           Destinations::studentSecondary(AppLocalizations::current()), QStringLiteral("/more"));
    shell.setBadge(u"/messages", 3);
    shell.setDestinations(Destinations::studentPrimary(AppLocalizations::current()),
                          Destinations::studentSecondary(AppLocalizations::current()));
    // Counts belong to a location, so they outlive the destinations they were set on. A location
    // that was never given a count reads 0.
    EXPECT_EQ(shell.badge(u"/messages"), 3);
    EXPECT_EQ(shell.badge(u"/dashboard"), 0);
    shell.setBadge(u"/messages", 0);
    EXPECT_EQ(shell.badge(u"/messages"), 0);
}

TEST(AdaptiveScaffold, SelectionFollowsTheLocation)
{
    const AppLocalizations &texts = AppLocalizations::current();
    const QList<AppDestination> primary = Destinations::studentPrimary(texts);
    // The side menu's index counts through the primary and then the secondary entries. The bottom
    // bar is given only the primary ones, which is why the two indices can differ for one
    // location.
    const QList<AppDestination> all = primary + Destinations::studentSecondary(texts);
    const QList<AppDestination> teacher = Destinations::roleShell(u"teacher");
    // "/more" has no entry of its own in the side menu, hence -1, but selects the bar's item 4.
    // "/more/settings" is entry 9 in the menu and still item 4 in the bar. For "/teacher/messages"
    // the longer match has to win over "/teacher".
    const struct {
        const char *location;
        const QList<AppDestination> &destinations;
        int sideIndex;
        int barIndex;
    } rows[] = {
        {"/dashboard", all, 0, 0},
        {"/messages", all, 3, 3},
        {"/more/exams", all, 4, 4}, // bottom bar: the "More" item
        {"/more", all, -1, 4},
        {"/more/settings", all, 9, 4},
        {"/teacher", teacher, 0, 0},
        {"/teacher/messages", teacher, 1, 1}, // not the home item as well
        {"/teacher/settings", teacher, 4, 4},
    };
    for (const auto &r : rows) {
        const QString location = QString::fromLatin1(r.location);
        // Compares addresses, not contents: the rows hold references to the lists above. Copying a
        // list into a row would make this false for the student rows too.
        const bool student = &r.destinations == &all;
        EXPECT_EQ(AdaptiveScaffold::selectedIndex(location, r.destinations), r.sideIndex) << r.location;
        EXPECT_EQ(AdaptiveScaffold::bottomBarIndex(location, student ? primary : teacher, student), r.barIndex)
            << r.location;
    }
}

TEST(ResponsiveTileGrid, ColumnsAndTileWidths)
{
    // Columns are the width divided by the smallest tile, rounded down and kept between 1 and 4:
    // 2000 / 320 gives 6, so 4. The 12-pixel gaps come off afterwards, so a tile may end up below
    // the minimum: (640 - 12) / 2 = 314, and (2000 - 36) / 4 = 491.
    const struct {
        int width;
        int minTile;
        int columns;
        double tileWidth;
    } rows[] = {
        {639, 320, 1, 639},  {640, 320, 2, 314}, {2000, 320, 4, 491}, {100, 320, 1, 100},
        {1140, 380, 3, 372}, {719, 360, 1, 719}, {720, 360, 2, 354},
    };
    for (const auto &r : rows) {
        const int cols = tile_grid::columns(r.width, r.minTile);
        EXPECT_EQ(cols, r.columns) << r.width;
        // One column too goes through tileWidth: a lone tile takes the whole width, no spacing.
        EXPECT_DOUBLE_EQ(tile_grid::tileWidth(r.width, cols), r.tileWidth) << r.width;
    }

    ResponsiveTileGrid grid(320);
    QList<QWidget *> tiles;
    // Heights run 100, 110, 120, 130, 140. In two columns the rows are therefore 110, 130 and 140
    // tall, 404 in all with two gaps.
    for (int i = 0; i < 5; ++i) {
        auto *t = new QLabel(QString::number(i));
        t->setFixedHeight(100 + i * 10);
        tiles << t;
    }
    grid.setTiles(tiles);
    grid.resize(640, grid.heightForWidth(640));
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(tiles[0]->geometry(), QRect(0, 0, 314, 100));
    EXPECT_EQ(tiles[1]->geometry(), QRect(326, 0, 314, 110));
    EXPECT_EQ(tiles[2]->y(), 110 + 12); // the row is as tall as its tallest tile
    EXPECT_EQ(grid.heightForWidth(640), 110 + 12 + 130 + 12 + 140);
    grid.setLayoutDirection(Qt::RightToLeft);
    // One pixel wider, because Qt sends no resize event when the size stays the same.
    grid.resize(641, grid.height());
    QApplication::processEvents();
    EXPECT_GT(tiles[0]->x(), tiles[1]->x()); // reading order runs from the right
    grid.setTiles({});
    // Without tiles there is no height left over from gaps.
    EXPECT_EQ(grid.heightForWidth(640), 0);
}

TEST(AuthValidators, RulesInOrder)
{
    using namespace auth_validators;
    // Each rule returns a text key, or an empty string when the input passes, and the first rule
    // broken decides the key. Registration is stricter than sign-in: "ab" is too short for a new
    // name, where 3 characters pass, and a new password needs 6. For the email "a@" passes, so
    // nothing is asked for after the sign.
    const struct {
        QString (*rule)(const QString &);
        const char *text;
        const char *key;
    } rows[] = {
        {signInUsername, "", "validator_username_required"},
        {signInUsername, "ab", ""}, // sign-in accepts any non-empty name
        {signInPassword, "", "validator_password_required"},
        {signInPassword, " ", ""},
        {firstName, "", "field_required"},
        {registerUsername, "", "validator_username_empty"},
        {registerUsername, "ab", "validator_username_min"},
        {registerUsername, "abc", ""},
        {registerUsername, "  ", "validator_username_min"}, // raw text: spaces count, nothing is trimmed
        {email, "", "validator_email_required"},
        {email, "student.example.com", "validator_email_invalid"},
        {email, "a@", ""},
        {registerPassword, "", "validator_password_empty"},
        {registerPassword, "12345", "validator_password_min"},
        {registerPassword, "123456", ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(r.rule(QString::fromLatin1(r.text)), QString::fromLatin1(r.key)) << r.text;
    EXPECT_EQ(confirmation(QStringLiteral("secret1"), QStringLiteral("secret1")), QString());
    // The comparison is exact: a trailing space or a different capital is a mismatch.
    EXPECT_EQ(confirmation(QStringLiteral("secret1 "), QStringLiteral("secret1")),
              QStringLiteral("validator_password_mismatch"));
    EXPECT_EQ(confirmation(QStringLiteral("Secret1"), QStringLiteral("secret1")),
              QStringLiteral("validator_password_mismatch"));
}

} // namespace
