/*
 * Checks the life of a snackbar: showing one over a window, replacing it, letting it time out and
 * placing it. A window has one current notice at a time, found through the window or a widget
 * inside it. A notice is deleted some time after it is dismissed, so the tests that wait for its
 * end hold it in a QPointer.
 */
#include "widget_test_support.h"

#include "core/theme/app_colors.h"
#include "core/widgets/snackbar.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class Snackbars : public ::testing::Test {
protected:
    void SetUp() override { window.showActive(); }
    // The duration is shared by all snackbars, so without this a test that shortens it would
    // affect the ones run after it.
    void TearDown() override { Snackbar::setDuration(4000); }

    TestWindow window;
};

TEST_F(Snackbars, ANewNoticeReplacesTheOneShowing)
{
    auto *child = new QWidget(&window);
    QPointer<Snackbar> first = Snackbar::show(child, QStringLiteral("Saved"));
    ASSERT_TRUE(first);
    QSignalSpy firstGone(first.data(), &Snackbar::dismissed);
    QPointer<Snackbar> second = Snackbar::show(&window, QStringLiteral("Failed: No internet connection"),
                                               QColor::fromRgba(AppColors::failure));
    EXPECT_EQ(Snackbar::current(child), second.data());
    EXPECT_EQ(firstGone.count(), 1);
    // Right after the replacement the old bar may be hidden but not yet deleted; the wait further
    // down covers the deletion.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    int visible = 0;
    for (Snackbar *bar : window.findChildren<Snackbar *>())
        visible += bar->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
    EXPECT_EQ(second->text(), QStringLiteral("Failed: No internet connection"));
}

TEST_F(Snackbars, NoticesOfDifferentWindowsAreIndependent)
{
    TestWindow other;
    other.showActive();
    Snackbar *here = Snackbar::show(&window, QStringLiteral("Here"));
    Snackbar *there = Snackbar::show(&other, QStringLiteral("There"));
    EXPECT_EQ(Snackbar::current(&window), here);
    EXPECT_EQ(Snackbar::current(&other), there);
}

TEST_F(Snackbars, HidesByItselfAfterItsDuration)
{
    Snackbar::setDuration(60);
    QPointer<Snackbar> bar = Snackbar::show(&window, QStringLiteral("Copied"));
    ASSERT_TRUE(bar);
    QSignalSpy dismissed(bar.data(), &Snackbar::dismissed);
    EXPECT_TRUE(waitUntil([&] { return bar.isNull(); }));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(Snackbar::current(&window), nullptr);
}

TEST_F(Snackbars, FloatsAtTheBottomCentreOfTheWindow)
{
    Snackbar *bar = Snackbar::show(&window, QStringLiteral("Saved"));
    ASSERT_TRUE(waitUntil([&] { return bar->geometry().bottom() < window.height() - 8; }));
    EXPECT_GT(bar->geometry().top(), window.height() / 2);
    // One pixel of tolerance absorbs the integer rounding of the two centres.
    EXPECT_NEAR(bar->geometry().center().x(), window.rect().center().x(), 1);
    EXPECT_LE(bar->width(), window.width());
}

} // namespace
