/*
 * Holds the rules that read meaning out of the server's JSON: titles, unread counts, ownership,
 * times, attachments and contacts. The functions build on a few small readers: at() treats null as
 * missing, objectAt() steps into nested objects, and textOf() and integerOf() convert leniently.
 * Members of the wrong type mostly turn into defaults, an empty text or none. Apart from the
 * counter for messages without an id, the code keeps no state of its own; texts for display come
 * from the current localization at the time of the call.
 */
#include "features/messages/providers/chat_rules.h"

#include "core/localization/app_localizations.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <atomic>

namespace chat {

namespace {

// The returned pointer refers into the object, so it is valid only while that object lives and is
// not changed.
const vjson::Value *at(const vjson::Object &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->value().is_null())
        return nullptr;
    return &it->value();
}

bool isText(const vjson::Value *value, std::string_view text)
{
    return value && value->is_string() && value->get_string() == text;
}

std::optional<QString> presenceStatus(const vjson::Object *holder)
{
    // Walks holder, presence and status, and gives none as soon as a step is missing. Callers
    // compare the result with "online" directly, since an empty optional never equals a text.
    if (!holder)
        return std::nullopt;
    const vjson::Object *presence = objectAt(*holder, "presence");
    if (!presence)
        return std::nullopt;
    const vjson::Value *status = at(*presence, "status");
    if (!status)
        return std::nullopt;
    return textOf(status);
}

} // namespace

QString textOf(const vjson::Value *value)
{
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return vjson::toQString(value->get_string());
    return vjson::textForm(*value);
}

