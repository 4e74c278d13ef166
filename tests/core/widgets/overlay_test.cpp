/*
 * Checks how sheets and dialogs laid over a window open, close, report a result and handle focus.
 * The fixture turns the animations off and shows a window, its helpers open an overlay on it, and
 * a test then sends keys or clicks and reads the result from the finished signal. The last part
 * runs the waiting forms, exec and confirm, where the input has to be queued before the wait
 * begins.
 */
#include "widget_test_support.h"

#include "core/widgets/bottom_sheet.h"
#include "core/widgets/dialog.h"
#include "core/widgets/material_button.h"

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Overlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With zero durations several tests can read the outcome straight after the input. The
        // setting is static and outlives the fixture, so TearDown puts 220 and 160 back for later
        // tests.
        ModalOverlay::setAnimationDuration(0, 0);
        window.showActive();
    }
    void TearDown() override { ModalOverlay::setAnimationDuration(220, 160); }

    // The minimum height of 200 gives the sheet a body that can be clicked. The sheet is a child
    // of the window and is not deleted by the tests.
    BottomSheet *openSheet()
    {
        auto *sheet = new BottomSheet(&window);
        auto *content = new QLabel(QStringLiteral("Topics to review"));
        content->setMinimumHeight(200);
        sheet->setContent(content);
        sheet->open();
        return sheet;
    }

    // Hands the two action ids back through the pointers, since a test compares the finished
    // result with them. Cancel is what Escape or a click outside reports, and Logout is what Enter
    // picks while no other button has the focus.
    Dialog *openLogoutDialog(int *cancel, int *ok)
    {
        auto *dialog = new Dialog(&window, QStringLiteral("Logout"), QStringLiteral("Logout?"));
        *cancel = dialog->addAction(QStringLiteral("Cancel"));
        *ok = dialog->addAction(QStringLiteral("Logout"), Dialog::ActionKind::Filled);
        dialog->setCancelAction(*cancel);
        dialog->setDefaultAction(*ok);
        dialog->open();
        return dialog;
    }

    TestWindow window;
};

TEST_F(Overlays, SheetSlidesUpFromTheBottomOverTheWholeWindow)
{
    BottomSheet *sheet = openSheet();
    EXPECT_EQ(sheet->geometry(), window.rect());
    // The sheet's surface ends at the window's bottom edge.
    QWidget *surface = sheet->content();
    // The sheet itself covers the whole window, so its own geometry says nothing about the visible
    // part. Climbing from the content stops at the direct child of the sheet, whose geometry is in
    // the sheet's coordinates and so comparable with the window's rectangle.
    while (surface->parentWidget() != sheet)
        surface = surface->parentWidget();
    EXPECT_EQ(surface->geometry().bottom(), window.rect().bottom());
    EXPECT_GT(surface->geometry().top(), 0);
}

TEST_F(Overlays, SheetClosesOnEscape)
{
    BottomSheet *sheet = openSheet();
    QSignalSpy finished(sheet, &ModalOverlay::finished);
    // The guard becomes null when the sheet is destroyed. Closing is reported at once, but the
    // deletion may need the event loop, hence the wait at the end.
    QPointer<BottomSheet> guard(sheet);
    pressKey(&window, Qt::Key_Escape);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
}

TEST_F(Overlays, SheetClosesOnAClickAboveItButNotOnItself)
{
    BottomSheet *sheet = openSheet();
    QSignalSpy finished(sheet, &ModalOverlay::finished);
    QTest::mouseClick(sheet->content(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(finished.count(), 0);
    // A point 20 pixels below the top, above the surface, so it hits the sheet's empty area. The
    // earlier click at (10, 10) was in the content's own coordinates.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(window.width() / 2, 20));
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(Overlays, SheetDoneReportsItsResult)
{
    BottomSheet *sheet = openSheet();
    QSignalSpy finished(sheet, &ModalOverlay::finished);
    sheet->done(7);
    sheet->done(8); // later calls are ignored
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 7);
}

struct DialogKeyCase {
    const char *name;
    Qt::Key key;
    bool focusCancelFirst;
    bool expectConfirm;
};

// Overlays already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class DialogKeys : public Overlays, public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeys, KeyChoosesTheExpectedAction)
{
    const DialogKeyCase &c = GetParam();
    int cancel = -1;
    int ok = -1;
    Dialog *dialog = openLogoutDialog(&cancel, &ok);
    QSignalSpy finished(dialog, &ModalOverlay::finished);
    if (c.focusCancelFirst)
        dialog->actionButton(cancel)->setFocus(Qt::TabFocusReason);
    pressKey(&window, c.key);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 1000));
    // With focus on Cancel, Return must give the cancel id although Logout is the default. Without
    // that focus the same key gives the ok id.
    EXPECT_EQ(finished.at(0).at(0).toInt(), c.expectConfirm ? ok : cancel);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogKeys,
                         ::testing::Values(DialogKeyCase{"enterIsDefault", Qt::Key_Return, false, true},
                                           DialogKeyCase{"keypadEnterIsDefault", Qt::Key_Enter, false, true},
                                           DialogKeyCase{"escapeIsCancel", Qt::Key_Escape, false, false},
                                           DialogKeyCase{"enterOnFocusedCancel", Qt::Key_Return, true, false},
                                           DialogKeyCase{"escapeWithCancelFocused", Qt::Key_Escape, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Overlays, DialogClickOutsideCancels)
{
    int cancel = -1;
    int ok = -1;
    Dialog *dialog = openLogoutDialog(&cancel, &ok);
    QSignalSpy finished(dialog, &ModalOverlay::finished);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), cancel);
}

