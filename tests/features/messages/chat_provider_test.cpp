// The chat state against the real dev server and its socket.io channel.
#include "chat_dev_server_suite.h"
#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/providers/message_list_model.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// These ids name conversations the dev server holds after a chat/reset. The admin payloads and
// fault paths below repeat 1, 3 and 4 as literals inside JSON, so changing a constant here means
// changing those strings as well.
constexpr qint64 kTeacherChat = 1; // Aigerim and her teacher: two unread
constexpr qint64 kBekzatChat = 3; // Aigerim and the scripted classmate
constexpr qint64 kSupportChat = 4;

// Each test starts from the fixture's state, with the channel not yet connected. Tests about live
// events call connectChannel() before they open a conversation or cause an event; the others work
// through requests and their answers. The helpers only read the provider's lists or push raw
// events, so what they report is what the provider itself made of an answer or event.
class ChatAgainstDevServer : public ChatDevServerSuite {
protected:
    // Sends `event` with `payload` to the student's sockets through the real socket.io server.
    void emitToStudent(const char *event, const QByteArray &payload)
    {
        // The payload is pasted in as raw JSON, not quoted, so a caller can pass any shape, and a
        // JSON string must bring its own quotes. With "chat:typing" and 5 the request ends in
        // "event":"chat:typing","payload":5}. User 1 is the signed-in student.
        server->admin(QStringLiteral("socket/emit"),
                      QByteArray(R"({"userId":1,"event":")") + event + R"(","payload":)" + payload + "}");
    }

    // Counts instead of stopping at the first match, so a message shown twice gives 2 and fails a
    // check for 1. An id that is not a whole number yields no value from strictInteger and so
    // never matches.
    int countOf(qint64 messageId) const
    {
        int n = 0;
        for (const chat::ChatMessage &m : provider->messages())
            if (chat::strictInteger(&m.id) == messageId)
                ++n;
        return n;
    }

    // Relies on the list being oldest first. The result is empty both for an empty list and for a
    // last message without an integer id, so a test may dereference it only where it knows a
    // stored message is last.
    std::optional<qint64> newestId() const
    {
        if (provider->messages().isEmpty())
            return std::nullopt;
        return chat::strictInteger(&provider->messages().back().id);
    }

    // Gives nullptr for a conversation that is not listed. The tests look the summary up again
    // after each load instead of keeping the pointer, because a reload may replace the elements it
    // points to.
    const chat::Conversation *summaryOf(qint64 id) const
    {
        for (const chat::Conversation &c : provider->conversations())
            if (c.id == id)
                return &c;
        return nullptr;
    }
};

TEST_F(ChatAgainstDevServer, OpensAConversationOldestFirstAndMarksItRead)
{
    await(provider->loadConversations());
    ASSERT_FALSE(provider->error()) << provider->error()->toStdString();
    ASSERT_GE(provider->conversations().size(), 5);
    ASSERT_TRUE(summaryOf(kTeacherChat));
    EXPECT_EQ(summaryOf(kTeacherChat)->unread, 2);
    // Taken before opening, so the later check is relative: unread messages in other conversations
    // don't matter, only that the total falls by exactly the 2 of this one.
    const int unreadBefore = provider->totalUnread();

    connectChannel();
    // Created after the list has loaded, so it counts only the notifications from opening the
    // conversation. The check below is a lower bound; additional notifications are allowed.
    QSignalSpy changed(provider.get(), &Notifier::changed);
    await(provider->openConversation(kTeacherChat));
    EXPECT_FALSE(provider->isLoadingMessages());
    EXPECT_GE(changed.count(), 2);
    ASSERT_EQ(provider->messages().size(), 5);
    EXPECT_LT(*chat::strictInteger(&provider->messages().front().id), *newestId());
    ASSERT_TRUE(provider->conversation());
    EXPECT_EQ(provider->conversation()->displayTitle(), QStringLiteral("Farida Karimova"));
    // The read mark reached the server: a fresh list says 0 for this conversation.
    provider->closeConversation();
    await(provider->loadConversations());
    EXPECT_EQ(summaryOf(kTeacherChat)->unread, 0);
    EXPECT_EQ(provider->totalUnread(), unreadBefore - 2);
}

TEST_F(ChatAgainstDevServer, ScriptedClassmateTypesAndAnswersOnce)
{
    // Must come before the message is sent, since SetUp left the classmate disabled. The 600 ms
    // between typing at 100 and the reply at 700 leave time for the typing name to be seen, and
    // the reply comes late enough not to disturb the count taken right after sending.
    server->admin(QStringLiteral("chat/bot"), R"({"enabled":true,"typingDelayMs":100,"replyDelayMs":700})");
    connectChannel();
    await(provider->openConversation(kBekzatChat));
    const int before = int(provider->messages().size());

    bool sawTyping = false;
    // Typing is a passing state that a poll could miss, so every change is checked and the flag
    // stays set once the name has been seen. The connection has to exist before the message goes
    // out.
    QObject::connect(provider.get(), &Notifier::changed, provider.get(), [&] {
        if (provider->typingNames() == QStringList{QStringLiteral("Bekzat Omurov")})
            sawTyping = true;
    });
    ASSERT_TRUE(await(provider->sendMessage(QStringLiteral("  Are you coming to class?  "))));
    // The sent message is shown as soon as the send completes, and its echo on the channel must
    // not add a second one. Starting from 5, the list goes to 6 here, 7 with the answer and 8 with
    // the marker; one duplicate would break the exact counts.
    ASSERT_EQ(int(provider->messages().size()), before + 1);
    const qint64 mine = *newestId();
    EXPECT_EQ(provider->messages().back().body(), QStringLiteral("Are you coming to class?"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return int(provider->messages().size()) == before + 2; }, 5000));
    const qint64 answer = *newestId();
    EXPECT_TRUE(sawTyping);
    EXPECT_TRUE(QTest::qWaitFor([&] { return provider->typingNames().isEmpty(); }, 2000));
    // The channel delivers in order: once a later message is here, any late duplicate of either
    // message would have come before it.
    server->admin(QStringLiteral("chat/post"), R"({"conversationId":3,"from":"student:101","body":"marker"})");
    ASSERT_TRUE(waitUntil([&] { return provider->messages().back().body() == QStringLiteral("marker"); }, 5000));
    EXPECT_EQ(countOf(mine), 1);
    EXPECT_EQ(countOf(answer), 1);
    EXPECT_EQ(int(provider->messages().size()), before + 3);
}

