// The painted list: bottom anchoring, reading position kept when older rows arrive above, paging at
// the top only when the reader gets there, right-to-left painting and hit testing, screen-reader
// rows, keyboard movement, and layouts computed once per row and width.
#include "list_support.h"
#include "support/wait_until.h"

#include "core/text/math_unicode.h"
#include "core/theme/app_theme.h"
#include "core/widgets/list/painted_list_view.h"
#include "core/widgets/list/text_row_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Fixture {
    explicit Fixture(PageDirection direction, int total = 1000, int pageSize = 50) : model(direction, total, pageSize)
    {
        view.resize(400, 300);
        // Rows arriving make the view look at its paging edge once the event loop runs.
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            QObject::connect(&model, signal, &view, [this] { checksAtRows = view.fetchChecks(); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &view, [this] { checksAtRows = view.fetchChecks(); });
    }
    void show()
    {
        view.show();
        QApplication::setActiveWindow(&view);
        (void)QTest::qWaitForWindowExposed(&view);
        QApplication::processEvents();
    }
    QModelIndex index(int row) const { return model.index(row); }
    int viewHeight() const { return view.viewport()->height(); }

    TestMessageModel model;
    PaintedListView view;
    int checksAtRows = 0; // the view's looks at its paging edge when rows last arrived
};

// Waits until the view has looked at its paging edge after `checks` looks: from then on, a page
// it did not ask for is one it decided not to ask for.
bool lookedAgain(const Fixture &f, int checks)
{
    return waitUntil([&] { return f.view.fetchChecks() > checks; });
}

} // namespace

TEST(PaintedListView, AnchoredListOpensAtTheEndAndFollowsRowsOnlyWhileTheReaderIsThere)
{
    Fixture f(PageDirection::Prepend);
    f.model.replaceRows(testMessages(900, 1000), true);
    f.view.setBottomAnchored(true);
    f.view.setModel(&f.model);
    f.show();
    ASSERT_TRUE(f.view.isAtEnd());
    EXPECT_EQ(f.view.visualRect(f.index(99)).bottom() + 1, f.viewHeight());

    f.model.appendRows({testMessage(1000)});
    EXPECT_TRUE(f.view.isAtEnd());
    EXPECT_EQ(f.view.visualRect(f.index(100)).bottom() + 1, f.viewHeight());

    // Scrolled up to read: a new row at the end leaves the view where it is.
    f.view.scrollTo(f.index(50), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(f.view.visualRect(f.index(50)).top(), 0);
    f.model.appendRows({testMessage(1001), testMessage(1002)});
    EXPECT_FALSE(f.view.isAtEnd());
    EXPECT_EQ(f.view.visualRect(f.index(50)).top(), 0);

    const int checks = f.view.fetchChecks();
    f.view.scrollToEnd();
    EXPECT_TRUE(f.view.isAtEnd());
    EXPECT_EQ(f.view.visualRect(f.index(102)).bottom() + 1, f.viewHeight());
    ASSERT_TRUE(lookedAgain(f, checks));
    EXPECT_EQ(f.model.requests, 0); // the reader never came near the top
}

TEST(PaintedListView, OlderPageArrivesAboveWithoutMovingWhatTheReaderSees)
{
    Fixture f(PageDirection::Prepend);
    f.view.setBottomAnchored(true);
    f.view.setModel(&f.model);
    f.show();
    // The empty view asks for the newest page and shows its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.model.rowCount() == 50; }));
    ASSERT_TRUE(lookedAgain(f, f.checksAtRows)); // with the first page on screen
    EXPECT_EQ(f.model.requests, 1); // sitting at the end does not load the history
    EXPECT_TRUE(f.view.isAtEnd());

    // The reader scrolls to the top: one older page, inserted above the rows on screen.
    f.view.verticalScrollBar()->setValue(0);
    const QModelIndex topRow = f.view.indexAt(QPoint(10, 5));
    const QString key = topRow.data(PagedListModelBase::RowKeyRole).toString();
    const int y = f.view.visualRect(topRow).top();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.model.rowCount() == 100; }));
    const QModelIndex moved = f.index(f.model.indexOfKey(key));
    EXPECT_EQ(moved.row(), topRow.row() + 50);
    EXPECT_EQ(f.view.visualRect(moved).top(), y);
    ASSERT_TRUE(lookedAgain(f, f.checksAtRows)); // with the older page above
    EXPECT_EQ(f.model.requests, 2);
}