TEST_F(Overlays, TabStaysInsideTheDialog)
{
    auto *outside = new MaterialButton(MaterialButton::Variant::Text, QStringLiteral("Page button"), &window);
    outside->show();
    int cancel = -1;
    int ok = -1;
    Dialog *dialog = openLogoutDialog(&cancel, &ok);
    // The dialog has two actions, so five Tabs go past the last one and show that focus wraps
    // round instead of reaching the page button.
    for (int i = 0; i < 5; ++i) {
        pressKey(&window, Qt::Key_Tab);
        ASSERT_NE(window.focusWidget(), outside);
        EXPECT_TRUE(dialog->isAncestorOf(window.focusWidget()));
    }
}

TEST_F(Overlays, ExecReturnsTheChosenAction)
{
    auto *dialog = new Dialog(&window, QStringLiteral("Delete"));
    const int keep = dialog->addAction(QStringLiteral("Keep"));
    const int remove = dialog->addAction(QStringLiteral("Delete"), Dialog::ActionKind::Destructive);
    dialog->setCancelAction(keep);
    // exec does not return until the dialog is finished, so the click is queued first and
    // delivered by the event loop that exec runs.
    QTimer::singleShot(0, dialog,
                       [dialog, remove] { QTest::mouseClick(dialog->actionButton(remove), Qt::LeftButton); });
    EXPECT_EQ(dialog->exec(), remove);
}

TEST_F(Overlays, ConfirmTaskResolvesFromTheKeyboard)
{
    QTimer::singleShot(0, &window, [this] { pressKey(&window, Qt::Key_Return); });
    EXPECT_TRUE(QCoro::waitFor(Dialog::confirm(&window, QStringLiteral("Logout"), QStringLiteral("Logout?"),
                                               QStringLiteral("Cancel"), QStringLiteral("Logout"))));
    QTimer::singleShot(0, &window, [this] { pressKey(&window, Qt::Key_Escape); });
    EXPECT_FALSE(QCoro::waitFor(Dialog::confirm(&window, QStringLiteral("Logout"), QStringLiteral("Logout?"),
                                                QStringLiteral("Cancel"), QStringLiteral("Logout"))));
}

TEST_F(Overlays, ConfirmTaskEndsWhenTheWindowGoesAway)
{
    // The timer's context is a child of the fixture's window, so it does not depend on the window
    // being deleted. The task must then end with false instead of waiting for an answer that can
    // no longer come.
    auto *host = new QWidget(&window);
    auto *other = new TestWindow;
    other->showActive();
    auto task = Dialog::confirm(other, QStringLiteral("Logout"), QString(), QStringLiteral("Cancel"),
                                QStringLiteral("Logout"));
    QTimer::singleShot(0, host, [other] { delete other; });
    EXPECT_FALSE(QCoro::waitFor(std::move(task)));
}

TEST_F(Overlays, FocusReturnsToWhereItWasOnClose)
{
    auto *before = new MaterialButton(MaterialButton::Variant::Filled, QStringLiteral("Open"), &window);
    before->show();
    before->setFocus();
    ASSERT_EQ(window.focusWidget(), before);
    int cancel = -1;
    int ok = -1;
    openLogoutDialog(&cancel, &ok);
    // Makes sure that the dialog took the focus. Otherwise the last check would pass without
    // anything having been restored.
    ASSERT_NE(window.focusWidget(), before);
    pressKey(&window, Qt::Key_Escape);
    EXPECT_EQ(window.focusWidget(), before);
}

} // namespace
