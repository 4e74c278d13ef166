/*
 * Runs short timed coroutines through a LoadState and checks which phase, error and data remain,
 * then checks that a StateView bound to such a state shows the matching page. run() marks the
 * state as loading at once, hands the answer to an apply function and reports whether that answer
 * was used. The tests choose the delays so that loads overlap in a known order, because only the
 * latest load may change anything. The view test skips run() and drives the phases by hand:
 * begin() returns a ticket, which finish() or fail() must be given back.
 */
#include "core/logging/log_categories.h"
#include "core/services/api_exception.h"
#include "core/state/load_state.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/state_view.h"

#include "support/async.h"
#include "support/log_capture.h"
#include "support/wait_until.h"

#include <QCoroTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Suspends before answering, so run() returns with the load still pending and a test can look at
// the loading phase or start a second load.
QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, int value)
{
    co_await QCoro::sleepFor(delay);
    co_return value;
}

// The message is taken by value: the coroutine reads it after the sleep, when a reference to the
// caller's temporary would no longer be valid.
QCoro::Task<int> failAfter(std::chrono::milliseconds delay, QString message)
{
    co_await QCoro::sleepFor(delay);
    throw ApiException(message);
}

TEST(LoadState, PhasesOfOneLoad)
{
    const struct {
        const char *name;
        bool fails;
        int value;
        LoadState::Phase phase;
        const char *error;
    } rows[] = {
        {"data", false, 3, LoadState::Phase::ready, ""},
        {"empty answer", false, 0, LoadState::Phase::empty, ""},
        {"failure", true, 0, LoadState::Phase::failed, "No internet connection"},
    };
    for (const auto &r : rows) {
        LoadState state;
        // -1 is not an answer in the table, so it shows that apply was not called.
        int applied = -1;
        QCoro::Task<int> task
            = r.fails ? failAfter(1ms, QStringLiteral("No internet connection")) : answerAfter(1ms, r.value);
        // The return value of apply picks the phase: true gives ready, false gives empty.
        QCoro::Task<bool> run = state.run(std::move(task), [&](int v) {
            applied = v;
            return v > 0;
        });
        // Checked before anything is awaited, so the phase must have changed inside run() itself.
        EXPECT_EQ(state.phase(), LoadState::Phase::loading) << r.name;
        // True for the empty answer as well: the result says that the answer was applied, not that
        // it held any data. A failure gives false and does not throw.
        EXPECT_EQ(await(std::move(run)), !r.fails) << r.name;
        EXPECT_EQ(state.phase(), r.phase) << r.name;
        EXPECT_EQ(state.error(), QString::fromUtf8(r.error)) << r.name;
        EXPECT_EQ(applied, r.fails ? -1 : r.value) << r.name;
    }
}

TEST(LoadState, TheLatestAnswerWinsWhateverOrderTheyArriveIn)
{
    LoadState state;
    QList<int> applied;
    auto apply = [&](int v) {
        applied << v;
        return true;
    };
    // The first load answers last; its answer must never be shown.
    QCoro::Task<bool> slow = state.run(answerAfter(60ms, 1), apply);
    // Started second but finished first, after 5 ms against 60 ms.
    QCoro::Task<bool> fast = state.run(answerAfter(5ms, 2), apply);
    EXPECT_TRUE(await(std::move(fast)));
    // The superseded load still runs to its end and returns false without calling apply.
    EXPECT_FALSE(await(std::move(slow)));
    EXPECT_EQ(applied, QList<int>{2});
    EXPECT_EQ(state.phase(), LoadState::Phase::ready);

    // A stale failure does not overwrite a newer success either.
    QCoro::Task<bool> staleFailure = state.run(failAfter(40ms, QStringLiteral("late")), apply);
    QCoro::Task<bool> latest = state.run(answerAfter(1ms, 3), apply);
    EXPECT_TRUE(await(std::move(latest)));
    // The exception of an outdated load is swallowed too: the caller gets false, and neither phase
    // nor error changes.
    EXPECT_FALSE(await(std::move(staleFailure)));
    EXPECT_EQ(state.phase(), LoadState::Phase::ready);
    EXPECT_EQ(state.error(), QString());
    EXPECT_EQ(applied, (QList<int>{2, 3}));
}

