// The answer option shared by practice, exams and assigned tests: what each state shows and tells a
// screen reader, how the keyboard chooses it, and the question card's one-of-several choice.
#include "widget_test_support.h"

#include "core/text/math_unicode.h"
#include "core/widgets/question/answer_option.h"
#include "core/widgets/question/question_card.h"
#include "core/widgets/question/question_counter.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Kind = AnswerOption::Kind;
using Verdict = AnswerOption::Verdict;

// Remembers the keys that reach it, to see what an option lets through.
class KeyWitness : public TestWindow {
public:
    // In order of arrival. A key that a child widget ignores travels on to its parent, which is
    // how it gets here.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// A row of the table: kind, selected, verdict and locked go into the option, and the fields from
// role on are what must come out. The name becomes part of the test's name, so it has to be made
// of letters, digits or underscores.
struct StateCase {
    const char *name;
    Kind kind;
    bool selected;
    Verdict verdict;
    bool locked;
    QAccessible::Role role;
    bool markedCorrect;
    bool markedWrong;
    bool hasDescription;
};

// Holds no state of its own and exists to carry the parameter.
class AnswerOptionStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(AnswerOptionStates, StateReachesTheScreenReader)
{
    const StateCase &c = GetParam();
    TestWindow window;
    // Created with an empty text, so the name read below can come only from setState. The window
    // is the parent and deletes the option.
    auto *option = new AnswerOption(QString(), c.kind, &window);
    option->setState(QStringLiteral("Paris"), c.selected, c.verdict, c.locked);
    window.showActive();

    EXPECT_EQ(option->isSelectedOption(), c.selected);
    EXPECT_EQ(option->isMarkedCorrect(), c.markedCorrect);
    EXPECT_EQ(option->isMarkedWrong(), c.markedWrong);
    EXPECT_EQ(option->isLocked(), c.locked);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(option);
    // The pointer is used from here on, so a missing interface has to end the test. The interface
    // belongs to Qt's accessibility cache and is not deleted here.
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), c.role);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Paris"));
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_EQ(bool(iface->state().checked), c.selected);
    EXPECT_EQ(!iface->text(QAccessible::Description).isEmpty(), c.hasDescription);
    // A locked option offers nothing to press.
    QAccessibleActionInterface *actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Either action counts as something to press. The comparison works both ways: an unlocked
    // option must offer at least one of the two, a locked one neither.
    EXPECT_EQ(actions->actionNames().contains(QAccessibleActionInterface::pressAction())
                  || actions->actionNames().contains(QAccessibleActionInterface::toggleAction()),
              !c.locked);
    window.repaint(); // every state paints
}

// The marks follow the verdict and not the choice: missedRight is unselected and still marked
// correct. The description follows the verdict too, since boxLocked is locked without a verdict
// and has none.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerOptionStates,
    ::testing::Values(
        StateCase{"plain", Kind::single, false, Verdict::none, false, QAccessible::RadioButton, false, false, false},
        StateCase{"chosen", Kind::single, true, Verdict::none, false, QAccessible::RadioButton, false, false, false},
        StateCase{"chosenRight", Kind::single, true, Verdict::correct, true, QAccessible::RadioButton, true, false,
                  true},
        StateCase{"chosenWrong", Kind::single, true, Verdict::incorrect, true, QAccessible::RadioButton, false, true,
                  true},
        StateCase{"missedRight", Kind::single, false, Verdict::correct, true, QAccessible::RadioButton, true, false,
                  true},
        StateCase{"boxChosen", Kind::multiple, true, Verdict::none, false, QAccessible::CheckBox, false, false, false},
        StateCase{"boxLocked", Kind::multiple, false, Verdict::none, true, QAccessible::CheckBox, false, false, false}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

TEST(AnswerOption, TheNameIsTheShownTextWithTexRewritten)
{
    const QString source = QStringLiteral("$\\frac{1}{2} + \\sqrt{x}$");
    AnswerOption option(source);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&option);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(option.sourceText(), source);
    // Compared with the converter's own output, so this test does not fix how a fraction or a root
    // is written. The check after it rules out a conversion that leaves the dollar signs in place.
    EXPECT_EQ(iface->text(QAccessible::Name), renderMathToUnicode(source));
    EXPECT_FALSE(iface->text(QAccessible::Name).contains(u'$'));
    option.setOptionText(QStringLiteral("London"));
    // The same interface is asked again after the change, so the name has to follow the option's
    // current text.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("London"));
}

