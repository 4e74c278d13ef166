// How conversation, message and contact objects are read: each rule as a table of server objects.
#include "features/messages/providers/chat_rules.h"
#include "features/messages/providers/message_list_model.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Returns the object by value, so it stays valid after the temporary parse result is gone. The
// text must hold a JSON object.
vjson::Object obj(std::string_view json) { return vjson::parse(json).as_object(); }

// Each row goes through all three readers, so a row about one field also checks the defaults of
// the fields it leaves out.
TEST(ChatRules, ConversationRows)
{
    struct Row {
        const char *name;
        const char *json;
        int unread;
        const char *title;
        const char *subtitle;
    };
    // Counts may be integers or numeric text; the float 2.0 reads as 0, and -4 is passed on
    // without clamping. For the subtitle a body that is present wins even when empty, while a null
    // or missing one gives the type in brackets, which is "[]" when there is no type either.
    const Row rows[] = {
        {"integer count", R"({"title":"A","unread_count":3,"last_message":{"body":"hi"}})", 3, "A", "hi"},
        {"count as text", R"({"title":"A","unread_count":"3"})", 3, "A", ""},
        {"count not a number", R"({"title":"A","unread_count":"x"})", 0, "A", ""},
        {"count as float", R"({"unread_count":2.0})", 0, "Conversation", ""},
        {"count null", R"({"unread_count":null,"title":null})", 0, "Conversation", ""},
        {"negative count", R"({"unread_count":-4})", -4, "Conversation", ""},
        {"title not text", R"({"title":42})", 0, "42", ""},
        {"last message without body", R"({"last_message":{"type":"image"}})", 0, "Conversation", "[image]"},
        {"last message with null body and no type", R"({"last_message":{"body":null}})", 0, "Conversation", "[]"},
        {"last message empty body", R"({"last_message":{"body":"","type":"image"}})", 0, "Conversation", ""},
        {"last message not an object", R"({"last_message":"hello"})", 0, "Conversation", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const vjson::Object o = obj(r.json);
        EXPECT_EQ(chat::unreadCount(o), r.unread);
        EXPECT_EQ(chat::conversationTitle(o), QString::fromUtf8(r.title));
        EXPECT_EQ(chat::conversationSubtitle(o), QString::fromUtf8(r.subtitle));
    }
}

TEST(ChatRules, KindPresenceTicket)
{
    EXPECT_EQ(chat::conversationKind(obj(R"({"type":"support"})")), chat::ConversationKind::support);
    EXPECT_EQ(chat::conversationKind(obj(R"({"type":"class_group"})")), chat::ConversationKind::classGroup);
    EXPECT_EQ(chat::conversationKind(obj(R"({"type":"direct"})")), chat::ConversationKind::direct);
    // A type that is not text falls back to a direct conversation instead of failing.
    EXPECT_EQ(chat::conversationKind(obj(R"({"type":7})")), chat::ConversationKind::direct);
    EXPECT_TRUE(chat::isOtherOnline(obj(R"({"other":{"presence":{"status":"online"}}})")));
    EXPECT_FALSE(chat::isOtherOnline(obj(R"({"other":{"presence":"online"}})")));
    EXPECT_FALSE(chat::isOtherOnline(obj(R"({"other":null})")));
    EXPECT_EQ(chat::ticketStatus(obj(R"({"ticket":{"status":"open"}})")), QStringLiteral("open"));
    // The result is an optional: a ticket without a status gives an empty text, whereas a null
    // ticket below gives no value at all. Callers can tell the two apart.
    EXPECT_EQ(chat::ticketStatus(obj(R"({"ticket":{}})")), QString());
    EXPECT_FALSE(chat::ticketStatus(obj(R"({"ticket":null})")));
    EXPECT_EQ(chat::ticketLine(obj(R"({"ticket":{"number":1042,"status":"open"}})")),
              QStringLiteral("Ticket 1042 \u00B7 open"));
    EXPECT_FALSE(chat::ticketLine(obj(R"({"title":"x"})")));
    // With nobody typing the line is empty, so the word and the ellipsis appear only after at
    // least one name.
    EXPECT_EQ(chat::typingLine({}), QString());
    EXPECT_EQ(chat::typingLine({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A, B typing\u2026"));
}

TEST(ChatRules, MineAndSenderNames)
{
    // The list holds the other participants, not the user. A message is the user's own when its
    // sender is not found here, and ids match across text and integer: "101" equals 101.
    const vjson::Array others
        = vjson::parse(R"([{"kind":"educational","id":3},{"kind":"student","id":"101"}])").as_array();
    struct Row {
        const char *name;
        const char *message;
        const char *previous; // nullptr: first message
        bool mine;
        bool showsName;
    };
    // Kind and id must both match: student 3 is not educational 3 and so counts as the user. A
    // notice is recognised by its sender kind or by its message_type, and then neither rule about
    // others applies.
    const Row rows[] = {
        {"other by kind and id", R"({"sender":{"kind":"educational","id":3}})", nullptr, false, true},
        {"id as text matches integer", R"({"sender":{"kind":"student","id":101}})", nullptr, false, true},
        {"same id other kind is mine", R"({"sender":{"kind":"student","id":3}})", nullptr, true, false},
        {"no sender is mine", R"({"body":"x"})", nullptr, true, false},
        {"system notice is never mine", R"({"sender":{"kind":"system"}})", nullptr, false, true},
        {"system by type", R"({"message_type":"system","sender":{"kind":"student","id":1}})", nullptr, false, true},
        {"run continues: no name", R"({"sender":{"kind":"educational","id":3}})",
         R"({"sender":{"kind":"educational","id":3}})", false, false},
        {"new sender starts a run", R"({"sender":{"kind":"educational","id":3}})",
         R"({"sender":{"kind":"student","id":1}})", false, true},
        {"previous without sender", R"({"sender":{"kind":"educational","id":3}})", R"({"body":"x"})", false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const vjson::Object m = obj(r.message);
        // The answer is passed on to showsSenderName below, which shows no name for the user's own
        // messages.
        const bool mine = chat::isMine(m, &others);
        EXPECT_EQ(mine, r.mine);
        const vjson::Object previous = r.previous ? obj(r.previous) : vjson::Object();
        // A null pointer says that there is no message before this one. The empty object above
        // only fills the variable and is not passed in that case.
        EXPECT_EQ(chat::showsSenderName(m, r.previous ? &previous : nullptr, mine), r.showsName);
    }
    // Without a list of others every message that is not a notice is the user's own.
    EXPECT_TRUE(chat::isMine(obj(R"({"sender":{"kind":"educational","id":3}})"), nullptr));
    // An empty list behaves like no list at all: nobody matches, so the sender is taken to be the
    // user.
    const vjson::Array empty;
    EXPECT_TRUE(chat::isMine(obj(R"({"sender":{"kind":"educational","id":3}})"), &empty));
    EXPECT_FALSE(chat::isMine(obj(R"({"sender":{"kind":"system"}})"), nullptr));
}

TEST(ChatRules, MessageTimes)
{
    // The zone is the process's: put back the one the other tests run in, however this one ends.
    struct ZoneFor {
        // Both members are initialised before the body overwrites TZ, so they hold the old state.
        explicit ZoneFor(const char *zone) : had(qEnvironmentVariableIsSet("TZ")), previous(qgetenv("TZ"))
        {
            qputenv("TZ", zone);
            // The C library keeps its own copy of the zone; tzset makes it read TZ again after the
            // change.
            tzset();
        }
        ~ZoneFor()
        {
            // qgetenv returns an empty array both for an unset variable and for an empty one, so
            // the flag decides between restoring the value and removing the variable.
            if (had)
                qputenv("TZ", previous);
            else
                qunsetenv("TZ");
            tzset();
        }
        bool had;
        QByteArray previous;
    } zone("Asia/Bishkek"); // UTC+6, no daylight saving
    struct Row {
        const char *createdAt;
        const char *shown;
    };
    // Times are shown as hours and minutes in the local zone. 05:17Z plus six hours is 11:17;
    // 05:17+03:00 is 02:17 in UTC and so 08:17 here. Text that is not a valid date and time gives
    // an empty string.
    const Row rows[] = {
        {"2026-12-15T05:17:44.826Z", "11:17"}, // UTC, converted
        {"2026-12-15T05:17:44Z", "11:17"},
        {"2026-12-15T05:17:44.123456Z", "11:17"}, // microseconds
        {"2026-12-15T05:17:44+03:00", "08:17"}, // another zone
        {"2026-12-15T05:17:44", "05:17"}, // no zone: local time
        {"2026-12-15 23:05:00", "23:05"}, // a space for the T
        {"yesterday", ""},
        {"", ""},
        {"2026-13-45T99:00:00Z", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.createdAt);
        vjson::Object m;
        m["created_at"] = r.createdAt;
        EXPECT_EQ(chat::messageTimeText(m), QString::fromUtf8(r.shown));
    }
    // A number is not read as seconds since the epoch; like a missing field, it gives an empty
    // text.
    EXPECT_EQ(chat::messageTimeText(obj(R"({"created_at":1734240000})")), QString());
    EXPECT_EQ(chat::messageTimeText(obj(R"({})")), QString());
}

TEST(ChatRules, Contacts)
{
    // Groups come classmates, teachers, students, whatever order the server wrote them in.
    const QList<vjson::Object> grouped = chat::contactList(vjson::parse(
        R"({"teachers":[{"id":5}],"classmates":[{"id":7,"role":"student"},"junk",3],"parents":[{"id":9}]})"));
    ASSERT_EQ(grouped.size(), 2);
    EXPECT_EQ(chat::contactId(grouped[0]), 7);
    EXPECT_EQ(chat::contactRole(grouped[0]), QStringLiteral("student"));
    EXPECT_EQ(chat::contactId(grouped[1]), 5);
    // Contact 5 carries no role of its own, so it gets one from the group it was listed in.
    EXPECT_EQ(chat::contactRole(grouped[1]), QStringLiteral("teacher"));

    // A bare list is accepted as well as the grouped object. Other shapes, or a group that is not
    // a list, give no contacts rather than an error.
    EXPECT_EQ(chat::contactList(vjson::parse(R"([{"id":1},{"id":2}])")).size(), 2);
    EXPECT_TRUE(chat::contactList(vjson::parse(R"("none")")).isEmpty());
    EXPECT_TRUE(chat::contactList(vjson::parse(R"({"teachers":{"id":5}})")).isEmpty());

    struct Row {
        const char *json;
        const char *title;
        const char *initial;
        const char *kind;
        std::optional<qint64> id;
    };
    // The title is first and last name, then name, then username, then "User". The initial does
    // not follow it all the way: a blank first_name gives "?" even though the title falls back to
    // "Nurlan", and a username gives no initial. The last row needs a whole code point, since its
    // first letter takes two UTF-16 units.
    const Row rows[] = {
        {R"({"first_name":"aigerim","last_name":"Sadykova","kind":"student","id":1})", "aigerim Sadykova", "A",
         "student", 1},
        {R"({"first_name":" ","last_name":"","name":"Nurlan","user_kind":"educational","user_id":"2"})", "Nurlan", "?",
         "educational", 2},
        {R"({"username":"timur.k","id":"x"})", "timur.k", "?", "edu", std::nullopt},
        {R"({"name":"élise"})", "élise", "É", "edu", std::nullopt},
        {R"({})", "User", "?", "edu", std::nullopt},
        {R"({"first_name":"𝒜lpha","id":12.0})", "𝒜lpha", "𝒜", "edu", std::nullopt},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.json);
        const vjson::Object c = obj(r.json);
        EXPECT_EQ(chat::contactTitle(c), QString::fromUtf8(r.title));
        EXPECT_EQ(chat::contactInitial(c), QString::fromUtf8(r.initial));
        EXPECT_EQ(chat::contactKind(c), QString::fromUtf8(r.kind));
        // Integer ids and numeric text such as "2" are read, also from user_id; "x" and the float
        // 12.0 give no id.
        EXPECT_EQ(chat::contactId(c), r.id);
    }
    EXPECT_TRUE(chat::isContactOnline(obj(R"({"presence":{"status":"online"}})")));
    EXPECT_FALSE(chat::isContactOnline(obj(R"({"presence":{"status":"away"}})")));
}

TEST(ChatRules, AttachmentsStayOnTheOrigin)
{
    const QString origin = QStringLiteral("http://127.0.0.1:8787");
    struct Row {
        const char *url;
        const char *address; // empty: never fetched
    };
    // Only a path with a single leading slash is joined to the origin, with spaces
    // percent-encoded. Plain joining would not do: an "@" right after the origin turns the
    // origin's host and port into user info, and the text behind it becomes the host.
    const Row rows[] = {
        {"/uploads/chat/a.png", "http://127.0.0.1:8787/uploads/chat/a.png"},
        {"/uploads/chat/a b.png", "http://127.0.0.1:8787/uploads/chat/a%20b.png"},
        {"https://evil.example/a.png", ""},
        {"//evil.example/a.png", ""},
        {"/\\evil.example/a.png", ""},
        {"uploads/a.png", ""},
        {"@evil.example/a.png", ""},
        {"", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.url);
        EXPECT_EQ(chat::attachmentAddress(origin, QString::fromUtf8(r.url)), QString::fromUtf8(r.address));
    }
    // Only a boolean true marks an image, so "yes" does not. The 7 is dropped, and an attachment
    // without a name is called "file".
    const QList<chat::Attachment> list = chat::attachmentsOf(
        obj(R"({"attachments":[{"is_image":true,"url":"/a.png"},{"is_image":"yes","original_name":"b.pdf"},7]})"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].isImage);
    EXPECT_EQ(list[0].originalName, QStringLiteral("file"));
    EXPECT_FALSE(list[1].isImage);
    EXPECT_EQ(list[1].originalName, QStringLiteral("b.pdf"));
    EXPECT_TRUE(chat::attachmentsOf(obj(R"({"attachments":"none"})")).isEmpty());
}

TEST(ChatRules, MessageIdentity)
{
    EXPECT_EQ(chat::messageKey(obj(R"({"message_id":5})")), QStringLiteral("5"));
    // An id sent as text gets a key different from the same number, so the two are not merged as
    // one message.
    EXPECT_NE(chat::messageKey(obj(R"({"message_id":"5"})")), QStringLiteral("5"));
    // Messages without an identity are never taken for one another.
    EXPECT_NE(chat::messageKey(obj(R"({"body":"a"})")), chat::messageKey(obj(R"({"body":"a"})")));
    // The message's own conversation_id comes first, and numeric text is accepted.
    EXPECT_EQ(chat::eventConversationId(obj(R"({"conversation_id":"12"})"), nullptr), 12);
    const vjson::Object event = obj(R"({"conversationId":4})");
    EXPECT_EQ(chat::eventConversationId(obj(R"({"body":"x"})"), &event), 4);
    // The event is asked only when the message has no conversation_id. One that is present but
    // unreadable gives no id, although the event here would offer 4.
    EXPECT_FALSE(chat::eventConversationId(obj(R"({"conversation_id":"abc"})"), &event));
    EXPECT_FALSE(chat::eventConversationId(obj(R"({"conversation_id":[1]})"), nullptr));
}

// ---- the list of messages ----

QList<chat::ChatMessage> messages(std::initializer_list<int> ids)
{
    QList<chat::ChatMessage> out;
    for (int id : ids) {
        vjson::Object m;
        m["message_id"] = id;
        // Going through fromJson gives the test messages their identity the same way as ones from
        // the server.
        out.append(chat::ChatMessage::fromJson(m));
    }
    return out;
}

QList<int> idsOf(const MessageListModel &model)
{
    QList<int> out;
    for (const chat::ChatMessage &m : model.rows())
        out.append(int(m.id.as_int64()));
    return out;
}

TEST(MessageList, MergeKeepsOneCopyInEitherOrder)
{
    // The REST answer of a send and the channel's copy of it, in both orders.
    for (bool restFirst : {true, false}) {
        SCOPED_TRACE(restFirst ? "reply first" : "event first");
        MessageListModel model;
        model.replace(messages({1, 2}));
        chat::ChatMessage rest = messages({3})[0];
        // The bodies differ on purpose: the copies have to be recognised by their id, not by equal
        // content.
        rest.setBody(QStringLiteral("from the reply"));
        chat::ChatMessage event = messages({3})[0];
        event.setBody(QStringLiteral("from the channel"));
        EXPECT_TRUE(model.append(restFirst ? rest : event));
        // append reports whether a row was added, so the second copy gives false. Which of the two
        // bodies is kept is not checked.
        EXPECT_FALSE(model.append(restFirst ? event : rest));
        EXPECT_EQ(idsOf(model), (QList<int>{1, 2, 3}));
    }
}

TEST(MessageList, OlderPagesAndCatchUpPages)
{
    MessageListModel model;
    model.replace(messages({10, 11, 12}));
    // Attached after the first fill, so the spies see only what the calls below do.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // 10 is already there, so three of the four messages are new and the result is 3.
    EXPECT_EQ(model.prepend(messages({7, 8, 9, 10})), 3);
    EXPECT_EQ(idsOf(model), (QList<int>{7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries the parent, the first row and the last row, in that order: one
    // insertion of rows 0 to 2.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    // The first old row now has a previous message: its sender label may change.
    ASSERT_EQ(changed.count(), 1);
    // That row is message 10, pushed from row 0 to row 3 by the three new ones.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 3);

    // A catch-up page after an outage: 13 and 14 were missed, 15 came live meanwhile.
    EXPECT_TRUE(model.append(messages({15})[0]));
    // 11, 12 and 15 are known, so only 13 and 14 are added, and they go between 12 and 15 rather
    // than at the end.
    EXPECT_EQ(model.merge(messages({11, 12, 13, 14, 15})), 2);
    EXPECT_EQ(idsOf(model), (QList<int>{7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // A page that does not meet the rows goes at the end; duplicates inside a page count once.
    EXPECT_EQ(model.merge(messages({20, 21, 21})), 2);
    // The nine rows from 7 to 15 come first, so everything from index 9 on is what this merge
    // added.
    EXPECT_EQ(idsOf(model).mid(9), (QList<int>{20, 21}));
    // Duplicates in a replacement keep the first copy.
    model.replace(messages({1, 1, 2}));
    EXPECT_EQ(idsOf(model), (QList<int>{1, 2}));
}

} // namespace
