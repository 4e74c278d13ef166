// The chat's records read once from the server's answers, its requests line by line, and the
// conversation list's keyed difference.
#include "features/messages/providers/chat_requests.h"
#include "features/messages/providers/conversation_list_model.h"
#include "support/request_line.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A request is compared as one string: method, path with query, then the JSON body or the file
// paths in angle brackets. The order of query parameters and body keys is therefore part of what
// each row fixes.
TEST(ChatRequests, OneLineEach)
{
    struct Row {
        ApiRequest request;
        std::string line;
    };
    // Optional parts appear only when they are given. messages(3) asks for limit=50 alone, while
    // messages(3, "120") adds before=120 after it; a null message text in supportTicket leaves the
    // message key out of the body altogether.
    const Row rows[] = {
        {chat_requests::conversations(), "GET /chat/conversations"},
        {chat_requests::conversation(3), "GET /chat/conversations/3"},
        {chat_requests::messages(3), "GET /chat/conversations/3/messages?limit=50"},
        {chat_requests::messages(3, QStringLiteral("120")), "GET /chat/conversations/3/messages?limit=50&before=120"},
        {chat_requests::markRead(3, vjson::Value(7)), R"(POST /chat/conversations/3/read {"messageId":7})"},
        // The id goes back as the server sent it.
        {chat_requests::markRead(3, vjson::parse(R"("7")")), R"(POST /chat/conversations/3/read {"messageId":"7"})"},
        {chat_requests::send(4, QStringLiteral("hi")), R"(POST /chat/conversations/4/messages {"body":"hi"})"},
        {chat_requests::upload(4, {QStringLiteral("/t/a.png"), QStringLiteral("/t/b.txt")}),
         "POST /chat/conversations/4/attachments </t/a.png> </t/b.txt>"},
        {chat_requests::contacts(), "GET /chat/contacts"},
        {chat_requests::startDirect(QStringLiteral("student"), 101),
         R"(POST /chat/conversations/direct {"targetKind":"student","targetId":101})"},
        {chat_requests::supportTicket(QStringLiteral("Lost"), QString()),
         R"(POST /chat/conversations/support {"subject":"Lost"})"},
        {chat_requests::supportTicket(QStringLiteral("Lost"), QStringLiteral("my password")),
         R"(POST /chat/conversations/support {"subject":"Lost","message":"my password"})"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(requestLine(r.request), r.line);
}

// A record that is not an object fails the answer it came in (the data shown stays); fields of the
// wrong type take the defaults the rules give.
TEST(ChatAnswers, MalformedRecordsFailTheLoadOddFieldsTakeDefaults)
{
    // The three readers return different types, so each is wrapped in a lambda that drops the
    // result. A row only asks whether the reading throws.
    struct Bad {
        const char *what;
        std::function<void(const vjson::Value &)> read;
        const char *body;
    };
    const auto conversations = [](const vjson::Value &b) { (void)chat_answers::conversations(b); };
    const auto messages = [](const vjson::Value &b) { (void)chat_answers::messages(b); };
    const auto detail = [](const vjson::Value &b) { (void)chat_answers::detail(b); };
    // One bad element fails the whole answer, even after good ones: in the first row conversation
    // 1 is readable, but the 7 behind it still makes the read throw.
    const Bad bad[] = {
        {"a conversation that is a number", conversations, R"({"conversations":[{"conversation_id":1},7]})"},
        {"a conversation that is a list", conversations, R"({"conversations":[[1]]})"},
        {"conversations not a list", conversations, R"({"conversations":{"conversation_id":1}})"},
        {"a message that is text", messages, R"({"messages":[{"message_id":1},"hello"]})"},
        {"messages not a list", messages, R"({"messages":{"message_id":1}})"},
        {"details that are text", detail, R"({"conversation":"Bekzat"})"},
    };
    // The parse happens inside EXPECT_THROW too, so keep each body well-formed JSON; otherwise the
    // exception may come from the parser and the row would say nothing about the reader.
    for (const Bad &b : bad)
        EXPECT_THROW(b.read(vjson::parse(b.body)), vjson::JsonError) << b.what;

    // Missing lists are empty; odd fields read with the defaults.
    EXPECT_TRUE(chat_answers::conversations(vjson::parse(R"({"conversations":null})")).isEmpty());
    // A key that is missing altogether reads like the null one above: no rows and no exception.
    EXPECT_TRUE(chat_answers::messages(vjson::parse("{}")).isEmpty());
    // One record carries several odd fields at once, to show that none of them stops the others
    // from being read.
    const QList<chat::Conversation> list = chat_answers::conversations(vjson::parse(
        R"({"conversations":[{"conversation_id":"5","unread_count":"x","last_message":{"type":"image"},"ticket":{"status":"open"},"type":"support"}]})"));
    // ASSERT rather than EXPECT, because the checks below index list[0], which must exist.
    ASSERT_EQ(list.size(), 1);
    // The id is an optional, so this checks that there is none, not that it is zero.
    EXPECT_FALSE(list[0].id); // a text id is shown but cannot be opened
    EXPECT_EQ(list[0].displayTitle(), QStringLiteral("Conversation"));
    EXPECT_EQ(list[0].unread, 0);
    // With no body to show, the type of the last message in square brackets takes its place.
    EXPECT_EQ(list[0].subtitle, QStringLiteral("[image]"));
    EXPECT_EQ(list[0].ticketStatus, QStringLiteral("open"));
    EXPECT_EQ(list[0].kind, chat::ConversationKind::support);

    // The 5 among the others is not an object and is dropped, leaving one entry. This is milder
    // than in the conversation and message lists, where such an element fails the load.
    const chat::ConversationDetail d = chat_answers::detail(vjson::parse(
        R"({"conversation":{"ticket":{"number":1042,"status":"open"},"others":[{"kind":"student","id":101},5]}})"));
    EXPECT_EQ(d.ticketLine(), QStringLiteral("Ticket 1042 \u00B7 open"));
    ASSERT_EQ(d.others.size(), 1);

    // These messages are judged against the others read from the details above, where the only
    // entry is student 101.
    const QList<chat::ChatMessage> page = chat_answers::messages(vjson::parse(
        R"({"messages":[{"message_id":9,"sender":{"kind":"student","id":"101","name":"B"},"body":5,"created_at":"garbage","attachments":"y"},
                        {"message_id":10,"sender":{"kind":"student","id":102}},
                        {"sender":{"kind":"system"},"body":"joined"}]})"));
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page[0].body(), QStringLiteral("5"));
    EXPECT_TRUE(page[0].timeText().isEmpty());
    EXPECT_TRUE(page[0].attachments.isEmpty());
    EXPECT_FALSE(page[0].isMine(d.others)); // "101" as text matches 101
    // Student 102 is not among the others, so the message counts as the user's own.
    EXPECT_TRUE(page[1].isMine(d.others));
    EXPECT_TRUE(page[0].showsSenderName(nullptr, false));
    // A system message is not the user's own even with an empty list of others, where any ordinary
    // sender would be.
    EXPECT_FALSE(page[2].isMine({}));
    EXPECT_TRUE(page[2].notice);
    EXPECT_FALSE(page[2].hasId());
}