TEST(PaintedListView, LoadMoreListAsksForTheNextPageAtTheBottomOnly)
{
    Fixture f(PageDirection::Append, 1000, 30);
    f.view.setModel(&f.model);
    f.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.model.rowCount() == 30; }));
    ASSERT_TRUE(lookedAgain(f, f.checksAtRows)); // with the first page on screen
    EXPECT_EQ(f.model.requests, 1); // the first page fills the view; the top is not an edge here
    EXPECT_EQ(f.view.visualRect(f.index(0)).top(), 0);

    f.view.scrollToEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.model.rowCount() == 60; }));
    EXPECT_EQ(f.model.requests, 2);
    EXPECT_EQ(f.model.at(30).id, 30); // below the first page
    EXPECT_FALSE(f.view.isAtEnd()); // the new rows wait below the reader
}

TEST(PaintedListView, RightToLeftMirrorsBlocksInPaintAndHitTesting)
{
    Fixture f(PageDirection::Append);
    f.model.replaceRows({testMessage(1), testMessage(2, true)}, false);
    f.view.setModel(&f.model);
    f.show();
    auto *delegate = static_cast<TextRowDelegate *>(f.view.rowDelegate());
    const int width = f.view.viewport()->width();
    const QColor accent = AppTheme::current().palette.primary;

    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        f.view.setLayoutDirection(direction);
        QApplication::processEvents();
        const bool rtl = direction == Qt::RightToLeft;
        QStyleOptionViewItem option;
        option.direction = direction;

        option.rect = f.view.visualRect(f.index(0));
        const QRect incoming = delegate->blockRect(option, f.index(0));
        option.rect = f.view.visualRect(f.index(1));
        const QRect own = delegate->blockRect(option, f.index(1));
        // Incoming rows start at the reading side, own rows at the other.
        EXPECT_EQ(rtl ? width - 1 - incoming.right() : incoming.left(), 12);
        EXPECT_EQ(rtl ? own.left() : width - 1 - own.right(), 12);

        const QImage image = f.view.viewport()->grab().toImage();
        const int y = own.center().y();
        EXPECT_EQ(image.pixelColor(rtl ? own.left() + 4 : own.right() - 4, y), accent);
        EXPECT_NE(image.pixelColor(rtl ? width - 1 - own.left() - 4 : width - 1 - own.right() + 4, y), accent);
        EXPECT_EQ(f.view.indexAt(own.center()), f.index(1));
        EXPECT_EQ(f.view.indexAt(incoming.center()), f.index(0));
    }
}

TEST(PaintedListView, ScreenReadersSeeEachRowWithNameRoleAndState)
{
    Fixture f(PageDirection::Append);
    f.model.replaceRows(testMessages(0, 100), false);
    f.view.setModel(&f.model);
    f.show();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&f.view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 100);

    QAccessibleInterface *row3 = list->child(3);
    ASSERT_NE(row3, nullptr);
    EXPECT_EQ(row3->text(QAccessible::Name), QStringLiteral("Message number 3"));
    EXPECT_EQ(row3->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(0)->role(), QAccessible::StaticText); // the model's own role
    EXPECT_EQ(list->indexOfChild(row3), 3);
    EXPECT_EQ(row3->parent(), list);
    EXPECT_FALSE(row3->state().offscreen);
    EXPECT_TRUE(list->child(90)->state().offscreen);
    EXPECT_EQ(row3->rect().center(), f.view.viewport()->mapToGlobal(f.view.visualRect(f.index(3)).center()));
    EXPECT_EQ(list->childAt(row3->rect().center().x(), row3->rect().center().y()), row3);

    f.view.setFocus();
    f.view.setCurrentIndex(f.index(2));
    ASSERT_NE(list->focusChild(), nullptr);
    EXPECT_EQ(list->focusChild()->text(QAccessible::Name), QStringLiteral("Message number 2"));
    EXPECT_TRUE(list->focusChild()->state().selected);
}

