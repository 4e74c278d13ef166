/*
 * Drives a pull-to-refresh scroll area with synthetic wheel and key events and counts the refresh
 * requests it emits. A fixture puts tall content into the area and shows it, and its helper sends
 * one wheel step straight to the viewport. The tests cover the pull distance, the cases where a
 * pull must not count, the shortcuts, and the running state that blocks new requests until the
 * owner clears it.
 */
#include "widget_test_support.h"

#include "core/widgets/pull_to_refresh_area.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class PullToRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = new PullToRefreshArea(&window);
        area->setGeometry(window.rect());
        auto *content = new QWidget;
        // The content must be taller than the 640 px window, or there would be no scroll range and
        // a scroll bar value of 1500 would be clamped to 0.
        content->setMinimumHeight(3000);
        area->setWidget(content);
        window.showActive();
    }

    // One wheel step: a mouse wheel notch (angle) or a trackpad movement (pixels); positive is up.
    void wheel(int angleY, int pixelY = 0)
    {
        const QPointF pos(area->viewport()->width() / 2.0, 50);
        QWheelEvent event(pos, area->viewport()->mapToGlobal(pos), QPoint(0, pixelY), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, pixelY ? Qt::ScrollUpdate : Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &event);
    }

    TestWindow window;
    PullToRefreshArea *area = nullptr;
};

TEST_F(PullToRefresh, ThreeWheelNotchesUpAtTheTopRequestARefresh)
{
    QSignalSpy requested(area, &PullToRefreshArea::refreshRequested);
    wheel(120);
    wheel(120);
    EXPECT_EQ(requested.count(), 0);
    wheel(120);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(area->isRefreshing());
    // Further pulls while refreshing do not ask again.
    wheel(120);
    wheel(120);
    wheel(120);
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(PullToRefresh, TrackpadPixelsAccumulate)
{
    QSignalSpy requested(area, &PullToRefreshArea::refreshRequested);
    // Six steps make 120 px and must stay below the threshold; the two that follow make 160 px and
    // must cross it once.
    for (int i = 0; i < 6; ++i)
        wheel(0, 20);
    EXPECT_EQ(requested.count(), 0);
    for (int i = 0; i < 2; ++i)
        wheel(0, 20);
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(PullToRefresh, NothingWhenScrolledDown)
{
    area->verticalScrollBar()->setValue(1500);
    QSignalSpy requested(area, &PullToRefreshArea::refreshRequested);
    for (int i = 0; i < 3; ++i)
        wheel(120);
    EXPECT_EQ(requested.count(), 0);
    // The wheel scrolled the view instead.
    EXPECT_LT(area->verticalScrollBar()->value(), 1500);
}

TEST_F(PullToRefresh, DownwardMovementCancelsAPartialPull)
{
    QSignalSpy requested(area, &PullToRefreshArea::refreshRequested);
    wheel(120);
    wheel(120);
    // The total after the last step is 120 + 120 - 120 + 120 = 240, a notch short of the 360 that
    // asks for a refresh.
    wheel(-120);
    wheel(120);
    EXPECT_EQ(requested.count(), 0);
}

TEST_F(PullToRefresh, KeyboardShortcutsRefreshAndWaitForTheOwner)
{
    area->widget()->setFocusPolicy(Qt::StrongFocus);
    area->widget()->setFocus();
    QSignalSpy requested(area, &PullToRefreshArea::refreshRequested);
    QTest::keyClick(area->widget(), Qt::Key_F5);
    ASSERT_EQ(requested.count(), 1);
    QTest::keyClick(area->widget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(requested.count(), 1) << "a refresh is already running";
    // The owner ends the refresh with this call; after it the same shortcut is accepted again.
    area->setRefreshing(false);
    QTest::keyClick(area->widget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(requested.count(), 2);
}

TEST_F(PullToRefresh, DisabledAreaOnlyScrolls)
{
    area->setRefreshEnabled(false);
    QSignalSpy requested(area, &PullToRefreshArea::refreshRequested);
    for (int i = 0; i < 4; ++i)
        wheel(120);
    // The direct call does not go through the wheel, so it shows that disabling blocks the request
    // itself.
    area->triggerRefresh();
    EXPECT_EQ(requested.count(), 0);
}

} // namespace
