/*
 * Builds the requests of the messaging feature and reads their answers. The request half only
 * composes an address, a query or a JSON body into an ApiRequest value and returns it. The answer
 * half picks one member from the body through member() and passes it to the record readers, whose
 * vjson::JsonError travels on to the caller. Neither half keeps state between calls.
 */
#include "features/messages/providers/chat_requests.h"

#include "core/config/app_config.h"

namespace chat_requests {

namespace {

QueryParams pageQuery() { return {{QStringLiteral("limit"), QString::number(kPageSize)}}; }

} // namespace

ApiRequest conversations() { return ApiRequest::get(AppConfig::chatConversationsUrl()); }

ApiRequest conversation(qint64 id) { return ApiRequest::get(AppConfig::chatConversationUrl(id)); }

ApiRequest messages(qint64 id, std::optional<QString> before)
{
    QueryParams query = pageQuery();
    // The page limit is sent either way: the newest page asks with limit=50 alone, an older one
    // with limit=50 and before=812, for example.
    if (before)
        query.append({QStringLiteral("before"), *before});
    return ApiRequest::get(AppConfig::chatMessagesUrl(id), std::move(query));
}

ApiRequest markRead(qint64 id, const vjson::Value &messageId)
{
    vjson::Object body;
    // The id keeps its JSON type: a number goes back as a number and a text as a text.
    body["messageId"] = messageId;
    return ApiRequest::post(AppConfig::chatReadUrl(id), vjson::Value(std::move(body)));
}

ApiRequest send(qint64 id, const QString &text)
{
    vjson::Object body;
    body["body"] = vjson::fromQString(text);
    return ApiRequest::post(AppConfig::chatMessagesUrl(id), vjson::Value(std::move(body)));
}

ApiRequest upload(qint64 id, QStringList paths)
{
    return ApiRequest::upload(AppConfig::chatAttachmentsUrl(id), std::move(paths));
}

ApiRequest contacts() { return ApiRequest::get(AppConfig::chatContactsUrl()); }

ApiRequest startDirect(const QString &targetKind, qint64 targetId)
{
    vjson::Object body;
    body["targetKind"] = vjson::fromQString(targetKind);
    body["targetId"] = targetId;
    return ApiRequest::post(AppConfig::chatDirectConversationUrl(), vjson::Value(std::move(body)));
}

ApiRequest supportTicket(const QString &subject, const QString &message)
{
    vjson::Object body;
    body["subject"] = vjson::fromQString(subject);
    // With an empty message the key is left out of the body altogether, not sent as "".
    if (!message.isEmpty())
        body["message"] = vjson::fromQString(message);
    return ApiRequest::post(AppConfig::chatSupportConversationUrl(), vjson::Value(std::move(body)));
}

} // namespace chat_requests

namespace chat_answers {

namespace {

const vjson::Value *member(const vjson::Value &body, std::string_view key)
{
    // A body that is not an object is treated like one without the key, so callers that must tell
    // the two apart check the body themselves.
    return body.is_object() ? vjson::find(body.get_object(), key) : nullptr;
}

} // namespace

QList<chat::Conversation> conversations(const vjson::Value &body)
{
    const vjson::Value *list = member(body, "conversations");
    // The object check matters: for a body that is, say, a list, the member is null as well, but
    // that must reach the throw below instead of passing for an empty list.
    if (body.is_object() && (!list || list->is_null()))
        return {};
    if (!list || !list->is_array())
        throw vjson::JsonError(std::string("\"conversations\" must be a list, got ")
                               + (list                   ? vjson::typeName(*list)
                                      : body.is_object() ? "nothing"
                                                         : vjson::typeName(body)));
    QList<chat::Conversation> out;
    out.reserve(qsizetype(list->get_array().size()));
    for (const vjson::Value &v : list->get_array())
        out.append(chat::Conversation::fromJson(v));
    return out;
}

chat::ConversationDetail detail(const vjson::Value &body)
{
    return chat::ConversationDetail::fromJson(member(body, "conversation"));
}

QList<chat::ChatMessage> messages(const vjson::Value &body)
{
    // A body that is not an object gives an empty page here, because the reader sees only a null
    // pointer; conversations() throws in that case.
    return chat::ChatMessage::listFromJson(member(body, "messages"));
}

std::optional<chat::ChatMessage> sentMessage(const vjson::Value &body)
{
    // A message that is missing, null or not an object gives none rather than an error.
    const vjson::Object *message = chat::objectAt(member(body, "message"));
    if (!message)
        return std::nullopt;
    return chat::ChatMessage::fromJson(*message);
}

QList<chat::Contact> contacts(const vjson::Value &body)
{
    const vjson::Value *contacts = member(body, "contacts");
    return contacts ? chat::Contact::listFromJson(*contacts) : QList<chat::Contact>();
}

std::optional<qint64> createdConversation(const vjson::Value &body)
{
    const vjson::Object *conversation = chat::objectAt(member(body, "conversation"));
    if (!conversation)
        return std::nullopt;
    const auto it = conversation->find("conversation_id");
    // integerOf() also takes the id as text, so "42" and 42 both give 42, whereas
    // Conversation::fromJson() accepts only the number.
    return it == conversation->end() ? std::nullopt : chat::integerOf(&it->value());
}

} // namespace chat_answers
