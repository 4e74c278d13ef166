/*
 * Checks that the bottom bar and the side menu report the right item index in both reading
 * directions. A test gives the window a direction, builds the widget inside it, shows it so that
 * the layout is in place, then clicks and reads the index from a signal spy. One item list and one
 * set of direction cases serve both widgets.
 */
#include "widget_test_support.h"

#include "core/widgets/bottom_nav_bar.h"
#include "core/widgets/side_menu.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The order matters, because the tests expect positions in this list: the first item is 0 and the
// last is 3. In the side menu the second section carries on from there with 4.
const QList<NavItem> kItems = {
    {QStringLiteral("dashboard_outlined"), QStringLiteral("dashboard"), QStringLiteral("Dashboard")},
    {QStringLiteral("library_books_outlined"), QStringLiteral("library_books"), QStringLiteral("Courses")},
    {QStringLiteral("event_note_outlined"), QStringLiteral("event_note"), QStringLiteral("Planner")},
    {QStringLiteral("chat_bubble_outline"), QStringLiteral("chat_bubble"), QStringLiteral("Messages")},
};

struct DirectionCase {
    const char *name;
    Qt::LayoutDirection direction;
};

class BottomBarDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(BottomBarDirection, VisuallyFirstItemIsItemZeroOnTheReadingStart)
{
    TestWindow window;
    window.setLayoutDirection(GetParam().direction);
    auto *bar = new BottomNavBar(&window);
    bar->setItems(kItems);
    bar->setGeometry(0, window.height() - 64, window.width(), 64);
    window.showActive();
    QSignalSpy activated(bar, &BottomNavBar::itemActivated);

    const bool rtl = GetParam().direction == Qt::RightToLeft;
    // Both points are in the bar's own coordinates: 12 pixels in from a side and 32 down, half of
    // the bar's height of 64. In a right-to-left window item 0 is expected at the right one.
    const QPoint leftEdge(12, 32);
    const QPoint rightEdge(bar->width() - 12, 32);
    const QPoint start = rtl ? rightEdge : leftEdge;
    const QPoint end = rtl ? leftEdge : rightEdge;
    EXPECT_EQ(bar->indexAt(start), 0);
    EXPECT_EQ(bar->indexAt(end), 3);

    // childAt finds the widget under the point, and the click then goes to the middle of that
    // widget. This needs the items to have been laid out already.
    QTest::mouseClick(bar->childAt(start), Qt::LeftButton);
    QTest::mouseClick(bar->childAt(end), Qt::LeftButton);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 0);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 3);
    // The bar reports; the selection is the caller's to change.
    EXPECT_EQ(bar->currentIndex(), -1);
}

class SideMenuDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(SideMenuDirection, RowsReportTheirIndexAcrossTheSection)
{
    TestWindow window;
    window.setLayoutDirection(GetParam().direction);
    auto *menu = new SideMenu(&window);
    const QList<NavItem> more
        = {{QStringLiteral("settings_outlined"), QStringLiteral("settings"), QStringLiteral("Settings")}};
    menu->setItems(kItems, QStringLiteral("More"), more);
    menu->setBottomItem({QStringLiteral("logout"), QString(), QStringLiteral("Logout")});
    menu->setGeometry(0, 0, menu->width(), window.height());
    window.showActive();
    // Four main items and one under "More" make 5. Neither the section heading nor the bottom item
    // takes an index.
    ASSERT_EQ(menu->count(), 5);
    EXPECT_EQ(menu->width(), 264);

    QSignalSpy activated(menu, &SideMenu::itemActivated);
    QSignalSpy signOut(menu, &SideMenu::bottomItemActivated);
    // A click near the row's reading start (where its icon is) hits the row.
    const bool rtl = GetParam().direction == Qt::RightToLeft;
    // One row from each section: 1 lies in the first, and 4 is the single row after the heading,
    // which shows that numbering does not restart.
    for (int index : {1, 4}) {
        QAbstractButton *row = menu->itemButton(index);
        ASSERT_NE(row, nullptr);
        // Rows are mirrored in right-to-left windows, so the offset of 20 is measured from the
        // right edge there. For a row 240 wide, x would be 220 instead of 20.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(rtl ? row->width() - 20 : 20, row->height() / 2));
    }
    QTest::mouseClick(menu->bottomButton(), Qt::LeftButton);
    // Still 2 after the click on the bottom button, because that button reports through its own
    // signal.
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 4);
    EXPECT_EQ(signOut.count(), 1);
}

const auto kDirections
    = ::testing::Values(DirectionCase{"leftToRight", Qt::LeftToRight}, DirectionCase{"rightToLeft", Qt::RightToLeft});
// A generic lambda, so that both suites below can use it for their case names.
const auto kDirectionName = [](const auto &info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Directions, BottomBarDirection, kDirections, kDirectionName);
INSTANTIATE_TEST_SUITE_P(Directions, SideMenuDirection, kDirections, kDirectionName);

TEST(BottomNavBar, ItemsAreFocusableButtonsWithAccessibleNames)
{
    BottomNavBar bar;
    bar.setItems(kItems);
    const auto buttons = bar.findChildren<QAbstractButton *>();
    ASSERT_EQ(buttons.size(), kItems.size());
    // Pairs button i with item i, which relies on the bar creating its buttons in item order.
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons.at(i)->accessibleName(), kItems.at(i).label);
        // A mask test instead of an equality, because wider policies such as StrongFocus include
        // the Tab bit too.
        EXPECT_TRUE(buttons.at(i)->focusPolicy() & Qt::TabFocus);
    }
    EXPECT_EQ(bar.sizeHint().height(), 64);
}

} // namespace