// A failure after data was applied keeps that data, or, asked to, clears it; a failure that is no
// longer the latest load clears nothing.
TEST(LoadState, AFailureKeepsOrClearsWhatEarlierLoadsApplied)
{
    const struct {
        const char *name;
        bool clears;
        int held;
        // After a clearing failure the state counts as never loaded; otherwise the earlier success
        // is remembered even though the phase is failed.
        bool hasLoaded;
    } rows[] = {
        {"keep", false, 1, true},
        {"clear", true, -1, false},
    };
    for (const auto &r : rows) {
        LoadState state;
        int held = -1;
        auto apply = [&](int v) {
            held = v;
            return true;
        };
        auto load = [&](QCoro::Task<int> task) {
            // The wrapped function runs only when the failing load is still the latest one.
            // Leaving the argument out keeps the held data.
            return r.clears ? state.run(std::move(task), apply, ClearOnFailure{[&] { held = -1; }})
                            : state.run(std::move(task), apply);
        };
        // A success first, so that the failure after it has something to keep or clear.
        ASSERT_TRUE(await(load(answerAfter(1ms, 1)))) << r.name;
        EXPECT_FALSE(await(load(failAfter(1ms, QStringLiteral("Course not found"))))) << r.name;
        EXPECT_EQ(state.phase(), LoadState::Phase::failed) << r.name;
        EXPECT_EQ(state.error(), QStringLiteral("Course not found")) << r.name;
        EXPECT_EQ(held, r.held) << r.name;
        EXPECT_EQ(state.hasLoaded(), r.hasLoaded) << r.name;

        ASSERT_TRUE(await(load(answerAfter(1ms, 2)))) << r.name;
        // Fails after 30 ms, long after the next load has succeeded.
        QCoro::Task<bool> stale = load(failAfter(30ms, QStringLiteral("late")));
        EXPECT_TRUE(await(load(answerAfter(1ms, 3)))) << r.name;
        EXPECT_FALSE(await(std::move(stale))) << r.name;
        // Holds in the "clear" row as well, which shows that the outdated failure did not run the
        // clearing function.
        EXPECT_EQ(held, 3) << r.name;
        EXPECT_EQ(state.phase(), LoadState::Phase::ready) << r.name;
    }
}

// An answer that does not read fails the load like a refused request.
TEST(LoadState, AnApplyThatThrowsFailsTheLoad)
{
    LoadState state;
    // A plain runtime_error and not an ApiException, so its text has to reach error() too. The
    // lambda names its return type because a body that only throws would be deduced as void.
    const bool applied = await(
        state.run(answerAfter(1ms, 1), [](int) -> bool { throw std::runtime_error("courses[0]: missing course_id"); }));
    EXPECT_FALSE(applied);
    EXPECT_EQ(state.phase(), LoadState::Phase::failed);
    EXPECT_EQ(state.error(), QStringLiteral("courses[0]: missing course_id"));
}

TEST(LoadState, AStateDestroyedWhileWaitingIsLeftAlone)
{
    // Created with new so that the test can destroy it while the load is still suspended.
    auto *state = new LoadState;
    bool applied = false;
    QCoro::Task<bool> run = state->run(answerAfter(5ms, 1), [&](int) {
        applied = true;
        return true;
    });
    // The coroutine resumes after this point and has to notice that its state is gone before it
    // touches it or calls apply.
    delete state;
    EXPECT_FALSE(await(std::move(run)));
    EXPECT_FALSE(applied);
}

TEST(StateView, ShowsWhatThePhaseAsksForAndReloadsOnRetryAndF5)
{
    LoadState state;
    StateView view;
    view.bind(&state);
    view.setContent(new QLabel(QStringLiteral("data")));
    view.setEmpty(QStringLiteral("inbox"), QStringLiteral("Nothing here"));
    view.resize(400, 300);
    view.show();
    view.activateWindow();
    // Focus and key presses are tested below, so the window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QSignalSpy reloads(&view, &StateView::reloadRequested);

    // A state that has not begun a load already shows as loading, so the empty page does not
    // appear before the first answer.
    EXPECT_EQ(view.shown(), StateView::Shown::loading);
    const auto t1 = state.begin();
    // The flag says whether there is something to show: false leads to the empty page, true to the
    // content.
    state.finish(t1, false);
    EXPECT_EQ(view.shown(), StateView::Shown::empty);
    const auto t2 = state.begin();
    EXPECT_EQ(view.shown(), StateView::Shown::loading);
    state.fail(t2, QStringLiteral("Request failed with status: 500"));
    EXPECT_EQ(view.shown(), StateView::Shown::error);
    EXPECT_EQ(view.errorView()->message(), QStringLiteral("Request failed with status: 500"));

    // Stands in for a click on the button. The view only asks for a reload; the state stays failed
    // until somebody calls begin().
    Q_EMIT view.errorView()->retryRequested();
    EXPECT_EQ(reloads.count(), 1);
    QWidget *retry = view.errorView()->retryButton();
    retry->setFocus();
    // Sent to the button and not to the view, to show that F5 also works while a child has the
    // focus.
    QTest::keyClick(retry, Qt::Key_F5);
    EXPECT_EQ(reloads.count(), 2);

    const auto t3 = state.begin();
    // No second reload while one is running.
    QTest::keyClick(view.loadingView(), Qt::Key_F5);
    EXPECT_EQ(reloads.count(), 2);
    state.finish(t3, true);
    EXPECT_EQ(view.shown(), StateView::Shown::content);
}

QCoro::Task<void> throwing()
{
    // Suspends first, so the exception is thrown after startDetached() has returned and no caller
    // is left to catch it.
    co_await QCoro::sleepFor(1ms);
    throw ApiException(QStringLiteral("Session expired"));
}

TEST(StartDetached, LogsTheExceptionInsteadOfLosingIt)
{
    LogCapture log(lcApp());
    QObject context;
    startDetached(throwing(), &context, QStringLiteral("Reloading the planner"));
    // The line is made of the given label, " failed: " and the message of the exception. When the
    // wait runs out, the captured lines are printed with the failure.
    EXPECT_TRUE(waitUntil([&] {
        return log.lines().contains(QStringLiteral("Reloading the planner failed: Session expired"));
    })) << log.lines().join(u'\n').toStdString();
}

} // namespace