TEST(AnswerOption, SpaceChoosesEnterGoesOnAndALockHoldsTheState)
{
    KeyWitness window;
    auto *layout = new QVBoxLayout(&window);
    // Both options are made without a parent. Adding them to the window's layout makes them its
    // children, and they are deleted with it.
    auto *single = new AnswerOption(QStringLiteral("One"), Kind::single);
    auto *multiple = new AnswerOption(QStringLiteral("Two"), Kind::multiple);
    layout->addWidget(single);
    layout->addWidget(multiple);
    window.showActive();
    // Clicks are counted apart from the checked state, because the second Space changes no state
    // and must still be reported as a click.
    QSignalSpy clicks(single, &QAbstractButton::clicked);

    // One of several: Space chooses, and pressing it again keeps it chosen.
    single->setFocus(Qt::TabFocusReason);
    pressKey(&window, Qt::Key_Space);
    EXPECT_TRUE(single->isChecked());
    pressKey(&window, Qt::Key_Space);
    EXPECT_TRUE(single->isChecked());
    EXPECT_EQ(clicks.size(), 2);

    // Enter is left to the screen, which submits.
    pressKey(&window, Qt::Key_Return);
    // The list holds Return alone, which also shows that the two Space presses before it were used
    // up by the option and did not reach the window.
    EXPECT_EQ(window.keys, QList<int>{Qt::Key_Return});

    // Any number: Space toggles, and the screen reader sees the checked state change.
    multiple->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(multiple);
    pressKey(&window, Qt::Key_Space);
    EXPECT_TRUE(multiple->isChecked());
    EXPECT_TRUE(iface->state().checked);
    pressKey(&window, Qt::Key_Space);
    EXPECT_FALSE(multiple->isChecked());
    EXPECT_FALSE(iface->state().checked);

    // The screen reader's toggle does what Space does.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The second Space left the box unchecked, so one toggle has to check it.
    EXPECT_TRUE(multiple->isChecked());

    // Locked (the answer is being or has been checked): neither key nor screen reader changes it.
    multiple->setLocked(true);
    pressKey(&window, Qt::Key_Space);
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(multiple->isChecked());
}

TEST(QuestionCard, OptionsAreExclusiveAndTheCounterIsTheOneStyle)
{
    TestWindow window;
    auto *layout = new QVBoxLayout(&window);
    auto *card = new QuestionCard;
    layout->addWidget(card);
    card->setNumber(3);
    card->setQuestionText(QStringLiteral("Capital of France?"));
    card->setOptions({QStringLiteral("Paris"), QStringLiteral("Rome"), QStringLiteral("Oslo")});
    window.showActive();
    QSignalSpy clicked(card, &QuestionCard::optionClicked);

    EXPECT_EQ(card->counter()->text(), questionCounterText(3));
    EXPECT_EQ(questionCounterText(3), QStringLiteral("Question 3"));
    // Minus one stands for no choice. Otherwise the value is the option's index counted from zero.
    EXPECT_EQ(card->checkedOption(), -1);
    card->option(1)->click();
    card->option(2)->click();
    EXPECT_EQ(card->checkedOption(), 2);
    EXPECT_FALSE(card->option(1)->isChecked());
    // Ends the test before at(1) is read from a shorter list. The second click's first argument is
    // the index of the option, here 2.
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 2);
    // A click on a chosen single option keeps it chosen, so clearing the choice goes through this
    // call.
    card->setCheckedOption(-1);
    EXPECT_EQ(card->checkedOption(), -1);

    // The same card refilled with any-number options lets several stay chosen.
    card->setOptions({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, Kind::multiple);
    // The options are fetched from the card again after the refill, so no pointer from the earlier
    // set is used.
    card->option(0)->click();
    card->option(1)->click();
    EXPECT_TRUE(card->option(0)->isChecked() && card->option(1)->isChecked());
    // The role shows that the new kind reached the options themselves and not just the rule for
    // choosing them.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(card->option(0))->role(), QAccessible::CheckBox);
}

} // namespace