std::optional<qint64> integerOf(const vjson::Value *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    // Unsigned values and texts share the parse below. " 42 " gives 42, "4.5" gives none, and
    // 9223372036854775808, one above the largest qint64, fails the conversion and gives none
    // instead of wrapping.
    if (!value->is_string() && !value->is_uint64())
        return std::nullopt; // floats, booleans, lists and maps never read as a decimal integer
    const QString text = textOf(value).trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<qint64> strictInteger(const vjson::Value *value)
{
    // No conversion is tried: the text "42" gives none here but 42 from integerOf().
    if (value && value->is_int64())
        return value->get_int64();
    return std::nullopt;
}

const vjson::Object *objectAt(const vjson::Object &object, std::string_view key) { return objectAt(at(object, key)); }

const vjson::Object *objectAt(const vjson::Value *value)
{
    return value && value->is_object() ? &value->get_object() : nullptr;
}

// ---- conversation summaries ----

QString conversationTitle(const vjson::Object &summary)
{
    const vjson::Value *title = at(summary, "title");
    return title ? textOf(title) : AppLocalizations::current().get(u"conversation");
}

QString conversationSubtitle(const vjson::Object &summary)
{
    const vjson::Object *last = objectAt(summary, "last_message");
    if (!last)
        return {};
    // A body that is present but empty wins over the type, so the subtitle is then empty. Without
    // a body, the type "image" shows as [image], and a missing type as [].
    if (const vjson::Value *body = at(*last, "body"))
        return textOf(body);
    return QLatin1Char('[') + textOf(at(*last, "type")) + QLatin1Char(']');
}

int unreadCount(const vjson::Object &summary)
{
    const std::optional<qint64> n = integerOf(at(summary, "unread_count"));
    if (!n)
        return 0;
    // Limited before the cast, because narrowing first could turn a huge count into an unrelated
    // number: 3000000000 becomes 2147483647. Negative counts within range pass unchanged.
    return int(std::clamp<qint64>(*n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

ConversationKind conversationKind(const vjson::Object &summary)
{
    const vjson::Value *type = at(summary, "type");
    if (isText(type, "support"))
        return ConversationKind::support;
    if (isText(type, "class_group"))
        return ConversationKind::classGroup;
    // A missing type, one that is not a text and an unknown one all end up as direct.
    return ConversationKind::direct;
}

bool isOtherOnline(const vjson::Object &summary)
{
    return presenceStatus(objectAt(summary, "other")) == QStringLiteral("online");
}

std::optional<QString> ticketStatus(const vjson::Object &summary)
{
    const vjson::Object *ticket = objectAt(summary, "ticket");
    if (!ticket)
        return std::nullopt;
    // None means there is no ticket; a ticket without a status gives an empty text.
    return textOf(at(*ticket, "status"));
}

// ---- conversation details ----

std::optional<QString> ticketLine(const vjson::Object &detail)
{
    const vjson::Object *ticket = objectAt(detail, "ticket");
    if (!ticket)
        return std::nullopt;
    return AppLocalizations::current().format(
        u"ticket_line", {{u"number", textOf(at(*ticket, "number"))}, {u"status", textOf(at(*ticket, "status"))}});
}

QString composerAfterSend(const QString &now, const QString &sent)
{
    // An empty sent text is a prefix of everything, so without this check the loop would strip
    // leading blanks from a draft that was not sent. If the draft no longer begins with the sent
    // text, it is kept whole.
    if (sent.isEmpty() || !now.startsWith(sent))
        return now;
    // Removes the sent part and the blanks after it: with now "hello world" and sent "hello", from
    // moves from 5 to 6 and "world" remains. When nothing was typed meanwhile, the result is
    // empty.
    qsizetype from = sent.size();
    while (from < now.size() && now.at(from).isSpace())
        ++from;
    return now.mid(from);
}

QString typingLine(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    return AppLocalizations::current().format(u"typing_line", {{u"names", names.join(QStringLiteral(", "))}});
}

// ---- messages ----

QString messageKey(const vjson::Object &message)
{
    const vjson::Value *id = at(message, "message_id");
    // Integer ids become bare digits, others get a prefix: 42 gives 42, while the text "42" gives
    // json:"42", so the two never collide.
    if (id && id->is_int64())
        return QString::number(id->get_int64());
    if (id)
        return QStringLiteral("json:") + QString::fromStdString(vjson::serialize(*id));
    // No identity: never equal to another message, so it is always kept.
    static std::atomic<quint64> anonymous{0};
    // The atomic counter keeps these keys distinct even across threads. Reading the same message
    // twice therefore gives two different keys.
    return QStringLiteral("anon:") + QString::number(++anonymous);
}

bool isSystemNotice(const vjson::Object &message)
{
    const vjson::Object *sender = objectAt(message, "sender");
    // Either mark is enough, so a message without a sender still counts as a notice through its
    // message_type.
    return (sender && isText(at(*sender, "kind"), "system")) || isText(at(message, "message_type"), "system");
}

bool isMine(const vjson::Object &message, const vjson::Array *others)
{
    // Has to come before the check for participants, which would otherwise claim a notice as the
    // user's own when the list is empty.
    if (isSystemNotice(message))
        return false;
    if (!others || others->empty())
        return true;
    const vjson::Object *sender = objectAt(message, "sender");
    const vjson::Value *senderKind = sender ? at(*sender, "kind") : nullptr;
    const QString id = sender ? textOf(at(*sender, "id")) : QString();
    for (const vjson::Value &v : *others) {
        const vjson::Object *other = objectAt(&v);
        if (!other)
            continue;
        // Kinds compare as JSON values (two missing kinds are equal); identifiers as text.
        const vjson::Value *otherKind = at(*other, "kind");
        // With both kinds present the JSON values decide, so "5" and 5 differ; with only one
        // present they are unequal.
        const bool kindsEqual = senderKind && otherKind ? *senderKind == *otherKind : !senderKind && !otherKind;
        if (kindsEqual && textOf(at(*other, "id")) == id)
            return false;
    }
    return true;
}

bool showsSenderName(const vjson::Object &message, const vjson::Object *previous, bool mine)
{
    if (mine)
        return false;
    if (!previous)
        return true;
    const vjson::Object *sender = objectAt(message, "sender");
    const vjson::Object *previousSender = objectAt(*previous, "sender");
    // A missing sender or id reads as an empty text, so consecutive messages without one form a
    // single run.
    const QString id = sender ? textOf(at(*sender, "id")) : QString();
    const QString previousId = previousSender ? textOf(at(*previousSender, "id")) : QString();
    return id != previousId;
}

QString senderName(const vjson::Object &message)
{
    const vjson::Object *sender = objectAt(message, "sender");
    return sender ? textOf(at(*sender, "name")) : QString();
}

QDateTime messageTime(const vjson::Object &message)
{
    const vjson::Value *created = at(message, "created_at");
    if (!created || !created->is_string())
        return {};
    return messageTimeOf(vjson::toQString(created->get_string()));
}

QDateTime messageTimeOf(QString text)
{
    // The text is taken by value because the steps below rewrite it. "2026-01-05 10:00:00.123456Z"
    // ends up as "2026-01-05T10:00:00.123Z" before it is parsed.
    text = text.trimmed();
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T'); // "2026-01-05 10:00:00" is ISO 8601 with a space
    // More than three digits of fractions (microseconds) are cut to milliseconds.
    const qsizetype dot = text.indexOf(QLatin1Char('.'), 19);
    // Date, T and time to the second take 19 characters, so a fraction starts exactly at index 19;
    // a dot elsewhere is left alone.
    if (dot == 19) {
        qsizetype end = dot + 1;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        // With six digits, end is 26: three characters are removed from index 23, and a zone
        // suffix after the digits is kept.
        if (end - dot - 1 > 3)
            text.remove(dot + 4, end - dot - 4);
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return {};
    // A time with a zone is converted to local time; one without a zone was already parsed as
    // local and keeps its clock reading.
    return time.toLocalTime();
}

QString messageTimeText(const vjson::Object &message)
{
    const QDateTime time = messageTime(message);
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

std::optional<qint64> eventConversationId(const vjson::Object &message, const vjson::Object *event)
{
    // The message's own id has the last word: if it is present but not readable as an integer, the
    // result is none and the event is not consulted.
    if (const vjson::Value *id = at(message, "conversation_id"))
        return integerOf(id);
    if (event)
        return integerOf(at(*event, "conversationId"));
    return std::nullopt;
}

QList<Attachment> attachmentsOf(const vjson::Object &message)
{
    QList<Attachment> out;
    const vjson::Value *list = at(message, "attachments");
    if (!list || !list->is_array())
        return out;
    for (const vjson::Value &v : list->get_array()) {
        const vjson::Object *a = objectAt(&v);
        if (!a)
            continue;
        Attachment attachment;
        const vjson::Value *isImage = at(*a, "is_image");
        // Only the JSON value true counts; 1 or "true" leaves the attachment an ordinary file.
        attachment.isImage = isImage && isImage->is_bool() && isImage->get_bool();
        attachment.url = textOf(at(*a, "url"));
        const vjson::Value *name = at(*a, "original_name");
        // The default covers a missing or null name; an empty one stays empty.
        attachment.originalName = name ? textOf(name) : QStringLiteral("file");
        out.append(std::move(attachment));
    }
    return out;
}

QString attachmentAddress(const QString &origin, const QString &url)
{
    // Only a path on the server: "/uploads/x.png". "//host/x", "http://...", "\\host" and anything
    // with a scheme would leave the origin.
    if (!url.startsWith(QLatin1Char('/')) || url.startsWith(QStringLiteral("//")) || url.contains(QLatin1Char('\\')))
        return {};
    const QUrl base(origin);
    const QUrl full(origin + url, QUrl::TolerantMode);
    // The joined address is parsed again and compared with the origin alone, since the text tests
    // above do not show how the whole is understood. A differing scheme, host or port, or any user
    // info, gives an empty result.
    if (!full.isValid() || full.scheme() != base.scheme() || full.host() != base.host() || full.port() != base.port()
        || !full.userInfo().isEmpty())
        return {};
    return full.toString(QUrl::FullyEncoded);
}

// ---- contacts ----

QList<vjson::Object> contactList(const vjson::Value &contacts)
{
    // Accepts a flat list or an object of groups, and returns copies of the contacts in one list.
    // Any other value gives an empty list.
    QList<vjson::Object> out;
    if (contacts.is_array()) {
        // Elements that are not objects carry no name or identifier to start a conversation with.
        for (const vjson::Value &v : contacts.get_array())
            if (v.is_object())
                out.append(v.get_object());
        return out;
    }
    if (!contacts.is_object())
        return out;
    const vjson::Object &groups = contacts.get_object();
    const auto addGroup = [&](std::string_view key, std::string_view role) {
        const vjson::Value *group = at(groups, key);
        if (!group || !group->is_array())
            return;
        for (const vjson::Value &v : group->get_array()) {
            if (!v.is_object())
                continue;
            vjson::Object contact = v.get_object();
            // The group supplies the role only where the contact has none or null; a role that was
            // sent stays. The change is made to a copy, so the answer itself is untouched.
            if (!at(contact, "role"))
                contact["role"] = role;
            out.append(std::move(contact));
        }
    };
    // The order of these calls is the order of the result. Groups under other keys are ignored,
    // and a contact listed in two groups appears twice.
    addGroup("classmates", "classmate");
    addGroup("teachers", "teacher");
    addGroup("students", "student");
    return out;
}

QString contactTitle(const vjson::Object &contact)
{
    // Trimming drops the joining blank when one half is missing, and leaves nothing when both are,
    // which leads on to the fallbacks.
    const QString full
        = (textOf(at(contact, "first_name")) + QLatin1Char(' ') + textOf(at(contact, "last_name"))).trimmed();
    if (!full.isEmpty())
        return full;
    if (const vjson::Value *name = at(contact, "name"))
        return textOf(name);
    if (const vjson::Value *username = at(contact, "username"))
        return textOf(username);
    return AppLocalizations::current().get(u"user_fallback");
}

QString contactInitial(const vjson::Object &contact)
{
    // The name is tried only when first_name is missing or null; a blank first_name is kept as the
    // source and ends as "?".
    const vjson::Value *source = at(contact, "first_name");
    if (!source)
        source = at(contact, "name");
    // Blanks show nothing: a name of spaces gets the "?" of a missing one.
    const QString text = textOf(source).trimmed();
    if (text.isEmpty())
        return QStringLiteral("?");
    // A whole character: a surrogate pair stays together.
    const qsizetype n = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    // For an emoji outside the basic plane n is 2, as cutting after one unit would leave half a
    // character.
    return text.left(n).toUpper();
}

QString contactRole(const vjson::Object &contact) { return textOf(at(contact, "role")); }

bool isContactOnline(const vjson::Object &contact) { return presenceStatus(&contact) == QStringLiteral("online"); }

QString contactKind(const vjson::Object &contact)
{
    // The first key that is present wins, even with an empty text; "edu" is used only when both
    // are missing or null.
    if (const vjson::Value *kind = at(contact, "kind"))
        return textOf(kind);
    if (const vjson::Value *kind = at(contact, "user_kind"))
        return textOf(kind);
    return QStringLiteral("edu");
}

std::optional<qint64> contactId(const vjson::Object &contact)
{
    const vjson::Value *id = at(contact, "id");
    // Falls back only when id is missing or null: an id such as "abc" gives none even if user_id
    // is a number.
    if (!id)
        id = at(contact, "user_id");
    return integerOf(id);
}

} // namespace chat