// The key is the decimal text of the id, so two calls with the same id give the same row to the
// difference, and another unread count or title makes it a changed row.
chat::Conversation row(qint64 id, int unread = 0, const char *title = nullptr)
{
    chat::Conversation c;
    c.id = id;
    c.key = QString::number(id);
    c.unread = unread;
    if (title)
        c.title = QString::fromLatin1(title);
    return c;
}

// A row without an id appears as -1, so the optional is never read while empty.
QList<qint64> ids(const ConversationListModel &model)
{
    QList<qint64> out;
    for (const chat::Conversation &c : model.rows())
        out.append(c.id.value_or(-1));
    return out;
}

// A reload changes the list by key, row by row: the model never resets, and the current row stays
// on its conversation wherever that moved.
TEST(ConversationListModel, AReloadIsAKeyedDifference)
{
    // The four numbers count signals, not rows: neighbouring rows that go together are one
    // removal.
    struct Case {
        const char *name;
        QList<chat::Conversation> next;
        int inserted, removed, moved, changed;
    };
    const QList<chat::Conversation> start{row(1), row(2), row(3), row(4)};
    // In the last case 1 and 3 are not neighbours, so they take two removals. 6 is the one
    // insertion, 4 passes 2 in one move, and the unread count of 2 going from 0 to 3 is the one
    // change.
    const Case cases[] = {
        {"unchanged", {row(1), row(2), row(3), row(4)}, 0, 0, 0, 0},
        {"a new message moves 3 to the top", {row(3, 1), row(1), row(2), row(4)}, 0, 0, 1, 1},
        {"a new conversation", {row(1), row(5), row(2), row(3), row(4)}, 1, 0, 0, 0},
        {"a conversation gone", {row(1), row(3), row(4)}, 0, 1, 0, 0},
        {"a title changed", {row(1), row(2, 0, "Renamed"), row(3), row(4)}, 0, 0, 0, 1},
        {"all at once", {row(4), row(6), row(2, 3)}, 1, 2, 1, 1}, // 1 and 3 go as two runs
    };
    for (const Case &c : cases) {
        ConversationListModel model;
        model.setConversations(start);
        QItemSelectionModel selection(&model);
        selection.setCurrentIndex(model.index(2), QItemSelectionModel::ClearAndSelect); // conversation 3
        // The spies are attached after the first load, so they count only what the reload below
        // does.
        QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.setConversations(c.next);

        // Each row of the table comes from row(), which sets the id, so it can be read directly
        // here.
        QList<qint64> want;
        for (const chat::Conversation &r : c.next)
            want.append(*r.id);
        EXPECT_EQ(ids(model), want) << c.name;
        EXPECT_EQ(reset.count(), 0) << c.name;
        EXPECT_EQ(inserted.count(), c.inserted) << c.name;
        EXPECT_EQ(removed.count(), c.removed) << c.name;
        EXPECT_EQ(moved.count(), c.moved) << c.name;
        EXPECT_EQ(changed.count(), c.changed) << c.name;
        // The current row follows conversation 3 while it is in the list.
        const int row3 = model.rowOf(3);
        // Only the last case drops conversation 3 and skips these checks. When 2 goes, 3 shifts
        // from row 2 to row 1, and the current index has to shift with it.
        if (row3 >= 0) {
            EXPECT_EQ(selection.currentIndex().row(), row3) << c.name;
            EXPECT_TRUE(selection.isRowSelected(row3)) << c.name;
        }
        // Comparing ids alone would miss a row that kept its old content; this also compares the
        // fields, such as the new title of 2.
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(model.at(i), c.next.at(i)) << c.name << " row " << i;
    }
}

// Conversations without an id cannot be opened but are listed, each as a row of its own.
TEST(ConversationListModel, RowsWithoutAnIdKeepTheirOwnRows)
{
    // Neither a nor b is given an id or a key, so a difference that matched them by equal empty
    // keys would lose one of them.
    ConversationListModel model;
    chat::Conversation a;
    a.title = QStringLiteral("A");
    chat::Conversation b;
    b.title = QStringLiteral("B");
    model.setConversations({a, row(1), b});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("A"));
    EXPECT_EQ(model.index(2).data().toString(), QStringLiteral("B"));
    // Looking up by id still gives the real position, with the row without an id before it
    // counted.
    EXPECT_EQ(model.rowOf(1), 1);
}

} // namespace
