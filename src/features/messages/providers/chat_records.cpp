/*
 * Builds the messaging records by picking members out of JSON objects with present() and leaving
 * the derived fields to the rule functions of the chat namespace. Sender kinds, ids and names pass
 * through one shared TextPool: jsonText() keeps the JSON type visible, plainIdText() keeps the
 * text alone. Participants and messages go through the same two helpers, which lets
 * ChatMessage::isMine() compare them with plain equality. The pool is state shared by all these
 * reads and has no lock.
 */
#include "features/messages/providers/chat_records.h"

#include "core/localization/app_localizations.h"

#include <string>
#include <unordered_map>

namespace chat {

namespace {

// Folds an explicit JSON null into "absent", so the readers below need one null check for both
// cases.
const vjson::Value *present(const vjson::Object &object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() || it->value().is_null() ? nullptr : &it->value();
}

// Texts that repeat on every message of a conversation (the senders' kinds, ids and names) are
// shared: one string per distinct text instead of one per message keeps a long history small and
// quick to read.
class TextPool {
public:
    // The tag goes into both the lookup key and the returned text, so text("5", '"') yields "5
    // with its leading quote and text("5") yields a bare 5, held as two separate entries.
    QString text(std::string_view utf8, char tag = 0)
    {
        std::string key;
        key.reserve(utf8.size() + 1);
        if (tag)
            key.push_back(tag);
        key.append(utf8);
        if (const auto it = m_texts.find(key); it != m_texts.end())
            return it->second;
        // At 1024 entries the whole map is dropped instead of evicting one by one. Strings already
        // handed out stay valid, because each QString holds its own reference to the shared data;
        // later reads merely build new copies.
        if (m_texts.size() >= kMaxTexts)
            m_texts.clear();
        QString made = tag ? QLatin1Char(tag) + vjson::toQString(utf8) : vjson::toQString(utf8);
        m_texts.emplace(std::move(key), made);
        return made;
    }
    QString number(qint64 n)
    {
        if (const auto it = m_numbers.find(n); it != m_numbers.end())
            return it->second;
        if (m_numbers.size() >= kMaxTexts)
            m_numbers.clear();
        return m_numbers.emplace(n, QString::number(n)).first->second;
    }

private:
    static constexpr std::size_t kMaxTexts = 1024;
    std::unordered_map<std::string, QString> m_texts;
    std::unordered_map<qint64, QString> m_numbers;
};

// Records are read on the thread of the user interface only.
TextPool &pool()
{
    static TextPool texts;
    return texts;
}

// A value in a form that compares as the JSON values do: a text and a number with the same digits
// stay apart. Only compared with other values made here, so a text needs no escaping.
std::optional<QString> jsonText(const vjson::Value *value)
{
    // None stands for a missing kind and must stay distinct from a text: the kind "" becomes a
    // lone quote mark, not none.
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return pool().text(value->get_string(), '"');
    if (value->is_int64())
        return pool().number(value->get_int64());
    return QString::fromStdString(vjson::serialize(*value));
}

// textOf, from the pool for the common texts and integers.
QString plainIdText(const vjson::Value *value)
{
    // Unlike jsonText(), the id "5" and the id 5 both come out as 5 here, so ids match across JSON
    // types.
    if (value && value->is_int64())
        return pool().number(value->get_int64());
    if (value && value->is_string())
        return pool().text(value->get_string());
    return textOf(value);
}

std::optional<QString> textIfPresent(const vjson::Value *value)
{
    // An empty title is still a title: "" gives an engaged optional, and displayTitle() then shows
    // the empty text instead of the fallback.
    return value ? std::optional<QString>(textOf(value)) : std::nullopt;
}

} // namespace

QString Conversation::displayTitle() const { return title ? *title : AppLocalizations::current().get(u"conversation"); }

Conversation Conversation::fromJson(const vjson::Value &value)
{
    if (!value.is_object())
        throw vjson::JsonError(std::string("\"conversations\" must hold objects, got ") + vjson::typeName(value));
    const vjson::Object &o = value.get_object();
    Conversation c;
    // An id sent as the text "42" is not accepted here; the row then has no id and an empty key.
    c.id = strictInteger(present(o, "conversation_id"));
    c.key = c.id ? QString::number(*c.id) : QString();
    c.title = textIfPresent(present(o, "title"));
    c.subtitle = conversationSubtitle(o);
    c.unread = unreadCount(o);
    c.kind = conversationKind(o);
    c.otherOnline = isOtherOnline(o);
    // The namespace is spelled out because the bare name would find the member ticketStatus, not
    // the function.
    c.ticketStatus = chat::ticketStatus(o);
    return c;
}

QString ConversationDetail::displayTitle() const
{
    return title ? *title : AppLocalizations::current().get(u"conversation");
}

std::optional<QString> ConversationDetail::ticketLine() const
{
    if (!ticket)
        return std::nullopt;
    return AppLocalizations::current().format(u"ticket_line",
                                              {{u"number", ticket->number}, {u"status", ticket->status}});
}

ConversationDetail ConversationDetail::fromJson(const vjson::Value *value)
{
    ConversationDetail d;
    if (!value || value->is_null())
        return d;
    if (!value->is_object())
        throw vjson::JsonError(std::string("\"conversation\" must be an object, got ") + vjson::typeName(*value));
    const vjson::Object &o = value->get_object();
    d.title = textIfPresent(present(o, "title"));
    // A ticket object without a number or status still makes a Ticket, with empty texts for what
    // is missing.
    if (const vjson::Object *ticket = objectAt(o, "ticket"))
        d.ticket = Ticket{textOf(present(*ticket, "number")), textOf(present(*ticket, "status"))};
    // Optional data is read leniently: a value that is not a list, or an element that is not an
    // object, is passed over without failing the detail.
    if (const vjson::Value *others = present(o, "others"); others && others->is_array())
        for (const vjson::Value &v : others->get_array())
            if (const vjson::Object *other = objectAt(&v))
                d.others.append(Participant{jsonText(present(*other, "kind")), plainIdText(present(*other, "id"))});
    return d;
}

QString ChatMessage::timeText() const
{
    const QDateTime t = time();
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

bool ChatMessage::isMine(const QList<Participant> &others) const
{
    if (notice)
        return false;
    // Both sides were made by the same helpers, so equality is enough. Two missing kinds are equal
    // as empty optionals, and then the ids decide.
    for (const Participant &other : others)
        if (other.kind == senderKind && other.id == senderId)
            return false;
    return true;
}

bool ChatMessage::showsSenderName(const ChatMessage *previous, bool mine) const
{
    if (mine)
        return false;
    return !previous || previous->senderId != senderId;
}

ChatMessage ChatMessage::fromJson(const vjson::Object &o)
{
    ChatMessage m;
    m.key = messageKey(o);
    // The value is copied with its JSON type; when the member is absent or null, m.id keeps its
    // null default and hasId() is false.
    if (const vjson::Value *id = present(o, "message_id"))
        m.id = *id;
    m.notice = isSystemNotice(o);
    if (const vjson::Object *sender = objectAt(o, "sender")) {
        m.senderKind = jsonText(present(*sender, "kind"));
        m.senderId = plainIdText(present(*sender, "id"));
        m.senderName = plainIdText(present(*sender, "name"));
    }
    // The bytes are copied with their explicit length, so the array owns its data after the JSON
    // is gone and a NUL inside the text does not cut it short.
    if (const vjson::Value *body = present(o, "body"))
        m.bodyUtf8 = body->is_string() ? QByteArray(body->get_string().data(), qsizetype(body->get_string().size()))
                                       : textOf(body).toUtf8();
    // A timestamp of another type, such as a number, leaves createdAt empty, and time() is then
    // invalid.
    if (const vjson::Value *created = present(o, "created_at"); created && created->is_string())
        m.createdAt = vjson::toQString(created->get_string());
    m.attachments = attachmentsOf(o);
    return m;
}

QList<ChatMessage> ChatMessage::listFromJson(const vjson::Value *value)
{
    QList<ChatMessage> out;
    if (!value || value->is_null())
        return out;
    if (!value->is_array())
        throw vjson::JsonError(std::string("\"messages\" must be a list, got ") + vjson::typeName(*value));
    out.reserve(qsizetype(value->get_array().size()));
    for (const vjson::Value &v : value->get_array()) {
        // One bad element fails the whole list: the messages gathered so far are discarded with
        // the exception.
        if (!v.is_object())
            throw vjson::JsonError(std::string("\"messages\" must hold objects, got ") + vjson::typeName(v));
        out.append(fromJson(v.get_object()));
    }
    return out;
}

// A contact of kind "edu" with id 7 gives "edu:7".
QString Contact::key() const { return kind + QLatin1Char(':') + (id ? QString::number(*id) : QString()); }

Contact Contact::fromJson(const vjson::Object &o)
{
    Contact c;
    c.title = contactTitle(o);
    c.initial = contactInitial(o);
    c.role = contactRole(o);
    c.kind = contactKind(o);
    c.id = contactId(o);
    c.online = isContactOnline(o);
    return c;
}

QList<Contact> Contact::listFromJson(const vjson::Value &contacts)
{
    QList<Contact> out;
    for (const vjson::Object &o : contactList(contacts))
        out.append(fromJson(o));
    return out;
}

} // namespace chat
