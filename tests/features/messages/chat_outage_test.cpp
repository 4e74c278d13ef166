// The chat state when the whole server (REST and live channel) goes away and comes back, and when
// an upload is refused: every message reaches the server exactly once, in order, and nothing is
// stored half-sent.
#include "chat_dev_server_suite.h"
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/chat_rules.h"
#include "support/async.h"
#include "support/wait_until.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kBekzatChat = 3; // the student and a classmate

class ChatOutage : public ChatDevServerSuite {
protected:
    void SetUp() override
    {
        ChatDevServerSuite::SetUp();
        connectChannel();
        await(provider->openConversation(kBekzatChat));
    }
    void TearDown() override
    {
        server->admin(QStringLiteral("up"));
        server->admin(QStringLiteral("reset"));
        ChatDevServerSuite::TearDown();
    }

    // The bodies and types of the conversation's messages as the server keeps them, oldest first.
    QList<QPair<QString, QString>> serverMessages()
    {
        const vjson::Value answer = await(apiService().get(AppConfig::chatMessagesUrl(kBekzatChat),
                                                           {{QStringLiteral("limit"), QStringLiteral("50")}}));
        QList<QPair<QString, QString>> rows;
        for (const vjson::Value &m : answer.at("messages").as_array())
            rows.append(
                {vjson::toQString(m.at("body").as_string()), vjson::toQString(m.at("message_type").as_string())});
        return rows;
    }
    int shownWithBody(const QString &text) const
    {
        int n = 0;
        for (const chat::ChatMessage &m : provider->messages())
            if (m.body() == text)
                ++n;
        return n;
    }
};

TEST_F(ChatOutage, EveryMessageArrivesOnceAndInOrderAcrossAnOutage)
{
    const int before = int(serverMessages().size());
    EXPECT_TRUE(await(provider->sendMessage(QStringLiteral("one"))));

    ASSERT_EQ(server->admin(QStringLiteral("down")), 200);
    ASSERT_TRUE(QTest::qWaitFor([] { return !chatSocketService().isConnected(); }, 10000));
    // Sent while the server is away: it fails, and is sent again by the user once it is back.
    EXPECT_FALSE(await(provider->sendMessage(QStringLiteral("two"))));
    ASSERT_EQ(server->admin(QStringLiteral("up")), 200);
    EXPECT_TRUE(await(provider->sendMessage(QStringLiteral("two"))));
    EXPECT_TRUE(await(provider->sendMessage(QStringLiteral("three"))));
    // The channel comes back by itself.
    EXPECT_TRUE(QTest::qWaitFor([] { return chatSocketService().isConnected(); }, 15000));

    const QList<QPair<QString, QString>> rows = serverMessages();
    ASSERT_EQ(rows.size(), before + 3);
    EXPECT_EQ(rows.mid(before), (QList<QPair<QString, QString>>{{"one", "text"}, {"two", "text"}, {"three", "text"}}));
    // Shown once each, after the echoes of the channel and the catch-up on reconnecting. The channel
    // delivers in order: once a later message is shown, every echo before it has arrived.
    server->admin(QStringLiteral("chat/post"), R"({"conversationId":3,"from":"student:101","body":"marker"})");
    ASSERT_TRUE(waitUntil([&] { return shownWithBody(QStringLiteral("marker")) == 1; }, 5000));
    for (const char *text : {"one", "two", "three"})
        EXPECT_EQ(shownWithBody(QString::fromLatin1(text)), 1) << text;
}

TEST_F(ChatOutage, ARefusedOrUnreachableUploadStoresNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("graph.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(32 * 1024, 'p'));
    f.close();
    const auto before = serverMessages();
    const qsizetype shownBefore = provider->messages().size();

    ASSERT_EQ(
        server->admin(QStringLiteral("faults"), R"({"status": 500, "path": "/api/chat/conversations/3/attachments"})"),
        200);
    EXPECT_FALSE(await(provider->sendAttachments({file})));
    ASSERT_EQ(server->admin(QStringLiteral("reset")), 200);
    ASSERT_EQ(server->admin(QStringLiteral("down")), 200);
    EXPECT_FALSE(await(provider->sendAttachments({file})));
    ASSERT_EQ(server->admin(QStringLiteral("up")), 200);
    EXPECT_EQ(serverMessages(), before);
    EXPECT_EQ(provider->messages().size(), shownBefore);

    // Tried again, the same file goes as one message with its attachment.
    EXPECT_TRUE(await(provider->sendAttachments({file})));
    const auto after = serverMessages();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().second, QStringLiteral("attachment"));
}

} // namespace
