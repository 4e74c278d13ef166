// The paged model: one page request at a time, failures stop paging until retry, a reload drops a
// page requested before it, and every change arrives as the narrowest row-range signal.
#include "list_support.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Waiting this way runs the event loop, which the page timer needs in order to fire. The result is
// false after three seconds, so callers assert it.
bool waitForIdle(const TestMessageModel &model)
{
    return QTest::qWaitFor([&] { return !model.isFetching(); }, 3000);
}

QList<int> ids(const TestMessageModel &model)
{
    QList<int> out;
    for (const TestMessage &m : model.rows())
        out.append(m.id);
    return out;
}

} // namespace

TEST(PagedListModel, RunsOnePageRequestAtATimeUntilTheLastPage)
{
    // Both directions must end with the same ascending ids, whichever side the pages come from.
    for (const PageDirection direction : {PageDirection::Append, PageDirection::Prepend}) {
        TestMessageModel model(direction, 50, 20);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.fetchMore({});
        model.fetchMore({}); // while the first is under way: ignored
        EXPECT_TRUE(model.isFetching());
        EXPECT_FALSE(model.canFetchMore({}));
        ASSERT_TRUE(waitForIdle(model));
        EXPECT_EQ(model.requests, 1);
        while (model.canFetchMore({})) {
            model.fetchMore({});
            ASSERT_TRUE(waitForIdle(model));
        }
        // Fifty rows in pages of twenty take three requests: 20, 20 and 10. The last page reports
        // that nothing follows, which ends the loop.
        EXPECT_EQ(model.requests, 3);
        EXPECT_EQ(ids(model), [] {
            QList<int> all;
            for (int i = 0; i < 50; ++i)
                all.append(i);
            return all;
        }());
        // Appended pages arrive below, prepended ones above: rows 0, 20, 40 or 30, 10, 0.
        ASSERT_EQ(inserted.size(), 3);
        // The arguments of rowsInserted are parent, first and last, so this is the first row of
        // the second page.
        const int secondFirst = inserted.at(1).at(1).toInt();
        EXPECT_EQ(secondFirst, direction == PageDirection::Append ? 20 : 0);
    }
}

TEST(PagedListModel, FailureStopsPagingUntilRetry)
{
    TestMessageModel model(PageDirection::Append);
    QSignalSpy failed(&model, &PagedListModelBase::fetchFailed);
    // Has to be set before fetchMore, because the request takes its copy of the text when it
    // starts.
    model.failWith = QStringLiteral("No internet connection");
    model.fetchMore({});
    ASSERT_TRUE(waitForIdle(model));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("No internet connection"));
    EXPECT_EQ(model.fetchError(), QStringLiteral("No internet connection"));
    EXPECT_FALSE(model.canFetchMore({}));
    model.fetchMore({}); // a view scrolling to the edge again does not hammer the server
    EXPECT_EQ(model.requests, 1);

    // Cleared first, or the retried request would fail with the same text. Only retry lifts the
    // stop; the plain fetchMore above sent no request.
    model.failWith.clear();
    model.retry();
    ASSERT_TRUE(waitForIdle(model));
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_TRUE(model.fetchError().isEmpty());
}

TEST(PagedListModel, ReloadDropsThePageRequestedBeforeIt)
{
    // A total of 1000 leaves messages after id 502, so the request made after the reload has a
    // full page to return.
    TestMessageModel model(PageDirection::Append, 1000);
    model.fetchMore({});
    // Runs while the first request is still in its timer wait. The true says that more pages
    // follow, which the next fetchMore depends on.
    model.replaceRows(testMessages(500, 503), true);
    EXPECT_FALSE(model.isFetching()); // the stale request no longer blocks paging
    model.fetchMore({});
    EXPECT_EQ(model.requests, 2);
    // Being idle is not enough here, since the new page could land while the stale answer is still
    // outstanding. Waiting for two answers rules that out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isFetching() && model.answered == 2; }));
    // The stale request has answered too: its page had every chance to land.
    // Only the new request's page (after 502) is there; the stale first page was dropped.
    EXPECT_EQ(ids(model).mid(0, 4), (QList<int>{500, 501, 502, 503}));
    // The three reloaded rows plus one page of twenty, ids 503 to 522.
    EXPECT_EQ(model.rowCount(), 23);
}