TEST_F(ChatAgainstDevServer, MessagesWrittenDuringAnOutageAppearAfterReconnecting)
{
    connectChannel();
    await(provider->openConversation(kBekzatChat));
    const int before = int(provider->messages().size());

    // The server goes away for a moment; the classmate writes meanwhile.
    server->admin(QStringLiteral("socket/restart"), R"({"downMs":1500})");
    // The posts must wait until the client has noticed the loss. Sent earlier, they could arrive
    // live and the catch-up would not be tested. Only the channel is down: chat/post still reaches
    // the server over HTTP.
    ASSERT_TRUE(QTest::qWaitFor([] { return !chatSocketService().isConnected(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return provider->isChannelDown(); }, 1000));
    for (int i = 0; i < 3; ++i)
        server->admin(QStringLiteral("chat/post"),
                      QByteArray(R"({"conversationId":3,"from":"student:101","body":"while you were away )")
                          + QByteArray::number(i) + "\"}");

    ASSERT_TRUE(QTest::qWaitFor([] { return chatSocketService().isConnected(); }, 15000));
    // The conversation is not opened again by the test, so these three can appear only because the
    // provider catches up by itself after reconnecting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(provider->messages().size()) == before + 3; }, 5000));
    EXPECT_FALSE(provider->isChannelDown());

    // The conversation was joined again: a live message arrives, and only once.
    server->admin(QStringLiteral("chat/post"), R"({"conversationId":3,"from":"student:101","body":"back"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(provider->messages().size()) == before + 4; }, 5000));
    // A set drops repeated keys, so equal sizes prove that every message has its own key. Nine
    // messages with one key used twice would give a set of 8.
    QSet<QString> keys;
    for (const chat::ChatMessage &m : provider->messages())
        keys.insert(m.key);
    EXPECT_EQ(keys.size(), provider->messages().size());
    // Asks the server which rooms the sockets are in, which confirms the rejoin from the other
    // side and not just by the message having arrived.
    const QByteArray sockets = server->getJson(QStringLiteral("/__admin/socket/sockets"));
    EXPECT_TRUE(sockets.contains("conversation:3")) << sockets.toStdString();
}

TEST_F(ChatAgainstDevServer, AMessageArrivingWhileTheConversationLoadsIsKept)
{
    connectChannel();
    // The answers of the conversation take a while; a message comes on the channel meanwhile.
    server->admin(QStringLiteral("faults"), R"({"latencyMs":600,"path":"/api/chat/conversations/3"})");
    // A QCoro task starts running at the call, up to its first suspension, so loading is already
    // under way on the next line although nothing has been awaited. The 600 ms of latency keep it
    // there while the live message arrives.
    QCoro::Task<void> opening = provider->openConversation(kBekzatChat);
    ASSERT_TRUE(provider->isLoadingMessages());
    emitToStudent(
        "chat:message",
        R"({"conversationId":3,"message":{"message_id":9000,"conversation_id":3,"body":"live","sender":{"kind":"student","id":101}}})");
    ASSERT_TRUE(waitUntil([&] { return countOf(9000) == 1; }, 3000));
    // It came while the answers were still on their way.
    EXPECT_TRUE(provider->isLoadingMessages());
    // Now the stored history comes in. It has to be merged with what the channel delivered:
    // replacing the list would lose message 9000, and appending blindly would break the order. Its
    // id is the highest, so it must stay last.
    await(std::move(opening));
    server->admin(QStringLiteral("reset"));
    EXPECT_EQ(countOf(9000), 1);
    EXPECT_GE(provider->messages().size(), 5);
    EXPECT_EQ(newestId(), 9000);
}

TEST_F(ChatAgainstDevServer, OlderPagesLoadOnceEach)
{
    server->admin(QStringLiteral("chat/big"), R"({"userId":1,"count":230})");
    // The server picks the id of the big conversation, so it is found by its title in a freshly
    // loaded list.
    await(provider->loadConversations());
    std::optional<qint64> big;
    for (const chat::Conversation &c : provider->conversations())
        if (c.displayTitle() == QStringLiteral("Long history"))
            big = c.id;
    ASSERT_TRUE(big);
    await(provider->openConversation(*big));
    ASSERT_EQ(provider->messages().size(), 50);

    // Two calls at once: the second finds the first under way and asks nothing.
    QCoro::Task<bool> first = provider->loadOlderMessages();
    QCoro::Task<bool> second = provider->loadOlderMessages();
    // The second task is awaited first on purpose: both calls have already started, and it must
    // give false while the first is still fetching. The size of 100 afterwards, not 150, shows
    // that only one page was added.
    EXPECT_FALSE(await(std::move(second)));
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_EQ(provider->messages().size(), 100);
    // The condition does all the work: each true means another page was added, and false ends the
    // loop. With pages of 50 the list grows from 100 to 150, 200 and finally 230.
    while (await(provider->loadOlderMessages())) {}
    EXPECT_EQ(provider->messages().size(), 230);
    QSet<QString> keys;
    // Starting at 0 and demanding a strictly greater id each time proves both the order across
    // page borders and that no message was loaded twice.
    qint64 previous = 0;
    for (const chat::ChatMessage &m : provider->messages()) {
        keys.insert(m.key);
        const qint64 id = *chat::strictInteger(&m.id);
        EXPECT_GT(id, previous);
        previous = id;
    }
    EXPECT_EQ(keys.size(), 230);
    EXPECT_FALSE(provider->messageModel()->canFetchMore());

    // A page that arrives after the conversation was closed is dropped.
    await(provider->openConversation(*big));
    // The request is under way when the conversation closes. Its answer must give false and must
    // not refill the list that closing has emptied.
    QCoro::Task<bool> late = provider->loadOlderMessages();
    provider->closeConversation();
    EXPECT_FALSE(await(std::move(late)));
    EXPECT_TRUE(provider->messages().isEmpty());
}

TEST_F(ChatAgainstDevServer, ChannelEventsOfAnyShape)
{
    connectChannel();
    await(provider->openConversation(kBekzatChat));
    const int before = int(provider->messages().size());
    // None of these yields a usable conversation id: some are not objects, others lack the id or
    // hold text, an object or a fraction in its place. Each is sent as a message and as a typing
    // event, and must leave both the list and the typing names unchanged.
    const QByteArray bad[] = {
        "null",
        "5",
        R"("text")",
        "[1,2]",
        R"({"message":7})",
        R"({"conversationId":"abc","message_id":1})",
        R"({"message":{"conversation_id":{"x":1},"message_id":2}})",
        R"({"conversation_id":3.5,"message_id":3})",
    };
    for (const QByteArray &payload : bad) {
        emitToStudent("chat:message", payload);
        emitToStudent("chat:typing", payload);
    }
    // A message without an id, with odd fields, and a 5 MB body: kept, nothing breaks.
    emitToStudent("chat:message",
                  R"({"conversation_id":"3","body":"no id","created_at":"garbage","sender":"x","attachments":"y"})");
    // An id written as text counts when it is a whole number, so "3" reaches the open conversation
    // where "abc" and 3.5 do not.
    emitToStudent("chat:message", R"({"conversation_id":3,"message_id":"7","body":"text id"})");
    // Posted last of the three valid messages, so it must be at the back of the list, where its
    // size is checked: 5242880 is 5 * 1024 * 1024.
    server->admin(QStringLiteral("chat/post"), R"({"conversationId":3,"from":"student:101","bodyBytes":5242880})");
    // An event without a user shows as "Someone". A and B then start typing, and the last event
    // takes A away again, because "yes" is not the boolean true. That leaves "Someone" and "B", in
    // order of arrival.
    emitToStudent("chat:typing", R"({"conversationId":"3","isTyping":true})");
    emitToStudent("chat:typing", R"({"conversationId":3,"user":{"name":"A"},"isTyping":true})");
    emitToStudent("chat:typing", R"({"conversationId":3,"user":{"name":"B"},"isTyping":true})");
    emitToStudent("chat:typing", R"({"conversationId":3,"user":{"name":"A"},"isTyping":"yes"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(provider->messages().size()) == before + 3; }, 5000));
    EXPECT_EQ(provider->messages().back().bodyUtf8.size(), qsizetype(5) * 1024 * 1024);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return provider->typingNames() == QStringList{QStringLiteral("Someone"), QStringLiteral("B")};
        },
        3000));
    // A message of another conversation changes no messages but reloads the list.
    const int requests = provider->conversationListRequests();
    emitToStudent("chat:message", R"({"conversationId":1,"message":{"message_id":9100,"body":"elsewhere"}})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider->conversationListRequests() > requests; }, 3000));
    EXPECT_EQ(countOf(9100), 0);
}

TEST_F(ChatAgainstDevServer, ListReloadsAreCoalesced)
{
    connectChannel();
    await(provider->loadConversations());
    const int requests = provider->conversationListRequests();
    // The delay keeps the first reload under way while the burst comes in. With an instant answer,
    // several reloads could run one after another and the limit of two would say little.
    server->admin(QStringLiteral("faults"), R"({"latencyMs":300,"path":"/api/chat/conversations"})");
    // A thousand messages of a conversation that is not open, in one burst.
    QSignalSpy arrived(provider.get(), &ChatProvider::messageArrived);
    server->admin(QStringLiteral("socket/burst"), R"({"userId":1,"count":1000})");
    ASSERT_TRUE(waitUntil([&] { return arrived.count() >= 1000; }, 10000)) << arrived.count();
    server->admin(QStringLiteral("reset"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !provider->isLoading(); }, 3000));
    // One request under way and one more for everything that came after it started.
    EXPECT_LE(provider->conversationListRequests() - requests, 2);
    // The lower bound matters too: without it, a provider that never reloaded the list would pass.
    EXPECT_GE(provider->conversationListRequests() - requests, 1);
}

