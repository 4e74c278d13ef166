// The tutor conversation on the painted list: each new message, and the typing row, reach the view
// as one inserted or removed row (never a reset), named for screen readers by its text; text in a
// bubble is selected with the mouse and copied, and the action under an answer copies the answer;
// scrolling to the bottom lands on the last message.
#include "features/tutor/widgets/tutor_conversation_model.h"
#include "features/tutor/widgets/tutor_conversation_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows the conversation view on its real model and checks it through model signals,
// accessibility, mouse and keys. This helper connects the two, gives the window a fixed size and
// shows it, so that rows have a real geometry. A test changes the model, lets pending events run
// where it needs the view up to date, and then looks at the view. Bubble layouts are in the
// coordinates of their own row, so points taken from them go through the helper before they are
// used as mouse positions.
struct Conversation {
    Conversation()
    {
        view.setModel(&model);
        view.resize(640, 720);
        view.show();
        QApplication::setActiveWindow(&view);
        (void)QTest::qWaitForWindowExposed(&view);
        QApplication::processEvents();
    }
    // Gives an empty string when the list or the row has no accessible interface, so a missing row
    // shows up as a wrong name and not as a crash.
    QString accessibleName(int row)
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
        QAccessibleInterface *child = list ? list->child(row) : nullptr;
        return child ? child->text(QAccessible::Name) : QString();
    }
    // A point of row `row` given in the row's own coordinates, in the viewport's.
    QPoint at(int row, QPoint inRow) const { return view.visualRect(model.index(row)).topLeft() + inRow; }

    // Declared before the view, so the view is destroyed first and never points at a model that is
    // gone.
    TutorConversationModel model;
    TutorConversationView view;
};

} // namespace

// Follows the rows through six changes: greeting at 0, question at 1, typing dots at 2. The answer
// then takes 2 and pushes the dots to 3, hiding them removes row 3, and the notice lands there,
// which leaves four rows.
TEST(TutorConversation, EachChangeIsOneRowRangeAndAMessageIsNamedByItsText)
{
    Conversation c;
    QSignalSpy inserted(&c.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&c.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&c.model, &QAbstractItemModel::modelReset);
    QSignalSpy relaid(&c.model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&c.model, &QAbstractItemModel::dataChanged);

    struct Step {
        const char *what;
        std::function<void(TutorConversationModel &)> change;
        int insertedAt; // -1: none
        int removedAt; // -1: none
        QString named; // the inserted row's accessible name
    };
    const QString greeting = QStringLiteral("Hi! Ask me anything about fractions.");
    const QString question = QStringLiteral("Why is ½ the same as 2/4?");
    const QString answer = QStringLiteral("Both name the same part of a whole: multiply top and bottom by 2.");
    const QString notice = QStringLiteral("Session complete");
    const QList<Step> steps = {
        {"greeting", [&](TutorConversationModel &m) { m.append(greeting, false, false); }, 0, -1, greeting},
        {"question", [&](TutorConversationModel &m) { m.append(question, true, false); }, 1, -1, question},
        {"typing shown", [](TutorConversationModel &m) { m.setTyping(true); }, 2, -1, QStringLiteral("…")},
        {"answer while typing goes above the dots", [&](TutorConversationModel &m) { m.append(answer, false, true); },
         2, -1, answer},
        {"typing hidden", [](TutorConversationModel &m) { m.setTyping(false); }, -1, 3, {}},
        {"notice", [&](TutorConversationModel &m) { m.append(notice, false, false); }, 3, -1, notice},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // These two spies are emptied before each step, so that their first signal belongs to it.
        // The other three are never emptied, as they must stay at zero over the whole run.
        inserted.clear();
        removed.clear();
        QApplication::processEvents();
        // Read after the events have run, so that a layout still pending from the step before
        // isn't counted against this one.
        const int layoutsBefore = c.view.bubbleDelegate()->layoutsComputed();
        step.change(c.model);
        QApplication::processEvents();
        ASSERT_EQ(inserted.size(), step.insertedAt < 0 ? 0 : 1);
        ASSERT_EQ(removed.size(), step.removedAt < 0 ? 0 : 1);
        if (step.insertedAt >= 0) {
            // Arguments 1 and 2 of the signal are the first and last row of the range; both equal
            // to the expected row means exactly one row.
            EXPECT_EQ(inserted.front().at(1).toInt(), step.insertedAt);
            EXPECT_EQ(inserted.front().at(2).toInt(), step.insertedAt);
            EXPECT_EQ(c.accessibleName(step.insertedAt), step.named);
            // Only the new row is laid out; the others keep their layouts.
            EXPECT_EQ(c.view.bubbleDelegate()->layoutsComputed(), layoutsBefore + 1);
        }
        if (step.removedAt >= 0) {
            EXPECT_EQ(removed.front().at(1).toInt(), step.removedAt);
            EXPECT_EQ(removed.front().at(2).toInt(), step.removedAt);
        }
    }
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(relaid.size(), 0);
    EXPECT_EQ(changed.size(), 0);
    ASSERT_EQ(c.model.rowCount(), 4);
    EXPECT_EQ(c.model.messages().size(), 4);
    EXPECT_EQ(c.accessibleName(2), answer);
    EXPECT_TRUE(c.view.isAtEnd());
}