TEST(PaintedListView, ARowIsChosenOncePerClickEnterOrSpace)
{
    Fixture f(PageDirection::Append);
    f.model.replaceRows(testMessages(0, 10), false);
    f.view.setModel(&f.model);
    f.show();
    f.view.setFocus();
    f.view.setCurrentIndex(f.index(2));

    // Nobody picks rows: Enter goes on to the page around the list.
    QKeyEvent unheard(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.view, &unheard);
    EXPECT_FALSE(unheard.isAccepted());

    QSignalSpy chosen(&f.view, &PaintedListView::rowChosen);
    QTest::keyClick(&f.view, Qt::Key_Return);
    QTest::keyClick(&f.view, Qt::Key_Space);
    const QPoint row4 = f.view.visualRect(f.index(4)).center();
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, row4);
    ASSERT_EQ(chosen.count(), 3);
    EXPECT_EQ(chosen.at(0).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(chosen.at(1).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(chosen.at(2).at(0).value<QModelIndex>().row(), 4);
}

TEST(PaintedListView, ADelegateOwnedByTheViewDiesWithIt)
{
    // The delegate is the view's child, so Qt deletes it after the view's own destructor ran.
    auto *view = new PaintedListView;
    TestMessageModel model(PageDirection::Append);
    model.replaceRows(testMessages(0, 5), false);
    QPointer<TextRowDelegate> delegate = new TextRowDelegate(view);
    view->setRowDelegate(delegate);
    view->setModel(&model);
    view->resize(300, 200);
    view->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(delegate);
    delete view; // crashed in the delegate's destroyed() handler before
    EXPECT_TRUE(delegate.isNull());
    // The model outlives the view and knows nothing of it any more.
    model.replaceRows(testMessages(0, 3), false);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(PaintedListView, WidgetsPlacedOnTheListAreChildrenForAScreenReader)
{
    Fixture f(PageDirection::Append);
    f.model.replaceRows(testMessages(0, 10), false);
    f.view.setModel(&f.model);
    auto *jump = new QPushButton(QStringLiteral("Jump to the newest messages"), &f.view);
    jump->setGeometry(10, 10, 200, 30);
    f.show();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&f.view);
    ASSERT_EQ(list->childCount(), 11) << "ten rows, then the button";
    QAccessibleInterface *button = list->child(10);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), jump->text());
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(list->indexOfChild(button), 10);
    EXPECT_EQ(button->parent()->object(), &f.view);
    const QPoint centre = jump->mapToGlobal(jump->rect().center());
    EXPECT_EQ(list->childAt(centre.x(), centre.y()), button) << "the button lies over the rows";
    jump->hide();
    EXPECT_TRUE(list->child(10)->state().invisible);
}

TEST(PaintedListView, KeyboardMovesTheCurrentRowAndKeepsItInView)
{
    Fixture f(PageDirection::Append);
    f.model.replaceRows(testMessages(0, 100), false);
    f.view.setModel(&f.model);
    f.show();
    f.view.setFocus();
    f.view.setCurrentIndex(f.index(0));
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_EQ(f.view.currentIndex().row(), 1);
    QTest::keyClick(&f.view, Qt::Key_End);
    EXPECT_EQ(f.view.currentIndex().row(), 99);
    EXPECT_TRUE(f.view.isAtEnd());
    QTest::keyClick(&f.view, Qt::Key_PageUp);
    const int afterPageUp = f.view.currentIndex().row();
    EXPECT_LT(afterPageUp, 98);
    EXPECT_TRUE(f.view.viewport()->rect().intersects(f.view.visualRect(f.view.currentIndex())));
    QTest::keyClick(&f.view, Qt::Key_Home);
    EXPECT_EQ(f.view.currentIndex().row(), 0);
    EXPECT_EQ(f.view.visualRect(f.index(0)).top(), 0);
}

TEST(PaintedListView, LaysOutEachRowOncePerWidthWithItsRewrittenText)
{
    Fixture f(PageDirection::Append);
    QList<TestMessage> rows = testMessages(0, 100);
    rows[1].text = QStringLiteral("Solve $x^2 + \\frac{1}{2}$");
    f.model.replaceRows(rows, false);
    TextRowDelegate delegate;
    int rewrites = 0;
    delegate.setTextTransform([&](const QString &text) {
        ++rewrites;
        return renderMathToUnicode(text);
    });
    f.view.setRowDelegate(&delegate);
    f.view.setModel(&f.model);
    f.show();

    const int firstScreen = delegate.layoutsComputed();
    EXPECT_GT(firstScreen, 0);
    EXPECT_LT(firstScreen, 30); // only rows on screen, not all 100
    EXPECT_EQ(rewrites, firstScreen);
    f.view.viewport()->repaint();
    f.view.scrollToEnd();
    const int afterEnd = delegate.layoutsComputed();
    f.view.scrollTo(f.index(0), QAbstractItemView::PositionAtTop);
    f.view.viewport()->repaint();
    EXPECT_EQ(delegate.layoutsComputed(), afterEnd); // rows seen before are not laid out again
    EXPECT_EQ(rewrites, afterEnd);

    // sizeHint and paint share one layout.
    QStyleOptionViewItem option;
    option.rect = f.view.visualRect(f.index(5));
    option.direction = f.view.layoutDirection();
    EXPECT_EQ(delegate.sizeHint(option, f.index(5)).height(), option.rect.height());

    // A new width lays out the rows on screen again, and long rows get shorter.
    const int tallBefore = f.view.visualRect(f.index(0)).height();
    f.view.resize(700, 300);
    QApplication::processEvents();
    EXPECT_GT(delegate.layoutsComputed(), afterEnd);
    EXPECT_LT(f.view.visualRect(f.index(0)).height(), tallBefore);
}