TEST_F(ChatAgainstDevServer, ContactsDirectConversationsAndTickets)
{
    const QList<chat::Contact> contacts = await(provider->loadContacts());
    ASSERT_EQ(contacts.size(), 4);
    EXPECT_EQ(contacts[0].role, QStringLiteral("classmate"));
    EXPECT_EQ(contacts[2].title, QStringLiteral("timur.k"));
    EXPECT_EQ(contacts[2].initial, QStringLiteral("?"));
    EXPECT_EQ(contacts[3].role, QStringLiteral("teacher"));

    // An existing direct conversation is found again; a new one is created.
    EXPECT_EQ(await(provider->startDirect(QStringLiteral("student"), 101)), kBekzatChat);
    const std::optional<qint64> aliya = await(provider->startDirect(QStringLiteral("student"), 102));
    ASSERT_TRUE(aliya);
    // The test never loads the list itself, so the new conversation can be found only if
    // startDirect() refreshed it before returning. The same holds for the ticket below.
    EXPECT_TRUE(summaryOf(*aliya));
    EXPECT_FALSE(await(provider->startDirect(QStringLiteral("student"), 424242)));
    EXPECT_EQ(provider->error(), QStringLiteral("User not found"));

    // The second argument is empty on purpose. The ticket must still be created, and the
    // conversation then holds the notice alone.
    const std::optional<qint64> ticket
        = await(provider->createSupportTicket(QStringLiteral("Lost my password"), QString()));
    ASSERT_TRUE(ticket);
    ASSERT_TRUE(summaryOf(*ticket));
    EXPECT_EQ(summaryOf(*ticket)->ticketStatus, QStringLiteral("open"));
    await(provider->openConversation(*ticket));
    ASSERT_EQ(provider->messages().size(), 1); // only the notice: no empty message was sent
    EXPECT_TRUE(provider->messages().front().notice);
    EXPECT_EQ(provider->conversation()->ticketLine(), QStringLiteral("Ticket 1043 \u00B7 open"));
}

