// StateView's options: what a page shows for each history of its load, when it keeps its content
// through a reload, when the screen says its content is empty, and its keys.
#include "widget_test_support.h"

#include "core/state/load_state.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/error_state.h"
#include "core/widgets/pull_to_refresh_area.h"
#include "core/widgets/state_view.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Shown = StateView::Shown;
// Moves of a load: begin opens one, ready and empty both finish it successfully, with or without
// data, fail ends it with an error, and reset clears what came before.
enum class Step { begin, ready, empty, fail, reset };

// Runs the steps on `state` as a provider would, each load answering the one begun last.
void play(LoadState &state, const std::vector<Step> &steps)
{
    // The ticket lives for one call, so a list that finishes or fails a load must also begin it; a
    // ticket from an earlier call is not remembered.
    LatestGuard::Ticket ticket = 0;
    for (Step step : steps) {
        switch (step) {
        case Step::begin:
            ticket = state.begin();
            break;
        case Step::ready:
            state.finish(ticket, true);
            break;
        case Step::empty:
            state.finish(ticket, false);
            break;
        case Step::fail:
            state.fail(ticket, QStringLiteral("Request failed with status: 500"));
            break;
        case Step::reset:
            state.reset();
            break;
        }
    }
}

TEST(StateViewOptions, WhatEachHistoryShows)
{
    // The two flags configure the view before the steps run; shown and refreshing are what must
    // hold after the last step, not in between.
    struct Row {
        const char *name;
        bool keep;
        bool contentEmpty;
        std::vector<Step> steps;
        Shown shown;
        bool refreshing;
    };
    using enum Step;
    // The pair to compare is begin, ready, begin: without keeping it shows loading, with keeping
    // it shows the content and the refresh indicator runs. Content is kept just while the reload
    // is in progress: once that fails the error takes over, and a retry from there shows loading.
    // The screen's empty flag replaces content only, so loading and errors still win over it.
    const Row rows[] = {
        {"nothing asked yet", true, false, {}, Shown::loading, false},
        {"first load", true, false, {begin}, Shown::loading, false},
        {"reload without keeping", false, false, {begin, ready, begin}, Shown::loading, false},
        {"reload keeps the content, the indicator spins", true, false, {begin, ready, begin}, Shown::content, true},
        {"reload after an empty answer keeps the empty view", true, false, {begin, empty, begin}, Shown::empty, false},
        {"kept reload that succeeds", true, false, {begin, ready, begin, ready}, Shown::content, false},
        {"kept reload that fails shows the error", true, false, {begin, ready, begin, fail}, Shown::error, false},
        {"reload after an error: the ring", true, false, {begin, ready, begin, fail, begin}, Shown::loading, false},
        {"first load failed", true, false, {begin, fail}, Shown::error, false},
        {"reset forgets the data", true, false, {begin, ready, reset, begin}, Shown::loading, false},
        {"the screen's empty content", false, true, {begin, ready}, Shown::empty, false},
        {"the screen's empty content under an error", false, true, {begin, fail}, Shown::error, false},
        {"the screen's empty content while loading", false, true, {begin}, Shown::loading, false},
    };
    for (const Row &r : rows) {
        LoadState state;
        StateView view;
        view.setScrollableContent(new QLabel(QStringLiteral("data")));
        view.setKeepsContentWhileReloading(r.keep);
        view.setContentEmpty(r.contentEmpty);
        view.bind(&state);
        // The steps run after binding, so the view has to follow the changes of the state rather
        // than read it once.
        play(state, r.steps);
        EXPECT_EQ(view.shown(), r.shown) << r.name;
        EXPECT_EQ(view.refreshArea()->isRefreshing(), r.refreshing) << r.name;
    }
}