TEST(PagedListModel, ChangesArriveAsNarrowRowRanges)
{
    struct Case {
        const char *name;
        QList<int> before;
        QList<int> after;
        bool changeText; // row id 2 gets a new text
        // Ranges hold the first and last row, both inclusive. Removed rows are numbered as in the
        // old list, inserted ones as in the list after the removal.
        QList<QPair<int, int>> removed;
        QList<QPair<int, int>> inserted;
        QList<int> changed;
    };
    // In the move case only id 4 keeps its place: rows 0 to 2 go, leaving 4, and then 3, 1, 2 come
    // in as rows 0 to 2. A move is therefore expected as one removal and one insertion, not as a
    // move signal.
    const QList<Case> cases = {
        {"rows added below", {1, 2, 3}, {1, 2, 3, 4, 5}, false, {}, {{3, 4}}, {}},
        {"older rows above", {3, 4}, {1, 2, 3, 4}, false, {}, {{0, 1}}, {}},
        {"one row edited", {1, 2, 3}, {1, 2, 3}, true, {}, {}, {1}},
        {"one row gone", {1, 2, 3}, {1, 3}, false, {{1, 1}}, {}, {}},
        {"row moved to the top", {1, 2, 3, 4}, {3, 1, 2, 4}, false, {{0, 2}}, {{0, 2}}, {}},
        {"nothing changed", {1, 2}, {1, 2}, false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestMessageModel model(PageDirection::Append);
        QList<TestMessage> before;
        for (int id : c.before)
            before.append(testMessage(id));
        // The starting rows go in before the spies exist, so their own signals are not counted.
        model.replaceRows(before, false);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QList<TestMessage> after;
        for (int id : c.after) {
            TestMessage m = testMessage(id);
            // Same key with different content: id 2 sits at row 1 in that case, hence the single
            // changed row 1.
            if (c.changeText && id == 2)
                m.text = QStringLiteral("edited");
            after.append(m);
        }
        model.replaceRows(after, false);

        EXPECT_EQ(ids(model), c.after);
        // A reset would also produce the right ids, so it has to be ruled out separately.
        EXPECT_EQ(reset.size(), 0);
        QList<QPair<int, int>> gotRemoved, gotInserted;
        for (const auto &args : removed)
            gotRemoved.append({args.at(1).toInt(), args.at(2).toInt()});
        for (const auto &args : inserted)
            gotInserted.append({args.at(1).toInt(), args.at(2).toInt()});
        QList<int> gotChanged;
        // Argument 0 of dataChanged is the top-left index, so each entry is the first row of a
        // changed range.
        for (const auto &args : changed)
            gotChanged.append(args.at(0).value<QModelIndex>().row());
        EXPECT_EQ(gotRemoved, c.removed);
        EXPECT_EQ(gotInserted, c.inserted);
        EXPECT_EQ(gotChanged, c.changed);
    }
}

TEST(PagedListModel, KnownKeysUpdateInPlaceInsteadOfDuplicating)
{
    TestMessageModel model(PageDirection::Prepend);
    model.replaceRows(testMessages(10, 13), true);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Id 10 is already the first row. The page of 8, 9 and 10 must therefore insert just two rows
    // and report one change, leaving five rows instead of six.
    TestMessage edited = testMessage(10);
    edited.text = QStringLiteral("edited");
    // A page of older rows overlapping the first known one, e.g. after a live event arrived.
    model.prependRows({testMessage(8), testMessage(9), edited});
    EXPECT_EQ(ids(model), (QList<int>{8, 9, 10, 11, 12}));
    ASSERT_EQ(inserted.size(), 1);
    // Argument 2 is the last inserted row: 8 and 9 take rows 0 and 1.
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    ASSERT_EQ(changed.size(), 1);

    // The row is found by its id, so the new text replaces that of row 12. An unknown id is
    // refused with false and adds nothing.
    EXPECT_TRUE(model.updateRow(TestMessage{12, QStringLiteral("new"), false}));
    EXPECT_FALSE(model.updateRow(TestMessage{99, QStringLiteral("absent"), false}));
    EXPECT_TRUE(model.removeRowByKey(QStringLiteral("9")));
    // With 9 removed the ids are 8, 10, 11, 12, so lookups by key must already reflect the shift
    // from row 4 to row 3.
    EXPECT_EQ(model.indexOfKey(QStringLiteral("12")), 3);
    EXPECT_EQ(model.at(3).text, QStringLiteral("new"));
    EXPECT_EQ(model.data(model.index(0), PagedListModelBase::RowKeyRole).toString(), QStringLiteral("8"));
}