TEST_F(ChatAgainstDevServer, SendsAndRefusesMessagesAndFiles)
{
    EXPECT_FALSE(await(provider->sendMessage(QStringLiteral("no conversation open"))));
    await(provider->openConversation(kSupportChat));
    // Counted before the two refused calls, so the later check for before + 1 also proves that
    // neither blank text nor an empty file list added a message.
    const int before = int(provider->messages().size());
    EXPECT_FALSE(await(provider->sendMessage(QStringLiteral("   "))));
    EXPECT_FALSE(await(provider->sendAttachments({})));

    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("dot.png"));
    {
        // The inner block matters: QFile flushes and closes when it goes out of scope, so the
        // upload reads a complete file.
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    }
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes");
    }
    ASSERT_TRUE(await(provider->sendAttachments({image, text})));
    ASSERT_EQ(int(provider->messages().size()), before + 1);
    const QList<chat::Attachment> attachments = provider->messages().back().attachments;
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_TRUE(attachments[0].isImage);
    EXPECT_FALSE(attachments[1].isImage);
    EXPECT_EQ(attachments[1].originalName, QStringLiteral("notes.txt"));
    int status = 0;
    // Despite its name, getJson is used here for the raw bytes of the stored image, so the check
    // covers the served content and not just the status.
    const QByteArray served = server->getJson(attachments[0].url, &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(served.startsWith("\x89PNG"));

    // A missing file fails the upload and says why.
    EXPECT_FALSE(await(provider->sendAttachments({dir.filePath(QStringLiteral("gone.pdf"))})));
    ASSERT_TRUE(provider->error());
    EXPECT_TRUE(provider->error()->startsWith(QStringLiteral("Upload failed: "))) << provider->error()->toStdString();
    // A refused text leaves the list alone and records the server's message.
    server->admin(QStringLiteral("faults"),
                  R"({"status":500,"path":"/api/chat/conversations/4/messages","once":true})");
    // The fault applies to one request only. The expected count is still before + 1, from the
    // attachment message sent earlier.
    EXPECT_FALSE(await(provider->sendMessage(QStringLiteral("hello"))));
    EXPECT_EQ(provider->error(), QStringLiteral("Forced failure 500"));
    EXPECT_EQ(int(provider->messages().size()), before + 1);
}

