// Any JSON the server sends as a conversation summary, a conversation's details, a message, a page
// of messages or the contacts is read without a crash: every rule of the messaging screens runs on
// it, and pages go through the message list's merge rules.
#include "core/json/json.h"
#include "features/messages/providers/chat_requests.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/providers/message_list_model.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdint>

namespace {

// Applies the conversation, message and contact rules to the same object, whichever kind it was
// meant to be. Nothing is caught here, so a rule that throws ends the run. Both previous and
// others may be null.
void readObject(const vjson::Object &o, const vjson::Object *previous, const vjson::Array *others)
{
    (void)chat::conversationTitle(o);
    (void)chat::conversationSubtitle(o);
    (void)chat::unreadCount(o);
    (void)chat::conversationKind(o);
    (void)chat::isOtherOnline(o);
    (void)chat::ticketStatus(o);
    (void)chat::ticketLine(o);
    (void)chat::messageKey(o);
    // Worked out first because the sender-name rule below depends on it.
    const bool mine = chat::isMine(o, others);
    (void)chat::showsSenderName(o, previous, mine);
    (void)chat::senderName(o);
    (void)chat::messageTimeText(o);
    (void)chat::eventConversationId(o, previous);
    for (const chat::Attachment &a : chat::attachmentsOf(o))
        (void)chat::attachmentAddress(QStringLiteral("http://127.0.0.1:8787"), a.url);
    (void)chat::contactTitle(o);
    (void)chat::contactInitial(o);
    (void)chat::contactRole(o);
    (void)chat::isContactOnline(o);
    (void)chat::contactKind(o);
    (void)chat::contactId(o);
}

} // namespace

// Gives the parsed value to the whole-answer readers first, then object by object to the rules,
// and for an array also to the list model. Calls outside a try block have to cope with any JSON
// without throwing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vjson::Value value;
    try {
        value = vjson::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const vjson::JsonError &) {
        return 0;
    }
    (void)chat::contactList(value);
    // The answers' readers either read records or throw JsonError, never anything else.
    try {
        (void)chat_answers::conversations(value);
    } catch (const vjson::JsonError &) {}
    // Separate try blocks let this reader run even when the one before it has thrown.
    try {
        (void)chat_answers::messages(value);
    } catch (const vjson::JsonError &) {}
    try {
        (void)chat_answers::detail(value);
    } catch (const vjson::JsonError &) {}
    (void)chat_answers::contacts(value);
    (void)chat_answers::sentMessage(value);
    (void)chat_answers::createdConversation(value);
    if (value.is_object()) {
        const vjson::Object &o = value.get_object();
        // Passed on only if it is an array; a missing member or another type becomes null.
        const auto others = o.find("others");
        readObject(o, nullptr,
                   others != o.end() && others->value().is_array() ? &others->value().get_array() : nullptr);
        // Goes one level down: each member that is an object is read with the outer object as its
        // previous one.
        for (const auto &kv : o)
            if (kv.value().is_object())
                readObject(kv.value().get_object(), &o, nullptr);
    }
    if (value.is_array()) {
        QList<chat::ChatMessage> page;
        const vjson::Object *previous = nullptr;
        for (const vjson::Value &v : value.get_array()) {
            if (!v.is_object())
                continue;
            // The previous object is the last one read, not the last element: in [a, 5, b], b is
            // read with a before it. The pointer stays valid because value is not changed during
            // the loop.
            readObject(v.get_object(), previous, nullptr);
            previous = &v.get_object();
            page.append(chat::ChatMessage::fromJson(v.get_object()));
        }
        // Feeds overlapping pages on purpose. With five messages, replace gets the first two and
        // merge gets all five, two of them already given; prepend and append then offer the whole
        // page again, so the list meets repeated messages by every route.
        MessageListModel model;
        model.replace(page.mid(0, page.size() / 2));
        model.merge(page);
        model.prepend(page);
        for (const chat::ChatMessage &m : page)
            model.append(m);
        // Reads each row left after the merges, so the text is also built for whatever the list
        // kept.
        for (int row = 0; row < model.rowCount(); ++row)
            (void)model.data(model.index(row), Qt::AccessibleTextRole);
    }
    return 0;
}
