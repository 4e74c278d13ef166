// Tappable cards and the caption buttons reach a screen reader as buttons it can press, named by
// what they show; a card that is not tappable stays a plain container.
#include "widget_test_support.h"

#include "core/widgets/app_title_bar.h"
#include "core/widgets/card.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The card belongs to the parent, and adding the labels to its layout makes them children of the
// card, so nothing has to be deleted by the caller.
Card *cardWith(QWidget *parent, const QStringList &lines, bool clickable)
{
    auto *card = new Card(parent);
    auto *layout = new QVBoxLayout(card);
    for (const QString &line : lines)
        layout->addWidget(new QLabel(line));
    card->setClickable(clickable);
    return card;
}

} // namespace

TEST(Pressable, ClickableCardIsANamedButtonThatPresses)
{
    TestWindow window;
    auto *layout = new QVBoxLayout(&window);
    Card *attempt = cardWith(&window, {QStringLiteral("Algebra final"), QStringLiteral("In progress")}, true);
    Card *plain = cardWith(&window, {QStringLiteral("Just text")}, false);
    // Hidden explicitly before the window is shown, so it stays hidden when the card appears. The
    // name expected below must leave it out.
    auto *hidden = new QLabel(QStringLiteral("Hidden note"), attempt);
    attempt->layout()->addWidget(hidden);
    hidden->hide();
    layout->addWidget(attempt);
    layout->addWidget(plain);
    window.showActive();

    // Qt's accessibility cache owns the returned interface, so it is not deleted here. It is
    // queried once and reused after the name changes.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(attempt);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    // The name is made from the visible labels in order, joined by a comma and a blank.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Algebra final, In progress"))
        << "hidden text is not read";
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(attempt, &Card::clicked);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);

    // A name set explicitly takes the place of the one derived from the labels.
    attempt->setAccessibleName(QStringLiteral("Open Algebra final"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Open Algebra final"));

    QAccessibleInterface *container = QAccessible::queryAccessibleInterface(plain);
    EXPECT_NE(container->role(), QAccessible::Button);
    // Either outcome is accepted for a plain card: no action interface, or one that does not offer
    // a press. The null test has to come first.
    EXPECT_FALSE(container->actionInterface()
                 && container->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST(Pressable, CaptionButtonsPressLikeButtons)
{
    TestWindow window;
    auto *close = new CaptionButton(CaptionButton::Action::close, &window);
    window.showActive();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(close);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    // No name is set in this test, so the button must supply one by itself.
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    QSignalSpy clicked(close, &CaptionButton::clicked);
    // Presses through the accessibility interface, with no mouse event, and the click signal must
    // have been sent by the time the call returns.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}