// An answer to the list that holds no list is a fault of the server, not an empty inbox: the list
// shown stays, and the failure is reported like any other.
TEST(ChatListAnswers, AnAnswerWithoutAListKeepsTheListShown)
{
    FakeServer fake;
    ASSERT_TRUE(fake.listen());
    AppConfig::setServerOriginForTesting(fake.origin());
    ChatProvider chat;
    // The second entry has no unread_count and counts as 0, so the total is 2. The loop checks for
    // this same 2 after every bad answer.
    fake.enqueue(FakeServer::json(
        200, R"({"success":true,"conversations":[{"conversation_id":1,"unread_count":2},{"conversation_id":2}]})"));
    await(chat.loadConversations());
    ASSERT_EQ(chat.conversations().size(), 2);
    ASSERT_FALSE(chat.error());
    // The bad shapes are an object or a string in place of the list, an array as the whole answer,
    // and a list with one broken entry. The last is refused as a whole: conversation 3 is not
    // taken over, and the two shown before stay.
    for (const char *body :
         {R"({"success":true,"conversations":{"conversation_id":3}})", R"({"success":true,"conversations":"none"})",
          R"([1,2])", R"({"success":true,"conversations":[{"conversation_id":3},"broken"]})"}) {
        fake.clear();
        fake.enqueue(FakeServer::json(200, body));
        await(chat.loadConversations());
        EXPECT_EQ(chat.conversations().size(), 2) << body;
        EXPECT_EQ(chat.totalUnread(), 2) << body;
        ASSERT_TRUE(chat.error()) << body;
        EXPECT_TRUE(chat.error()->contains(QStringLiteral("conversations"))) << chat.error()->toStdString();
        EXPECT_FALSE(chat.listState().error().isEmpty()) << body;
    }
    // A good answer afterwards replaces the list and clears the failure.
    fake.clear();
    fake.enqueue(FakeServer::json(200, R"({"success":true,"conversations":[{"conversation_id":7}]})"));
    await(chat.loadConversations());
    EXPECT_EQ(chat.conversations().size(), 1);
    EXPECT_FALSE(chat.error());
}

// No "conversations" at all (absent or null) is a user without conversations: the empty state,
// not a failure.
TEST(ChatListAnswers, AnAnswerWithoutTheKeyIsAnEmptyList)
{
    FakeServer fake;
    ASSERT_TRUE(fake.listen());
    AppConfig::setServerOriginForTesting(fake.origin());
    for (const char *body : {R"({"success":true})", R"({"success":true,"conversations":null})", "{}"}) {
        // A new provider for each body, so no list, error or phase carries over. The first queued
        // answer fills the list with one conversation; only then does an empty list after the
        // second load prove that the answer emptied it, and not that nothing was ever loaded.
        ChatProvider chat;
        fake.clear();
        fake.enqueue(FakeServer::json(200, R"({"success":true,"conversations":[{"conversation_id":1}]})"));
        fake.enqueue(FakeServer::json(200, body));
        await(chat.loadConversations());
        ASSERT_EQ(chat.conversations().size(), 1) << body;
        await(chat.loadConversations());
        EXPECT_TRUE(chat.conversations().isEmpty()) << body;
        EXPECT_FALSE(chat.error()) << body;
        EXPECT_EQ(chat.listState().phase(), LoadState::Phase::empty) << body;
    }
}

} // namespace
