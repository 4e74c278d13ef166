// The weak-topic review sheet: silent failures, the cut-off at eight, inert entries, and opening a
// topic over the caller.
#include "core/widgets/card.h"
#include "features/practice/widgets/weak_nodes_review.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/screen_harness.h"

#include <gtest/gtest.h>

namespace {

// Drives showWeakNodesReview with scripted server answers and checks whether a sheet appears over
// a hosted caller widget. Each test queues its answer before the call, then looks up the sheet and
// its cards by object name in the harness. Where a sheet is expected, the call stays pending until
// a topic is picked, so it runs as a coroutine beside the test body.
class WeakNodesSheetTest : public ::testing::Test {
protected:
    // A failed listen ends the setup, and GoogleTest then skips the test body, so no test runs
    // without its server.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppConfig::setServerOriginForTesting(server.origin());
        caller = h.host(new QWidget);
    }

    // Declared before the harness and therefore destroyed after it, so the server outlives the
    // widgets that talk to it.
    FakeServer server;
    PracticeHarness h;
    QWidget *caller = nullptr;
};

TEST_F(WeakNodesSheetTest, FailuresAndEmptyAnswersShowNothing)
{
    // Nothing wrong: no request at all.
    await(showWeakNodesReview(caller, QList<qint64>{}));
    EXPECT_TRUE(server.requests().isEmpty());

    // All five come with status 200, so only the body can tell the sheet to stay away: a refusal,
    // no data, an empty list, a wrong type and text that does not parse.
    const QByteArray answers[] = {
        R"({"success": false, "message": "no"})",
        R"({"success": true})",
        R"({"success": true, "data": {"weak_nodes": []}})",
        R"({"success": true, "data": {"weak_nodes": "many"}})",
        R"(not json)",
    };
    for (const QByteArray &a : answers) {
        server.clear();
        server.enqueue(FakeServer::json(200, a));
        await(showWeakNodesReview(caller, QList<qint64>{1, 2}));
        EXPECT_EQ(h.find("weakNodesSheet"), nullptr) << a.constData();
    }
    server.clear();
    server.enqueue(FakeServer::json(500, R"({"message": "down"})"));
    await(showWeakNodesReview(caller, QList<qint64>{1}));
    EXPECT_EQ(h.find("weakNodesSheet"), nullptr);
    // Shows that the request did go out, so the sheet is missing because of the 500 answer.
    EXPECT_EQ(server.requests().last().body, QByteArray(R"({"wrong_question_ids":[1]})"));
}

TEST_F(WeakNodesSheetTest, ListsTheFirstEightAndOpensATopicOverTheCaller)
{
    QByteArray nodes;
    // Entry i has id 40 + i, except entry 1, whose id is the text "abc". Entry 2 is therefore
    // topic 42, and the cut-off leaves weakNode0 to weakNode7.
    for (int i = 0; i < 12; ++i)
        nodes += (i ? "," : "")
            + QByteArray(i == 1 ? R"({"node_id": "abc", "title": "Letters"})"
                                : R"({"node_id": )" + QByteArray::number(40 + i) + R"(, "title": "T)"
                                 + QByteArray::number(i) + R"("})");
    server.enqueue(FakeServer::json(200, R"({"success": true, "data": {"weak_nodes": [)" + nodes + "]}}"));
    bool done = false;
    const QList<qint64> ids{7, 8};
    // The coroutine reads ids, done and the lambda's own captures by reference, so all of them
    // have to outlive the task.
    auto run = [&]() -> QCoro::Task<void> {
        co_await showWeakNodesReview(caller, ids);
        done = true;
    };
    QCoro::Task<void> task = run();
    ASSERT_TRUE(waitUntil([&] { return h.find("weakNodesSheet") != nullptr; }));
    EXPECT_NE(h.find("weakNode7"), nullptr);
    EXPECT_EQ(h.find("weakNode8"), nullptr);
    // An entry without a usable id is listed but cannot be opened.
    auto *inert = h.find<Card>("weakNode1");
    ASSERT_NE(inert, nullptr);
    EXPECT_FALSE(inert->isClickable());
    EXPECT_FALSE(done);

    auto *third = h.find<Card>("weakNode2");
    ASSERT_TRUE(third && third->isClickable());
    // Picking a topic is what ends the pending call; card 2 leads to /topic/42.
    QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(h.router->location(), QStringLiteral("/topic/42"));
    EXPECT_EQ(h.router->stack().size(), 2); // pushed: back returns to the caller
}

TEST_F(WeakNodesSheetTest, ACallerGoneMeanwhileGetsNoSheet)
{
    ScriptedResponse slow = FakeServer::json(200, R"({"data": {"weak_nodes": [{"node_id": 1}]}})");
    // The delay keeps the request under way while the caller is deleted below.
    slow.delayMs = 200;
    server.enqueue(slow);
    bool done = false;
    const QList<qint64> ids{3};
    auto run = [&]() -> QCoro::Task<void> {
        co_await showWeakNodesReview(caller, ids);
        done = true;
    };
    // QCoro tasks start at once, so the caller's pointer has already been passed on; clearing the
    // member afterwards does not tell the call that the widget is gone.
    QCoro::Task<void> task = run();
    delete caller;
    caller = nullptr;
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(h.find("weakNodesSheet"), nullptr);
}

} // namespace