// Runs the same gestures in both layout directions, since bubbles and the copy action change sides
// while the text itself stays left to right.
TEST(TutorConversation, TextIsSelectedAndCopiedFromTheBubbles)
{
    const QString answer = QStringLiteral("The discriminant tells how many real roots the equation has.");
    const QString question = QStringLiteral("What does the discriminant tell me?");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        Conversation c;
        c.view.setLayoutDirection(direction);
        c.model.append(question, true, false);
        c.model.append(answer, false, true);
        QApplication::processEvents();
        QSignalSpy copied(&c.view, &TutorConversationView::copied);
        QWidget *viewport = c.view.viewport();

        // Dragging across the answer's first line selects what lies between the two points.
        const auto l = c.view.bubbleLayout(c.model.index(1));
        ASSERT_TRUE(l);
        const QTextLine line = l->text.lineAt(0);
        // The middle of the line's height, so that both points lie well within the first line and
        // not on its edge.
        const int y = l->textOrigin.y() + int(line.y() + line.height() / 2);
        // cursorToX gives the edge between two characters; one pixel more avoids pressing exactly
        // on that edge.
        const QPoint from(l->textOrigin.x() + int(line.cursorToX(4)) + 1, y);
        const QPoint to(l->textOrigin.x() + int(line.cursorToX(16)) + 1, y);
        // The layout itself says which characters the two points hit, so the expected text doesn't
        // depend on the font in use.
        const int a = l->positionAt(from, false);
        const int b = l->positionAt(to, false);
        ASSERT_GE(a, 0);
        ASSERT_NE(a, b);
        QTest::mousePress(viewport, Qt::LeftButton, {}, c.at(1, from));
        QTest::mouseMove(viewport, c.at(1, to));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, c.at(1, to));
        // Works whichever position comes first. For positions 4 and 16 this is mid(4, 12), the
        // word "discriminant".
        const QString expected = answer.mid(std::min(a, b), std::abs(b - a));
        EXPECT_EQ(c.view.selectedText(), expected);
        QTest::keyClick(&c.view, Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(copied.size(), 1);
        EXPECT_EQ(copied.back().at(0).toString(), expected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

        // Escape drops the selection; a double click takes the whole message.
        QTest::keyClick(&c.view, Qt::Key_Escape);
        EXPECT_TRUE(c.view.selectedText().isEmpty());
        const auto own = c.view.bubbleLayout(c.model.index(0));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, c.at(0, own->bubble.center()));
        EXPECT_EQ(c.view.selectedText(), question);
        // A press outside every bubble clears it.
        const QPoint empty(direction == Qt::LeftToRight ? own->bubble.left() - 8 : own->bubble.right() + 8,
                           own->bubble.center().y());
        // The point lies 8 pixels beyond the question's bubble, on its left in a left-to-right
        // layout and on its right otherwise, level with the bubble's centre.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, c.at(0, empty));
        EXPECT_TRUE(c.view.selectedText().isEmpty());

        // Only the answer has the action, and it copies all of it.
        EXPECT_TRUE(own->copy.isNull());
        ASSERT_FALSE(l->copy.isNull());
        // The action is mirrored with the layout: in the left half of the view for left to right,
        // in the right half for right to left.
        EXPECT_EQ(direction == Qt::LeftToRight, l->copy.left() < c.view.viewport()->width() / 2);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, c.at(1, l->copy.center()));
        // Two signals in all, from Ctrl+C and from this click: selecting, Escape and the double
        // click copy nothing.
        ASSERT_EQ(copied.size(), 2);
        EXPECT_EQ(copied.back().at(0).toString(), answer);
    }
}

TEST(TutorConversation, ScrollingToTheBottomEndsAtTheLastMessage)
{
    Conversation c;
    // Sixty wrapped messages, questions on even rows and answers on odd ones, are far more than
    // the 720 pixels of the view can show, so there is a real distance to scroll.
    for (int i = 0; i < 60; ++i)
        c.model.append(
            QStringLiteral("Message %1 with enough words to wrap onto a second line in a narrow list").arg(i),
            i % 2 == 0, i % 2 == 1);
    // Starts from the top; if the view were already at the end, the checks below would prove
    // nothing about the scrolling.
    c.view.scrollTo(c.model.index(0), QAbstractItemView::PositionAtTop);
    ASSERT_FALSE(c.view.isAtEnd());
    c.view.scrollToBottom(); // eased, after a short delay
    // Still false right after the call, as the scrolling runs later from the event loop; the wait
    // below gives it up to two seconds.
    EXPECT_FALSE(c.view.isAtEnd());
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.view.isAtEnd(); }, 2000));
    // Asks which row is really drawn 2 pixels above the bottom edge, so the test doesn't rest on
    // isAtEnd alone. Row 59 is the last of the sixty.
    EXPECT_EQ(c.view.indexAt(QPoint(c.view.viewport()->width() / 2, c.view.viewport()->height() - 2)),
              c.model.index(59));
}