TEST(StateViewOptions, ContentEmptyFollowsTheScreenAndTheErrorHasItsTitle)
{
    LoadState state;
    StateView view;
    view.setContent(new QLabel(QStringLiteral("data")));
    view.bind(&state);
    play(state, {Step::begin, Step::ready});
    // The flag takes effect at once, in both directions, with no new load.
    view.setContentEmpty(true);
    EXPECT_EQ(view.shown(), Shown::empty);
    view.setContentEmpty(false);
    EXPECT_EQ(view.shown(), Shown::content);

    view.setErrorTitle(QStringLiteral("Failed to load content"));
    play(state, {Step::begin, Step::fail});
    EXPECT_EQ(view.errorView()->title(), QStringLiteral("Failed to load content"));
    // The title is set on the view, while the message is the text play() gave to fail().
    EXPECT_EQ(view.errorView()->message(), QStringLiteral("Request failed with status: 500"));
}

TEST(StateViewOptions, KeysCanBeLeftToAnEnclosingViewAndTheEmptyViewCanBePulled)
{
    TestWindow window;
    LoadState state;
    auto *view = new StateView(&window);
    view->setGeometry(window.rect());
    view->setContent(new QLabel(QStringLiteral("data")));
    view->bind(&state);
    play(state, {Step::begin, Step::empty});
    window.showActive();
    QSignalSpy reloads(view, &StateView::reloadRequested);

    view->emptyView()->setFocusPolicy(Qt::StrongFocus);
    view->emptyView()->setFocus();
    // The key is sent to the empty view, so this switch must also cover keys that start in a child
    // of the StateView.
    view->setKeyboardReloadEnabled(false);
    QTest::keyClick(view->emptyView(), Qt::Key_F5);
    EXPECT_EQ(reloads.count(), 0);
    view->setKeyboardReloadEnabled(true);
    QTest::keyClick(view->emptyView(), Qt::Key_F5);
    EXPECT_EQ(reloads.count(), 1);

    // Three notches up over the empty view reload, as a pull at the top of a list does.
    QWidget *empty = view->emptyView();
    const QPointF pos(empty->width() / 2.0, empty->height() / 2.0);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(pos, empty->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(empty, &wheel);
    }
    // One request from the F5 press and one from the three notches together.
    EXPECT_EQ(reloads.count(), 2);
}

} // namespace

namespace {

// What a screen reader finds showing inside `root`: the names of interfaces not marked invisible.
QStringList showingNames(QWidget *root)
{
    QStringList out;
    // The search covers nested descendants but not root itself; interfaces without a name are left
    // out, as the callers compare names.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (iface && !iface->state().invisible && !iface->text(QAccessible::Name).isEmpty())
            out << iface->text(QAccessible::Name);
    }
    return out;
}

} // namespace

TEST(StateViewOptions, AScreenReaderFindsOnlyWhatIsShowing)
{
    TestWindow window;
    auto *layout = new QVBoxLayout(&window);
    LoadState state;
    auto *view = new StateView;
    view->setEmpty(QStringLiteral("school"), QStringLiteral("No courses"));
    view->setScrollableContent(new QLabel(QStringLiteral("Algebra 8")));
    view->bind(&state);
    layout->addWidget(view);
    window.showActive();

    // A label's text serves as its accessible name, so Algebra 8 stands for the content, No
    // courses for the empty view and Retry for the error view.
    play(state, {Step::begin, Step::ready});
    QStringList showing = showingNames(&window);
    EXPECT_TRUE(showing.contains(QStringLiteral("Algebra 8"))) << qPrintable(showing.join(u'|'));
    EXPECT_FALSE(showing.contains(QStringLiteral("No courses"))) << qPrintable(showing.join(u'|'));
    EXPECT_FALSE(showing.contains(QStringLiteral("Retry"))) << qPrintable(showing.join(u'|'));

    // The same view must now swap: the error's Retry is announced and the content loaded before is
    // not.
    play(state, {Step::begin, Step::fail});
    showing = showingNames(&window);
    EXPECT_TRUE(showing.contains(QStringLiteral("Retry"))) << qPrintable(showing.join(u'|'));
    EXPECT_FALSE(showing.contains(QStringLiteral("Algebra 8"))) << qPrintable(showing.join(u'|'));
}
