/*
 * Checks how a segmented control and a drop-down turn keys and clicks into a current index. A
 * parameterized test runs the arrow keys through both layout directions, a click test covers
 * mirrored segments, and a drop-down test steps against both ends of its list. Signal spies in the
 * key tests confirm that the change signal fires just for real changes.
 */
#include "widget_test_support.h"

#include "core/widgets/drop_down.h"
#include "core/widgets/segmented_control.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct ArrowCase {
    const char *name;
    Qt::LayoutDirection direction;
    Qt::Key key;
    int expected; // from index 1 of three
};

class SegmentArrows : public ::testing::TestWithParam<ArrowCase> {};

// Arrows move along the visual order: in right-to-left layouts the next item is to the left.
TEST_P(SegmentArrows, ArrowMovesAlongTheVisualOrder)
{
    const ArrowCase &c = GetParam();
    SegmentedControl control;
    control.setLayoutDirection(c.direction);
    control.setItems({QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("System")});
    // Starting in the middle leaves a neighbour on each side, and the spy is attached afterwards
    // so that this change is not counted.
    control.setCurrentIndex(1);
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    QTest::keyClick(&control, c.key);
    EXPECT_EQ(control.currentIndex(), c.expected);
    EXPECT_EQ(changed.count(), 1);
}

// With a right-to-left layout item 0 is drawn rightmost, so Right goes from 1 to 0 and Left from 1
// to 2.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentArrows,
                         ::testing::Values(ArrowCase{"ltrRight", Qt::LeftToRight, Qt::Key_Right, 2},
                                           ArrowCase{"ltrLeft", Qt::LeftToRight, Qt::Key_Left, 0},
                                           ArrowCase{"rtlRight", Qt::RightToLeft, Qt::Key_Right, 0},
                                           ArrowCase{"rtlLeft", Qt::RightToLeft, Qt::Key_Left, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SegmentedControl, ClickSelectsTheSegmentUnderThePointerInRightToLeft)
{
    SegmentedControl control;
    control.setLayoutDirection(Qt::RightToLeft);
    control.setItems({QStringLiteral("Lesson"), QStringLiteral("Tutor"), QStringLiteral("Tests")});
    control.resize(300, 40);
    control.setCurrentIndex(1);
    // In 300 px shared by three segments, x = 290 lies in the rightmost, which is item 0 here, and
    // x = 10 in the leftmost, item 2.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(290, 20));
    EXPECT_EQ(control.currentIndex(), 0);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(control.currentIndex(), 2);
}

TEST(DropDown, UpAndDownStepWithinTheItems)
{
    DropDown grade(QStringLiteral("Grade Level"));
    QStringList items;
    for (int g = 1; g <= 13; ++g)
        items << QStringLiteral("Grade %1").arg(g);
    grade.setItems(items);
    grade.setCurrentIndex(4);
    QSignalSpy changed(&grade, &DropDown::currentIndexChanged);
    QTest::keyClick(&grade, Qt::Key_Down);
    EXPECT_EQ(grade.currentText(), QStringLiteral("Grade 6"));
    grade.setCurrentIndex(12);
    QTest::keyClick(&grade, Qt::Key_Down);
    EXPECT_EQ(grade.currentIndex(), 12) << "stays on the last item";
    grade.setCurrentIndex(0);
    QTest::keyClick(&grade, Qt::Key_Up);
    EXPECT_EQ(grade.currentIndex(), 0) << "stays on the first item";
    // Counts the step from 4 to 5 and the two jumps to 12 and 0; the key presses at the ends add
    // nothing.
    EXPECT_EQ(changed.count(), 3);
}

} // namespace
