/*
 * Builds real RootWindow objects and checks what the user meets: the size limits, the caption
 * lying over the page, the resize edges, the three caption buttons and the cross-fade. Each test
 * has its own window, so no state passes between them. Where a window is shown, the tests run
 * processEvents() after the action and before reading the result, because layout and window-state
 * changes can arrive as events.
 */
#include "app/root_window.h"
#include "core/widgets/app_title_bar.h"
#include "support/wait_until.h"

#include <QLabel>
#include <QPointer>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(RootWindow, OpensAtItsSizeWithTheCaptionAboveThePage)
{
    RootWindow w;
    EXPECT_EQ(w.size(), QSize(1280, 820));
    EXPECT_EQ(w.minimumSize(), QSize(380, 640));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora"));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);

    auto *page = new QLabel(QStringLiteral("page"));
    w.setPage(page);
    w.show();
    QApplication::processEvents();
    // The page fills the whole window and the caption lies over it. The controls cover x 1080 to
    // 1279 and y 0 to 35, so (1275, 18) falls in both rectangles and shows which is on top.
    EXPECT_EQ(page->geometry(), w.rect());
    EXPECT_EQ(w.controls()->geometry(), QRect(1280 - 200, 0, 200, 36));
    // The caption is hit before the page at the top-right corner.
    EXPECT_EQ(w.childAt(QPoint(1275, 18))->window(), &w);
    EXPECT_NE(w.childAt(QPoint(1275, 18)), page);
    EXPECT_EQ(w.childAt(QPoint(640, 400)), page);

    w.resize(300, 300); // below the minimum
    QApplication::processEvents();
    // Qt holds a resize to the minimum size, so 300 x 300 ends as at least 380 x 640.
    EXPECT_GE(w.width(), 380);
    EXPECT_GE(w.height(), 640);
}

TEST(RootWindow, ResizeEdgesTable)
{
    RootWindow w;
    w.resize(1000, 800);
    // In a 1000 x 800 window the last pixels are 999 and 799. A point near two sides gives both
    // edges, as a corner does. On the left, x = 2 still counts as the edge and x = 6 no longer
    // does.
    const struct {
        QPoint pos;
        Qt::Edges edges;
    } rows[] = {
        {{0, 400}, Qt::LeftEdge},
        {{999, 400}, Qt::RightEdge},
        {{500, 0}, Qt::TopEdge},
        {{500, 799}, Qt::BottomEdge},
        {{2, 2}, Qt::LeftEdge | Qt::TopEdge},
        {{998, 798}, Qt::RightEdge | Qt::BottomEdge},
        {{500, 400}, {}},
        {{6, 400}, {}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(w.edgesAt(r.pos), r.edges) << r.pos.x() << "," << r.pos.y();
}

TEST(WindowControls, TakeTheTopCornerAtTheEndOfTheReadingDirection)
{
    // The drag strip is mirrored with the controls. Left to right it runs from 60 to 889, leaving
    // 110 pixels free on the right; right to left those gaps swap, so it starts at 110.
    const struct {
        Qt::LayoutDirection direction;
        QRect controls;
        QRect dragStrip;
        bool closeOutermostOnTheRight;
    } rows[] = {
        {Qt::LeftToRight, QRect(1000 - 200, 0, 200, 36), QRect(60, 0, 1000 - 170, 18), true},
        {Qt::RightToLeft, QRect(0, 0, 200, 36), QRect(110, 0, 1000 - 170, 18), false},
    };
    for (const auto &r : rows) {
        RootWindow w;
        w.resize(1000, 800);
        w.setLayoutDirection(r.direction); // as the language switch does, after the window exists
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.controls()->geometry(), r.controls) << r.direction;
        EXPECT_EQ(w.findChild<WindowTopDragBar *>()->geometry(), r.dragStrip) << r.direction;
        const auto buttons = w.controls()->findChildren<CaptionButton *>();
        // Must hold before minmax_element's results are dereferenced: an empty list would give end
        // iterators.
        ASSERT_EQ(buttons.size(), 3);
        // findChildren does not order by position, so the outermost buttons are found by their x.
        const auto [left, right]
            = std::minmax_element(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        const CaptionButton *outer = r.closeOutermostOnTheRight ? *right : *left;
        EXPECT_EQ(outer->action(), CaptionButton::Action::close) << r.direction;
        // The panel and the buttons stay inside the box in both directions.
        for (const CaptionButton *b : buttons)
            EXPECT_TRUE(w.controls()->rect().contains(b->geometry()));
    }
}

TEST(WindowControls, MaximiseIconFollowsTheWindowState)
{
    RootWindow w;
    w.show();
    QApplication::processEvents();
    CaptionButton *max = w.controls()->maximizeButton();
    EXPECT_FALSE(max->showsRestoreIcon());
    w.showMaximized(); // as the window manager's own shortcut would
    QApplication::processEvents();
    // The button was not clicked, so its icon has to follow the window's state and not its own
    // presses.
    EXPECT_TRUE(max->showsRestoreIcon());
    EXPECT_EQ(max->accessibleName(), QStringLiteral("Restore"));
    QTest::mouseClick(max, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w.isMaximized());
    EXPECT_FALSE(max->showsRestoreIcon());
}

TEST(WindowControls, CloseButtonClosesTheWindow)
{
    RootWindow w;
    w.show();
    QApplication::processEvents();
    auto buttons = w.controls()->findChildren<CaptionButton *>();
    ASSERT_EQ(buttons.size(), 3);
    for (CaptionButton *b : buttons) {
        EXPECT_FALSE(b->accessibleName().isEmpty());
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    // Found by its action, as its place changes with the reading direction.
    auto *close = *std::find_if(buttons.begin(), buttons.end(),
                                [](CaptionButton *b) { return b->action() == CaptionButton::Action::close; });
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

} // namespace

namespace {

TEST(RootWindow, CrossFadeCoversTheWindowThenGoes)
{
    RootWindow w;
    w.setPage(new QLabel(QStringLiteral("page")));
    w.show();
    QApplication::processEvents();
    w.crossFade(std::chrono::milliseconds(50));
    // Read before any events run: the cover must already be there when crossFade() returns. The
    // page's label holds text and no pixmap, so only the snapshot matches.
    auto labels = w.findChildren<QLabel *>();
    const auto isSnapshot = [](QLabel *l) { return !l->pixmap().isNull(); };
    auto snapshot = std::find_if(labels.begin(), labels.end(), isSnapshot);
    ASSERT_NE(snapshot, labels.end());
    EXPECT_EQ((*snapshot)->geometry(), w.rect());
    EXPECT_TRUE((*snapshot)->testAttribute(Qt::WA_TransparentForMouseEvents)); // never blocks a click
    // The snapshot goes when its fade ends.
    QPointer<QLabel> cover(*snapshot);
    // The QPointer turns null only when the label is destroyed, so merely hiding it would not
    // pass.
    ASSERT_TRUE(waitUntil([&] { return cover.isNull(); }));
    // The list is fetched again because the old one still holds the pointer to the destroyed
    // label.
    labels = w.findChildren<QLabel *>();
    EXPECT_EQ(std::find_if(labels.begin(), labels.end(), isSnapshot), labels.end());
}

} // namespace
